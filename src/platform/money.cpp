// The money rule. Exact decimal arithmetic on 128-bit integers: an amount is its count of
// ten-thousandths, a rate is its shortest decimal text read as digits × 10^exponent, and a
// local amount is one exact fraction rounded once.
#include "platform/money.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <string>

#include "platform/com_error.h"

namespace pelmora::platform::money {

namespace {

using Wide = __int128;

constexpr int kMaxPow10 = 38;  // 10^38 < 2^127

Wide Pow10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// value = digits × 10^exponent, digits without leading or trailing zeros ("0" for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Decimal ShortestDecimal(double value) {
  Decimal out;
  std::array<char, 64> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::scientific);
  std::string_view text(buffer.data(),
                        ec == std::errc() ? static_cast<size_t>(end - buffer.data()) : 0);
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    out.negative = true;
    ++i;
  }
  int fraction_digits = 0;
  bool after_point = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      after_point = true;
      continue;
    }
    out.digits.push_back(text[i]);
    if (after_point) ++fraction_digits;
  }
  int exponent = 0;
  if (i < text.size()) exponent = std::atoi(std::string(text.substr(i + 1)).c_str());
  out.exponent = exponent - fraction_digits;
  while (out.digits.size() > 1 && out.digits.back() == '0') {
    out.digits.pop_back();
    ++out.exponent;
  }
  const size_t lead = out.digits.find_first_not_of('0');
  if (lead == std::string::npos) return Decimal{false, "0", 0};
  out.digits.erase(0, lead);
  return out;
}

// Divides by `divisor` (> 0), rounding the quotient half away from zero.
Wide DivideHalfAway(Wide value, Wide divisor) {
  Wide quotient = value / divisor;
  Wide remainder = value % divisor;
  if (remainder < 0) remainder = -remainder;
  if (remainder * 2 >= divisor) quotient += value < 0 ? -1 : 1;
  return quotient;
}

// Divides by `divisor` (> 0), rounding the quotient down; the remainder lies in [0, divisor).
Wide FloorDivide(Wide value, Wide divisor, Wide* remainder) {
  Wide quotient = value / divisor;
  Wide rest = value % divisor;
  if (rest < 0) {
    --quotient;
    rest += divisor;
  }
  *remainder = rest;
  return quotient;
}

[[noreturn]] void RaiseOverflow() {
  Raise(err::kOverflow, "Overflow: the local amount is outside the currency range");
}

Wide MultiplyChecked(Wide a, Wide b) {
  Wide out = 0;
  if (__builtin_mul_overflow(a, b, &out)) RaiseOverflow();
  return out;
}

// value × 10^shift; a result beyond 128 bits is far outside the currency range.
Wide ScaleUp(Wide value, int shift) {
  if (value == 0) return 0;
  if (shift > kMaxPow10) RaiseOverflow();
  return MultiplyChecked(value, Pow10(shift));
}

// A local amount in units of 10^-decimals as the exact fraction num / den (den > 0).
struct Fraction {
  Wide num = 0;
  Wide den = 1;
};

// Everything about the conversion that does not depend on the amount: the rate's digits and
// where the decimal point falls.
class Conversion {
 public:
  Conversion(double rate, std::string_view op, int decimals)
      : multiply_(Multiplies(op)), decimals_(std::clamp(decimals, 0, 4)) {
    if (!std::isfinite(rate)) RaiseOverflow();
    const Decimal r = ShortestDecimal(rate);
    if (r.digits == "0" && !multiply_) {
      Raise(err::kDivisionByZero, "Division by zero: the exchange rate is 0");
    }
    mantissa_ = 0;
    for (char c : r.digits) mantissa_ = mantissa_ * 10 + (c - '0');
    if (r.negative) mantissa_ = -mantissa_;
    exponent_ = r.exponent;
  }

  int decimals() const { return decimals_; }

