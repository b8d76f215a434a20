// Currency arithmetic and its decimal text forms. Every value is an int64 count of
// ten-thousandths; intermediate products and text parsing use 128-bit integers so that
// overflow is detected before it can wrap.
#include "platform/currency.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/com_error.h"

namespace pelmora::platform {

namespace {

using Wide = __int128;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

[[noreturn]] void RaiseOverflow(std::string_view what) {
  Raise(err::kOverflow, "Overflow: " + std::string(what) + " is outside the currency range");
}

int64_t Narrow(Wide value, std::string_view what) {
  if (value > kMax || value < kMin) RaiseOverflow(what);
  return static_cast<int64_t>(value);
}

// As above, with the description built only when the value does not fit: rounding and
// negating are on every amount's way to the screen and the ledger.
template <class Describe>
int64_t NarrowOr(Wide value, Describe describe) {
  if (value > kMax || value < kMin) RaiseOverflow(describe());
  return static_cast<int64_t>(value);
}

// Divides by `divisor` (> 0), rounding the quotient half to even.
Wide DivideHalfEven(Wide value, Wide divisor) {
  Wide quotient = value / divisor;
  Wide remainder = value % divisor;
  if (remainder == 0) return quotient;
  Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
  bool away = twice > divisor || (twice == divisor && (quotient % 2 != 0));
  if (away) quotient += value < 0 ? -1 : 1;
  return quotient;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses decimal text into ten-thousandths, the fifth decimal onwards rounded half to even.
// Answers false for malformed text; raises ComError 6 when the value is out of range.
bool ParseDecimal(std::string_view text, int64_t* raw) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t end = text.size();
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  text = text.substr(i, end - i);
  i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string digits;  // significant digits of the mantissa, leading zeros dropped
  long exponent = 0;   // value = digits * 10^exponent
  bool any_digit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    any_digit = true;
    if (!(digits.empty() && text[i] == '0')) digits.push_back(text[i]);
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      any_digit = true;
      --exponent;
      if (!(digits.empty() && text[i] == '0')) digits.push_back(text[i]);
    }
  }
  if (!any_digit) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i] == '-';
      ++i;
    }
    if (i >= text.size() || !IsDigit(text[i])) return false;
    long written = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      // Anything past a million is far outside the range either way; clamp to stay defined.
      if (written < 1000000) written = written * 10 + (text[i] - '0');
    }
    exponent += exp_negative ? -written : written;
  }
  if (i != text.size()) return false;
  if (digits.empty()) {
    *raw = 0;
    return true;
  }
  long shift = exponent + 4;  // power of ten that turns `digits` into ten-thousandths
  long kept = static_cast<long>(digits.size()) + std::min(shift, 0L);
  if (kept + std::max(shift, 0L) > 20) RaiseOverflow(text);
  Wide value = 0;
  for (long k = 0; k < kept; ++k) value = value * 10 + (digits[k] - '0');
  for (long k = 0; k < shift; ++k) value *= 10;
  if (kept < static_cast<long>(digits.size())) {
    // Round the dropped digits half to even.
    long first = std::max(kept, 0L);
    int lead = kept >= 0 ? digits[first] - '0' : 0;
    bool rest_nonzero = false;
    for (size_t k = first + (kept >= 0 ? 1 : 0); k < digits.size(); ++k) {
      if (digits[k] != '0') rest_nonzero = true;
    }
    if (kept < 0) {
      // Every significant digit lies below the half of a ten-thousandth.
      lead = 0;
      rest_nonzero = true;
    }
    bool up = lead > 5 || (lead == 5 && (rest_nonzero || value % 2 != 0));
    if (up) ++value;
  }
  if (negative) value = -value;
  *raw = Narrow(value, text);
  return true;
}

}  // namespace

Currency Currency::FromInt(int64_t units) {
  return Currency(
      NarrowOr(static_cast<Wide>(units) * kScale, [units] { return std::to_string(units); }));
}

