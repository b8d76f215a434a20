// Vector: the host framework's indexed collection, numbered from 1. Bills travel as a header
// Dictionary plus Vectors of line Dictionaries.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/com_error.h"
#include "platform/object.h"
#include "platform/variant.h"

namespace pelmora::platform {

class Vector : public Object {
 public:
  Vector() = default;
  static std::shared_ptr<Vector> Create() { return std::make_shared<Vector>(); }

  void Add(Variant item) { items_.push_back(std::move(item)); }
  size_t Count() const { return items_.size(); }
  // 1-based; an index outside 1..Count raises ComError 9.
  const Variant& Item(size_t index) const;
  Variant& Item(size_t index);
  void Remove(size_t index);
  void Clear() { items_.clear(); }

 private:
  std::vector<Variant> items_;
};

using VectorPtr = std::shared_ptr<Vector>;

}  // namespace pelmora::platform
