// Variant conversions in the host framework's manner: Empty reads as 0 / "" / false, True as
// -1, numeric text converts, Null refuses every conversion (ComError 94) and anything else
// that does not convert raises ComError 13.
#include "platform/variant.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/conversions.h"
#include "platform/dictionary.h"

namespace pelmora::platform {

namespace {

// Every conversion sends Null here, so reading a Null as any type raises the same ComError 94.
[[noreturn]] void RaiseNull() { Raise(err::kInvalidUseOfNull, "Invalid use of Null"); }

// The text is quoted only for a String, because ToString on an Object would raise again;
// converting "abc" to a number reads: Type mismatch: cannot convert String "abc" to a number.
[[noreturn]] void RaiseMismatch(const Variant& value, std::string_view target) {
  std::string shown = value.IsString() ? " \"" + value.ToString() + "\"" : "";
  Raise(err::kTypeMismatch, "Type mismatch: cannot convert " +
                                std::string(VarTypeName(value.type())) + shown + " to " +
                                std::string(target));
}

// Strips both spaces and tabs; empty or all-blank text gives an empty view. For "  ab " begin is 2
// and end is 3, so substr(2, 2) gives "ab".
std::string_view TrimBlanks(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return SameKey(a, b); }

// A day read from text: "yyyy-mm-dd" or "yyyy/mm/dd", optionally followed by a time of day
// (" hh:mm[:ss]" or "Thh:mm[:ss]") that a calendar day does not keep.
std::optional<Date> DateFromText(std::string_view text) {
  // Trimming first lets outer blanks pass; after that, the first space or 'T' splits the day from
  // the time of day.
  text = TrimBlanks(text);
  size_t cut = text.find_first_of(" T");
  if (cut != std::string_view::npos) {
    // "yyyy-mm-dd 12:30" gives "12:30": five characters, one colon, only digits, so it is
    // accepted. "12" alone is too short and has no colon.
    std::string_view time = TrimBlanks(text.substr(cut + 1));
    // hh:mm or hh:mm:ss with optional fraction.
    bool ok = time.size() >= 4;
    int colons = 0;
    for (char c : time) {
      if (c == ':') {
        ++colons;
      } else if (!(c >= '0' && c <= '9') && c != '.') {
        ok = false;
      }
    }
    // A malformed time rejects the whole text, rather than reading just the day before it.
    if (!ok || colons < 1 || colons > 2) return std::nullopt;
    // Only the day part reaches TryParseIso; the checked time is dropped.
    text = text.substr(0, cut);
  }
  return Date::TryParseIso(text);
}

// Rounds half to even and checks the range of the integer type asked for.
template <class Int>
Int RoundToInt(double value, std::string_view what) {
  // nearbyint follows the default round-to-nearest-even mode: 2.5 becomes 2 and 3.5 becomes 4.
  double rounded = std::nearbyint(value);
  // The range is checked on the double before the cast, because casting NaN or an out-of-range
  // double to an integer is undefined. 32767.5 rounds to 32768, which is above the int16 maximum,
  // so ToInt16 raises Overflow.
  if (!std::isfinite(rounded) || rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
    Raise(err::kOverflow,
          "Overflow: " + DoubleToText(value) + " does not fit " + std::string(what));
  }
  return static_cast<Int>(rounded);
}

template <class Int>
Int ToInteger(const Variant& value, std::string_view what) {
  switch (value.type()) {
    case VarType::kEmpty:
      return 0;
    // RaiseNull never returns, so this case and the Object case need no break.
    case VarType::kNull:
      RaiseNull();
    case VarType::kBool:
      // True reads as -1, as in the host.
      return value.ToBool() ? -1 : 0;
    case VarType::kInt32:
    case VarType::kDouble:
    case VarType::kString:
    case VarType::kDate:
      return RoundToInt<Int>(value.ToDouble(), what);
    case VarType::kCurrency: {
      // Currency 2.5 (remainder 5000): Round(0) gives 3, which is odd, so units become 2. For -2.5
      // it gives -3, and C++ % keeps the sign, so the remainder is -5000 and units become -2.
      Currency rounded = value.ToCurrency().Round(0);
      int64_t units = rounded.raw() / Currency::kScale;
      // Round(0) rounds halves away from zero; integer conversion wants halves to even.
      int64_t remainder = value.ToCurrency().raw() % Currency::kScale;
      if ((remainder == 5000 || remainder == -5000) && units % 2 != 0) {
        units += remainder > 0 ? -1 : 1;
      }
      // The int64 unit count is compared before narrowing, so a large Currency raises Overflow
      // instead of wrapping.
      if (units < std::numeric_limits<Int>::min() || units > std::numeric_limits<Int>::max()) {
        Raise(err::kOverflow,
              "Overflow: " + value.ToCurrency().ToString() + " does not fit " + std::string(what));
      }
      return static_cast<Int>(units);
    }
    case VarType::kObject:
      RaiseMismatch(value, what);
  }
  // Reached only for a type value outside the enumerators; it keeps the function from falling off
  // its end.
  RaiseMismatch(value, what);
}

}  // namespace

// 3000000000 does not fit int32 and is stored as a Double; values beyond 2^53 lose precision
// there.
Variant::Variant(long v) {
  if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
    value_ = static_cast<int32_t>(v);
  } else {
    value_ = static_cast<double>(v);
  }
}

