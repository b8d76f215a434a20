// Currency: parsing, exact sums, conversion from doubles via their decimal text, rounding
// and overflow.
#include "platform/currency.h"

#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "error_matchers.h"

namespace pelmora::platform {
namespace {

// One Parse case. name labels the instance through PrintTo and the name generator, text is fed to
// Parse, and raw is the expected stored integer: the amount times 10000, so 12.5 gives 125000.
struct ParseCase {
  const char* name;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
  const char* text;
  int64_t raw;
};

class CurrencyParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CurrencyParseTest, ReadsTheExactAmount) {
  EXPECT_EQ(Currency::Parse(GetParam().text).raw(), GetParam().raw);
}

// Parse keeps four decimals and rounds what follows half to even. "1.23456" keeps 1.2345, and the
// dropped 6 rounds up to 12346. "1.00005" drops an exact half after an even 0 and stays 10000,
// while "1.00015" rounds the odd 1 up to 10002. "1.000050001" is above half, giving 10001. An
// exponent moves the point first, so "25e-4" is 0.0025, raw 25.
INSTANTIATE_TEST_SUITE_P(
    Texts, CurrencyParseTest,
    ::testing::Values(
        ParseCase{"Plain", "12.5", 125000}, ParseCase{"Integer", "42", 420000},
        ParseCase{"CellForm", "-1234.50", -12345000}, ParseCase{"NegativeZero", "-0.00", 0},
        ParseCase{"FourteenWholeDigits", "12345678901234.5678", 123456789012345678},
        ParseCase{"FifteenWholeDigits", "123456789012345", 1234567890123450000},
        ParseCase{"BlanksAndSign", "  -0.0001 ", -1}, ParseCase{"LeadingPoint", ".5", 5000},
        ParseCase{"TrailingPoint", "5.", 50000}, ParseCase{"PlusSign", "+3", 30000},
        ParseCase{"Exponent", "1.5e3", 15000000}, ParseCase{"NegativeExponent", "25e-4", 25},
        ParseCase{"FifthDecimalRoundsUp", "1.23456", 12346},
        ParseCase{"HalfRoundsToEvenDown", "1.00005", 10000},
        ParseCase{"HalfRoundsToEvenUp", "1.00015", 10002},
        ParseCase{"NegativeHalfToEven", "-1.00015", -10002},
        ParseCase{"AboveHalf", "1.000050001", 10001},
        ParseCase{"FarBelowTheLastPlace", "0.00000000001", 0},
        ParseCase{"ManyLeadingZeros", "000000000000000000000007", 70000},
        ParseCase{"Largest", "922337203685477.5807", std::numeric_limits<int64_t>::max()},
        ParseCase{"Smallest", "-922337203685477.5808", std::numeric_limits<int64_t>::min()}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of these texts raises kTypeMismatch: no digits, a second point or sign, a comma, an inner
// blank, a hex prefix, or an exponent without digits. Outer blanks alone were accepted above.
class CurrencyMalformedTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CurrencyMalformedTest, RaisesTypeMismatch) {
  EXPECT_COM_ERROR(Currency::Parse(GetParam()), err::kTypeMismatch);
}

INSTANTIATE_TEST_SUITE_P(Texts, CurrencyMalformedTest,
                         ::testing::Values("", " ", "abc", "1.2.3", "1e", "--1", "1,000", "1 2",
                                           ".", "-", "12abc", "0x10", "1e+"));

// The largest raw value is the int64 maximum, 922337203685477.5807, so one more ten-thousandth
// overflows. FromInt(922337203685478) overflows because times 10000 it passes that limit. Sums,
// differences, negating the smallest value, products and Round(0) of the largest all raise
// kOverflow instead of wrapping; Round(0) fails because it would round up to 922337203685478.
TEST(CurrencyTest, OutOfRangeRaisesOverflow) {
  EXPECT_COM_ERROR(Currency::Parse("922337203685477.5808"), err::kOverflow);
  EXPECT_COM_ERROR(Currency::Parse("1e20"), err::kOverflow);
  EXPECT_COM_ERROR(Currency::Parse("99999930999999999308"), err::kOverflow);
  EXPECT_COM_ERROR(Currency::Parse("-99999999999999999999.5"), err::kOverflow);
  EXPECT_EQ(Currency::Parse("99999999999999.9999").raw(), 999999999999999999);
  EXPECT_EQ(Currency::Parse("922337203685477.5807").raw(), std::numeric_limits<int64_t>::max());
  EXPECT_COM_ERROR(Currency::Parse("1e999999999999"), err::kOverflow);
  EXPECT_COM_ERROR(Currency::FromInt(922337203685478), err::kOverflow);
  Currency largest = Currency::FromRaw(std::numeric_limits<int64_t>::max());
  Currency smallest = Currency::FromRaw(std::numeric_limits<int64_t>::min());
  EXPECT_COM_ERROR(largest + Currency::FromRaw(1), err::kOverflow);
  EXPECT_COM_ERROR(smallest - Currency::FromRaw(1), err::kOverflow);
  EXPECT_COM_ERROR(-smallest, err::kOverflow);
  EXPECT_COM_ERROR(largest * Currency::FromInt(2), err::kOverflow);
  EXPECT_COM_ERROR(largest * int64_t{2}, err::kOverflow);
  EXPECT_COM_ERROR(largest.Round(0), err::kOverflow);
}

// FromDouble goes through the shortest decimal text of the double. So 1.005 gives 10050 rather
// than the binary value just below it, and 0.1 + 0.2, whose text is 0.30000000000000004, rounds to
// 3000. The fifth decimal then rounds half to even: 2.5e-4 is 0.00025, raw 2, and 1.5e-4 also
// gives 2. NaN and infinities raise kOverflow, like a finite value out of range.
TEST(CurrencyTest, FromDoubleReadsTheShortestDecimalText) {
  EXPECT_EQ(Currency::FromDouble(1.005).raw(), 10050);  // not 1.00499999...
  EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).raw(), 3000);
  EXPECT_EQ(Currency::FromDouble(2.00005).raw(), 20000);  // half to even
  EXPECT_EQ(Currency::FromDouble(2.00015).raw(), 20002);
  EXPECT_EQ(Currency::FromDouble(-123456.78).raw(), -1234567800);
  EXPECT_EQ(Currency::FromDouble(1e14).raw(), 1000000000000000000);
  EXPECT_EQ(Currency::FromDouble(5e-5).raw(), 0);  // half of the last place: to even
  EXPECT_EQ(Currency::FromDouble(1.5e-4).raw(), 2);
  EXPECT_EQ(Currency::FromDouble(2.5e-4).raw(), 2);
  EXPECT_EQ(Currency::FromDouble(-2.5e-4).raw(), -2);
  EXPECT_COM_ERROR(Currency::FromDouble(1e300), err::kOverflow);
  EXPECT_COM_ERROR(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), err::kOverflow);
  EXPECT_COM_ERROR(Currency::FromDouble(-std::numeric_limits<double>::infinity()), err::kOverflow);
}

