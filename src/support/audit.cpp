#include "support/audit.h"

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
#include "services/lgsar_bill.h"
#include "session/network_task.h"
#include "session/session_context.h"

namespace pelmora::support {

namespace {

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

const AuditKind* FindAuditKind(std::string_view kind) {
  const std::string folded = platform::FoldKey(kind);
  for (const AuditKind& k : kAuditKinds) {
    if (platform::FoldKey(k.text) == folded) return &k;
  }
  return nullptr;
}

// Rounds the decimal text of a number to `decimals` places, halves away from zero.
double RoundDecimalText(const std::string& text, int decimals) {
  // Split "-123.4567" into sign, integer digits and fraction digits.
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  const size_t point = t.find('.');
  std::string digits(t.substr(0, point));
  std::string fraction = point == std::string_view::npos ? "" : std::string(t.substr(point + 1));
  if (fraction.size() <= static_cast<size_t>(decimals)) return std::strtod(text.c_str(), nullptr);
  const bool round_up = fraction[decimals] >= '5';
  fraction.resize(decimals);
  std::string kept = digits + fraction;  // all digits kept, as one integer
  if (kept.empty()) kept = "0";
  if (round_up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[i];
    }
  }
  std::string result = negative ? "-" : "";
  result += kept.substr(0, kept.size() - decimals);
  if (result.empty() || result == "-") result += '0';
  if (decimals > 0) result += "." + kept.substr(kept.size() - decimals);
  return std::strtod(result.c_str(), nullptr);
}

// The plain decimal text of a double (no exponent), shortest that reads back the same.
std::string PlainText(double value) {
  std::array<char, 400> buffer;
  auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

}  // namespace

bool AuditBill(services::Services& services, bool arp, std::string_view kind, int32_t bill_id,
               bool uncheck) {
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
    auditor->CheckBill(session::GetPropsString(services),
                       arp ? audit_kind->object_type_ar : audit_kind->object_type_ap, bill_id,
                       services.Public().CurrentUserID(), arp, uncheck, std::nullopt);
    session::ReleaseTask(services, handle);
    return true;
  } catch (const platform::ComError& e) {
    services.Public().ShowError(e, "错误", "");
  } catch (const std::exception& e) {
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
  static const std::string format =
      "#,##0." + std::string(2, '0') + ";-#,##0." + std::string(2, '0') + "; ";
  return format;
}

platform::Variant RoundAmount(const platform::Variant& value, int16_t decimals) {
  if (value.IsNull()) return 0.0;
  if (decimals < 0) decimals = 0;
  const double number = value.ToDouble();
  if (!std::isfinite(number) || std::fabs(number) > 922337203685478.0) return 0.0;
  if (number == 0) return 0.0;
  std::string text = PlainText(number);
  const size_t point = text.find('.');
  if (point != std::string::npos && text.size() - point - 1 > static_cast<size_t>(decimals) + 2) {
    const std::string pattern = "#0." + std::string(decimals + 1, '0') + "1";
    text = platform::Format(platform::Variant(number), pattern);
  }
  return RoundDecimalText(text, decimals);
}

std::string ShownCheckerName(const std::string& name) {
  return name == "NONE" || name == "Users" ? std::string() : name;
}

}  // namespace pelmora::support
