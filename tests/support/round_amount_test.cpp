// RoundAmount and the amount format: how amounts and rates are rounded when recomputed.
#include <gtest/gtest.h>

#include <string>

#include "platform/com_error.h"
#include "platform/variant.h"
#include "support/audit.h"

namespace pelmora::support {
namespace {

using platform::Variant;

struct RoundCase {
  std::string name;
  Variant value;
  int16_t decimals;
  double expected;
};

// Each case rounds the value once and checks the result.
class RoundAmountTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundAmountTest, RoundsAsTheLedgerDoes) {
  const RoundCase& c = GetParam();
  Variant result = RoundAmount(c.value, c.decimals);
  // The result is always a double, even for text, currency, null or empty input.
  ASSERT_EQ(result.type(), platform::VarType::kDouble);
  EXPECT_DOUBLE_EQ(result.ToDouble(), c.expected);
}

// Halves round away from zero, and 1.005 rounds to 1.01 although its binary value is just below
// the half; the value is rounded once, and ±1e15, beyond the currency range, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundAmountTest,
    ::testing::Values(
        RoundCase{"LongFractionAboveTheHalfRoundsUp", 2.34567, 2, 2.35},
        RoundCase{"HalfAtLastPlaceRoundsAwayFromZero", 2.345, 2, 2.35},
        RoundCase{"BookkeepersHalfIsNotTheBinaryValue", 1.005, 2, 1.01},
        RoundCase{"NegativeHalfRoundsAwayFromZero", -1.005, 2, -1.01},
        RoundCase{"TwoExtraDigitsGoStraightToRounding", 2.3449, 2, 2.34},
        RoundCase{"FiveDigitsBelowHalfStayDown", 2.34449, 2, 2.34},
        // Rounded once: a value below the half is never lifted above it by a first cut
        // (2.344513 is not 2.345 and then 2.35).
        RoundCase{"JustBelowTheHalfStaysDown", 2.34451, 2, 2.34},
        RoundCase{"LongFractionBelowTheHalfStaysDown", 2.344513, 2, 2.34},
        RoundCase{"CarryRunsThroughNines", 9.995, 2, 10.0}, RoundCase{"NoDecimals", 2.5, 0, 3.0},
        RoundCase{"FourDecimals", 1.23456789, 4, 1.2346},
        RoundCase{"ArithmeticNoiseDoesNotMatter", 0.1 + 0.2, 2, 0.3},
        RoundCase{"NumericTextConverts", Variant("12.345"), 2, 12.35},
        RoundCase{"CurrencyValue", Variant(platform::Currency::Parse("3.3350")), 2, 3.34},
        RoundCase{"NullIsZero", Variant(platform::kNull), 2, 0.0},
        RoundCase{"EmptyIsZero", Variant(), 2, 0.0}, RoundCase{"ZeroIsZero", 0.0, 2, 0.0},
        RoundCase{"BeyondTheCurrencyRangeIsZero", 1e15, 2, 0.0},
        RoundCase{"NegativeBeyondTheRangeIsZero", -1e15, 2, 0.0},
        RoundCase{"WholeNumberUnchanged", 1234567.0, 2, 1234567.0}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

// Text that does not parse as a number raises kTypeMismatch instead of reading as 0.
TEST(RoundAmount, TextThatIsNotANumberIsATypeMismatch) {
  try {
    RoundAmount(Variant("twelve"), 2);
    FAIL() << "expected a type mismatch";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kTypeMismatch);
  }
}

TEST(AmountFormat, TwoDecimalsThousandsMinusAndBlankZero) {
  // The sections are positive, negative with a minus sign, and a single blank for zero.
  EXPECT_EQ(AmountFormat(), "#,##0.00;-#,##0.00; ");
  // Every call returns the same object.
  EXPECT_EQ(&AmountFormat(), &AmountFormat()) << "built once and kept";
}

}  // namespace
}  // namespace pelmora::support
