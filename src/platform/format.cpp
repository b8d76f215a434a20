// Format: a pattern is cut into items (single characters, quoted or escaped literals) and
// sections; a number is held as decimal digits with the position of its point, rounded half
// away from zero on that decimal text and laid out over the section's digit placeholders.
#include "platform/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "platform/conversions.h"
#include "platform/text.h"

namespace pelmora::platform {

namespace {

// Raises err::kInvalidCall with the pattern and the reason in its text. Being noreturn, callers go
// on after a failed check as if the bad case cannot reach the lines that follow.
[[noreturn]] void Fail(std::string_view pattern, const std::string& why) {
  Raise(err::kInvalidCall,
        "Invalid procedure call: cannot format with \"" + std::string(pattern) + "\": " + why);
}

// One character of a pattern, or a quoted / escaped piece that is literal whatever it holds.
struct Item {
  // For a quoted item, the characters between the quotes, which may be empty. For an escape, the
  // piece after the backslash. Otherwise one unquoted piece of CharLength bytes.
  std::string text;
  // Set for quoted and escaped items. IsChar and LowerLetter ignore these, so a quoted "0" or \y
  // is printed as text and never acts as a placeholder or date field.
  bool literal = false;
};
using Section = std::vector<Item>;

// Walks the pattern once. A double quote takes everything up to the next quote, a backslash takes
// the next piece, a semicolon starts a new section, and anything else becomes a one-piece item.
// "0.00;(0.00)" yields sections of four and six items; ";" alone yields two empty ones.
std::vector<Section> SplitPattern(std::string_view pattern) {
  std::vector<Section> sections(1);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '"') {
      size_t close = pattern.find('"', i + 1);
      if (close == std::string_view::npos) Fail(pattern, "a quoted literal is not closed");
      sections.back().push_back({std::string(pattern.substr(i + 1, close - i - 1)), true});
      i = close + 1;
    } else if (c == '\\') {
      // A backslash as the last character has nothing to escape, so it is refused rather than read
      // past the end.
      if (i + 1 >= pattern.size()) Fail(pattern, "it ends with a lone backslash");
      size_t len = CharLength(pattern, i + 1);
      sections.back().push_back({std::string(pattern.substr(i + 1, len)), true});
      i += 1 + len;
    } else if (c == ';') {
      sections.emplace_back();
      ++i;
    } else {
      size_t len = CharLength(pattern, i);
      sections.back().push_back({std::string(pattern.substr(i, len)), false});
      i += len;
    }
  }
  // Numbers use at most the positive, negative and zero sections, and Null uses the fourth.
  if (sections.size() > 4) Fail(pattern, "a pattern has at most four sections");
  return sections;
}

bool IsChar(const Item& item, char c) {
  return !item.literal && item.text.size() == 1 && item.text[0] == c;
}

// Folds an unquoted ASCII letter to lower case and answers 0 for anything else, including literals
// and items longer than one byte. FormatDate copies a 0 item as plain text.
char LowerLetter(const Item& item) {
  if (item.literal || item.text.size() != 1) return 0;
  char c = item.text[0];
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return c;
  return 0;
}

// ---- numbers ----------------------------------------------------------------------------

// |value| = 0.digits x 10^point: `digits` has no leading or trailing zeros ("" is zero) and
// `point` says how many of them stand before the decimal point (negative: zeros between).
struct Decimal {
  bool negative = false;
  // Example: 12.5 is digits "125" with point 2, and 0.0001 is digits "1" with point -3.
  std::string digits;
  long point = 0;
  bool IsZero() const { return digits.empty(); }
};

// Reads plain decimal text ("-12.5", "1e+22", "0.0001"); the text is known to be well formed.
Decimal DecimalFromText(std::string_view text) {
  Decimal d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  long before_point = 0;
  bool in_fraction = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      in_fraction = true;
    } else if (c >= '0' && c <= '9') {
      // Leading zeros are dropped. Before the point they change nothing; after it each one moves
      // the point one place left, so "0.0001" ends with point -3.
      if (d.digits.empty() && c == '0') {
        if (in_fraction) --before_point;  // a zero right after the point
        continue;
      }
      d.digits.push_back(c);
      if (!in_fraction) ++before_point;
    } else {
      break;
    }
  }
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Past ten million the value is zero or refused as an overflow either way; clamping
      // keeps a long exponent ("1E-99999999999999999999") from reading as no exponent.
      if (exponent < 10000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  // The exponent shifts the point: "1.5e3" has digits "15", before_point 1 and point 4, i.e. 1500.
  d.point = before_point + exponent;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d = Decimal{};
  return d;
}

