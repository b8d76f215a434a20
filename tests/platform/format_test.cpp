// Format: the number and date patterns of the windows, and refusal of what it cannot do.
#include "platform/format.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <limits>

#include "error_matchers.h"

namespace pelmora::platform {
namespace {

// Three sections: positive and negative amounts with thousands grouping and two decimals, then a
// single blank for zero.
constexpr const char* kAmount = "#,##0.00;-#,##0.00; ";

// value builds the Variant when the test runs, pattern is the format text, and expected is the
// exact output.
struct FormatCase {
  const char* name;
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
  std::function<Variant()> value;
  const char* pattern;
  const char* expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, GivesTheText) {
  EXPECT_EQ(Format(GetParam().value(), GetParam().pattern), GetParam().expected);
}

// F wraps its value in a lambda returning Variant(value), so one table can mix doubles, integers,
// text, Currency, Date and kNull.
#define F(name, value, pattern, expected)                  \
  FormatCase {                                             \
    name, [] { return Variant(value); }, pattern, expected \
  }

// A value that rounds to zero at two decimals, such as 0.004 or -0.004, takes the zero section and
// prints the blank. 999.995 rounds up and carries into a new group, giving 1,000.00. Currency and
// numeric text are formatted by their value, Empty counts as zero, and 1e20 is written out in full
// with grouping.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FormatTest,
    ::testing::Values(
        F("Thousands", 1234.5, kAmount, "1,234.50"), F("Negative", -1234.5, kAmount, "-1,234.50"),
        F("ZeroIsBlank", 0, kAmount, " "), F("Millions", 1234567.891, kAmount, "1,234,567.89"),
        F("RoundsToZeroIsBlank", 0.004, kAmount, " "),
        F("NegativeRoundsToZeroIsBlank", -0.004, kAmount, " "),
        F("CarryIntoThousands", 999.995, kAmount, "1,000.00"), F("Small", 5, kAmount, "5.00"),
        F("Currency", Currency::Parse("1234.5678"), kAmount, "1,234.57"),
        F("NumericText", "-1234.5", kAmount, "-1,234.50"),
        F("EmptyIsZero", Variant(), kAmount, " "),
        F("Huge", 1e20, kAmount, "100,000,000,000,000,000,000.00")),
    [](const auto& info) { return std::string(info.param.name); });

// Rounding works on the decimal text of the value, so 1.005 gives 1.01 and 2.675 gives 2.68, with
// halves going away from zero. In "#0.0001" the final 1 is literal text: 2.34567 rounds to three
// places as 2.346 and gets the 1 appended, giving 2.3461, and 0.5 gives 0.5001.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatTest,
    ::testing::Values(F("DecimalTextNotBinary", 1.005, "0.00", "1.01"),
                      F("DecimalTextNotBinary2", 2.675, "0.00", "2.68"),
                      F("NegativeHalfAwayFromZero", -1.005, "0.00", "-1.01"),
                      F("HalfAwayToUnits", 2.5, "0", "3"),
                      F("NegativeHalfAwayToUnits", -2.5, "0", "-3"),
                      F("LiteralDigitAfterPlaces", 2.34567, "#0.0001", "2.3461"),
                      F("LiteralDigitTwoPlaces", 2.345, "#0.001", "2.351"),
                      F("LiteralDigitWhole", 0.5, "#0.0001", "0.5001"),
                      F("NegativeLiteralDigit", -2.34567, "#0.0001", "-2.3461")),
    [](const auto& info) { return std::string(info.param.name); });

