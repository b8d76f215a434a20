// Network task control: before a user edits, starts, deletes, checks or unchecks a bill, the
// work is registered as a task with the host's login object, which may refuse it because a
// conflicting task runs at another workstation. A granted task is a handle (> 0) released
// when the work ends.
//
// A task code is the side's prefix ("AR"/"AP") and a four-digit operation number that is the
// same on both sides; the system number is 5 on the receivable side and 6 on the payable side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/services.h"

namespace pelmora::session {

// The work a task guards; the value is the operation number of the task code.
enum class TaskOp : int {
  kNewInvoice = 201,   // an invoice window holding a new invoice
  kEditInvoice = 202,  // an existing invoice open for editing
  kDeleteInvoice = 203,
  kCheckInvoice = 204,
  kUncheckInvoice = 205,
  kEditOtherBill = 208,  // an existing other receivable/payable bill open for editing
  kDeleteOtherBill = 209,
  kCheckOtherBill = 210,
  kUncheckOtherBill = 211,
  kNewReceipt = 223,  // a receipt/payment (or prepayment) window holding a new bill
  kEditReceipt = 224,
  kCheckReceipt = 226,
  kUncheckReceipt = 227,
  kNewRefund = 229,  // a refund window holding a new bill
  kEditRefund = 230,
  kCheckRefund = 232,
  kUncheckRefund = 233,
};

inline constexpr char kTaskSource[] = "MNetControl";
// Mode of a registration: always "register a task".
inline constexpr int16_t kRegisterTaskMode = 3;

// 5 on the receivable side, 6 on the payable side.
int32_t TaskSystemNumber(bool arp);
// "AR0201", "AP0210", ...
std::string TaskCode(bool arp, TaskOp op);

// Registers a task and answers its handle. `bill_id` is sent only when given (seven
// arguments to taskexec instead of six). A refusal (0 or less) raises ComError 16390 from
// "MNetControl" whose description is the login object's reason (LastRefusal: who holds the
// bill and where; "" when it tells none); errors of the login object pass unchanged.
int32_t RegisterTask(services::Services& services, int32_t system_number,
                     const std::string& task_code, int16_t year, int16_t period,
                     std::optional<int32_t> bill_id = std::nullopt);

// Registers `op` on the side `arp` for the current year and period of that side.
int32_t RegisterTaskFor(services::Services& services, bool arp, TaskOp op,
                        std::optional<int32_t> bill_id = std::nullopt);

// Releases a handle through the login object and answers its answer (callers ignore it).
bool ReleaseTask(services::Services& services, int32_t handle);

// This workstation's name as the task control sees it; "NoName" when it cannot be read.
std::string TaskComputerName(services::Services& services);

}  // namespace pelmora::session