// Rounds to `places` decimals, halves away from zero.
void RoundDecimal(Decimal* d, long places) {
  // keep counts the digits that stay. 2.3456 (digits "23456", point 1) to 2 places keeps 3 digits
  // and looks at the fourth, '5', so it becomes "235", i.e. 2.35.
  long keep = d->point + places;
  if (keep >= static_cast<long>(d->digits.size())) return;
  // The first dropped digit lies left of the first stored digit, so it is a zero and the value
  // rounds to zero, e.g. 0.0004 to two places (point -3, keep -1).
  if (keep < 0) {
    *d = Decimal{false, "", 0};
    return;
  }
  // Only the first dropped digit decides, and the magnitude is rounded, so halves go away from
  // zero whatever the sign.
  bool up = d->digits[static_cast<size_t>(keep)] >= '5';
  d->digits.resize(static_cast<size_t>(keep));
  if (up) {
    // Carries through trailing nines: 9.99 to one place keeps "99", and both become "0".
    long k = keep - 1;
    while (k >= 0 && d->digits[static_cast<size_t>(k)] == '9') {
      d->digits[static_cast<size_t>(k)] = '0';
      --k;
    }
    if (k >= 0) {
      ++d->digits[static_cast<size_t>(k)];
    } else {
      // The carry ran past the first digit, so a new leading 1 stands one place higher: 9.99
      // becomes "100" with point 2, trimmed to "1", i.e. 10. With keep 0, 0.005 to two places
      // gives "1" with point -1, i.e. 0.01.
      d->digits.insert(d->digits.begin(), '1');
      ++d->point;
    }
  }
  while (!d->digits.empty() && d->digits.back() == '0') d->digits.pop_back();
  if (d->digits.empty()) *d = Decimal{};
}

// The digits before the point, with zeros filled in where the point lies past the stored digits:
// digits "1" and point 3 give "100". A value below one gives "".
std::string IntegerDigits(const Decimal& d) {
  if (d.point <= 0) return "";
  std::string out = d.digits.substr(0, static_cast<size_t>(d.point));
  out.append(static_cast<size_t>(d.point) - out.size(), '0');
  return out;
}

// The digit at position index after the point, with zeros before the first stored digit and after
// the last. For 0.05 (digits "5", point -1) it answers '0' for index 0 and '5' for index 1.
char FractionDigit(const Decimal& d, long index) {
  long at = d.point + index;
  return at < 0 || at >= static_cast<long>(d.digits.size()) ? '0'
                                                            : d.digits[static_cast<size_t>(at)];
}

struct NumberToken {
  enum class Kind { kZero, kHash, kPoint, kLiteral };
  Kind kind;
  std::string text;  // kLiteral
};

struct NumberSection {
  std::vector<NumberToken> tokens;
  bool grouping = false;
  bool percent = false;
};

