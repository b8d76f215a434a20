// UTF-8 counting, ASCII case folding and fixed-decimal number text for the controls layer.
#include "controls/text_util.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/money.h"

namespace pelmora::controls::text {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Index of the character after the one starting at `i`. A lead byte takes the continuation
// bytes that follow it (at most its sequence length); any other byte stands alone, so broken
// text is still counted consistently.
size_t NextChar(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len = c >= 0xF0 && c <= 0xF7 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (c >= 0xF8) len = 1;
  size_t j = i + 1;
  while (j < s.size() && j < i + len && IsContinuation(static_cast<unsigned char>(s[j]))) ++j;
  return j;
}

// The shortest fixed text of |value| that reads back as it ("28.814999999999998", "13",
// "0.000001"), written into `buf`.
std::string_view ShortestFixed(double value, std::array<char, 400>& buf) {
  const double magnitude = std::fabs(value);
  // Most numbers a bill shows (amounts, prices, rates) are whole ten-thousandths: their
  // digits come straight from that integer. Below 10^11 such a number has at most 15
  // significant digits, so no shorter decimal reads back as the same double, and these are
  // exactly the digits the general route below would find.
  if (magnitude < 1e11) {
    const auto units = static_cast<int64_t>(std::nearbyint(magnitude * 10000.0));
    if (static_cast<double>(units) / 10000.0 == magnitude) {
      char* out = std::to_chars(buf.data(), buf.data() + buf.size(), units / 10000).ptr;
      int64_t fraction = units % 10000;
      if (fraction != 0) {
        *out++ = '.';
        for (int64_t unit = 1000; fraction != 0; unit /= 10) {
          *out++ = static_cast<char>('0' + fraction / unit);
          fraction %= unit;
        }
      }
      return {buf.data(), static_cast<size_t>(out - buf.data())};
    }
  }
  // to_chars writes what is read; 400 places hold every finite double in fixed form.
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return {buf.data(), static_cast<size_t>(end - buf.data())};
}

int32_t ClampDecimals(int32_t decimals) {
  return decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
}

}  // namespace

int32_t CharCount(std::string_view s) {
  int32_t n = 0;
  for (size_t i = 0; i < s.size(); i = NextChar(s, i)) ++n;
  return n;
}

size_t ByteOffset(std::string_view s, int32_t chars) {
  size_t i = 0;
  for (int32_t seen = 0; seen < chars && i < s.size(); ++seen) i = NextChar(s, i);
  return i;
}

