#include "platform/dictionary.h"

#include "platform/com_error.h"

namespace pelmora::platform {

std::string FoldKey(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

Variant Dictionary::GetValue(std::string_view key) const {
  auto it = index_.find(FoldKey(key));
  return it == index_.end() ? Variant() : entries_[it->second].second;
}

void Dictionary::SetValue(std::string_view key, Variant value) {
  auto [it, inserted] = index_.try_emplace(FoldKey(key), entries_.size());
  if (inserted) {
    entries_.emplace_back(std::string(key), std::move(value));
  } else {
    entries_[it->second].second = std::move(value);
  }
}

void Dictionary::Add(std::string_view key, Variant value) {
  if (Exists(key)) {
    Raise(err::kKeyExists,
          "This key is already associated with an element of this collection: " + std::string(key));
  }
  SetValue(key, std::move(value));
}

bool Dictionary::Exists(std::string_view key) const { return index_.count(FoldKey(key)) > 0; }

bool Dictionary::Remove(std::string_view key) {
  auto it = index_.find(FoldKey(key));
  if (it == index_.end()) return false;
  size_t pos = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
  for (auto& [folded, index] : index_) {
    if (index > pos) --index;
  }
  return true;
}

void Dictionary::Clear() {
  entries_.clear();
  index_.clear();
}

std::vector<std::string> Dictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.push_back(entry.first);
  return keys;
}

}  // namespace pelmora::platform