// Turns one section's items into placeholders, at most one point, and literals. It fails on a
// scaling comma or an E+/E- form. Only the first point counts; a later point, and any comma after
// the point, are printed as text.
NumberSection ParseNumberSection(std::string_view pattern, const Section& items) {
  NumberSection section;
  bool seen_point = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    using Kind = NumberToken::Kind;
    if (IsChar(item, '0') || IsChar(item, '#')) {
      section.tokens.push_back({IsChar(item, '0') ? Kind::kZero : Kind::kHash, ""});
    } else if (IsChar(item, '.') && !seen_point) {
      seen_point = true;
      section.tokens.push_back({Kind::kPoint, ""});
    } else if (IsChar(item, ',') && !seen_point) {
      // A thousands separator stands before further integer digits; a comma at the end of
      // the integer part would scale by a thousand, which no window uses.
      bool digit_follows = false;
      // Looks for a 0 or # from here up to the first point, so "#,##0" groups and "0," fails.
      for (size_t j = i + 1; j < items.size() && !IsChar(items[j], '.'); ++j) {
        if (IsChar(items[j], '0') || IsChar(items[j], '#')) digit_follows = true;
      }
      if (!digit_follows) Fail(pattern, "a comma after the last integer digit (scaling)");
      section.grouping = true;
    } else if (IsChar(item, '%')) {
      section.percent = true;
      section.tokens.push_back({Kind::kLiteral, "%"});
    } else if ((IsChar(item, 'E') || IsChar(item, 'e')) && i + 1 < items.size() &&
               (IsChar(items[i + 1], '+') || IsChar(items[i + 1], '-'))) {
      Fail(pattern, "scientific notation is not supported");
    } else {
      // Copied as they stand: other characters, quoted and escaped pieces, and an E not followed
      // by a sign.
      section.tokens.push_back({Kind::kLiteral, item.text});
    }
  }
  // Integer digits with no integer placeholder go where one would stand: before the point,
  // else at the end.
  bool has_integer_place = false;
  size_t anchor = section.tokens.size();
  for (size_t i = 0; i < section.tokens.size(); ++i) {
    NumberToken::Kind kind = section.tokens[i].kind;
    if (kind == NumberToken::Kind::kPoint) {
      anchor = i;
      break;
    }
    if (kind == NumberToken::Kind::kZero || kind == NumberToken::Kind::kHash) {
      has_integer_place = true;
      break;
    }
  }
  // Gives LayOut a place for the integer digits. ".00##" becomes "#.00##", so 12.5 shows as
  // "12.50"; a literal-only section such as "abc" becomes "abc#".
  if (!has_integer_place) {
    section.tokens.insert(section.tokens.begin() + static_cast<std::ptrdiff_t>(anchor),
                          {NumberToken::Kind::kHash, ""});
  }
  return section;
}

// Lays `value` (already without sign) out over the section. Answers the text and whether
// the rounded value is zero.
std::string LayOut(const NumberSection& section, Decimal value, bool* rounds_to_zero) {
  using Kind = NumberToken::Kind;
  // The first pass counts placeholders on each side of the point. It also records where the first
  // integer 0 stands (padding starts there) and the last fraction 0 (fraction digits always
  // shown).
  long int_places = 0, frac_places = 0, first_zero = -1, last_frac_zero = -1;
  bool after_point = false;
  for (const NumberToken& token : section.tokens) {
    if (token.kind == Kind::kPoint) after_point = true;
    if (token.kind != Kind::kZero && token.kind != Kind::kHash) continue;
    if (after_point) {
      if (token.kind == Kind::kZero) last_frac_zero = frac_places;
      ++frac_places;
    } else {
      if (token.kind == Kind::kZero && first_zero < 0) first_zero = int_places;
      ++int_places;
    }
  }
  // Percent moves the point two places, i.e. times 100, before rounding: 0.125 in "0%" becomes
  // 12.5 and then "13%".
  if (section.percent && !value.IsZero()) value.point += 2;
  // Rounding to the count of fraction placeholders comes before any layout, and it decides
  // rounds_to_zero: 0.004 in "0.00" comes back zero.
  RoundDecimal(&value, frac_places);
  *rounds_to_zero = value.IsZero();

  std::string digits = IntegerDigits(value);
  // Integer digits from the first 0 placeholder on are always shown. "#,##0" keeps at least one
  // digit, while "#" may show none: 0.5 in "#.00" gives ".50".
  long minimum = first_zero < 0 ? 0 : int_places - first_zero;
  if (static_cast<long>(digits.size()) < minimum) {
    digits.insert(0, static_cast<size_t>(minimum) - digits.size(), '0');
  }
  long length = static_cast<long>(digits.size());
  long significant_frac = 0;  // fraction digits up to the last non-zero one
  for (long j = 0; j < frac_places; ++j) {
    if (FractionDigit(value, j) != '0') significant_frac = j + 1;
  }
  // Fraction digits run up to the last non-zero digit, but never stop before the last 0
  // placeholder: 1.5 in "0.00##" gives "1.50". Placeholders past frac_shown print nothing.
  long frac_shown = std::max(significant_frac, last_frac_zero + 1);

  std::string out;
  // right_index counts integer digits from the right, 0 being the ones digit. A comma follows each
  // digit whose index is a positive multiple of three, so 1234 prints as "1,234".
  auto emit_digit = [&](long right_index) {
    out.push_back(digits[static_cast<size_t>(length - 1 - right_index)]);
    if (section.grouping && right_index > 0 && right_index % 3 == 0) out.push_back(',');
  };
  long int_seen = 0, frac_seen = 0;
  after_point = false;
  for (const NumberToken& token : section.tokens) {
    switch (token.kind) {
      case Kind::kPoint:
        after_point = true;
        out.push_back('.');
        break;
      case Kind::kLiteral:
        out += token.text;
        break;
      case Kind::kZero:
      case Kind::kHash:
        if (after_point) {
          if (frac_seen < frac_shown) out.push_back(FractionDigit(value, frac_seen));
          ++frac_seen;
        } else {
          long right_index = int_places - 1 - int_seen;
          if (int_seen == 0) {
            // The leftmost integer placeholder also takes every digit that has no placeholder of
            // its own, so 1234567 in "0" prints all seven digits.
            for (long k = length - 1; k >= right_index; --k) emit_digit(k);
          } else if (right_index < length) {
            emit_digit(right_index);
          }
          ++int_seen;
        }
        break;
    }
  }
  return out;
}

