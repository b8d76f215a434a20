// Numbers as a number cell shows them: fixed places, halves away from zero, no negative zero,
// the same digits whether the number is a whole count of ten-thousandths (most amounts,
// prices and rates) or any other double.
#include <gtest/gtest.h>

#include <string>

#include "controls/text_util.h"
#include "platform/currency.h"

namespace pelmora::controls {
namespace {

struct FixedCase {
  const char* name;
  double value;
  int32_t decimals;
  bool thousands;
  const char* text;
};

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, ShowsTheNumberAtItsPlaces) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(text::FormatFixed(c.value, c.decimals, c.thousands), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    ::testing::Values(FixedCase{"PadsPlaces", 12.5, 2, false, "12.50"},
                      FixedCase{"HalfAwayFromZero", 0.125, 2, false, "0.13"},
                      FixedCase{"NegativeHalfAwayFromZero", -0.125, 2, false, "-0.13"},
                      // 1.005 and 99.995 are stored a hair below the half.
                      FixedCase{"DecimalHalfNotTheDoublesDigits", 1.005, 2, false, "1.01"},
                      FixedCase{"CarryIntoTheWholeNumber", 99.995, 2, false, "100.00"},
                      FixedCase{"WholeNumberHalf", -2.5, 0, false, "-3"},
                      FixedCase{"TinyNegativeShowsNoSign", -0.00001, 2, false, "0.00"},
                      FixedCase{"NotAWholeTenThousandth", 0.1 + 0.2, 2, false, "0.30"},
                      FixedCase{"FiveDecimalsRounded", 1.23455, 4, false, "1.2346"},
                      FixedCase{"AboveTenToTheEleven", 123456789012.5, 1, false, "123456789012.5"},
                      FixedCase{"ThousandsSeparators", 1234567.891, 2, true, "1,234,567.89"},
                      FixedCase{"PriceOfFourPlaces", 24.99, 4, false, "24.9900"}),
    [](const ::testing::TestParamInfo<FixedCase>& info) { return info.param.name; });

struct AmountCase {
  const char* name;
  const char* amount;
  int32_t decimals;
  const char* text;
};

class CurrencyCellTextTest : public ::testing::TestWithParam<AmountCase> {};

// An amount goes into a number cell in the cell's own form: what the cell would make of the
// amount's text, so the two ways of writing it agree.
TEST_P(CurrencyCellTextTest, IsTheCellsOwnFormOfTheAmount) {
  const AmountCase& c = GetParam();
  const platform::Currency amount = platform::Currency::Parse(c.amount);
  EXPECT_EQ(text::CurrencyCellText(amount, c.decimals), c.text);
  if (c.decimals <= 4) {
    EXPECT_EQ(text::CurrencyCellText(amount, c.decimals),
              text::FormatFixed(amount.ToDouble(), c.decimals));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyCellTextTest,
    ::testing::Values(AmountCase{"PadsPlaces", "12.5", 2, "12.50"},
                      AmountCase{"HalfAwayFromZero", "0.125", 2, "0.13"},
                      AmountCase{"NegativeHalfAwayFromZero", "-0.125", 2, "-0.13"},
                      AmountCase{"RoundsToZeroWithoutSign", "-0.004", 2, "0.00"},
                      AmountCase{"FourPlaces", "1234567.8912", 4, "1234567.8912"},
                      AmountCase{"NoPlaces", "-2.5", 0, "-3"},
                      AmountCase{"CarryIntoTheWholeNumber", "99.995", 2, "100.00"},
                      AmountCase{"BigAmount", "-98765432109.87", 2, "-98765432109.87"},
                      AmountCase{"MorePlacesThanAnAmountHasKeepsItsText", "1.5", 6, "1.5"}),
    [](const ::testing::TestParamInfo<AmountCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora::controls
