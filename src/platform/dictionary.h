// Dictionary: the host framework's keyed value object (key text -> Variant). Keys are
// compared without regard to letter case (ASCII letters); the order of insertion is kept, so
// a record built in the order its fields are listed is read back in that order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/variant.h"

namespace pelmora::platform {

class Dictionary : public Object {
 public:
  Dictionary() = default;
  static std::shared_ptr<Dictionary> Create() { return std::make_shared<Dictionary>(); }

  // Value under `key`, or Empty when the key is absent (not an error).
  Variant GetValue(std::string_view key) const;
  // Sets or replaces; a replaced key keeps its place in the order.
  void SetValue(std::string_view key, Variant value);
  // Adds a new key; an existing key raises ComError 457.
  void Add(std::string_view key, Variant value);
  bool Exists(std::string_view key) const;
  bool Remove(std::string_view key);
  void Clear();
  size_t Count() const { return entries_.size(); }

  // Entries in insertion order.
  const std::vector<std::pair<std::string, Variant>>& Entries() const { return entries_; }
  std::vector<std::string> Keys() const;

 private:
  // Position of `key` in entries_, or npos.
  size_t Find(std::string_view key) const;
  void BuildIndex();

  std::vector<std::pair<std::string, Variant>> entries_;
  // Folded key -> position in entries_, kept only for large dictionaries: a bill record or a
  // line has a few dozen keys at most, and comparing them in place costs less than folding and
  // hashing a copy of the key on every read.
  std::unordered_map<std::string, size_t> index_;
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

// ASCII lower-case fold used for every case-insensitive key in the product.
std::string FoldKey(std::string_view key);
// Whether two keys are equal ignoring ASCII letter case, compared in place.
bool SameKey(std::string_view a, std::string_view b);

}  // namespace pelmora::platform
