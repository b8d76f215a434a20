// ClassRegistry: "create by class identifier". The host registers the store's services and
// the suite's windows under their class identifiers; a test replaces single classes.
// Identifiers are compared without regard to letter case, as the suite writes the same class
// both as "lgsarBill.CheckCredit" and "lgsarbill.checkcredit".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/com_error.h"
#include "platform/object.h"

namespace pelmora::platform {

class ClassRegistry {
 public:
  using Factory = std::function<ObjectPtr()>;

  // Registers or replaces the factory for `class_id`.
  void Register(std::string_view class_id, Factory factory);
  // Registers one shared instance (tests hand in a recording double this way).
  void RegisterInstance(std::string_view class_id, ObjectPtr instance);
  void Unregister(std::string_view class_id);
  bool IsRegistered(std::string_view class_id) const;

  // A new object of the class. An unknown class, a factory that answers nothing or one that
  // raises anything but ComError raise ComError 429 naming the class.
  ObjectPtr Create(std::string_view class_id) const;

  // As Create, typed; an object that lacks the interface T raises ComError 429 as well.
  template <class T>
  std::shared_ptr<T> CreateObject(std::string_view class_id) const {
    auto typed = std::dynamic_pointer_cast<T>(Create(class_id));
    if (!typed) RaiseWrongInterface(class_id);
    return typed;
  }

 private:
  [[noreturn]] static void RaiseWrongInterface(std::string_view class_id);
  std::unordered_map<std::string, Factory> factories_;  // folded id -> factory
};

}  // namespace pelmora::platform
