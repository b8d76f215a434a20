// Base of every value a Variant can hold by reference: Dictionary, Vector, Recordset and the
// service objects created through the class registry. Objects are shared, never copied.
#pragma once

#include <memory>

namespace pelmora::platform {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

 protected:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace pelmora::platform
