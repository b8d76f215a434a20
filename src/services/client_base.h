// LGCBase.ClientBase: the suite's client object. Its SystemData property tells the current
// user's name and id; Services keeps that property object as SystemData().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/object.h"

namespace pelmora::services {

inline constexpr char kClientBaseClass[] = "LGCBase.ClientBase";

// The SystemData property object (no class of its own).
class SystemDataInfo : public platform::Object {
 public:
  // The logged-in user's name (checker and preparer fields).
  virtual std::string CurrentUserName() = 0;
  // The logged-in user's id (`FPreparer` of new invoices).
  virtual int32_t CurrentUserID() = 0;
};

class ClientBase : public platform::Object {
 public:
  virtual std::shared_ptr<SystemDataInfo> SystemData() = 0;
};

}  // namespace pelmora::services
