// Bill numbering and accounting periods. Every bill window numbers its new bills through the
// ledger's numbering rules (code rules) held by the code-rule service: it asks for the next
// number of its rule when it starts a new bill, and consumes that number once the bill was
// saved with it. The rule of each bill kind and side is a row of a table (rule ids are
// 32-bit integers; an agricultural-product or freight invoice exists on the payable side
// only). The same module gives the start date of a side's current accounting period and
// rounds an amount to the local currency's decimals.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/variant.h"
#include "services/services.h"

namespace pelmora::support {

// The bill kinds that have a numbering rule of their own.
enum class NumberedBill {
  kInvoice,              // ordinary invoice (frmInvoiceAr, frmInvoiceAp)
  kAgriculturalInvoice,  // purchase invoice with agricultural-product tax (NongLinTax)
  kFreightInvoice,       // freight purchase invoice (YunFei)
  kVATInvoice,           // frmVATInvoiceAr, frmVATInvoiceAp
  kOtherBill,            // ARPBill
  kReceipt,              // NewReceiveBill, sub-kind 0
  kPrepayment,           // NewReceiveBill, sub-kind 1
  kRefund,               // NewReceiveBill, sub-kind -1
};

// A row of the rule table: the rule of each side; nullopt where the kind does not exist.
struct NumberingRuleRow {
  NumberedBill bill;
  std::optional<int32_t> receivable;
  std::optional<int32_t> payable;
};

// Every row, in the order of NumberedBill.
const std::vector<NumberingRuleRow>& NumberingRules();

// The rule id of `bill` on side `arp` (true = receivable). A kind the side does not have
// (an agricultural-product or freight invoice on the receivable side) raises ComError 5.
int32_t NumberingRuleId(NumberedBill bill, bool arp);

// The numbered kind of a receipt/payment bill's sub-kind: 0 receipt/payment, 1 prepayment,
// -1 refund; any other sub-kind raises ComError 5.
NumberedBill ReceiptNumbering(int16_t sub_kind);

// The next number text of rule `rule_id`. Never raises: when the service fails the answer is
// "" (the window shows an empty number and the user must type one before saving).
std::string NewBillNumber(services::Services& services, int32_t rule_id);

// Records that the rule's current number has been used. Errors of the service (and of
// creating it) reach the caller: the bill is already saved then, and the save command reports
// them through its own error handling.
void CommitBillNumber(services::Services& services, int32_t rule_id);

// The first day of the current accounting period of side `arp`: the period start of the
// fiscal calendar for that side's current year and period (the two sides may stand in
// different periods). Errors of the calendar or the session facts reach the caller.
platform::Date CurrentPeriodStart(services::Services& services, bool arp);

// `amount` rounded with RoundAmount to the decimals (ScaleX) of the local currency
// (currency 1); a Double. A ledger without currency 1 raises ComError 424 saying so.
platform::Variant RoundToLocalCurrency(services::Services& services,
                                       const platform::Variant& amount);

// The local amount of `amount_for` in a currency with operator `op` ("*" multiplies by
// `rate`, anything else divides) by the one money rule, rounded once to the local currency's
// decimals. Same errors as RoundToLocalCurrency; a zero rate that divides raises ComError 11.
platform::Currency ToLocalCurrency(services::Services& services, platform::Currency amount_for,
                                   std::string_view op, double rate);

// Local amounts of plan rows (`rows_for` in the bill's currency) that add up exactly to the
// local amount of `bill_for`; see money::SplitLocal.
std::vector<platform::Currency> SplitLocalCurrency(services::Services& services,
                                                   std::span<const platform::Currency> rows_for,
                                                   platform::Currency bill_for, std::string_view op,
                                                   double rate);

// The number a window generated for the new bill it is creating, with the rule it came from.
// It is committed only when the bill is saved still showing exactly that number: a number
// typed by the user, or one the save service replaced, leaves the rule's number unused, so
// the next new bill is offered it again.
class GeneratedNumber {
 public:
  // Asks rule `rule_id` for its next number and remembers both; "" when the service failed.
  const std::string& Generate(services::Services& services, int32_t rule_id);

  // After a successful save of the new bill: commits the rule when `shown` (the number
  // field's text) is exactly the generated number, and then forgets the number, so it is
  // neither committed twice nor given back. Answers whether it committed. Nothing is
  // committed when no number was generated. Errors of the service reach the caller.
  bool CommitIfShown(services::Services& services, std::string_view shown);

  // Forgets the number (given back, or the window no longer holds a new bill).
  void Clear();

  const std::string& text() const { return text_; }
  int32_t rule_id() const { return rule_id_; }
  bool empty() const { return text_.empty(); }

 private:
  std::string text_;
  int32_t rule_id_ = 0;
};

}  // namespace pelmora::support
