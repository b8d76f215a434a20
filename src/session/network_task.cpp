#include "session/network_task.h"

#include <cstdio>

#include "platform/com_error.h"
#include "session/session_context.h"

namespace pelmora::session {

int32_t TaskSystemNumber(bool arp) { return arp ? 5 : 6; }

std::string TaskCode(bool arp, TaskOp op) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(op));
  return std::string(arp ? "AR" : "AP") + digits;
}

std::string TaskComputerName(services::Services& services) {
  std::optional<std::string> name = services.ui().ComputerName();
  if (!name) return "NoName";
  // The name as reported, without the blanks or terminator a fixed buffer leaves behind.
  while (!name->empty() && (name->back() == ' ' || name->back() == '\0')) name->pop_back();
  return name->empty() ? "NoName" : *name;
}

int32_t RegisterTask(services::Services& services, int32_t system_number,
                     const std::string& task_code, int16_t year, int16_t period,
                     std::optional<int32_t> bill_id) {
  auto login = GetLoginObject(services);
  const std::string computer = TaskComputerName(services);
  const int32_t handle =
      login->taskexec(system_number, task_code, computer, kRegisterTaskMode, year, period, bill_id);
  // The user is told what the task control says of the refusal (who holds the bill, where);
  // the number stays the one callers recognise.
  if (handle <= 0)
    throw platform::ComError(platform::err::kTaskRefused, kTaskSource, login->LastRefusal());
  return handle;
}

int32_t RegisterTaskFor(services::Services& services, bool arp, TaskOp op,
                        std::optional<int32_t> bill_id) {
  auto& ledger = services.Public();
  const int16_t year = ledger.CurrentYear(arp);
  const int16_t period = ledger.CurrentPeriod(arp);
  return RegisterTask(services, TaskSystemNumber(arp), TaskCode(arp, op), year, period, bill_id);
}

bool ReleaseTask(services::Services& services, int32_t handle) {
  return GetLoginObject(services)->CommitTask(handle);
}

}  // namespace pelmora::session
