// EditLock: the network task a bill window holds while it works on a bill, at most one at a
// time. A window showing a stored bill for editing holds the edit task for that bill
// (ARPBill "AR0208"/"AP0208", invoices "AR0202"/"AP0202", receipt bills "AR0224"/"AR0230"…);
// an invoice or receipt window holding a new bill holds the new-bill task. The handle is
// greater than 0 while held, 0 when none.
//
// Two ways to change task: Take releases the held handle first and then registers (new bill,
// navigation, delete, check); Exchange registers first and lets go of the old handle only
// when the new one is granted (the invoice New command, which keeps its invoice and task
// when refused).
#pragma once

#include <cstdint>
#include <optional>

#include "services/services.h"
#include "session/network_task.h"

namespace pelmora::windows {

class EditLock {
 public:
  explicit EditLock(services::Services& services) : services_(services) {}
  // Releases a handle still held (errors passed over).
  ~EditLock();
  EditLock(const EditLock&) = delete;
  EditLock& operator=(const EditLock&) = delete;

  int32_t handle() const { return handle_; }
  bool held() const { return handle_ > 0; }

  // Releases the held handle, then registers `op` of side `arp` for the current year and
  // period (with `bill_id` when given). A refusal raises ComError 16390 and nothing is held
  // afterwards; other errors of the login object pass unchanged.
  void Take(bool arp, session::TaskOp op, std::optional<int32_t> bill_id = std::nullopt);
  // Registers first; when granted, releases the old handle and keeps the new one. A refusal
  // raises ComError 16390 and the old handle stays held.
  void Exchange(bool arp, session::TaskOp op, std::optional<int32_t> bill_id = std::nullopt);
  // Releases the held handle, if any. The login object's answer is not used and its errors
  // are passed over: the handle is forgotten either way.
  void Release();

 private:
  services::Services& services_;
  int32_t handle_ = 0;
};

}  // namespace pelmora::windows
