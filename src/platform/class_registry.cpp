/*
 * Creates objects by class identifier from a map of factories keyed by the folded identifier.
 * Register replaces any earlier factory under the same folded key. Create turns an unknown class,
 * a failing factory or an empty result into ComError naming the class and the reason.
 */
#include "platform/class_registry.h"

#include <exception>

#include "platform/dictionary.h"

namespace pelmora::platform {

namespace {
[[noreturn]] void CannotCreate(std::string_view class_id, std::string_view why) {
  throw ComError(err::kCannotCreateObject, "ClassRegistry",
                 "ActiveX component can't create object: " + std::string(class_id) +
                     (why.empty() ? "" : " (" + std::string(why) + ")"));
}
}  // namespace

void ClassRegistry::Register(std::string_view class_id, Factory factory) {
  factories_[FoldKey(class_id)] = std::move(factory);
}

void ClassRegistry::RegisterInstance(std::string_view class_id, ObjectPtr instance) {
  // The lambda holds the instance, so every Create of this class hands back that same object
  // rather than a new one.
  Register(class_id, [instance = std::move(instance)] { return instance; });
}

void ClassRegistry::Unregister(std::string_view class_id) { factories_.erase(FoldKey(class_id)); }

bool ClassRegistry::IsRegistered(std::string_view class_id) const {
  return factories_.count(FoldKey(class_id)) > 0;
}

ObjectPtr ClassRegistry::Create(std::string_view class_id) const {
  auto it = factories_.find(FoldKey(class_id));
  if (it == factories_.end()) CannotCreate(class_id, "class not registered");
  ObjectPtr object;
  try {
    object = it->second();
  } catch (const ComError&) {
    throw;
  } catch (const std::exception& e) {
    CannotCreate(class_id, e.what());
  }
  // A factory that returns null raises 429 here, so callers never receive an empty pointer.
  if (!object) CannotCreate(class_id, "the factory gave no object");
  return object;
}

void ClassRegistry::RaiseWrongInterface(std::string_view class_id) {
  CannotCreate(class_id, "the object lacks the interface asked for");
}

}  // namespace pelmora::platform
