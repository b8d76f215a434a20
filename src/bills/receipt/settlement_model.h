// The rules that tie the settlement lines of a receipt/payment bill together, as pure
// functions over SettlementLine values (receive_lines.h): which bills a pick adds and with
// what amounts, cutting the settled amounts down to what was received, spreading the amount
// received in the received currency over the lines, the discount total, the rules of an
// edited amount, and the check of all lines at once that saving relies on.
//
// Amounts are Currency; every amount the rules compute is rounded once, halves away from
// zero, to the decimals of the currency it is in (`settle` for settled amounts and
// discounts, `receive` for received amounts), so the grids show exactly what the lines hold
// and the sums add up to the cent. Nothing here raises except on amounts outside the
// currency range (ComError 6).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bills/receipt/receive_lines.h"
#include "platform/currency.h"
#include "platform/dictionary.h"
#include "platform/money.h"

namespace pelmora::bills {

// A rate or percentage held as a double (a cell's number), as the exact decimal its
// shortest text reads: 6.8523 is 68523/10000. Twelve decimals at most.
platform::money::Exact ExactOfDouble(double value);

// Decimals of the amounts of the settlement lines: those of the settle currency (settled
// amount, discount) and of the received currency (received amount).
struct SettlementDecimals {
  int32_t settle = 2;
  int32_t receive = 2;
};

// A bill chosen in the pick list (one item of LookUpARBillForRP) as a new line: its ids,
// kind, open balances, write-off method and rate; the number left empty for an
// opening-balance entry (a number containing "arapBal"); marked as picked in this window.
// `discount_percent` is the cash discount the credit service allows (0 = none): the
// discount is that share of the open balance, and the settled amount the rest.
// `received` is set by the caller (single-currency: the settled amount).
SettlementLine PickedLine(const platform::Dictionary& bill, double discount_percent,
                          int32_t settle_decimals);

// Adds picked lines: a bill already on a line (or twice in `picked`) is added once; the
// first new line goes into the last line when that is empty (keeping the currencies, rate
// and received amount the exchange chain put there), every further one is appended.
// Single-currency: each new line's received amount is its settled amount. Multi-currency:
// when the lines are exactly one, its received amount is `received` (what the exchange
// chain ends with). Answers the number of lines added.
int32_t AddPickedLines(std::vector<SettlementLine>& lines, std::span<const SettlementLine> picked,
                       bool multi_currency, platform::Currency received);

// Cuts the settled amounts down to the amount received `received`: nothing happens when it
// is 0 or covers the total. Negative lines (bills the other way) keep their amounts and
// widen what the positive lines may take; positive lines take it in order, the line where
// it runs out gets the rest and the lines after it 0. Answers whether any line changed.
bool AllocateReceived(std::vector<SettlementLine>& lines, platform::Currency received);

// Divides the amount received (in the received currency) over the lines in proportion to
// settled amount plus discount, each share rounded to `receive_decimals`; the rounding
// remainder goes to the last line with a share, so the shares add up to `received` exactly.
// Nothing happens when `received` or the total of the proportions is 0. Answers whether any
// line changed.
bool SpreadReceived(std::vector<SettlementLine>& lines, platform::Currency received,
                    int32_t receive_decimals);

// The discount over the filled lines, and whether any line is filled.
struct DiscountTotal {
  platform::Currency discount_for;
  bool any_filled = false;
};
DiscountTotal DiscountOfFilledLines(std::span<const SettlementLine> lines);

// The user changed the settled amount: the line counts as edited here (no by-goods detail).
// An amount above the open balance (in absolute value) is refused: it becomes 0 and the
// answer is false.
bool SettledAmountEdited(SettlementLine& line);

// The user changed the received amount (multi-currency). When it is not 0: a line whose
// received and settle currencies have the same name settles the same amount; then, with a
// one-row exchange chain that is valid (its rate given as `single_row_rate`, not 0), the
// settled amount is the received amount divided by that rate, rounded to `settle_decimals`.
// Answers whether the settled amount changed.
bool ReceivedAmountEdited(SettlementLine& line, std::optional<double> single_row_rate,
                          int32_t settle_decimals);

// The check of every line in order, stopping at the first invalid one (see
// ValidateSettlementLine). `settled` is the sum of the settled amounts and `received` that
// of the received amounts over the filled lines; both 0 when a line is invalid.
struct LinesCheck {
  bool valid = true;
  int32_t invalid_row = 0;  // 1-based; 0 when all are valid
  std::string line_error;   // the invalid line's message
  platform::Currency settled;
  platform::Currency received;
};
LinesCheck ValidateSettlementLines(std::span<const SettlementLine> lines,
                                   int32_t settle_currency_id, bool multi_currency,
                                   int32_t decimals, bool arp);
// The message saving shows for an invalid line: "应收单的第" (AR) / "应付单的第" (AP), the
// line number, "条记录不合法!", a line break, "-" and the line's message.
std::string InvalidLineMessage(const LinesCheck& check, bool arp);

// Whether every filled valid line has the same received-currency rate as the first one.
bool ReceiveRatesAgree(std::span<const SettlementLine> lines, int32_t settle_currency_id,
                       bool multi_currency, int32_t decimals, bool arp);
// "收款币别的记账汇率应该一致!" / "付款币别的记账汇率应该一致!".
std::string RatesDisagreeMessage(bool arp);

// The local amounts of a single-currency bill's header: received (= settled) amount and
// discount each converted at `rate` with the currency's operator and rounded to the local
// currency's decimals; the bill's local total is the sum of those two rounded parts, so it
// always adds up with them.
struct SingleCurrencyLocal {
  platform::Currency receive;   // FReceiveAmount = FSettleAmount
  platform::Currency discount;  // FDiscountAmount = FSettleDiscount
  platform::Currency total;     // FAmount
};
SingleCurrencyLocal LocalAmountsOf(platform::Currency amount_for, platform::Currency discount_for,
                                   double rate, std::string_view op, int32_t local_decimals);

}  // namespace pelmora::bills