Currency Currency::FromDouble(double value) {
  if (!std::isfinite(value)) RaiseOverflow("a value that is not a finite number");
  // A whole number of ten-thousandths below 10^11 has no shorter decimal text than its own
  // (at most 15 significant digits), so it is that many ten-thousandths exactly.
  if (std::fabs(value) < 1e11) {
    const auto units = static_cast<int64_t>(std::nearbyint(value * 10000.0));
    if (static_cast<double>(units) / 10000.0 == value) return Currency(units);
  }
  std::array<char, 64> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
  int64_t raw = 0;
  if (!ParseDecimal(text, &raw)) {
    Raise(err::kTypeMismatch, "Type mismatch: cannot read " + std::string(text) + " as currency");
  }
  return Currency(raw);
}

namespace {

// "-1234.5" and the like - what amount cells and stored texts hold - read straight into
// ten-thousandths: an optional minus, up to 14 whole digits, up to 4 places. Anything else
// goes the general way.
bool ParsePlainAmount(std::string_view text, int64_t* raw) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  int64_t value = 0;
  size_t whole = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++whole) {
    if (whole == 14) return false;  // longer amounts go the general way, which checks the range
    value = value * 10 + (text[i] - '0');
  }
  if (whole == 0) return false;
  int places = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]) && places < 4; ++i, ++places) {
      value = value * 10 + (text[i] - '0');
    }
  }
  if (i != text.size()) return false;
  for (; places < 4; ++places) value *= 10;
  *raw = negative ? -value : value;
  return true;
}

}  // namespace

Currency Currency::Parse(std::string_view text) {
  int64_t raw = 0;
  if (ParsePlainAmount(text, &raw)) return Currency(raw);
  if (!ParseDecimal(text, &raw)) {
    Raise(err::kTypeMismatch, "Type mismatch: \"" + std::string(text) + "\" is not an amount");
  }
  return Currency(raw);
}

std::string Currency::ToString() const {
  uint64_t magnitude =
      raw_ < 0 ? static_cast<uint64_t>(-(raw_ + 1)) + 1 : static_cast<uint64_t>(raw_);
  std::string text = std::to_string(magnitude / kScale);
  uint64_t fraction = magnitude % kScale;
  if (fraction != 0) {
    std::string decimals = std::to_string(fraction + kScale).substr(1);
    while (decimals.back() == '0') decimals.pop_back();
    text += "." + decimals;
  }
  return raw_ < 0 ? "-" + text : text;
}

Currency Currency::Round(int decimals) const {
  if (decimals < 0 || decimals > 4) {
    Raise(err::kInvalidCall, "Invalid procedure call: a currency rounds to 0 to 4 decimals, not " +
                                 std::to_string(decimals));
  }
  int64_t unit = 1;
  for (int k = decimals; k < 4; ++k) unit *= 10;
  Wide quotient = raw_ / unit;
  Wide remainder = raw_ % unit;
  if (remainder < 0) remainder = -remainder;
  if (remainder * 2 >= unit) quotient += raw_ < 0 ? -1 : 1;
  return Currency(NarrowOr(quotient * unit, [this] { return ToString(); }));
}

Currency Currency::operator-() const {
  return Currency(NarrowOr(-static_cast<Wide>(raw_), [this] { return ToString(); }));
}

Currency Currency::operator+(Currency other) const {
  return Currency(Narrow(static_cast<Wide>(raw_) + other.raw_, "a sum"));
}

Currency Currency::operator-(Currency other) const {
  return Currency(Narrow(static_cast<Wide>(raw_) - other.raw_, "a difference"));
}

Currency Currency::operator*(Currency other) const {
  Wide product = static_cast<Wide>(raw_) * other.raw_;
  return Currency(Narrow(DivideHalfEven(product, kScale), "a product"));
}

Currency Currency::operator*(int64_t factor) const {
  return Currency(Narrow(static_cast<Wide>(raw_) * factor, "a product"));
}

}  // namespace pelmora::platform