std::string_view LeftChars(std::string_view s, int32_t chars) {
  return s.substr(0, ByteOffset(s, chars));
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string FormatFixed(double value, int32_t decimals, bool thousands) {
  decimals = ClampDecimals(decimals);
  if (!std::isfinite(value)) value = 0;
  // Whole ten-thousandths (prices, rates and amounts as the ledger keeps them) are written
  // from that integer, with the digits and the rounding the route below would give (see
  // ShortestFixed).
  if (!thousands && decimals <= 4 && std::fabs(value) < 1e11) {
    const auto units = static_cast<int64_t>(std::nearbyint(value * 10000.0));
    if (static_cast<double>(units) / 10000.0 == value) {
      return CurrencyCellText(platform::Currency::FromRaw(units), decimals);
    }
  }
  std::array<char, 400> shortest;
  const std::string_view digits = ShortestFixed(value, shortest);
  const size_t dot = digits.find('.');
  const std::string_view whole = digits.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : digits.substr(dot + 1);
  // The digits kept: a spare place for a carry, the whole digits, `decimals` places of the
  // fraction (padded with zeros); then rounded on the decimal text, halves away from zero.
  std::array<char, 432> kept;
  size_t n = 0;
  kept[n++] = '0';
  for (char c : whole) kept[n++] = c;
  for (int32_t k = 0; k < decimals; ++k) {
    kept[n++] = static_cast<size_t>(k) < fraction.size() ? fraction[static_cast<size_t>(k)] : '0';
  }
  if (fraction.size() > static_cast<size_t>(decimals) &&
      fraction[static_cast<size_t>(decimals)] >= '5') {
    for (size_t i = n; i-- > 0;) {
      if (kept[i] != '9') {
        ++kept[i];
        break;
      }
      kept[i] = '0';
    }
  }
  const size_t first = kept[0] == '0' ? 1 : 0;
  const size_t whole_end = 1 + whole.size();
  bool zero = true;
  for (size_t i = first; i < n && zero; ++i) zero = kept[i] == '0';
  std::string out;
  out.reserve(n + n / 3 + 2);
  if (value < 0 && !zero) out.push_back('-');
  for (size_t i = first; i < whole_end; ++i) {
    const size_t left = whole_end - i;  // whole digits from here to the point
    if (thousands && i > first && left % 3 == 0) out.push_back(',');
    out.push_back(kept[i]);
  }
  if (decimals > 0) {
    out.push_back('.');
    out.append(kept.data() + whole_end, static_cast<size_t>(decimals));
  }
  return out;
}

double RoundHalfAway(double value, int32_t decimals) {
  return platform::money::RoundHalfAway(value, decimals);
}

std::string CurrencyCellText(platform::Currency value, int32_t decimals) {
  if (decimals < 0 || decimals > 4) return value.ToString();
  // Written straight from the rounded ten-thousandths: a long bill writes thousands of these.
  const int64_t raw = value.Round(decimals).raw();
  const uint64_t magnitude =
      raw < 0 ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
  std::array<char, 32> buf;
  char* out = buf.data();
  if (raw < 0) *out++ = '-';
  out = std::to_chars(out, buf.data() + buf.size(), magnitude / 10000).ptr;
  if (decimals > 0) {
    *out++ = '.';
    uint64_t fraction = magnitude % 10000;
    for (int32_t k = decimals; k < 4; ++k) fraction /= 10;
    for (int32_t k = decimals - 1; k >= 0; --k) {
      out[k] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    out += decimals;
  }
  return std::string(buf.data(), out);
}

std::string FormatShortest(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) return "0";  // no "-0"
  std::array<char, 400> buf;   // to_chars writes what is read
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buf.data(), end);
}

namespace {

// Whether `s` is digits with an optional leading minus and at most one point among them,
// as every number cell keeps its text.
bool IsPlainNumber(std::string_view s) {
  size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  bool digit = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digit = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return std::nullopt;
  if (IsPlainNumber(s)) {
    double out = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out)) {
      return out == 0 ? 0 : out;  // no negative zero
    }
  }
  std::string cleaned;
  cleaned.reserve(s.size());
  size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    if (s[0] == '-') cleaned.push_back('-');
    i = 1;
  }
  bool seen_digit = false;
  bool seen_point = false;
  bool seen_exp = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      seen_digit = true;
      cleaned.push_back(c);
    } else if (c == ',' && seen_digit && !seen_point && !seen_exp) {
      // thousands separator between digits: dropped
      if (i + 1 >= s.size() || s[i + 1] < '0' || s[i + 1] > '9') return std::nullopt;
    } else if (c == '.' && !seen_point && !seen_exp) {
      seen_point = true;
      cleaned.push_back(c);
    } else if ((c == 'e' || c == 'E') && seen_digit && !seen_exp) {
      seen_exp = true;
      cleaned.push_back('e');
      if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) cleaned.push_back(s[++i]);
    } else {
      return std::nullopt;
    }
  }
  if (!seen_digit) return std::nullopt;
  double out = 0;
  const char* first = cleaned.data();
  const char* last = cleaned.data() + cleaned.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec != std::errc() || ptr != last || !std::isfinite(out)) return std::nullopt;
  if (out == 0) out = 0;  // drop a negative zero
  return out;
}

}  // namespace pelmora::controls::text