// Reads a Variant as a Decimal through its decimal text, with Empty as zero. It answers nullopt
// for Null, Object, non-finite doubles and text NormalizeNumberText refuses; FormatNumber reports
// these as not a number.
std::optional<Decimal> NumberOf(const Variant& value) {
  switch (value.type()) {
    case VarType::kEmpty:
      return Decimal{};
    case VarType::kBool:
    case VarType::kInt32:
      return DecimalFromText(std::to_string(value.ToInt32()));
    case VarType::kDouble: {
      double number = value.ToDouble();
      if (!std::isfinite(number)) return std::nullopt;
      std::array<char, 64> buffer{};
      // std::to_chars with no format gives the shortest text that reads back as the same double,
      // possibly with an exponent, which DecimalFromText accepts.
      auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
      return DecimalFromText(
          std::string_view(buffer.data(), static_cast<size_t>(result.ptr - buffer.data())));
    }
    case VarType::kCurrency:
      return DecimalFromText(value.ToCurrency().ToString());
    case VarType::kDate:
      return DecimalFromText(std::to_string(value.ToDate().serial()));
    case VarType::kString: {
      std::optional<std::string> plain = NormalizeNumberText(*value.StringIf());
      if (!plain) return std::nullopt;
      // The host reads number text as a Double: text beyond a double's range is an overflow.
      // It is refused here, before its exponent could size the digits to lay out.
      if (!ParseNumber(*plain)) {
        Raise(err::kOverflow, "Overflow: \"" + *value.StringIf() + "\" is too large to format");
      }
      return DecimalFromText(*plain);
    }
    case VarType::kNull:
    case VarType::kObject:
      return std::nullopt;
  }
  return std::nullopt;
}

// Chooses the section by sign and lays the number out. When the value is zero or rounds to zero
// there, it uses the zero section, laid out with a plain zero, so -0.004 in "0.00" gives "0.00"
// with no sign.
std::string FormatNumber(const Variant& value, std::string_view pattern,
                         const std::vector<Section>& sections) {
  std::optional<Decimal> number = NumberOf(value);
  if (!number) {
    Fail(pattern,
         std::string("the value ") +
             (value.IsString() ? "\"" + *value.StringIf() + "\"" : VarTypeName(value.type())) +
             " is not a number");
  }
  auto section_for = [&](size_t index) -> const Section& {
    // A missing or empty section, as in "0;;", falls back to the first section.
    return index < sections.size() && !sections[index].empty() ? sections[index] : sections[0];
  };
  bool negative = number->negative && !number->IsZero();
  number->negative = false;
  bool zero = false;
  if (!number->IsZero()) {
    const Section& items = negative ? section_for(1) : section_for(0);
    std::string text = LayOut(ParseNumberSection(pattern, items), *number, &zero);
    if (!zero) {
      // Comparing addresses tells whether section_for fell back to the first section; only then is
      // "-" put in front. So -3 in "0" gives "-3", and in "0;(0)" gives "(3)".
      bool own_negative_section = negative && &items != &sections[0];
      return negative && !own_negative_section ? "-" + text : text;
    }
  }
  return LayOut(ParseNumberSection(pattern, section_for(2)), Decimal{}, &zero);
}

