#include "platform/dictionary.h"

#include <array>
#include <cstdint>

#include "platform/com_error.h"

namespace pelmora::platform {

std::string FoldKey(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

namespace {

// From this many entries on, a dictionary keeps a hashed index of its folded keys.
constexpr size_t kIndexFrom = 32;

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

namespace {

// Where a key was last found, by the key text's address: the records of one bill's lines
// are built alike and read with the same named keys, so a long bill finds each key of each
// line where it found it in the line before. A hint is only a guess, checked every time.
struct KeyHint {
  const char* key = nullptr;
  size_t size = 0;
  size_t index = 0;
};
constexpr size_t kHintSlots = 64;

KeyHint& HintFor(std::string_view key) {
  thread_local std::array<KeyHint, kHintSlots> hints;
  return hints[(reinterpret_cast<uintptr_t>(key.data()) >> 3) % kHintSlots];
}

}  // namespace

size_t Dictionary::Find(std::string_view key) const {
  if (!index_.empty()) {
    auto it = index_.find(FoldKey(key));
    return it == index_.end() ? std::string::npos : it->second;
  }
  KeyHint& hint = HintFor(key);
  if (hint.key == key.data() && hint.size == key.size() && hint.index < entries_.size() &&
      SameKey(entries_[hint.index].first, key)) {
    return hint.index;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (SameKey(entries_[i].first, key)) {
      hint = {key.data(), key.size(), i};
      return i;
    }
  }
  return std::string::npos;
}

void Dictionary::BuildIndex() {
  index_.clear();
  index_.reserve(entries_.size() * 2);
  for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(FoldKey(entries_[i].first), i);
}

Variant Dictionary::GetValue(std::string_view key) const {
  const size_t pos = Find(key);
  return pos == std::string::npos ? Variant() : entries_[pos].second;
}

void Dictionary::SetValue(std::string_view key, Variant value) {
  const size_t pos = Find(key);
  if (pos != std::string::npos) {
    entries_[pos].second = std::move(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::move(value));
  if (!index_.empty()) {
    index_.emplace(FoldKey(key), entries_.size() - 1);
  } else if (entries_.size() >= kIndexFrom) {
    BuildIndex();
  }
}

void Dictionary::Add(std::string_view key, Variant value) {
  if (Exists(key)) {
    Raise(err::kKeyExists,
          "This key is already associated with an element of this collection: " + std::string(key));
  }
  SetValue(key, std::move(value));
}

bool Dictionary::Exists(std::string_view key) const { return Find(key) != std::string::npos; }

bool Dictionary::Remove(std::string_view key) {
  const size_t pos = Find(key);
  if (pos == std::string::npos) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
  if (!index_.empty()) BuildIndex();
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
