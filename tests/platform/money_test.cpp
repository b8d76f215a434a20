// The money rule: local amounts, rounding and the plan split, exact to the last place.
#include "platform/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::platform::money {
namespace {

// Shorthand that builds a Currency from decimal text, so every amount and every expected result in
// these cases is written exactly rather than passing through a double.
Currency C(const char* text) { return Currency::Parse(text); }

// One LocalAmount case: the amount as decimal text, the rate as a double, the operator text, the
// number of decimals to round to, and the expected result as text; name becomes the gtest case
// name.
struct LocalCase {
  std::string name;
  const char* amount_for;
  double rate;
  const char* op;
  int decimals;
  const char* expected;
};

class LocalAmountTest : public ::testing::TestWithParam<LocalCase> {};

// Compares Currency values directly, and the streamed ToString shows the digits actually produced
// when they differ; LocalAmount is simply called a second time for that message.
TEST_P(LocalAmountTest, ConvertsExactlyAndRoundsOnce) {
  const LocalCase& c = GetParam();
  EXPECT_EQ(LocalAmount(C(c.amount_for), c.rate, c.op, c.decimals), C(c.expected))
      << LocalAmount(C(c.amount_for), c.rate, c.op, c.decimals).ToString();
}

// Per these cases, "*" multiplies, while "/" and any other operator text, even an empty one,
// divide; 10 / 60 = 0.1666… gives 0.17 and 100 / 0.07 = 1428.571… gives 1428.57. With zero
// decimals 2.5 rounds away to 3. With six decimals 1.2345 × 1.00001 = 1.234512345 would be
// 1.234512, so the expected 1.2345 shows six acting as four. Results under half a unit, such as
// 1000 × 1e-9 or 2 / 1.5e20, come out as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAmountTest,
    ::testing::Values(
        // 1.01 × 2.3213 = 2.344513: below the half, whatever binary arithmetic makes of it.
        LocalCase{"ProductBelowTheHalfStaysDown", "1.01", 2.3213, "*", 2, "2.34"},
        // A four-place cut first would give 1.005 and then 1.01.
        LocalCase{"NoCutToFourPlacesBeforeRounding", "1.00", 1.00495, "*", 2, "1.00"},
        LocalCase{"LargeAmountKeepsEveryDigit", "52838.30", 202.99261, "*", 2, "10725784.42"},
        LocalCase{"ExactHalfRoundsAwayFromZero", "1.00", 1.005, "*", 2, "1.01"},
        LocalCase{"NegativeHalfRoundsAwayFromZero", "-1.00", 1.005, "*", 2, "-1.01"},
        LocalCase{"DividingOperator", "10", 60, "/", 2, "0.17"},
        LocalCase{"DividingByAFraction", "100", 0.07, "/", 2, "1428.57"},
        LocalCase{"AnyOtherOperatorDivides", "3", 4, "", 2, "0.75"},
        LocalCase{"TinyRateMultipliesToNothing", "1000", 1e-9, "*", 2, "0"},
        LocalCase{"NoDecimals", "2.5", 1, "*", 0, "3"},
        LocalCase{"FourDecimals", "1.2345", 1.00001, "*", 4, "1.2345"},
        LocalCase{"MoreThanFourDecimalsCountAsFour", "1.2345", 1.00001, "*", 6, "1.2345"},
        LocalCase{"ZeroAmount", "0", 7.25, "*", 2, "0"},
        LocalCase{"RateWithExponent", "2", 1.5e20, "/", 2, "0"}),
    [](const ::testing::TestParamInfo<LocalCase>& info) { return info.param.name; });

// A zero rate fails only when dividing; multiplying by it gives the default Currency, which is
// zero. Results beyond what a Currency holds raise kOverflow: 9e14 × 1e10 = 9e24, 1 × 1e300, 1 /
// 1e-300 = 1e300, and an infinite rate.
TEST(LocalAmount, RefusesWhatNoCurrencyCanHold) {
  EXPECT_COM_ERROR(LocalAmount(C("1"), 0, "/", 2), err::kDivisionByZero);
  EXPECT_COM_ERROR(LocalAmount(C("900000000000000"), 1e10, "*", 2), err::kOverflow);
  EXPECT_COM_ERROR(LocalAmount(C("1"), 1e300, "*", 2), err::kOverflow);
  EXPECT_COM_ERROR(LocalAmount(C("1"), 1e-300, "/", 2), err::kOverflow);
  EXPECT_COM_ERROR(LocalAmount(C("1"), std::numeric_limits<double>::infinity(), "*", 2),
                   err::kOverflow);
  EXPECT_EQ(LocalAmount(C("1"), 0, "*", 2), Currency());
}

// One RoundHalfAway case; value and expected are doubles and are compared with exact equality.
struct RoundCase {
  std::string name;
  double value;
  int decimals;
  double expected;
};

class RoundHalfAwayTest : public ::testing::TestWithParam<RoundCase> {};

// 1.005 is stored in binary a little below 1.005, yet it is expected to round to 1.01, so the
// rounding follows the number's shortest decimal text rather than its binary value. The result
// must equal exactly the double nearest the expected decimal.
TEST_P(RoundHalfAwayTest, RoundsTheShortestDecimalText) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(RoundHalfAway(c.value, c.decimals), c.expected);
}

