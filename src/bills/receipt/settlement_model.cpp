// The settlement lines' rules as pure functions (see settlement_model.h).
#include "bills/receipt/settlement_model.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/money.h"
#include "platform/variant.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::Variant;
using platform::money::Exact;

Currency Abs(Currency c) { return c < Currency() ? -c : c; }

// Kinds of settled bills (FType): invoices 3, 4 and their opening entries 13, 14; the rest
// are other bills and opening balances.
bool IsInvoiceLine(int16_t type) { return type == 3 || type == 4 || type == 13 || type == 14; }

// A null or empty value reads as 0 here, and in the three helpers below as a zero Currency, 0.0 or
// an empty string, so a bill without a field gets a zero id, kind or amount rather than an error.
int32_t IntOf(const platform::Dictionary& d, std::string_view key) {
  const Variant v = d.GetValue(key);
  return v.IsNull() || v.IsEmpty() ? 0 : v.ToInt32();
}
Currency MoneyOf(const platform::Dictionary& d, std::string_view key) {
  const Variant v = d.GetValue(key);
  return v.IsNull() || v.IsEmpty() ? Currency() : v.ToCurrency();
}
double DoubleOf(const platform::Dictionary& d, std::string_view key) {
  const Variant v = d.GetValue(key);
  return v.IsNull() || v.IsEmpty() ? 0 : v.ToDouble();
}
std::string TextOf(const platform::Dictionary& d, std::string_view key) {
  const Variant v = d.GetValue(key);
  return v.IsNull() || v.IsEmpty() ? std::string() : v.ToString();
}

// Keeps rounding decimals within 0 to 4: a setting of 6 rounds to 4 places, and -1 rounds to whole
// units.
int32_t Clamp4(int32_t decimals) { return std::clamp(decimals, 0, 4); }

}  // namespace

// A rate or percentage held as a double, as the exact decimal its shortest text reads.
Exact ExactOfDouble(double value) {
  char buffer[64];
  // Fixed notation without a precision gives the shortest text that reads back to the same double.
  // A value too long for the 64-byte buffer fails here and falls to 0.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return Exact(0);
  int64_t digits = 0;
  int64_t scale = 1;
  bool negative = false;
  bool after_point = false;
  for (const char* p = buffer; p != end; ++p) {
    if (*p == '-') {
      negative = true;
    } else if (*p == '.') {
      after_point = true;
    } else if (scale < 1000000000000LL || !after_point) {
      digits = digits * 10 + (*p - '0');
      if (after_point) scale *= 10;
    }
  }
  const Exact out = Exact(digits) / Exact(scale);
  // The sign is dropped while parsing digits and applied once at the end.
  return negative ? Exact(0) - out : out;
}

SettlementLine PickedLine(const platform::Dictionary& bill, double discount_percent,
                          int32_t settle_decimals) {
  SettlementLine line;
  line.bill_id = IntOf(bill, "FID");
  line.type = static_cast<int16_t>(IntOf(bill, "FType"));
  const std::string number = TextOf(bill, "FNumber");
  // Opening balances carry a made-up number: the line shows none.
  line.number = number.find("arapBal") == std::string::npos ? number : std::string();
  line.currency_id = IntOf(bill, "FCurrencyID");
  line.remain_for = MoneyOf(bill, "FRemainAmountFor");
  line.remain = MoneyOf(bill, "FRemainAmount");
  line.bill_check_type = static_cast<int16_t>(IntOf(bill, "FCheckType"));
  line.invoice_id = IntOf(bill, "FInvoiceID");
  line.z7_import = static_cast<int16_t>(IntOf(bill, "FZ7Import"));
  line.is_init = static_cast<int16_t>(IntOf(bill, "FIsInit"));
  line.settle_rate = DoubleOf(bill, "FExchangeRate");
  line.changed = true;
  line.by_goods = false;
  // With a zero percent the discount keeps its default. For example, 2% of a 1234.56 balance at 2
  // decimals is 24.6912, rounded to 24.69, which leaves 1209.87 to settle.
  if (discount_percent != 0) {
    line.discount_for = (ExactOfDouble(discount_percent) / Exact(100) * Exact::Of(line.remain_for))
                            .Round(Clamp4(settle_decimals));
  }
  line.settle_amount_for = line.remain_for - line.discount_for;
  return line;
}

