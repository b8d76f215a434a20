// Numbers as a number cell shows them: fixed places, halves away from zero, no negative zero,
// the same digits whether the number is a whole count of ten-thousandths (most amounts,
// prices and rates) or any other double.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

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
                      FixedCase{"PriceOfFourPlaces", 24.99, 4, false, "24.9900"},
                      FixedCase{"NegativeZero", -0.0, 2, false, "0.00"},
                      FixedCase{"NegativeRoundingToZero", -0.004, 2, false, "0.00"},
                      FixedCase{"MorePlacesThanTenThousandths", -12.5, 6, false, "-12.500000"},
                      FixedCase{"TaxRateAsPercent", 0.13 * 100, 2, false, "13.00"}),
    [](const ::testing::TestParamInfo<FixedCase>& info) { return info.param.name; });

// A double's decimal text as a person rounds it: its shortest digits, halves away from zero
// at the places, no negative zero. Plain and slow, to hold FormatFixed's quick routes to.
std::string ReferenceFixed(double value, int32_t decimals) {
  std::array<char, 400> buf;
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                 std::chars_format::fixed);
  const std::string digits(buf.data(), end);
  const size_t dot = digits.find('.');
  const std::string whole = digits.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : digits.substr(dot + 1);
  const auto places = static_cast<size_t>(decimals);
  const bool up = fraction.size() > places && fraction[places] >= '5';
  fraction.resize(places, '0');
  std::string all = "0" + whole + fraction;  // a leading place for the carry
  for (size_t i = all.size(); up && i-- > 0;) {
    if (all[i] != '9') {
      ++all[i];
      break;
    }
    all[i] = '0';
  }
  std::string w = all.substr(0, all.size() - places);
  if (w.size() > 1 && w[0] == '0') w.erase(0, 1);
  const std::string f = all.substr(all.size() - places);
  const bool zero = w.find_first_not_of('0') == std::string::npos &&
                    f.find_first_not_of('0') == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + w + (places > 0 ? "." + f : "");
}

// Amounts, prices, rates and what a line's arithmetic makes of them, at every cell's places.
TEST(FormatFixedTest, QuickRoutesGiveTheDecimalTextsDigits) {
  std::mt19937_64 random(20261213);
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                0.125,
                                2.675,
                                1.005,
                                99.995,
                                0.13 * 100,
                                25.5 * 1.13,
                                25.5 / 1.13,
                                1e11,
                                99999999999.9999,
                                1e-7};
  std::uniform_int_distribution<int64_t> units(-99999999999999, 99999999999999);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 3000; ++i) {
    const double cents = static_cast<double>(units(random) / 100) / 100.0;
    values.push_back(cents);
    values.push_back(static_cast<double>(units(random)) / 10000.0);
    values.push_back(cents * 1.13);
    values.push_back(any(random));
  }
  for (double v : values) {
    for (int32_t decimals = 0; decimals <= 6; ++decimals) {
      const std::string expected = ReferenceFixed(v, decimals);
      ASSERT_EQ(text::FormatFixed(v, decimals), expected) << v << " at " << decimals;
      std::string grouped = text::FormatFixed(v, decimals, true);
      std::erase(grouped, ',');
      ASSERT_EQ(grouped, expected) << v << " at " << decimals << " with separators";
    }
  }
}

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

// What a number cell reads back: its own texts and what people and code write into it.
TEST(ParseNumberTest, ReadsCellTextsAndTypedNumbers) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  const std::string too_long(400, '9');
  const Case cases[] = {
      {"1234.50", 1234.5},   {"-0.00", 0.0},        {".5", 0.5},
      {"5.", 5.0},           {" 12 ", 12.0},        {"1,234.5", 1234.5},
      {"+3", 3.0},           {"1e3", 1000.0},       {"", std::nullopt},
      {"-", std::nullopt},   {".", std::nullopt},   {"1.2.3", std::nullopt},
      {"--1", std::nullopt}, {"12a", std::nullopt}, {too_long.c_str(), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> number = text::ParseNumber(c.text);
    EXPECT_EQ(number, c.number) << c.text;
    if (number && *number == 0) {
      EXPECT_FALSE(std::signbit(*number)) << c.text;
    }
  }
}

}  // namespace
}  // namespace pelmora::controls