// '#' prints a digit only when needed, so 0.5 under "#.00" has no leading zero and 0 under "#"
// prints nothing, while '0' always prints, padding 42 to 00042. "0.00##" shows two to four
// decimals, and '%' multiplies by 100 before rounding, so 0.256 becomes 26%. A backslash or double
// quotes make literals, even of a semicolon. An empty negative section falls back to the positive
// one with a minus sign, and an empty pattern gives plain number text.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, FormatTest,
    ::testing::Values(
        F("HashPointHalf", 0.5, "#.00", ".50"), F("HashPointZero", 0, "#.00", ".00"),
        F("HashPointNegative", -0.5, "#.00", "-.50"), F("HashPointWhole", 12.345, "#.00", "12.35"),
        F("GroupedPadded", 170, "##,##0.00", "170.00"),
        F("GroupedThousands", 1234.5, "##,##0.00", "1,234.50"),
        F("GroupedZero", 0, "##,##0.00", "0.00"),
        F("OptionalDecimalsPadded", 1.5, "0.00##", "1.50"),
        F("OptionalDecimalsUsed", 1.234, "0.00##", "1.234"),
        F("OptionalDecimalsRounded", 1.23456, "0.00##", "1.2346"),
        F("NoIntegerPlaceholder", 12.5, ".00##", "12.50"),
        F("NoIntegerPlaceholderBelowOne", 0.5, ".00##", ".50"),
        F("NoIntegerPlaceholderZero", 0, ".00##", ".00"), F("HashAloneZero", 0, "#", ""),
        F("ZeroPadding", 42, "00000", "00042"), F("PointKeptWithoutDecimals", 5, "#.##", "5."),
        F("Percent", 0.256, "0%", "26%"), F("EscapedLiteral", 1234, "\\$#,##0", "$1,234"),
        F("QuotedLiteral", 5, "0.00\" 元\"", "5.00 元"), F("QuotedSemicolon", 5, "0\";\"", "5;"),
        F("LiteralsAround", 7, "(0)", "(7)"), F("NegativeSection", -3, "0;(0)", "(3)"),
        F("EmptyNegativeSectionUsesPositive", -3, "0;;z", "-3"),
        F("ZeroSection", 0, "0;-0;\"nil\"", "nil"), F("BoolIsMinusOne", true, "0", "-1"),
        F("DateAsDayNumber", Date::FromSerial(45000), "0", "45000"),
        F("LiteralOnlyPattern", 5, "x", "x5"), F("EmptyPattern", 0.5, "", "0.5")),
    [](const auto& info) { return std::string(info.param.name); });

// Date letters are read in either case. d and m drop the leading zero, ddd, dddd, mmm and mmmm
// give English names, yy gives the last two year digits, and a lone y gives the day of the year:
// 31 + 29 + 5 = 65 for 2024-03-05. Text and day numbers are read as dates, 45000 being 2023-03-15,
// and Empty is day zero.
INSTANTIATE_TEST_SUITE_P(
    Dates, FormatTest,
    ::testing::Values(F("Iso", Date::FromYmd(2024, 3, 5), "yyyy-mm-dd", "2024-03-05"),
                      F("IsoUpperMonth", Date::FromYmd(2024, 3, 5), "yyyy-MM-dd", "2024-03-05"),
                      F("GridForm", Date::FromYmd(2024, 3, 5), "MMDDYYYY", "03052024"),
                      F("GridFormLower", Date::FromYmd(2024, 3, 5), "mmddyyyy", "03052024"),
                      F("Chinese", Date::FromYmd(2024, 3, 5), "yyyy年mm月dd日", "2024年03月05日"),
                      F("ChineseShort", Date::FromYmd(2024, 3, 5), "yyyy年m月d日", "2024年3月5日"),
                      F("Names", Date::FromYmd(2024, 3, 5), "dddd, mmmm d", "Tuesday, March 5"),
                      F("ShortNames", Date::FromYmd(2024, 3, 5), "ddd mmm yy", "Tue Mar 24"),
                      F("DayOfYear", Date::FromYmd(2024, 3, 5), "y", "65"),
                      F("EarlyYear", Date::FromYmd(100, 1, 1), "yyyy/mm/dd", "0100/01/01"),
                      F("QuotedLetters", Date::FromYmd(2024, 3, 5), "yyyy\"y\"", "2024y"),
                      F("FromText", "2024-03-05", "MMDDYYYY", "03052024"),
                      F("FromDayNumber", 45000, "yyyy-mm-dd", "2023-03-15"),
                      F("EmptyIsDayZero", Variant(), "yyyy-mm-dd", "1899-12-30")),
    [](const auto& info) { return std::string(info.param.name); });

// An exponent in number text is applied before formatting. A value too small for a double, even
// one whose exponent is beyond a long, formats as zero.
INSTANTIATE_TEST_SUITE_P(NumberText, FormatTest,
                         ::testing::Values(F("Exponent", "1.5E3", "0", "1500"),
                                           F("NegativeExponent", "-25e-1", "0.0", "-2.5"),
                                           F("BelowADoubleIsZero", "5E-400", "0.00", "0.00"),
                                           F("ExponentBeyondALongIsZero", "1E-99999999999999999999",
                                             "0.00", "0.00")),
                         [](const auto& info) { return std::string(info.param.name); });