int32_t AddPickedLines(std::vector<SettlementLine>& lines, std::span<const SettlementLine> picked,
                       bool multi_currency, Currency received) {
  int32_t added = 0;
  for (const SettlementLine& bill : picked) {
    // Invoices and other bills are numbered apart: a bill is its id within its kind.
    const bool present = std::any_of(lines.begin(), lines.end(), [&](const SettlementLine& l) {
      return l.bill_id == bill.bill_id && IsInvoiceLine(l.type) == IsInvoiceLine(bill.type);
    });
    if (present) continue;
    // A fresh line is appended only when the last one is already filled. An empty last line is
    // reused instead.
    if (lines.empty() || lines.back().filled()) lines.emplace_back();
    SettlementLine& line = lines.back();
    // An empty line keeps what the exchange chain put into it: its currencies, the received
    // currency's rate and, with several currencies, the received amount.
    const SettlementLine kept = line;
    line = bill;
    line.entry_id = kept.entry_id;
    line.receive_cy_id = kept.receive_cy_id;
    line.receive_cy_name = kept.receive_cy_name;
    line.receive_rate = kept.receive_rate;
    line.settle_cy_id = kept.settle_cy_id;
    line.settle_cy_name = kept.settle_cy_name;
    line.receive_amount_for = multi_currency ? kept.receive_amount_for : line.settle_amount_for;
    ++added;
  }
  // A single line after a pick means the picked bill went into the one existing line, so it takes
  // the whole received amount.
  if (multi_currency && lines.size() == 1 && added > 0) lines[0].receive_amount_for = received;
  return added;
}

bool AllocateReceived(std::vector<SettlementLine>& lines, Currency received) {
  if (received == Currency()) return false;
  Currency total;
  Currency positive;
  bool negative = false;
  for (const SettlementLine& l : lines) {
    total += l.settle_amount_for;
    if (l.settle_amount_for > Currency()) positive += l.settle_amount_for;
    if (l.settle_amount_for < Currency()) negative = true;
  }
  // Received at or above the total leaves every line as it is. Together with the zero check above,
  // this means the loop below only ever cuts amounts.
  if (received >= total) return false;
  // Bills the other way add to what the positive lines may settle.
  Currency left = negative ? positive - (total - received) : received;
  bool changed = false;
  for (SettlementLine& l : lines) {
    if (l.settle_amount_for <= Currency()) continue;
    // Once left reaches 0, every later positive line exceeds it and is set to 0. A line counts as
    // changed only when its value actually differs.
    if (Abs(l.settle_amount_for) > Abs(left)) {
      changed = changed || l.settle_amount_for != left;
      l.settle_amount_for = left;
      left = Currency();
    } else {
      left -= l.settle_amount_for;
    }
  }
  return changed;
}

bool SpreadReceived(std::vector<SettlementLine>& lines, Currency received,
                    int32_t receive_decimals) {
  if (received == Currency()) return false;
  Currency weights;
  // The discount is part of each line's weight, so a line settled entirely by discount still takes
  // a share.
  for (const SettlementLine& l : lines) weights += l.settle_amount_for + l.discount_for;
  if (weights == Currency()) return false;
  const int32_t d = Clamp4(receive_decimals);
  const Exact per_unit = Exact::Of(received) / Exact::Of(weights);
  Currency given;
  // lines.size() marks that no line has a non-zero weight yet. Zero-weight lines get a share of 0
  // and never become last.
  size_t last = lines.size();
  bool changed = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Currency weight = lines[i].settle_amount_for + lines[i].discount_for;
    const Currency share = (per_unit * Exact::Of(weight)).Round(d);
    if (weight != Currency()) last = i;
    changed = changed || lines[i].receive_amount_for != share;
    lines[i].receive_amount_for = share;
    given += share;
  }
  // Each share was rounded on its own: the last line with a share takes what is left, so
  // the lines receive exactly what the bill received.
  if (last < lines.size() && given != received) {
    // Example: 100.00 spread over three equal weights gives 33.33 each, summing to 99.99. The last
    // weighted line receives the extra 0.01 and becomes 33.34.
    lines[last].receive_amount_for += received - given;
    changed = true;
  }
  return changed;
}