// ---- dates ------------------------------------------------------------------------------

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// The last two decimal digits of a non-negative value: 7 gives "07" and 123 gives "23".
std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// Each run of the same letter, regardless of case, is one field whose length chooses the form.
// Other items, quoted text included, are copied. "MMDDYYYY" is runs of 2, 2 and 4.
std::string FormatDate(Date date, std::string_view pattern, const Section& items) {
  std::string out;
  for (size_t i = 0; i < items.size();) {
    char letter = LowerLetter(items[i]);
    if (letter == 0) {
      out += items[i].text;
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < items.size() && LowerLetter(items[i + run]) == letter) ++run;
    auto bad_run = [&] {
      Fail(pattern, "\"" + std::string(run, letter) + "\" is not a date field");
    };
    switch (letter) {
      case 'y':
        if (run == 4) {
          std::string year = std::to_string(date.year());
          // Pads to four digits but never cuts: year 987 gives "0987".
          out += std::string(4 - std::min<size_t>(4, year.size()), '0') + year;
        } else if (run == 2) {
          out += TwoDigits(date.year() % 100);
        } else if (run == 1) {
          // A single y is the day of the year, January 1 being 1.
          out += std::to_string(date.serial() - Date::FromYmd(date.year(), 1, 1).serial() + 1);
        } else {
          bad_run();
        }
        break;
      case 'm':
        if (run == 1) {
          out += std::to_string(date.month());
        } else if (run == 2) {
          out += TwoDigits(date.month());
        } else if (run == 3) {
          out += std::string(kMonthNames[date.month() - 1]).substr(0, 3);
        } else if (run == 4) {
          out += kMonthNames[date.month() - 1];
        } else {
          bad_run();
        }
        break;
      case 'd':
        if (run == 1) {
          out += std::to_string(date.day());
        } else if (run == 2) {
          out += TwoDigits(date.day());
        } else if (run == 3) {
          // Indexes kDayNames by Weekday() minus one, so a Weekday of 1 is Sunday.
          out += std::string(kDayNames[date.Weekday() - 1]).substr(0, 3);
        } else if (run == 4) {
          out += kDayNames[date.Weekday() - 1];
        } else {
          bad_run();
        }
        break;
      case 'h':
      case 'n':
      case 's':
        // A calendar day has no time of day: it reads as midnight.
        if (run > 2) bad_run();
        out += run == 1 ? "0" : "00";
        break;
      // Any other ASCII letter fails, even a single one, so text such as "at" must be quoted or
      // escaped.
      default:
        Fail(pattern, std::string("the letter \"") + items[i].text +
                          "\" is not a date field; quote literal text");
    }
    i += run;
  }
  return out;
}

enum class PatternKind { kNumber, kDate, kLiteralOnly };

// Any unquoted 0 or # in any section makes a number pattern, even with date letters present.
// Otherwise a y, m or d makes a date pattern.
PatternKind KindOf(const std::vector<Section>& sections) {
  bool date_letters = false;
  for (const Section& section : sections) {
    for (const Item& item : section) {
      if (IsChar(item, '0') || IsChar(item, '#')) return PatternKind::kNumber;
      char letter = LowerLetter(item);
      if (letter == 'y' || letter == 'm' || letter == 'd') date_letters = true;
    }
  }
  return date_letters ? PatternKind::kDate : PatternKind::kLiteralOnly;
}

}  // namespace

std::string Format(const Variant& value, std::string_view pattern) {
  if (pattern.empty()) return value.IsNull() ? std::string() : value.ToString();
  std::vector<Section> sections = SplitPattern(pattern);
  // Null prints the fourth section's item texts, or "" without a fourth section.
  if (value.IsNull()) {
    if (sections.size() < 4) return "";
    std::string out;
    for (const Item& item : sections[3]) out += item.text;
    return out;
  }
  PatternKind kind = KindOf(sections);
  // A literal-only pattern prints Date values as dates and everything else as numbers, so
  // Format(5, "abc") gives "abc5".
  bool as_date = kind == PatternKind::kDate ||
                 (kind == PatternKind::kLiteralOnly && value.type() == VarType::kDate);
  if (!as_date) return FormatNumber(value, pattern, sections);
  Date date;
  try {
    // A ComError from ToDate becomes the same invalid-call failure as a bad pattern, carrying its
    // description. Only the first section is used for dates.
    date = value.ToDate();
  } catch (const ComError& error) {
    Fail(pattern, "the value is not a date (" + error.description() + ")");
  }
  return FormatDate(date, pattern, sections[0]);
}

}  // namespace pelmora::platform
