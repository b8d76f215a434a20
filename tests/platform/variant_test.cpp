// Variant conversions and the VB-style conversion helpers (Val, ParseNumber, IsNumeric,
// IsDate, DoubleToText): what converts, to what, and which error a failure raises.
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>
#include <limits>

#include "error_matchers.h"
#include "platform/conversions.h"
#include "platform/dictionary.h"
#include "platform/vector.h"

namespace pelmora::platform {
namespace {

// Error number that every conversion of kNull is expected to raise here, including the CLng
// wrapper below.
constexpr int32_t kInvalidUseOfNull = 94;

// One conversion of one value: either the text form of the expected result or the error.
struct ConversionCase {
  const char* name;
  friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
  // Called in the test body rather than at instantiation, so object cases such as
  // Dictionary::Create() get a fresh object for each run.
  std::function<Variant()> value;
  // One of the helpers below, which render each result type as text so that every case compares
  // strings.
  std::function<std::string(const Variant&)> convert;
  std::string expected;  // the result shown as text, when no error is expected
  // When non-zero, the test expects this ComError and ignores expected.
  int32_t error = 0;     // expected ComError number, 0 for none
};

// Each helper calls one Variant conversion and formats its result. Cur shows the raw currency
// value in ten-thousandths ("0.1" gives 1000), so no decimal formatting hides a rounding
// difference.
std::string Long(const Variant& v) { return std::to_string(v.ToInt32()); }
std::string Integer(const Variant& v) { return std::to_string(v.ToInt16()); }
std::string Dbl(const Variant& v) { return DoubleToText(v.ToDouble()); }
std::string Bool(const Variant& v) { return v.ToBool() ? "true" : "false"; }
std::string Str(const Variant& v) { return v.ToString(); }
std::string Cur(const Variant& v) { return std::to_string(v.ToCurrency().raw()); }
std::string Day(const Variant& v) { return v.ToDate().ToIso(); }

class VariantConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// The error field chooses the branch: 0 compares the converted text, anything else expects that
// ComError number from the conversion.
TEST_P(VariantConversionTest, ConvertsAsTheHostFrameworkDoes) {
  const ConversionCase& c = GetParam();
  Variant value = c.value();
  if (c.error == 0) {
    EXPECT_EQ(c.convert(value), c.expected);
  } else {
    EXPECT_COM_ERROR(c.convert(value), c.error);
  }
}

// Forces the macro's value expression through a Variant constructor, so literals such as "12",
// true, 2.5 or kNull all build a Variant inside the capture-less lambdas.
Variant V(Variant v) { return v; }
#define CASE(name, value, convert, expected)            \
  ConversionCase {                                      \
    name, [] { return V(value); }, convert, expected, 0 \
  }
#define FAILS(name, value, convert, error)            \
  ConversionCase {                                    \
    name, [] { return V(value); }, convert, "", error \
  }

// Rounding is half to even: 2.5→2, 3.5→4, -2.5→-2. Text "2.5" rounds the same way, and so does
// Currency. True is -1, and the date 2023-03-15 is serial day 45000. 2147483647.4 rounds down and
// fits, but 2147483647.5 rounds to the even 2147483648 and overflows. Empty gives 0, while empty
// text is a type mismatch.
INSTANTIATE_TEST_SUITE_P(
    ToLong, VariantConversionTest,
    ::testing::Values(
        CASE("EmptyIsZero", Variant(), Long, "0"), CASE("TrueIsMinusOne", true, Long, "-1"),
        CASE("FalseIsZero", false, Long, "0"), CASE("HalfToEvenDown", 2.5, Long, "2"),
        CASE("HalfToEvenUp", 3.5, Long, "4"), CASE("NegativeHalf", -2.5, Long, "-2"),
        CASE("NumericText", "12", Long, "12"), CASE("TextWithBlanks", " 7 ", Long, "7"),
        CASE("TextWithThousands", "1,234", Long, "1234"), CASE("TextHalf", "2.5", Long, "2"),
        CASE("CurrencyHalfToEven", Currency::Parse("2.5"), Long, "2"),
        CASE("CurrencyHalfToEvenUp", Currency::Parse("-3.5"), Long, "-4"),
        CASE("CurrencyBelowHalf", Currency::Parse("2.4999"), Long, "2"),
        CASE("DateIsItsDay", Date::FromYmd(2023, 3, 15), Long, "45000"),
        CASE("Largest", 2147483647.4, Long, "2147483647"),
        FAILS("RoundsOutOfRange", 2147483647.5, Long, err::kOverflow),
        FAILS("TextOutOfRange", "1e10", Long, err::kOverflow),
        FAILS("NotANumber", "abc", Long, err::kTypeMismatch),
        FAILS("EmptyText", "", Long, err::kTypeMismatch),
        FAILS("NullIsInvalid", kNull, Long, kInvalidUseOfNull),
        FAILS("Object", Dictionary::Create(), Long, err::kTypeMismatch)),
    [](const auto& info) { return std::string(info.param.name); });

// Integer covers -32768..32767. 32766.5 rounds to the even 32766, but 32767.5 rounds to 32768 and
// overflows.
INSTANTIATE_TEST_SUITE_P(ToInteger, VariantConversionTest,
                         ::testing::Values(CASE("Fits", -32768, Integer, "-32768"),
                                           CASE("HalfToEven", 32766.5, Integer, "32766"),
                                           FAILS("RoundsOutOfRange", 32767.5, Integer,
                                                 err::kOverflow),
                                           FAILS("TooSmall", -32769, Integer, err::kOverflow)),
                         [](const auto& info) { return std::string(info.param.name); });

// Text accepts an exponent and a bare leading point; a second point is a type mismatch. Currency
// 1.005 converts to the double whose text is "1.005". A date converts to its serial day number.
INSTANTIATE_TEST_SUITE_P(ToDouble, VariantConversionTest,
                         ::testing::Values(CASE("Exponent", "1.5e3", Dbl, "1500"),
                                           CASE("LeadingPoint", "-.5", Dbl, "-0.5"),
                                           CASE("Empty", Variant(), Dbl, "0"),
                                           CASE("True", true, Dbl, "-1"),
                                           CASE("Currency", Currency::Parse("1.005"), Dbl, "1.005"),
                                           CASE("Date", Date::FromSerial(2), Dbl, "2"),
                                           FAILS("TwoPoints", "1.2.3", Dbl, err::kTypeMismatch),
                                           FAILS("Null", kNull, Dbl, kInvalidUseOfNull)),
                         [](const auto& info) { return std::string(info.param.name); });

// "True" and "False" are recognised in any case and with surrounding blanks. Numeric text and
// numbers are true when non-zero, so 0.5 is true. Other words such as "yes" are a type mismatch.
INSTANTIATE_TEST_SUITE_P(ToBool, VariantConversionTest,
                         ::testing::Values(CASE("TrueText", "True", Bool, "true"),
                                           CASE("FalseTextAnyCase", "fALSE", Bool, "false"),
                                           CASE("TrueTextWithBlanks", " TRUE ", Bool, "true"),
                                           CASE("ZeroText", "0", Bool, "false"),
                                           CASE("MinusOneText", "-1", Bool, "true"),
                                           CASE("Fraction", 0.5, Bool, "true"),
                                           CASE("Zero", 0.0, Bool, "false"),
                                           CASE("Empty", Variant(), Bool, "false"),
                                           FAILS("Yes", "yes", Bool, err::kTypeMismatch),
                                           FAILS("Null", kNull, Bool, kInvalidUseOfNull)),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ToText, VariantConversionTest,
    ::testing::Values(CASE("Empty", Variant(), Str, ""), CASE("True", true, Str, "True"),
                      CASE("False", false, Str, "False"), CASE("Long", 42, Str, "42"),
                      CASE("Half", 0.5, Str, "0.5"), CASE("NegativeHalf", -0.5, Str, "-0.5"),
                      CASE("Third", 1.0 / 3, Str, "0.333333333333333"),
                      CASE("FifteenDigits", 123456789012345.0, Str, "123456789012345"),
                      CASE("LargeIsExponent", 1e15, Str, "1E+15"),
                      CASE("SmallIsExponent", 1.5e-5, Str, "1.5E-05"),
                      CASE("TenThousandth", 0.0001, Str, "0.0001"),
                      CASE("BinaryNoise", 0.1 + 0.2, Str, "0.3"),
                      CASE("NegativeZero", -0.0, Str, "0"), CASE("Whole", 1234.0, Str, "1234"),
                      CASE("Currency", Currency::Parse("12.50"), Str, "12.5"),
                      CASE("Date", Date::FromYmd(2024, 3, 5), Str, "2024-03-05"),
                      CASE("Text", "应收", Str, "应收"),
                      FAILS("Null", kNull, Str, kInvalidUseOfNull),
                      FAILS("Object", Vector::Create(), Str, err::kTypeMismatch)),
    [](const auto& info) { return std::string(info.param.name); });

// Raw values are in ten-thousandths: "1,234.5678" gives 12345678. A double converts through its
// text, so 1.005 becomes exactly 10050 rather than a binary neighbour. True is -10000, and 1e16 is
// outside the currency range.
INSTANTIATE_TEST_SUITE_P(ToCurrency, VariantConversionTest,
                         ::testing::Values(CASE("TextIsExact", "1,234.5678", Cur, "12345678"),
                                           CASE("TenthIsExact", "0.1", Cur, "1000"),
                                           CASE("DoubleViaItsText", 1.005, Cur, "10050"),
                                           CASE("True", true, Cur, "-10000"),
                                           CASE("Long", 7, Cur, "70000"),
                                           FAILS("NotANumber", "x", Cur, err::kTypeMismatch),
                                           FAILS("TooLarge", 1e16, Cur, err::kOverflow),
                                           FAILS("Null", kNull, Cur, kInvalidUseOfNull)),
                         [](const auto& info) { return std::string(info.param.name); });

// Text accepts - or / separators and single-digit parts. A time part is dropped but must itself be
// valid. Numeric text is not a date. Numbers are day serials counted from 1899-12-30, which is
// also what Empty gives. The fraction is a time of day, so -1.5 keeps day -1 (1899-12-29) instead
// of flooring to day -2. A serial out of range is a type mismatch, not an overflow.
INSTANTIATE_TEST_SUITE_P(
    ToDate, VariantConversionTest,
    ::testing::Values(CASE("Iso", "2024-03-05", Day, "2024-03-05"),
                      CASE("SlashesAndShort", "2024/3/5", Day, "2024-03-05"),
                      CASE("TimeOfDayDropped", "2024-03-05 13:45:00", Day, "2024-03-05"),
                      CASE("IsoTimeDropped", "2024-03-05T08:00", Day, "2024-03-05"),
                      CASE("Serial", 45000, Day, "2023-03-15"),
                      CASE("FractionIsTimeOfDay", 45000.75, Day, "2023-03-15"),
                      CASE("NegativeFractionKeepsItsDay", -1.5, Day, "1899-12-29"),
                      CASE("Empty", Variant(), Day, "1899-12-30"),
                      FAILS("NumericText", "45000", Day, err::kTypeMismatch),
                      FAILS("NoSuchDay", "2024-02-30", Day, err::kTypeMismatch),
                      FAILS("GarbageTime", "2024-03-05 later", Day, err::kTypeMismatch),
                      FAILS("SerialOutOfRange", 3e6, Day, err::kTypeMismatch),
                      FAILS("Null", kNull, Day, kInvalidUseOfNull)),
    [](const auto& info) { return std::string(info.param.name); });

#undef CASE
#undef FAILS

// Any integer that fits 32 bits becomes kInt32 whatever its C++ type. 1<<40 = 1099511627776 does
// not fit, so it is stored as a double and still held exactly.
TEST(VariantTest, WideIntegersStayLongWhenTheyFit) {
  EXPECT_EQ(Variant(5L).type(), VarType::kInt32);
  EXPECT_EQ(Variant(-5LL).type(), VarType::kInt32);
  EXPECT_EQ(Variant(1LL << 40).type(), VarType::kDouble);
  EXPECT_EQ(Variant(1LL << 40).ToDouble(), 1099511627776.0);
  EXPECT_EQ(Variant(static_cast<short>(3)).type(), VarType::kInt32);
}

// As<T> raises kTypeMismatch on an object of another type, but returns nullptr for Nothing.
// ToObject raises on any non-object, including Empty.
TEST(VariantTest, ObjectsAndNothing) {
  auto dictionary = Dictionary::Create();
  Variant held(dictionary);
  EXPECT_TRUE(held.IsObject());
  EXPECT_FALSE(held.IsNothing());
  EXPECT_EQ(held.As<Dictionary>(), dictionary);
  EXPECT_COM_ERROR(held.As<Vector>(), err::kTypeMismatch);

  Variant nothing{ObjectPtr()};
  EXPECT_TRUE(nothing.IsNothing());
  EXPECT_EQ(nothing.As<Dictionary>(), nullptr);
  EXPECT_COM_ERROR(Variant(5).ToObject(), err::kTypeMismatch);
  EXPECT_COM_ERROR(Variant().ToObject(), err::kTypeMismatch);
}

// Equality needs the same VarType as well as the same value, so 1 differs from 1.0 and Empty
// differs from Null. Two separately created dictionaries differ, so objects compare by identity.
// NullTo replaces only Null and leaves Empty as it is.
TEST(VariantTest, EqualityIsSameKindAndValue) {
  EXPECT_EQ(Variant(1), Variant(1));
  EXPECT_FALSE(Variant(1) == Variant(1.0));
  EXPECT_FALSE(Variant() == Variant(kNull));
  EXPECT_FALSE(Variant(Dictionary::Create()) == Variant(Dictionary::Create()));
  EXPECT_EQ(NullTo(kNull, 0), Variant(0));
  EXPECT_EQ(NullTo(Variant(), 0), Variant());
}

struct NumericCase {
  const char* name;
  friend void PrintTo(const NumericCase& c, std::ostream* os) { *os << c.name; }
  std::function<Variant()> value;
  bool numeric;
};

class IsNumericTest : public ::testing::TestWithParam<NumericCase> {};

TEST_P(IsNumericTest, AgreesWithTheConversions) {
  Variant value = GetParam().value();
  EXPECT_EQ(IsNumeric(value), GetParam().numeric);
  if (GetParam().numeric) {
    EXPECT_NO_THROW(value.ToDouble());
  }
}

// Empty and Bool count as numeric, but a Date does not even though it converts to a double.
// Thousands groups must have three digits, so "1,23" fails. Text that is only a blank, a sign or a
// point is not a number.
INSTANTIATE_TEST_SUITE_P(
    Values, IsNumericTest,
    ::testing::Values(NumericCase{"Empty", [] { return Variant(); }, true},
                      NumericCase{"Bool", [] { return Variant(true); }, true},
                      NumericCase{"Integral", [] { return Variant("12"); }, true},
                      NumericCase{"Thousands", [] { return Variant("1,234.5"); }, true},
                      NumericCase{"Exponent", [] { return Variant("-1e5"); }, true},
                      NumericCase{"Blanks", [] { return Variant(" 3 "); }, true},
                      NumericCase{"BadGrouping", [] { return Variant("1,23"); }, false},
                      NumericCase{"TrailingLetters", [] { return Variant("12abc"); }, false},
                      NumericCase{"EmptyText", [] { return Variant(""); }, false},
                      NumericCase{"OnlyBlank", [] { return Variant(" "); }, false},
                      NumericCase{"OnlySign", [] { return Variant("-"); }, false},
                      NumericCase{"OnlyPoint", [] { return Variant("."); }, false},
                      NumericCase{"Null", [] { return Variant(kNull); }, false},
                      NumericCase{"Date", [] { return Variant(Date()); }, false},
                      NumericCase{"Object", [] { return Variant(Vector::Create()); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only Date values and valid date text qualify. The number 45000 does not, although converting it
// to a date succeeds.
TEST(IsDateTest, DatesAndDateText) {
  EXPECT_TRUE(IsDate(Date()));
  EXPECT_TRUE(IsDate("2024-03-05"));
  EXPECT_FALSE(IsDate("2024-02-30"));
  EXPECT_FALSE(IsDate(45000));
  EXPECT_FALSE(IsDate(kNull));
}

struct ValCase {
  const char* name;
  friend void PrintTo(const ValCase& c, std::ostream* os) { *os << c.name; }
  const char* text;
  double value;
};

class ValTest : public ::testing::TestWithParam<ValCase> {};

// Results are compared as exact doubles, so every case here must be exactly representable or parse
// to the same double.
TEST_P(ValTest, ReadsTheLeadingNumber) { EXPECT_EQ(Val(GetParam().text), GetParam().value); }

// Val reads as far as a number can continue and ignores the rest: blanks inside are skipped ("1 2
// 3"→123), a comma or a second point stops it, and a dangling exponent is dropped. D works as an
// exponent letter. &H and &O read hex and octal; a 16-bit value wraps to signed, so &HFFFF is -1.
// Underflow gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValTest,
    ::testing::Values(ValCase{"TrailingLetters", "12abc", 12},
                      ValCase{"SignAndExponent", "  -3.5e2xyz", -350},
                      ValCase{"NoNumber", "abc", 0}, ValCase{"Empty", "", 0},
                      ValCase{"BlanksInside", "1 2 3", 123}, ValCase{"StopsAtComma", "1,234", 1},
                      ValCase{"LeadingPoint", ".5", 0.5}, ValCase{"DanglingExponent", "1e", 1},
                      ValCase{"DExponent", "1d2", 100}, ValCase{"SecondPoint", "1.2.3", 1.2},
                      ValCase{"Hex", "&HFF", 255}, ValCase{"HexWordIsSigned", "&HFFFF", -1},
                      ValCase{"Octal", "&O17", 15}, ValCase{"Underflow", "1e-400", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike text with no number, values too large for a double or hex beyond 32 bits raise an error
// instead of returning a value.
TEST(ValTest, TooLargeRaisesOverflow) {
  EXPECT_COM_ERROR(Val("1e999"), err::kOverflow);
  EXPECT_COM_ERROR(Val("&H1FFFFFFFF"), err::kOverflow);
}

// The whole trimmed text must be a number. Commas are allowed only as groups of exactly three
// digits before any point. Failure returns an empty optional instead of raising, and overflow
// counts as failure while underflow gives 0.
TEST(ParseNumberTest, StrictSyntax) {
  EXPECT_EQ(ParseNumber(" 1,234,567.5 "), 1234567.5);
  EXPECT_EQ(ParseNumber("+.5"), 0.5);
  EXPECT_EQ(ParseNumber("5."), 5.0);
  EXPECT_EQ(ParseNumber("-2E-2"), -0.02);
  EXPECT_EQ(ParseNumber("1e-400"), 0.0);
  for (const char* bad : {"", "1,2", ",123", "1,,234", "1234,567", "1.2,3", "1e", "e5", "1 2",
                          "--1", "1e999", "&HFF", "12%", "\xE4\xB8\x80"}) {
    EXPECT_FALSE(ParseNumber(bad).has_value()) << bad;
  }
  // Normalising drops blanks, a plus sign and group commas but keeps trailing decimal zeros.
  EXPECT_EQ(NormalizeNumberText(" +1,234.50 "), "1234.50");
}

// Each wrapper must give the same result as the matching Variant conversion, including
// half-to-even rounding ("2.5"→2) and the Null error.
TEST(ConversionWrappersTest, CallTheVariantConversions) {
  EXPECT_EQ(CLng("2.5"), 2);
  EXPECT_EQ(CInt(Variant(true)), -1);
  EXPECT_EQ(CDbl("1,000"), 1000.0);
  EXPECT_EQ(CCur("0.1").raw(), 1000);
  EXPECT_EQ(CStr(0.5), "0.5");
  EXPECT_EQ(CDate("2024-03-05"), Date::FromYmd(2024, 3, 5));
  EXPECT_TRUE(CBool("True"));
  EXPECT_COM_ERROR(CLng(kNull), kInvalidUseOfNull);
}

}  // namespace
}  // namespace pelmora::platform