// Same rule as the long constructor.
Variant::Variant(long long v) {
  if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
    value_ = static_cast<int32_t>(v);
  } else {
    value_ = static_cast<double>(v);
  }
}

// Empty and Null are not Nothing; only an Object variant whose pointer is null is.
bool Variant::IsNothing() const {
  return type() == VarType::kObject && std::get<ObjectPtr>(value_) == nullptr;
}

bool Variant::IsNumeric() const {
  switch (type()) {
    case VarType::kEmpty:
    case VarType::kBool:
    case VarType::kInt32:
    case VarType::kDouble:
    case VarType::kCurrency:
      return true;
    case VarType::kString:
      return ParseNumber(std::get<std::string>(value_)).has_value();
    case VarType::kNull:
    case VarType::kDate:
    case VarType::kObject:
      return false;
  }
  return false;
}

// Text is trimmed, then "True" or "False" is tried, then any numeric text: "0" is false, "5" is
// true, and "abc" raises a mismatch. A Date is false only at serial 0.
bool Variant::ToBool() const {
  switch (type()) {
    case VarType::kEmpty:
      return false;
    case VarType::kNull:
      RaiseNull();
    case VarType::kBool:
      return std::get<bool>(value_);
    case VarType::kInt32:
      return std::get<int32_t>(value_) != 0;
    case VarType::kDouble:
      return std::get<double>(value_) != 0;
    case VarType::kCurrency:
      return std::get<Currency>(value_).raw() != 0;
    case VarType::kDate:
      return std::get<Date>(value_).serial() != 0;
    case VarType::kString: {
      std::string_view text = TrimBlanks(std::get<std::string>(value_));
      if (EqualsNoCase(text, "True")) return true;
      if (EqualsNoCase(text, "False")) return false;
      std::optional<double> number = ParseNumber(text);
      if (!number) RaiseMismatch(*this, "Boolean");
      return *number != 0;
    }
    case VarType::kObject:
      RaiseMismatch(*this, "Boolean");
  }
  RaiseMismatch(*this, "Boolean");
}

// "a Long" and "an Integer" are the names the overflow message shows.
int32_t Variant::ToInt32() const { return ToInteger<int32_t>(*this, "a Long"); }

int16_t Variant::ToInt16() const { return ToInteger<int16_t>(*this, "an Integer"); }

// A Date reads as its serial day number.
double Variant::ToDouble() const {
  switch (type()) {
    case VarType::kEmpty:
      return 0;
    case VarType::kNull:
      RaiseNull();
    case VarType::kBool:
      return std::get<bool>(value_) ? -1 : 0;
    case VarType::kInt32:
      return std::get<int32_t>(value_);
    case VarType::kDouble:
      return std::get<double>(value_);
    case VarType::kCurrency:
      return std::get<Currency>(value_).ToDouble();
    case VarType::kDate:
      return std::get<Date>(value_).serial();
    case VarType::kString: {
      std::optional<double> number = ParseNumber(std::get<std::string>(value_));
      if (!number) RaiseMismatch(*this, "a number");
      return *number;
    }
    case VarType::kObject:
      RaiseMismatch(*this, "a number");
  }
  RaiseMismatch(*this, "a number");
}