DiscountTotal DiscountOfFilledLines(std::span<const SettlementLine> lines) {
  DiscountTotal t;
  for (const SettlementLine& l : lines) {
    if (!l.filled()) continue;
    t.any_filled = true;
    t.discount_for += l.discount_for;
  }
  return t;
}

bool SettledAmountEdited(SettlementLine& line) {
  // The line is marked edited even when the amount is refused below.
  line.changed = true;
  line.by_goods = false;
  // Comparing absolute values lets lines for bills the other way, with negative balances, be
  // edited under the same limit.
  if (Abs(line.settle_amount_for) > Abs(line.remain_for)) {
    line.settle_amount_for = Currency();
    return false;
  }
  return true;
}

bool ReceivedAmountEdited(SettlementLine& line, std::optional<double> single_row_rate,
                          int32_t settle_decimals) {
  // A zero received amount leaves the settled amount as it was.
  if (line.receive_amount_for == Currency()) return false;
  const Currency before = line.settle_amount_for;
  if (line.receive_cy_name == line.settle_cy_name) line.settle_amount_for = line.receive_amount_for;
  // The rate rule runs after the same-name copy and overrides it. For example, 685.23 received at
  // rate 6.8523 settles 100.00 at 2 decimals.
  if (single_row_rate && *single_row_rate != 0) {
    line.settle_amount_for = (Exact::Of(line.receive_amount_for) / ExactOfDouble(*single_row_rate))
                                 .Round(Clamp4(settle_decimals));
  }
  return line.settle_amount_for != before;
}

LinesCheck ValidateSettlementLines(std::span<const SettlementLine> lines,
                                   int32_t settle_currency_id, bool multi_currency,
                                   int32_t decimals, bool arp) {
  LinesCheck out;
  int32_t row = 0;
  for (const SettlementLine& l : lines) {
    // The row is counted before validation, so invalid_row is 1-based and includes unfilled lines.
    ++row;
    const LineCheck check =
        ValidateSettlementLine(l, settle_currency_id, multi_currency, decimals, arp);
    if (!check.valid) {
      // A fresh LinesCheck is returned, so sums gathered from earlier rows are discarded.
      return LinesCheck{.valid = false, .invalid_row = row, .line_error = check.message};
    }
    // Only filled lines add to the totals. Unfilled but valid lines pass without counting.
    if (check.filled) {
      out.settled += l.settle_amount_for;
      out.received += l.receive_amount_for;
    }
  }
  return out;
}

std::string InvalidLineMessage(const LinesCheck& check, bool arp) {
  return std::string(arp ? "应收单的第" : "应付单的第") + std::to_string(check.invalid_row) +
         "条记录不合法!\n-" + check.line_error;
}

bool ReceiveRatesAgree(std::span<const SettlementLine> lines, int32_t settle_currency_id,
                       bool multi_currency, int32_t decimals, bool arp) {
  std::optional<double> first;
  for (const SettlementLine& l : lines) {
    const LineCheck check =
        ValidateSettlementLine(l, settle_currency_id, multi_currency, decimals, arp);
    // Invalid and unfilled lines are skipped, so a set with no filled valid line always agrees.
    // Rates are compared as exact doubles.
    if (!check.valid || !check.filled) continue;
    if (!first) {
      first = l.receive_rate;
    } else if (l.receive_rate != *first) {
      return false;
    }
  }
  return true;
}

std::string RatesDisagreeMessage(bool arp) {
  return std::string(arp ? "收" : "付") + "款币别的记账汇率应该一致!";
}

SingleCurrencyLocal LocalAmountsOf(Currency amount_for, Currency discount_for, double rate,
                                   std::string_view op, int32_t local_decimals) {
  SingleCurrencyLocal out;
  out.receive = platform::money::LocalAmount(amount_for, rate, op, local_decimals);
  out.discount = platform::money::LocalAmount(discount_for, rate, op, local_decimals);
  // The total is summed from the two already-rounded local amounts, not converted on its own.
  out.total = out.receive + out.discount;
  return out;
}

}  // namespace pelmora::bills
