// Number text reading (Val, ParseNumber) and writing (DoubleToText) in the host framework's
// manner, and the C* wrappers over Variant's conversions.
#include "platform/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/com_error.h"

namespace pelmora::platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// NormalizeNumberText trims only spaces and tabs at its ends, while Val uses IsValBlank to skip
// line breaks too, anywhere inside the number.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsValBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads plain decimal text (sign '-', digits, '.', exponent 'e'); nullopt when it is beyond a
// double. Text too small for a double reads as zero. `magnitude_exponent` estimates the
// decimal exponent so that underflow and overflow can be told apart.
std::optional<double> ReadPlain(const std::string& text, long magnitude_exponent) {
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports out of range for both overflow and underflow; the sign of the magnitude
  // estimate tells them apart, so "1e-400" reads as 0 (-0 with a minus sign) while "1e400" gives
  // nullopt.
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude_exponent < 0) return text.starts_with('-') ? -0.0 : 0.0;
    return std::nullopt;
  }
  // The whole text must be consumed; a partial read counts as not a number.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Position of the most significant digit relative to the decimal point, plus the exponent;
// only its sign matters (negative: the number is below 1).
long MagnitudeExponent(std::string_view mantissa, long exponent) {
  size_t point = mantissa.find('.');
  std::string_view whole = mantissa.substr(0, point);
  // Skips the sign and leading zeros: for "-12.5" the first significant digit is at 1, so the
  // whole part counts 2 digits and with exponent -400 the estimate is -398, below 1.
  size_t first = whole.find_first_not_of("-0");
  if (first != std::string_view::npos) return static_cast<long>(whole.size() - first) + exponent;
  // No point and no nonzero whole digit means the mantissa is zero, counted as below 1.
  if (point == std::string_view::npos) return -1;
  std::string_view fraction = mantissa.substr(point + 1);
  size_t nonzero = fraction.find_first_not_of('0');
  if (nonzero == std::string_view::npos) return -1;
  // For "0.005" the first nonzero fraction digit is at 2, giving -2 plus the exponent.
  return -static_cast<long>(nonzero) + exponent;
}

long ExponentValue(std::string_view digits, bool negative) {
  long value = 0;
  for (char c : digits) {
    // Growth stops past a million, so a very long exponent stays defined; such a value is beyond
    // any double either way.
    if (value < 1000000) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<std::string> NormalizeNumberText(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  text = text.substr(begin, end - begin);

  std::string out;
  size_t i = 0;
  // A '+' is dropped from the output, a '-' kept.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out.push_back('-');
    ++i;
  }
  // Counts integer and fraction digits together, so "-" or "." alone is rejected below.
  size_t digits = 0;
  size_t group = 0;        // digits since the last comma
  bool had_comma = false;  // commas seen in the integer part
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      out.push_back(c);
      ++digits;
      ++group;
    } else if (c == ',') {
      // The first group takes 1..3 digits, every later one exactly 3.
      if (group == 0 || (had_comma ? group != 3 : group > 3)) return std::nullopt;
      had_comma = true;
      group = 0;
    } else {
      // The first other character is left for the point, exponent and trailing checks.
      break;
    }
  }
  // The last group must also be exactly 3: "1,234" passes, "12,34" fails here, and "1234,567"
  // already failed at its comma.
  if (had_comma && group != 3) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    out.push_back('.');
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      out.push_back(text[i]);
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;
  // The marker is written as lowercase 'e' with no '+', which is the form ParseNumber searches
  // for.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    out.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') out.push_back('-');
      ++i;
    }
    size_t exponent_digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponent_digits) out.push_back(text[i]);
    // "1e" and "1e+" have no exponent digits and are rejected.
    if (exponent_digits == 0) return std::nullopt;
  }
  // Anything left over, such as letters, a second point or inner blanks, rejects the whole text.
  if (i != text.size()) return std::nullopt;
  return out;
}

std::optional<double> ParseNumber(std::string_view text) {
  std::optional<std::string> plain = NormalizeNumberText(text);
  if (!plain) return std::nullopt;
  std::string_view view(*plain);
  size_t e = view.find('e');
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = view.substr(e + 1);
    bool negative = digits.starts_with('-');
    exponent = ExponentValue(negative ? digits.substr(1) : digits, negative);
  }
  // Only the mantissa (the whole text when there is no 'e') goes to the magnitude estimate, with
  // the exponent added separately.
  return ReadPlain(*plain, MagnitudeExponent(view.substr(0, e), exponent));
}