// Traced cases: 999.995 carries into a new integer digit to give 1000; -0.125 goes away from zero
// to -0.13; in 0.0049999 only the third decimal, 4, decides, so it gives 0; 12.5 already fits in
// two places; the seventh decimal of 7.12345649 is 4, so six places give 7.123456.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundHalfAwayTest,
    ::testing::Values(RoundCase{"BelowHalf", 2.344513, 2, 2.34}, RoundCase{"Half", 2.345, 2, 2.35},
                      RoundCase{"BinaryHalfIsTheTypedHalf", 1.005, 2, 1.01},
                      RoundCase{"AboveHalf", 2.34567, 2, 2.35},
                      RoundCase{"CarryIntoANewDigit", 999.995, 2, 1000.0},
                      RoundCase{"NegativeHalf", -0.125, 2, -0.13},
                      RoundCase{"NegativeToZeroHasNoSign", -0.001, 2, 0.0},
                      RoundCase{"OnlyTheFirstDroppedDigitCounts", 0.0049999, 2, 0.0},
                      RoundCase{"SmallestHalfBecomesAUnit", 0.005, 2, 0.01},
                      RoundCase{"ShortValueUnchanged", 12.5, 2, 12.5},
                      RoundCase{"WholeNumbers", 12345678901234.0, 0, 12345678901234.0},
                      RoundCase{"RateToSixPlaces", 7.12345649, 6, 7.123456}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

// -0.0 == 0.0 holds, so the equality cases cannot see the sign; this checks the sign bit directly,
// requiring a negative value that rounds to nothing to give positive zero.
TEST(RoundHalfAway, NegativeZeroIsPlainZero) {
  EXPECT_FALSE(std::signbit(RoundHalfAway(-0.001, 2)));
}

// Ten 0.1 doubles added in binary come to slightly less than 1; the exact Currency 1 shows each
// cell is taken as its decimal text before adding. Mixed: 1.005 − 0.005 + 123456789.12 =
// 123456790.12.
TEST(Sum, AddsCellValuesAsTheirDecimalText) {
  const std::vector<double> cells(10, 0.1);
  EXPECT_EQ(Sum(cells), C("1"));
  const std::vector<double> mixed = {1.005, -0.005, 123456789.12};
  EXPECT_EQ(Sum(mixed), C("123456790.12"));
}

// One SplitLocal case: the plan rows and the bill in the source amounts, the rate and operator as
// for LocalAmount, and the expected local amount of each row.
struct SplitCase {
  std::string name;
  std::vector<const char*> rows_for;
  const char* bill_for;
  double rate;
  const char* op;
  std::vector<const char*> expected;
};

class SplitLocalTest : public ::testing::TestWithParam<SplitCase> {};

// The bill is converted once with LocalAmount at two decimals and then split; besides each row's
// value, the rows must add up exactly to that converted bill.
TEST_P(SplitLocalTest, RowsAddUpToTheBillAndStayNearTheirExactValues) {
  const SplitCase& c = GetParam();
  std::vector<Currency> rows;
  for (const char* r : c.rows_for) rows.push_back(C(r));
  const Currency bill_local = LocalAmount(C(c.bill_for), c.rate, c.op, 2);
  const std::vector<Currency> split = SplitLocal(rows, bill_local, c.rate, c.op, 2);
  ASSERT_EQ(split.size(), c.expected.size());
  // The default Currency is zero and starts the running total.
  Currency total;
  for (size_t i = 0; i < split.size(); ++i) {
    EXPECT_EQ(split[i], C(c.expected[i])) << "row " << i + 1 << ": " << split[i].ToString();
    total += split[i];
  }
  EXPECT_EQ(total, bill_local);
}

// Traced: ten rows of 1 / 60 = 0.01666… against a bill of 10 / 60 → 0.17; ten rows at 0.02 would
// give 0.20, and the expected values take the three surplus cents off the last three rows. Rows
// 0.33, 0.34, 0.33 × 1.5 are 0.495, 0.51, 0.495 against a bill of 1.50, and only the last row
// loses its half cent. In NegativeBill, −1 / 3 per row against a bill of −1.00 leaves the last row
// at −0.34. Exact rows 200 + 501 = 701 = 350.5 × 2 need nothing. When the plan sums to less than
// the bill (2 against 5), the last row takes the 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLocalTest,
    ::testing::Values(
        // 10 ÷ 60 = 0.1667 in all; each row's exact 0.01666... is 0.01 or 0.02, never -0.01.
        SplitCase{"NoRowTakesTheOppositeSign",
                  {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"},
                  "10",
                  60,
                  "/",
                  {"0.02", "0.02", "0.02", "0.02", "0.02", "0.02", "0.02", "0.01", "0.01", "0.01"}},
        SplitCase{"LargestRemainderTakesTheCent",
                  {"0.33", "0.34", "0.33"},
                  "1",
                  1.5,
                  "*",
                  {"0.50", "0.51", "0.49"}},
        SplitCase{"ExactRowsNeedNoCorrection", {"100", "250.5"}, "350.5", 2, "*", {"200", "501"}},
        SplitCase{"NegativeBill", {"-1", "-1", "-1"}, "-3", 3, "/", {"-0.33", "-0.33", "-0.34"}},
        SplitCase{"SingleRowIsTheBill", {"52838.30"}, "52838.30", 202.99261, "*", {"10725784.42"}},
        // A plan that does not add up to the bill: the last row takes the difference.
        SplitCase{"MismatchedPlanPutsTheRestOnTheLastRow", {"1", "1"}, "5", 1, "*", {"1", "4"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora::platform::money
