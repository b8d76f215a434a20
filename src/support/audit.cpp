/*
 * Checks or unchecks one bill by looking the kind text up in a fixed table, registering a network
 * task for the bill, calling the audit service and releasing the task; errors are shown, not
 * raised. The amount format, amount rounding and shown checker name are separate helpers.
 */
#include "support/audit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>

#include "platform/com_error.h"
#include "platform/conversions.h"
#include "platform/dictionary.h"
#include "platform/format.h"
#include "platform/money.h"
#include "services/lgsar_bill.h"
#include "session/network_task.h"
#include "session/session_context.h"

namespace pelmora::support {

namespace {

// One bill kind: its name, its audit object type on the receivable and payable sides, and its task
// operations for checking and unchecking.
struct AuditKind {
  std::string_view text;
  int16_t object_type_ar;
  int16_t object_type_ap;
  session::TaskOp check;
  session::TaskOp uncheck;
};

constexpr std::array<AuditKind, 4> kAuditKinds = {{
    {"Invoice", audit::kSalesInvoice, audit::kPurchaseInvoice, session::TaskOp::kCheckInvoice,
     session::TaskOp::kUncheckInvoice},
    {"ARPBill", audit::kOtherBill, audit::kOtherBill, session::TaskOp::kCheckOtherBill,
     session::TaskOp::kUncheckOtherBill},
    {"ReceiveBill", audit::kReceiptBill, audit::kReceiptBill, session::TaskOp::kCheckReceipt,
     session::TaskOp::kUncheckReceipt},
    {"BackBill", audit::kReceiptBill, audit::kReceiptBill, session::TaskOp::kCheckRefund,
     session::TaskOp::kUncheckRefund},
}};

// Both sides are folded, so "invoice" finds "Invoice"; any other text answers nullptr.
const AuditKind* FindAuditKind(std::string_view kind) {
  const std::string folded = platform::FoldKey(kind);
  for (const AuditKind& k : kAuditKinds) {
    if (platform::FoldKey(k.text) == folded) return &k;
  }
  return nullptr;
}

}  // namespace

bool AuditBill(services::Services& services, bool arp, std::string_view kind, int32_t bill_id,
               bool uncheck) {
  // Stays 0 until RegisterTaskFor answers, so a failure before registration releases nothing
  // below.
  int32_t handle = 0;
  try {
    const AuditKind* audit_kind = FindAuditKind(kind);
    if (!audit_kind) {
      platform::Raise(platform::err::kInvalidCall,
                      "Unknown bill kind for checking: " + std::string(kind));
    }
    handle = session::RegisterTaskFor(services, arp,
                                      uncheck ? audit_kind->uncheck : audit_kind->check, bill_id);
    auto auditor = services.Create<services::RPAudit>(services::kRPAuditClass);
    // Example: arp true and "BackBill" pass object type 7 with the refund task operation.
    auditor->CheckBill(session::GetPropsString(services),
                       arp ? audit_kind->object_type_ar : audit_kind->object_type_ap, bill_id,
                       services.Public().CurrentUserID(), arp, uncheck, std::nullopt);
    session::ReleaseTask(services, handle);
    return true;
  } catch (const platform::ComError& e) {
    services.Public().ShowError(e, "错误", "");
  } catch (const std::exception& e) {
    // Other exceptions are wrapped as kInvalidCall with source "AuditBill", so both cases are
    // shown through one ShowError call.
    services.Public().ShowError(
        platform::ComError(platform::err::kInvalidCall, "AuditBill", e.what()), "错误", "");
  }
  if (handle > 0) {
    try {
      session::ReleaseTask(services, handle);
    } catch (const std::exception&) {
      // The audit failure has been shown; a failing release adds nothing the user can act on.
    }
  }
  return false;
}

const std::string& AmountFormat() {
  // Built on the first call; every call answers the same string.
  static const std::string format =
      "#,##0." + std::string(2, '0') + ";-#,##0." + std::string(2, '0') + "; ";
  return format;
}

platform::Variant RoundAmount(const platform::Variant& value, int16_t decimals) {
  if (value.IsNull()) return 0.0;
  const double number = value.ToDouble();
  // NaN, infinities and magnitudes above this bound give 0.0; negative decimals count as 0 places,
  // so 2.5 with decimals -1 becomes 3.
  if (!std::isfinite(number) || std::fabs(number) > 922337203685478.0) return 0.0;
  return platform::money::RoundHalfAway(number, std::max<int16_t>(decimals, 0));
}

std::string ShownCheckerName(const std::string& name) {
  // Compared with exact letter case: "none" is shown as it stands.
  return name == "NONE" || name == "Users" ? std::string() : name;
}

}  // namespace pelmora::support
