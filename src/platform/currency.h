// Currency: money as a fixed-point number with four decimal places, an int64 count of
// ten-thousandths underneath (range about ±922,337,203,685,477.5807). Sums and differences are
// exact. Conversions from double go through the double's shortest decimal text, so 1.005 is
// 1.0050 and not 1.00499999...; the fifth decimal, when there is one, is rounded half to even,
// as the host framework's currency conversion does. Overflow raises ComError 6.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::platform {

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t ten_thousandths) { return Currency(ten_thousandths); }
  static Currency FromInt(int64_t units);
  static Currency FromDouble(double value);
  // Exact decimal text: optional sign, digits, optional "." and digits, optional exponent.
  // Blanks around the number are allowed. Malformed text raises ComError 13.
  static Currency Parse(std::string_view text);

  constexpr int64_t raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }
  // Shortest text: "0", "12.5", "-0.0001"; no thousands separators.
  std::string ToString() const;
  // Rounded to `decimals` (0..4) places, halves away from zero.
  Currency Round(int decimals) const;

  Currency operator-() const;
  Currency operator+(Currency other) const;
  Currency operator-(Currency other) const;
  Currency& operator+=(Currency other) { return *this = *this + other; }
  Currency& operator-=(Currency other) { return *this = *this - other; }
  // Product rounded half to even at the fourth decimal.
  Currency operator*(Currency other) const;
  Currency operator*(int64_t factor) const;

  friend constexpr auto operator<=>(Currency, Currency) = default;
  friend constexpr bool operator==(Currency, Currency) = default;

 private:
  constexpr explicit Currency(int64_t raw) : raw_(raw) {}
  int64_t raw_ = 0;
};

}  // namespace pelmora::platform