double Val(std::string_view text) {
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && IsValBlank(text[i])) ++i;
  };
  skip();
  // A lone '&' or '&' followed by another letter falls through to the decimal reading, which stops
  // at the '&' and gives 0.
  if (i + 1 < text.size() && text[i] == '&') {
    char kind = text[i + 1];
    int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
    if (base != 0) {
      i += 2;
      uint64_t value = 0;
      bool any = false;
      for (;; ++i) {
        // Blanks are skipped between digits as well, so "&H 1 F" reads 31.
        skip();
        if (i >= text.size()) break;
        char c = text[i];
        int digit = IsDigit(c)               ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : 99;
        // 99 marks a non-digit and stops reading in either base; in octal '8' stops it too.
        if (digit >= base) break;
        any = true;
        value = value * base + digit;
        // Checked after every digit, so the value raises before it could ever wrap the 64-bit
        // accumulator.
        if (value > 0xFFFFFFFFull) {
          Raise(err::kOverflow, "Overflow: \"" + std::string(text) + "\" is too large");
        }
      }
      if (!any) return 0;
      // As the host reads them: up to four hex digits are a 16-bit integer, then 32-bit.
      if (value <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(value));
      return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
  }
  std::string plain;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain.push_back('-');
    ++i;
  }
  size_t digits = 0;
  bool point = false;
  // Blanks between digits are skipped, so "1 2 3" reads 123; a second point ends the number, so
  // "1.2.3" reads 1.2.
  for (;; ++i) {
    skip();
    if (i >= text.size()) break;
    char c = text[i];
    if (IsDigit(c)) {
      plain.push_back(c);
      ++digits;
    } else if (c == '.' && !point) {
      plain.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  // No digits, as in "-", "." or "abc", gives 0 rather than an error.
  if (digits == 0) return 0;
  long exponent = 0;
  // The mantissa is kept without the exponent, for the magnitude estimate.
  std::string mantissa = plain;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t j = i + 1;
    std::string exp_text;
    auto skip_j = [&] {
      while (j < text.size() && IsValBlank(text[j])) ++j;
    };
    skip_j();
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      negative = text[j] == '-';
      ++j;
    }
    for (;; ++j) {
      skip_j();
      if (j >= text.size() || !IsDigit(text[j])) break;
      exp_text.push_back(text[j]);
    }
    // A marker with no digits is ignored: "1.5e" reads 1.5.
    if (!exp_text.empty()) {
      exponent = ExponentValue(exp_text, negative);
      plain.push_back('e');
      // The exponent is rewritten in 'e' form, so a 'D' marker or leading exponent zeros become
      // text from_chars accepts.
      plain += std::to_string(exponent);
    }
  }
  std::optional<double> value = ReadPlain(plain, MagnitudeExponent(mantissa, exponent));
  // Only overflow raises here; underflow has already become zero.
  if (!value) Raise(err::kOverflow, "Overflow: \"" + std::string(text) + "\" is too large");
  return *value;
}

bool IsNumeric(const Variant& value) { return value.IsNumeric(); }

bool IsDate(const Variant& value) {
  switch (value.type()) {
    case VarType::kDate:
      return true;
    case VarType::kString:
      // Any ComError from the conversion counts as not a date; other exceptions propagate.
      try {
        value.ToDate();
        return true;
      } catch (const ComError&) {
        return false;
      }
    case VarType::kEmpty:
    case VarType::kNull:
    case VarType::kBool:
    case VarType::kInt32:
    case VarType::kDouble:
    case VarType::kCurrency:
    case VarType::kObject:
      return false;
  }
  return false;
}

std::string DoubleToText(double value) {
  // Without this, -0 would print as "-0".
  if (value == 0) return "0";  // also for -0
  char buffer[64];
  // %.15G keeps 15 significant digits, trims trailing zeros and switches to exponent form when the
  // exponent is below -4 or at least 15: 0.5 gives "0.5", 1e15 gives "1E+15".
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

// Each forwards to the Variant conversion of the same kind, which decides rounding and failures.
bool CBool(const Variant& value) { return value.ToBool(); }
int32_t CLng(const Variant& value) { return value.ToInt32(); }
int16_t CInt(const Variant& value) { return value.ToInt16(); }
double CDbl(const Variant& value) { return value.ToDouble(); }
Currency CCur(const Variant& value) { return value.ToCurrency(); }
std::string CStr(const Variant& value) { return value.ToString(); }
Date CDate(const Variant& value) { return value.ToDate(); }

}  // namespace pelmora::platform