// Each FromDouble(0.01) is exactly raw 100, so a thousand of them add to raw 100000, equal to
// FromInt(10), with no drift. Ten parsed tenths likewise sum to exactly one.
TEST(CurrencyTest, SumsOfCentsAreExact) {
  Currency total;
  for (int i = 0; i < 1000; ++i) total += Currency::FromDouble(0.01);
  EXPECT_EQ(total, Currency::FromInt(10));
  Currency tenths;
  for (int i = 0; i < 10; ++i) tenths += Currency::Parse("0.1");
  EXPECT_EQ(tenths - Currency::FromInt(1), Currency());
}

// A product keeps four decimals and rounds the rest half to even. For example, 0.0001 × 0.5 is
// 0.00005 and goes to 0, and 0.0003 × 0.5 is 0.00015 and goes to 0.0002, raw 2. Negative products
// round symmetrically, and -2.25 × 3 is exactly -6.75.
TEST(CurrencyTest, ProductRoundsHalfToEvenAtTheFourthDecimal) {
  EXPECT_EQ((Currency::Parse("1.5") * Currency::Parse("1.5")).raw(), 22500);
  EXPECT_EQ((Currency::Parse("0.0001") * Currency::Parse("0.5")).raw(), 0);
  EXPECT_EQ((Currency::Parse("0.0003") * Currency::Parse("0.5")).raw(), 2);
  EXPECT_EQ((Currency::Parse("-0.0003") * Currency::Parse("0.5")).raw(), -2);
  EXPECT_EQ((Currency::Parse("-2.25") * int64_t{3}).raw(), -67500);
}

// One Round case: value is rounded to decimals places and compared with expected, both parsed as
// Currency.
struct RoundCase {
  const char* name;
  friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }
  const char* value;
  int decimals;
  const char* expected;
};

class CurrencyRoundTest : public ::testing::TestWithParam<RoundCase> {};

// Round, unlike Parse and multiplication, takes halves away from zero: 2.345 to two places is
// 2.35, and -2.345 is -2.35. In the Carry case, 9.9999 to three places rises through every digit
// to 10.
TEST_P(CurrencyRoundTest, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(Currency::Parse(GetParam().value).Round(GetParam().decimals),
            Currency::Parse(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Values, CurrencyRoundTest,
                         ::testing::Values(RoundCase{"HalfUp", "2.345", 2, "2.35"},
                                           RoundCase{"NegativeHalfDown", "-2.345", 2, "-2.35"},
                                           RoundCase{"BelowHalf", "2.3449", 2, "2.34"},
                                           RoundCase{"ToUnits", "2.5", 0, "3"},
                                           RoundCase{"NegativeToUnits", "-0.5", 0, "-1"},
                                           RoundCase{"FourDecimalsUnchanged", "1.2345", 4,
                                                     "1.2345"},
                                           RoundCase{"Carry", "9.9999", 3, "10"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Round accepts only 0 to 4 places, the range of decimals a Currency holds; 5 or -1 raises
// kInvalidCall.
TEST(CurrencyTest, RoundOutsideZeroToFourPlacesIsAnInvalidCall) {
  EXPECT_COM_ERROR(Currency::FromInt(1).Round(5), err::kInvalidCall);
  EXPECT_COM_ERROR(Currency::FromInt(1).Round(-1), err::kInvalidCall);
}

// ToString drops trailing zeros, and drops the point when nothing follows it. So "-1.2030" prints
// as -1.203, and "1000" keeps its integer zeros. The smallest raw value prints in full, although
// its negation is out of range.
TEST(CurrencyTest, ToStringIsTheShortestText) {
  EXPECT_EQ(Currency().ToString(), "0");
  EXPECT_EQ(Currency::Parse("12.5").ToString(), "12.5");
  EXPECT_EQ(Currency::Parse("-0.0001").ToString(), "-0.0001");
  EXPECT_EQ(Currency::Parse("1000").ToString(), "1000");
  EXPECT_EQ(Currency::Parse("-1.2030").ToString(), "-1.203");
  EXPECT_EQ(Currency::FromRaw(std::numeric_limits<int64_t>::min()).ToString(),
            "-922337203685477.5808");
  EXPECT_DOUBLE_EQ(Currency::Parse("-12.25").ToDouble(), -12.25);
}

}  // namespace
}  // namespace pelmora::platform