Currency Variant::ToCurrency() const {
  switch (type()) {
    case VarType::kEmpty:
      return Currency();
    case VarType::kNull:
      RaiseNull();
    case VarType::kBool:
      return Currency::FromInt(std::get<bool>(value_) ? -1 : 0);
    case VarType::kInt32:
      return Currency::FromInt(std::get<int32_t>(value_));
    case VarType::kDouble:
      return Currency::FromDouble(std::get<double>(value_));
    case VarType::kCurrency:
      return std::get<Currency>(value_);
    case VarType::kDate:
      return Currency::FromInt(std::get<Date>(value_).serial());
    case VarType::kString: {
      std::optional<std::string> plain = NormalizeNumberText(std::get<std::string>(value_));
      if (!plain) RaiseMismatch(*this, "Currency");
      return Currency::Parse(*plain);
    }
    case VarType::kObject:
      RaiseMismatch(*this, "Currency");
  }
  RaiseMismatch(*this, "Currency");
}

Date Variant::ToDate() const {
  switch (type()) {
    case VarType::kEmpty:
      // Empty gives a default-constructed Date.
      return Date();
    case VarType::kNull:
      RaiseNull();
    case VarType::kDate:
      return std::get<Date>(value_);
    case VarType::kBool:
    case VarType::kInt32:
    case VarType::kDouble:
    case VarType::kCurrency: {
      // A day number; a fraction is a time of day (of that day also before day 0, as the
      // host counts), which a calendar day drops.
      double serial = std::trunc(ToDouble());
      if (!(serial >= Date::kMinSerial && serial <= Date::kMaxSerial)) {
        Raise(err::kTypeMismatch, "Type mismatch: day number " + DoubleToText(serial) +
                                      " is outside 0100-01-01 .. 9999-12-31");
      }
      return Date::FromSerial(static_cast<int32_t>(serial));
    }
    case VarType::kString: {
      std::optional<Date> date = DateFromText(std::get<std::string>(value_));
      if (!date) RaiseMismatch(*this, "a Date");
      return *date;
    }
    case VarType::kObject:
      RaiseMismatch(*this, "a Date");
  }
  RaiseMismatch(*this, "a Date");
}

// Doubles go through DoubleToText and Dates become ISO text; only Object and Null raise.
std::string Variant::ToString() const {
  switch (type()) {
    case VarType::kEmpty:
      return "";
    case VarType::kNull:
      RaiseNull();
    case VarType::kBool:
      return std::get<bool>(value_) ? "True" : "False";
    case VarType::kInt32:
      return std::to_string(std::get<int32_t>(value_));
    case VarType::kDouble:
      return DoubleToText(std::get<double>(value_));
    case VarType::kCurrency:
      return std::get<Currency>(value_).ToString();
    case VarType::kDate:
      return std::get<Date>(value_).ToIso();
    case VarType::kString:
      return std::get<std::string>(value_);
    case VarType::kObject:
      RaiseMismatch(*this, "a String");
  }
  RaiseMismatch(*this, "a String");
}

// Nothing comes back as nullptr; only non-object kinds raise.
ObjectPtr Variant::ToObject() const {
  if (type() != VarType::kObject) RaiseMismatch(*this, "an Object");
  return std::get<ObjectPtr>(value_);
}

// These names appear in mismatch messages; Int32 is named "Long", as the host calls it.
const char* VarTypeName(VarType type) {
  switch (type) {
    case VarType::kEmpty:
      return "Empty";
    case VarType::kNull:
      return "Null";
    case VarType::kBool:
      return "Boolean";
    case VarType::kInt32:
      return "Long";
    case VarType::kDouble:
      return "Double";
    case VarType::kCurrency:
      return "Currency";
    case VarType::kDate:
      return "Date";
    case VarType::kString:
      return "String";
    case VarType::kObject:
      return "Object";
  }
  return "Unknown";
}

}  // namespace pelmora::platform
