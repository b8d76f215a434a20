// Bill numbering: the rule table, new and consumed numbers through the code-rule service,
// the current period start and rounding to the local currency (see numbering.h).
#include "support/numbering.h"

#include <exception>
#include <vector>

#include "platform/com_error.h"
#include "platform/money.h"
#include "services/code_rule.h"
#include "services/gl_view.h"
#include "session/session_context.h"
#include "support/audit.h"

namespace pelmora::support {

namespace {

// The source name given to every ComError this module raises.
constexpr char kSource[] = "Numbering";

// Local amounts are kept in the decimals of this currency.
constexpr int32_t kLocalCurrencyId = 1;

// A readable kind name used only in NumberingRuleId's error text; the final return covers a value
// outside the enum.
const char* BillName(NumberedBill bill) {
  switch (bill) {
    case NumberedBill::kInvoice:
      return "invoice";
    case NumberedBill::kAgriculturalInvoice:
      return "agricultural-product invoice";
    case NumberedBill::kFreightInvoice:
      return "freight invoice";
    case NumberedBill::kVATInvoice:
      return "VAT invoice";
    case NumberedBill::kOtherBill:
      return "other receivable/payable bill";
    case NumberedBill::kReceipt:
      return "receipt/payment bill";
    case NumberedBill::kPrepayment:
      return "prepayment";
    case NumberedBill::kRefund:
      return "refund";
  }
  return "bill";
}

}  // namespace

const std::vector<NumberingRuleRow>& NumberingRules() {
  // Built once on first use as a function-local static, in NumberedBill order; for example
  // kVATInvoice has rule 22 on the receivable side and 42 on the payable side.
  static const std::vector<NumberingRuleRow> rules = {
      {NumberedBill::kInvoice, 21, 41},
      {NumberedBill::kAgriculturalInvoice, std::nullopt, 55},
      {NumberedBill::kFreightInvoice, std::nullopt, 57},
      {NumberedBill::kVATInvoice, 22, 42},
      {NumberedBill::kOtherBill, 23, 43},
      {NumberedBill::kReceipt, 24, 44},
      {NumberedBill::kPrepayment, 25, 45},
      {NumberedBill::kRefund, 26, 46},
  };
  return rules;
}

int32_t NumberingRuleId(NumberedBill bill, bool arp) {
  for (const NumberingRuleRow& row : NumberingRules()) {
    if (row.bill != bill) continue;
    // Picks the side's column; the break stops at the first matching row, so a nullopt side, such
    // as kFreightInvoice with arp true, goes on to the error.
    const std::optional<int32_t>& rule = arp ? row.receivable : row.payable;
    if (rule) return *rule;
    break;
  }
  // Also reached for a kind that has no row in the table.
  throw platform::ComError(platform::err::kInvalidCall, kSource,
                           std::string("There is no ") + (arp ? "receivable" : "payable") + " " +
                               BillName(bill) + ", so it has no numbering rule");
}

NumberedBill ReceiptNumbering(int16_t sub_kind) {
  // Maps the sub-kind, for example -1 to kRefund; any other value raises.
  switch (sub_kind) {
    case 0:
      return NumberedBill::kReceipt;
    case 1:
      return NumberedBill::kPrepayment;
    case -1:
      return NumberedBill::kRefund;
    default:
      throw platform::ComError(platform::err::kInvalidCall, kSource,
                               "Receipt bill sub-kind " + std::to_string(sub_kind) +
                                   " is not 0 (receipt/payment), 1 (prepayment) or -1 (refund)");
  }
}

std::string NewBillNumber(services::Services& services, int32_t rule_id) {
  // Catches every std::exception, including a failure to create the service, and answers "".
  try {
    auto rules = services.Create<services::CodeRule>(services::kCodeRuleClass);
    return rules->CreateCodeRuleID(session::GetPropsString(services), rule_id);
  } catch (const std::exception&) {
    // No number: the user types one, and the window's validation insists on it.
    return "";
  }
}

void CommitBillNumber(services::Services& services, int32_t rule_id) {
  // There is no catch here: errors from creating the service or committing reach the save command.
  auto rules = services.Create<services::CodeRule>(services::kCodeRuleClass);
  rules->savecoderulevalue(session::GetPropsString(services), rule_id);
}

platform::Date CurrentPeriodStart(services::Services& services, bool arp) {
  services::LedgerPublic& ledger = services.Public();
  // The year and period are read for the chosen side, then the GL profile turns them into the
  // period's start date.
  const int16_t year = ledger.CurrentYear(arp);
  const int16_t period = ledger.CurrentPeriod(arp);
  return services.GlProfile().GLGetPeriodDate(year, period);
}

namespace {

int LocalDecimals(services::Services& services) {
  // Currency 1 is the local currency, and its ScaleX gives the number of decimals to round to.
  auto local = services.GlData().GetCurrency(kLocalCurrencyId);
  if (!local) {
    throw platform::ComError(platform::err::kObjectRequired, kSource,
                             "The ledger has no local currency (currency 1), so local amounts "
                             "cannot be rounded");
  }
  return local->ScaleX;
}

}  // namespace

platform::Variant RoundToLocalCurrency(services::Services& services,
                                       const platform::Variant& amount) {
  // ScaleX is narrowed to int16 for RoundAmount.
  return RoundAmount(amount, static_cast<int16_t>(LocalDecimals(services)));
}

platform::Currency ToLocalCurrency(services::Services& services, platform::Currency amount_for,
                                   std::string_view op, double rate) {
  return platform::money::LocalAmount(amount_for, rate, op, LocalDecimals(services));
}

std::vector<platform::Currency> SplitLocalCurrency(services::Services& services,
                                                   std::span<const platform::Currency> rows_for,
                                                   platform::Currency bill_for, std::string_view op,
                                                   double rate) {
  // The decimals are looked up once and shared by both steps, so the total and the split use the
  // same rounding.
  const int decimals = LocalDecimals(services);
  // The bill total is converted and rounded first, and SplitLocal then spreads exactly that total
  // over the rows.
  const platform::Currency bill_local = platform::money::LocalAmount(bill_for, rate, op, decimals);
  return platform::money::SplitLocal(rows_for, bill_local, rate, op, decimals);
}

const std::string& GeneratedNumber::Generate(services::Services& services, int32_t rule_id) {
  // Replaces any earlier number without committing it; rule_id_ is kept even when the service
  // answered "".
  rule_id_ = rule_id;
  text_ = NewBillNumber(services, rule_id);
  return text_;
}

bool GeneratedNumber::CommitIfShown(services::Services& services, std::string_view shown) {
  // Commits only when a number exists and the shown text matches it exactly; a field changed by
  // even one character commits nothing.
  if (text_.empty() || shown != text_) return false;
  // Clear runs only after the commit succeeds, so if CommitBillNumber raises, the number is kept
  // and a later call can try again.
  CommitBillNumber(services, rule_id_);
  Clear();
  return true;
}

void GeneratedNumber::Clear() {
  // rule_id_ goes back to 0 together with the text.
  text_.clear();
  rule_id_ = 0;
}

}  // namespace pelmora::support