  // amount (ten-thousandths) × or ÷ rate, in units of 10^-decimals.
  Fraction Of(Currency amount) const {
    const Wide a = amount.raw();
    Fraction f;
    if (multiply_) {
      // a × 10^-4 × m × 10^e = a × m × 10^(e - 4) ; in units: × 10^decimals.
      const int shift = exponent_ - 4 + decimals_;
      f.num = a * mantissa_;  // |a| < 2^63, |m| < 10^17: fits
      if (shift >= 0) {
        f.num = ScaleUp(f.num, shift);
      } else if (-shift > kMaxPow10) {
        f.num = 0;  // below half a unit whatever the amount
      } else {
        f.den = Pow10(-shift);
      }
    } else {
      // a × 10^-4 ÷ (m × 10^e) = a × 10^(decimals - 4 - e) ÷ m.
      const int shift = decimals_ - 4 - exponent_;
      f.num = a;
      f.den = mantissa_;
      if (shift >= 0) {
        f.num = ScaleUp(f.num, shift);
      } else if (-shift > kMaxPow10 || __builtin_mul_overflow(f.den, Pow10(-shift), &f.den)) {
        f = Fraction{};  // a rate so large that every amount converts to nothing
      }
    }
    if (f.den < 0) {
      f.num = -f.num;
      f.den = -f.den;
    }
    return f;
  }

  // Units of 10^-decimals back to a Currency.
  Currency ToCurrency(Wide units) const {
    const Wide raw = MultiplyChecked(units, Pow10(4 - decimals_));
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min()) {
      RaiseOverflow();
    }
    return Currency::FromRaw(static_cast<int64_t>(raw));
  }

 private:
  bool multiply_;
  int decimals_;
  Wide mantissa_ = 0;
  int exponent_ = 0;
};

}  // namespace

bool Multiplies(std::string_view op) { return op == "*"; }

double RoundHalfAway(double value, int decimals) {
  if (!std::isfinite(value) || value == 0) return value;
  decimals = std::clamp(decimals, 0, 15);
  const Decimal d = ShortestDecimal(value);
  if (d.exponent >= -decimals) return value;  // no digit beyond the places kept
  // Keep the digits down to the place 10^-decimals; the first dropped digit decides.
  const long keep = static_cast<long>(d.digits.size()) - (-decimals - d.exponent);
  std::string kept = keep > 0 ? d.digits.substr(0, static_cast<size_t>(keep)) : "0";
  const bool round_up = keep >= 0 && d.digits[static_cast<size_t>(keep)] >= '5';
  if (round_up) {
    long i = static_cast<long>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[static_cast<size_t>(i)];
    }
  }
  const std::string text = (d.negative ? "-" : "") + kept + "e-" + std::to_string(decimals);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out == 0 ? 0.0 : out;  // no negative zero
}

Currency LocalAmount(Currency amount_for, double rate, std::string_view op, int decimals) {
  // A bill converts every amount of every line at its one rate: the rate's decimal form is
  // worked out once, not for each amount.
  struct LastConversion {
    double rate = 0;
    bool multiply = false;
    int decimals = 0;
    std::optional<Conversion> conversion;
  };
  thread_local LastConversion last;
  const bool multiply = Multiplies(op);
  if (!last.conversion || std::bit_cast<uint64_t>(last.rate) != std::bit_cast<uint64_t>(rate) ||
      last.multiply != multiply || last.decimals != decimals) {
    last.conversion.reset();
    last.conversion.emplace(rate, op, decimals);
    last.rate = rate;
    last.multiply = multiply;
    last.decimals = decimals;
  }
  const Conversion& conversion = *last.conversion;
  const Fraction f = conversion.Of(amount_for);
  return conversion.ToCurrency(DivideHalfAway(f.num, f.den));
}

Currency Sum(std::span<const double> values) {
  Currency total;
  for (double v : values) total += Currency::FromDouble(v);
  return total;
}

