/*
 * Bounds-checked access and removal for the 1-based Vector: each index is checked against
 * 1..Count, then shifted down by one to reach the zero-based storage.
 */
#include "platform/vector.h"

#include <string>

namespace pelmora::platform {

namespace {
// Both index 0 and Count + 1 end here, raising ComError 9 with the index and count in the message.
[[noreturn]] void OutOfRange(size_t index, size_t count) {
  Raise(err::kSubscriptOutOfRange, "Subscript out of range: item " + std::to_string(index) +
                                       " of a collection of " + std::to_string(count));
}
}  // namespace

const Variant& Vector::Item(size_t index) const {
  // Index 0 needs its own test because size_t cannot go below zero.
  if (index < 1 || index > items_.size()) OutOfRange(index, items_.size());
  return items_[index - 1];
}

Variant& Vector::Item(size_t index) {
  if (index < 1 || index > items_.size()) OutOfRange(index, items_.size());
  return items_[index - 1];
}

void Vector::Remove(size_t index) {
  if (index < 1 || index > items_.size()) OutOfRange(index, items_.size());
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index - 1));
}

}  // namespace pelmora::platform
