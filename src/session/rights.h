// Rights check: before a bill window opens, and before a window starts a new bill, the
// suite's security service is asked whether the current user may do it. A raised error is a
// refusal; the refusal has been shown to the user when the answer is false.
#pragma once

#include <cstdint>
#include <string>

#include "services/services.h"

namespace pelmora::session {

namespace rights {
inline constexpr int32_t kSystemAr = 101;
inline constexpr int32_t kSystemAp = 111;
inline constexpr int32_t kObjectInvoice = 1;
inline constexpr int32_t kObjectOtherBill = 2;
inline constexpr int32_t kObjectReceipt = 4;  // receipt/payment bill, prepayment included
inline constexpr int32_t kObjectRefund = 5;
inline constexpr int32_t kAccessAdd = 33554432;    // 0x2000000: add a new bill
inline constexpr int32_t kAccessModify = 1048576;  // 0x100000: open an existing bill for change
inline constexpr char kFunctionOpen[] = "lgsarBill.NewBillUpdate";
inline constexpr char kFunctionNew[] = "lgsarBill.NewBillUpdate.New";
// The other-bill window's "New" command asks with a lower-case "new".
inline constexpr char kFunctionNewOtherBill[] = "lgsarBill.NewBillUpdate.new";
}  // namespace rights

inline int32_t RightsSystemId(bool arp) { return arp ? rights::kSystemAr : rights::kSystemAp; }

// True when allowed. Every error (the service cannot be created, the user lacks the right,
// the service fails) is shown through LedgerUi's ShowErrorList and answers false; no error
// leaves this function.
bool CheckRight(services::Services& services, int32_t system_id, int32_t object_type,
                int32_t access_type, const std::string& function_name);

}  // namespace pelmora::session