std::vector<Currency> SplitLocal(std::span<const Currency> rows_for, Currency local_total,
                                 double rate, std::string_view op, int decimals) {
  std::vector<Currency> out;
  if (rows_for.empty()) return out;
  const Conversion conversion(rate, op, decimals);
  const Wide unit = Pow10(4 - conversion.decimals());
  const Wide target = DivideHalfAway(local_total.raw(), unit);

  std::vector<Wide> units(rows_for.size());
  std::vector<Wide> remainders(rows_for.size());
  Wide floor_sum = 0;
  for (size_t i = 0; i < rows_for.size(); ++i) {
    const Fraction f = conversion.Of(rows_for[i]);
    units[i] = FloorDivide(f.num, f.den, &remainders[i]);
    floor_sum += units[i];
  }
  const Wide missing = target - floor_sum;
  if (missing >= 0 && missing <= static_cast<Wide>(rows_for.size())) {
    std::vector<size_t> order(rows_for.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return remainders[a] > remainders[b]; });
    for (Wide k = 0; k < missing; ++k) ++units[order[static_cast<size_t>(k)]];
    for (Wide u : units) out.push_back(conversion.ToCurrency(u));
    return out;
  }
  // The rows do not add up to the bill: each row rounded, the last one takes the difference.
  Currency others;
  for (size_t i = 0; i + 1 < rows_for.size(); ++i) {
    const Fraction f = conversion.Of(rows_for[i]);
    out.push_back(conversion.ToCurrency(DivideHalfAway(f.num, f.den)));
    others += out.back();
  }
  out.push_back(conversion.ToCurrency(target) - others);
  return out;
}

namespace {

// Errors of line arithmetic land on a window's status line, after "错误:".
[[noreturn]] void RaiseExactOverflow() { Raise(err::kOverflow, "数值溢出"); }

Wide ExactMul(Wide a, Wide b) {
  Wide out = 0;
  if (__builtin_mul_overflow(a, b, &out)) RaiseExactOverflow();
  return out;
}

Wide ExactAdd(Wide a, Wide b) {
  Wide out = 0;
  if (__builtin_add_overflow(a, b, &out)) RaiseExactOverflow();
  return out;
}

Wide Gcd(Wide a, Wide b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const Wide rest = a % b;
    a = b;
    b = rest;
  }
  return a;
}

}  // namespace

Exact::Exact(Wide num, Wide den) : num_(num), den_(den) {
  if (den_ < 0) {
    num_ = -num_;
    den_ = -den_;
  }
  const Wide g = Gcd(num_, den_);
  if (g > 1) {
    num_ /= g;
    den_ /= g;
  }
}

Exact Exact::Of(Currency amount) { return Exact(Wide{amount.raw()}, Wide{Currency::kScale}); }

Exact Exact::operator+(const Exact& o) const {
  return Exact(ExactAdd(ExactMul(num_, o.den_), ExactMul(o.num_, den_)), ExactMul(den_, o.den_));
}

Exact Exact::operator-(const Exact& o) const { return *this + Exact(-o.num_, o.den_); }

Exact Exact::operator*(const Exact& o) const {
  return Exact(ExactMul(num_, o.num_), ExactMul(den_, o.den_));
}

Exact Exact::operator/(const Exact& o) const {
  if (o.num_ == 0) Raise(err::kDivisionByZero, "除数为零");
  return Exact(ExactMul(num_, o.den_), ExactMul(den_, o.num_));
}

Currency Exact::Round(int decimals) const {
  decimals = std::clamp(decimals, 0, 4);
  const Wide units = DivideHalfAway(ExactMul(num_, Pow10(decimals)), den_);
  const Wide raw = ExactMul(units, Pow10(4 - decimals));
  if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min()) {
    RaiseExactOverflow();
  }
  return Currency::FromRaw(static_cast<int64_t>(raw));
}

}  // namespace pelmora::platform::money
