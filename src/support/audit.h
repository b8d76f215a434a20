// Bill audit and number formats: checking or unchecking one bill through the audit service
// under its own network task, the display format of amounts, and the rounding rule used when
// amounts and rates are recomputed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/variant.h"
#include "services/services.h"

namespace pelmora::support {

// Audit object types of the audit service.
namespace audit {
inline constexpr int16_t kSalesInvoice = 3;
inline constexpr int16_t kPurchaseInvoice = 4;
inline constexpr int16_t kOtherBill = 6;
inline constexpr int16_t kReceiptBill = 7;  // receipt/payment bills and refunds
}  // namespace audit

// Checks (uncheck = false) or unchecks one bill. `kind` is "Invoice", "ARPBill",
// "ReceiveBill" or "BackBill" in any letter case. The task is registered for the bill and
// released when the work ends. True = done. Any error (a refused task included, and an
// unknown kind) is shown titled "错误" and answers false.
bool AuditBill(services::Services& services, bool arp, std::string_view kind, int32_t bill_id,
               bool uncheck);

// The checker name a window or list shows for the stored `name`: the ledger names the checker
// of an unchecked bill "NONE" (or "Users"), which is shown as nobody ("").
std::string ShownCheckerName(const std::string& name);

// "#,##0.00;-#,##0.00; ": two decimals with thousands separators, a leading minus, and zero
// shown as a blank.
const std::string& AmountFormat();

// Rounds `value` to `decimals` places the way the ledger recomputes amounts and rates.
//  - Null, and a value whose magnitude read from its text exceeds 922337203685478, give 0.
//  - The value is rounded once, on its shortest decimal text, halves away from zero
//    (1.005 -> 1.01, 2.345 -> 2.35, 2.344513 -> 2.34), the way a bookkeeper rounds, never on
//    the binary value (which holds 1.00499999...): the money rule of platform/money.h. A
//    trailing 5 that binary storage turned into 4999... thus still rounds up, and a value
//    below the half is never lifted above it by a first cut.
// Answers a Double. Text that is not a number raises ComError 13.
platform::Variant RoundAmount(const platform::Variant& value, int16_t decimals);

}  // namespace pelmora::support
