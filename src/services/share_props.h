// PropBoard.ShareProps: the shared property store the host's login fills, keyed by the host
// process id; and the host's login object found in it under "QXLogin", whose task operations
// serve the network task control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/variant.h"

namespace pelmora::services {

inline constexpr char kSharePropsClass[] = "PropBoard.ShareProps";

class ShareProps : public platform::Object {
 public:
  // The property's value (a plain value or an object); a missing property raises.
  virtual platform::Variant GetProperty(uint32_t process_id, const std::string& name) = 0;
};

// The host's login object ("QXLogin").
class LoginObject : public platform::Object {
 public:
  // Registers a task. `bill_id` absent sends six arguments, present sends seven. Answers the
  // handle: greater than 0 = granted, 0 or less = refused.
  virtual int32_t taskexec(int32_t system_number, const std::string& task_code,
                           const std::string& computer_name, int16_t mode, int16_t year,
                           int16_t period, std::optional<int32_t> bill_id) = 0;
  // Releases a granted handle.
  virtual bool CommitTask(int32_t handle) = 0;
  // Why the last taskexec was refused, in words a user reads (who holds the bill, where);
  // "" when the task control tells none.
  virtual std::string LastRefusal() const { return {}; }
};

}  // namespace pelmora::services