// 1.5E308 lies just under the largest double, so the output is 15 followed by 307 zeros, 309
// digits in all, with none dropped to exponent notation.
TEST(FormatNumberText, NearTheLargestDoubleKeepsEveryDigit) {
  EXPECT_EQ(Format(Variant("1.5E308"), "0"), "15" + std::string(307, '0'));
}

// Null formats as empty text unless the pattern has a fourth section, which is then used for Null.
INSTANTIATE_TEST_SUITE_P(Null, FormatTest,
                         ::testing::Values(F("NumberPattern", kNull, kAmount, ""),
                                           F("DatePattern", kNull, "yyyy-mm-dd", ""),
                                           F("NullSection", kNull, "0;-0;0;\"none\"", "none"),
                                           F("EmptyPattern", kNull, "", "")),
                         [](const auto& info) { return std::string(info.param.name); });

#undef F

// One refused pattern, with a value of the kind that pattern is applied to.
struct BadFormatCase {
  const char* name;
  friend void PrintTo(const BadFormatCase& c, std::ostream* os) { *os << c.name; }
  std::function<Variant()> value;
  const char* pattern;
};

class FormatErrorTest : public ::testing::TestWithParam<BadFormatCase> {};

// Each refusal raises kInvalidCall, and its description contains the pattern text.
TEST_P(FormatErrorTest, RaisesInvalidCallNamingThePattern) {
  ComError error =
      testing_support::CatchComError([] { Format(GetParam().value(), GetParam().pattern); });
  EXPECT_EQ(error.number(), err::kInvalidCall);
  EXPECT_NE(error.description().find(GetParam().pattern), std::string::npos) << error.description();
}

// Refused cases: an unclosed quote, a trailing backslash, scientific notation, a trailing scaling
// comma, five sections, an unknown or fivefold date letter, text that is neither a number nor a
// date for its pattern, and an infinite double.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatErrorTest,
    ::testing::Values(BadFormatCase{"OpenQuote", [] { return Variant(1); }, "0.00\"abc"},
                      BadFormatCase{"TrailingBackslash", [] { return Variant(1); }, "0.00\\"},
                      BadFormatCase{"Scientific", [] { return Variant(1); }, "0.00E+00"},
                      BadFormatCase{"ScalingComma", [] { return Variant(1); }, "#,##0,"},
                      BadFormatCase{"FiveSections", [] { return Variant(1); }, "0;0;0;0;0"},
                      BadFormatCase{"UnknownDateLetter", [] { return Variant(Date()); }, "yyyy-qq"},
                      BadFormatCase{"FiveYs", [] { return Variant(Date()); }, "yyyyy"},
                      BadFormatCase{"TextIsNotANumber", [] { return Variant("abc"); }, "0.00"},
                      BadFormatCase{"TextIsNotADate", [] { return Variant("abc"); }, "yyyy-mm-dd"},
                      BadFormatCase{"InfiniteDouble",
                                    [] { return Variant(std::numeric_limits<double>::infinity()); },
                                    "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// One number text that lies beyond the range of a double.
struct OverflowCase {
  const char* name;
  friend void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
};

class FormatOverflowTest : public ::testing::TestWithParam<OverflowCase> {};

// Number text beyond a double's range is refused as the host refuses it, before any digit is
// laid out: the exponent must not size the text (it once ran out of memory).
TEST_P(FormatOverflowTest, NumberTextBeyondADoubleRaisesOverflow) {
  ComError error = testing_support::CatchComError([] { Format(Variant(GetParam().text), "0"); });
  EXPECT_EQ(error.number(), err::kOverflow);
}

// The cases cover exponents of either sign far past a double, one beyond a long, 1.8E308 just past
// the largest double, four hundred plain digits, and grouped text with blanks, which is still read
// as a number before being refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatOverflowTest,
    ::testing::Values(OverflowCase{"HugeExponent", "58E2404434444"},
                      OverflowCase{"NegativeHugeExponent", "-58E2404434444"},
                      OverflowCase{"ExponentBeyondALong", "1E99999999999999999999"},
                      OverflowCase{"JustPastTheLargestDouble", "1.8E308"},
                      OverflowCase{"FourHundredDigits", "1" + std::string(400, '0')},
                      OverflowCase{"GroupedAndBlanks", " 1,000E400 "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::platform
