// The money rule: every rounding of an amount or rate that windows and ledger do, in one place,
// so that what a window shows is what the ledger stores and the voucher posts.
//
// Amounts are `Currency` (ten-thousandths, exact). Rates and cell values arrive as doubles;
// a double is read as its shortest decimal text (2.3213 is 2.3213, not 2.32129999...), which is
// the number a person typed or a cell shows. From there all arithmetic is exact decimal and
// rounds once, halves away from zero, to the decimals asked for — the way a bookkeeper rounds
// (1.005 -> 1.01, 2.345 -> 2.35, 2.344513 -> 2.34).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/currency.h"

namespace pelmora::platform::money {

// Currencies whose operator is "*" convert as local = foreign × rate; any other operator as
// local = foreign ÷ rate.
bool Multiplies(std::string_view op);

// `value` rounded to `decimals` (0..15) places, halves away from zero, on its shortest decimal
// text. Not-a-number and infinities come back unchanged.
double RoundHalfAway(double value, int decimals);

// The local amount of `amount_for` at `rate` with the currency's operator, rounded once to
// `decimals` (0..4) places. A zero rate with a dividing operator, or a result outside the
// currency range, raises ComError 6; a negative `decimals` counts as 0, more than 4 as 4.
Currency LocalAmount(Currency amount_for, double rate, std::string_view op, int decimals);

// The exact sum of amounts held as doubles (cell values): each read as its shortest decimal
// text, as `Currency::FromDouble` reads it, then added without rounding.
Currency Sum(std::span<const double> values);

// Local amounts of plan rows whose foreign amounts are `rows_for`, adding up exactly to
// `local_total` (the bill's own local amount). Each row gets its exact local value at `rate`
// rounded down to `decimals`; the units still missing go one each to the rows with the largest
// remainders (ties to the earlier row). When the rows' foreign amounts add up to the bill's,
// every row stays within one unit of the last place of its exact value and keeps its sign.
// Rows whose sum differs from the bill's take what is left over on the last row.
std::vector<Currency> SplitLocal(std::span<const Currency> rows_for, Currency local_total,
                                 double rate, std::string_view op, int decimals);

// An exact fraction of amounts, rates and percentages, for arithmetic that multiplies and
// divides cell values (an invoice line's prices, amounts and tax) and must round only once.
// Values of four decimals combined by a few products and quotients stay far inside its range;
// a result beyond it raises ComError 6 instead of wrapping, a division by zero ComError 11.
class Exact {
 public:
  Exact(int64_t whole = 0) : num_(whole), den_(1) {}  // NOLINT: a whole number is exact
  static Exact Of(Currency amount);

  bool IsZero() const { return num_ == 0; }
  int Sign() const { return num_ > 0 ? 1 : (num_ < 0 ? -1 : 0); }

  Exact operator+(const Exact& other) const;
  Exact operator-(const Exact& other) const;
  Exact operator*(const Exact& other) const;
  Exact operator/(const Exact& other) const;

  // Rounded once, halves away from zero, to `decimals` (0..4) places.
  Currency Round(int decimals) const;

 private:
  Exact(__int128 num, __int128 den);
  __int128 num_;
  __int128 den_;
};

}  // namespace pelmora::platform::money
