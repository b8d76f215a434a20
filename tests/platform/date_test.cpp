// Date: serial day numbers, calendar fields, text forms and month arithmetic.
#include "platform/date.h"

#include <gtest/gtest.h>

#include <ostream>

#include "error_matchers.h"

namespace pelmora::platform {
namespace {

// One serial case: a day number and the ISO text it must both produce and parse back from.
struct SerialCase {
  const char* name;
  friend void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.name; }
  int32_t serial;
  const char* iso;
};

class DateSerialTest : public ::testing::TestWithParam<SerialCase> {};

TEST_P(DateSerialTest, SerialAndCalendarDayAgree) {
  Date date = Date::FromSerial(GetParam().serial);
  EXPECT_EQ(date.ToIso(), GetParam().iso);
  EXPECT_EQ(Date::ParseIso(GetParam().iso).serial(), GetParam().serial);
}

// Day 0 is 1899-12-30, and day 2 is 1900-01-01. Day 60 is 1900-02-28 and day 61 is 1900-03-01, so
// 1900 has no leap day. Negative serials run back before day zero, down to kMinSerial, which is
// 0100-01-01.
INSTANTIATE_TEST_SUITE_P(Days, DateSerialTest,
                         ::testing::Values(SerialCase{"DayZero", 0, "1899-12-30"},
                                           SerialCase{"DayOne", 1, "1899-12-31"},
                                           SerialCase{"NewYear1900", 2, "1900-01-01"},
                                           SerialCase{"EndOfFebruary1900", 60, "1900-02-28"},
                                           SerialCase{"March1900NoLeapDay", 61, "1900-03-01"},
                                           SerialCase{"Recent", 45000, "2023-03-15"},
                                           SerialCase{"LeapDay", 45351, "2024-02-29"},
                                           SerialCase{"NewYear9999", 2958101, "9999-01-01"},
                                           SerialCase{"LastDay", Date::kMaxSerial, "9999-12-31"},
                                           SerialCase{"FirstDay", Date::kMinSerial, "0100-01-01"},
                                           SerialCase{"BeforeDayZero", -1, "1899-12-29"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stepping by 997 from kMinSerial samples the whole range. Each sampled date is split into fields,
// ISO text and MMDDYYYY text, and each form must rebuild the same date.
TEST(DateTest, EveryThousandthDayRoundTripsThroughItsFields) {
  for (int32_t serial = Date::kMinSerial; serial <= Date::kMaxSerial; serial += 997) {
    Date date = Date::FromSerial(serial);
    ASSERT_EQ(Date::FromYmd(date.year(), date.month(), date.day()), date) << serial;
    ASSERT_EQ(Date::ParseIso(date.ToIso()), date) << serial;
    ASSERT_EQ(Date::ParseMMDDYYYY(date.ToMMDDYYYY()), date) << serial;
  }
}

TEST(DateTest, DefaultIsDayZero) { EXPECT_EQ(Date().ToIso(), "1899-12-30"); }

// ParseIso takes '-' or '/' between parts and one or two digits for month and day. The rejected
// texts below show that one separator must be used in both places and the year needs four digits.
TEST(DateTest, IsoTextAcceptsSlashesAndSingleDigits) {
  EXPECT_EQ(Date::ParseIso("2024-3-5"), Date::FromYmd(2024, 3, 5));
  EXPECT_EQ(Date::ParseIso("2024/03/05"), Date::FromYmd(2024, 3, 5));
  EXPECT_EQ(Date::ParseIso("2024/3/05"), Date::FromYmd(2024, 3, 5));
}

class DateBadIsoTest : public ::testing::TestWithParam<const char*> {};

// Every text in the list must fail both ways: ParseIso raises kTypeMismatch, and TryParseIso
// returns no value.
TEST_P(DateBadIsoTest, RaisesTypeMismatch) {
  EXPECT_COM_ERROR(Date::ParseIso(GetParam()), err::kTypeMismatch);
  EXPECT_FALSE(Date::TryParseIso(GetParam()).has_value());
}

// The rejected texts include days a month lacks (2024-02-30, 2023-02-29, 1900-02-29), a year
// before 0100, month 0 or 13, a three-digit month, stray characters or a blank around the date,
// and a doubled separator.
INSTANTIATE_TEST_SUITE_P(Texts, DateBadIsoTest,
                         ::testing::Values("", "2024-02-30", "2023-02-29", "1900-02-29", "24-03-05",
                                           "2024-03", "2024-03-05x", " 2024-03-05", "0099-12-31",
                                           "2024-13-01", "2024-00-10", "2024-03/05", "2024-003-05",
                                           "abcd-ef-gh", "2024--03-05"));

// ParseMMDDYYYY needs exactly eight digits: two for the month, two for the day and four for the
// year. Seven or nine characters, month 13, a letter, or February 30 raise kTypeMismatch.
TEST(DateTest, MMDDYYYYIsExactlyEightDigits) {
  EXPECT_EQ(Date::ParseMMDDYYYY("03052024"), Date::FromYmd(2024, 3, 5));
  EXPECT_EQ(Date::FromYmd(2024, 3, 5).ToMMDDYYYY(), "03052024");
  for (const char* bad : {"3052024", "030520245", "13052024", "0305202a", "02302024", ""}) {
    EXPECT_COM_ERROR(Date::ParseMMDDYYYY(bad), err::kTypeMismatch) << bad;
  }
}

// Reaching a day past either end of the range raises kTypeMismatch, whether by serial, fields,
// AddDays or AddMonths. 2100 is not a leap year, being a century not divisible by 400, while 2000
// is.
TEST(DateTest, DaysOutsideTheRangeRaiseTypeMismatch) {
  EXPECT_COM_ERROR(Date::FromSerial(Date::kMaxSerial + 1), err::kTypeMismatch);
  EXPECT_COM_ERROR(Date::FromSerial(Date::kMinSerial - 1), err::kTypeMismatch);
  EXPECT_COM_ERROR(Date::FromYmd(10000, 1, 1), err::kTypeMismatch);
  EXPECT_COM_ERROR(Date::FromYmd(2024, 4, 31), err::kTypeMismatch);
  EXPECT_COM_ERROR(Date::FromSerial(Date::kMaxSerial).AddDays(1), err::kTypeMismatch);
  EXPECT_COM_ERROR(Date::FromYmd(9999, 12, 1).AddMonths(1), err::kTypeMismatch);
  EXPECT_COM_ERROR(Date::FromYmd(100, 1, 31).AddMonths(-1), err::kTypeMismatch);
  EXPECT_FALSE(Date::IsValidYmd(2100, 2, 29));
  EXPECT_TRUE(Date::IsValidYmd(2000, 2, 29));
}

// Weekday runs from 1 for Sunday to 7 for Saturday. 1899-12-24 is six days before day zero (serial
// -6), so negative serials keep the same weekly cycle.
TEST(DateTest, WeekdayCountsFromSunday) {
  EXPECT_EQ(Date().Weekday(), 7);                       // a Saturday
  EXPECT_EQ(Date::FromYmd(2024, 3, 5).Weekday(), 3);    // a Tuesday
  EXPECT_EQ(Date::FromYmd(2024, 3, 3).Weekday(), 1);    // a Sunday
  EXPECT_EQ(Date::FromYmd(1899, 12, 24).Weekday(), 1);  // before day zero
}

// One AddMonths case: the start date, the number of months (possibly negative) and the expected
// ISO result.
struct MonthCase {
  const char* name;
  friend void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }
  const char* from;
  int months;
  const char* to;
};

class DateAddMonthsTest : public ::testing::TestWithParam<MonthCase> {};

// AddMonths keeps the day of the month when the target month has it, and otherwise uses that
// month's last day. For example, 2024-01-31 plus one month is 2024-02-29, and 2023-01-31 plus one
// is 2023-02-28. Minus 13 months from 2024-01-15 goes back a year and a month, to 2022-12-15.
TEST_P(DateAddMonthsTest, KeepsTheDayOrTheMonthsLastDay) {
  EXPECT_EQ(Date::ParseIso(GetParam().from).AddMonths(GetParam().months).ToIso(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DateAddMonthsTest,
    ::testing::Values(MonthCase{"IntoLeapFebruary", "2024-01-31", 1, "2024-02-29"},
                      MonthCase{"IntoCommonFebruary", "2023-01-31", 1, "2023-02-28"},
                      MonthCase{"BackIntoFebruary", "2024-03-31", -1, "2024-02-29"},
                      MonthCase{"AcrossTheYear", "2024-11-15", 3, "2025-02-15"},
                      MonthCase{"BackAcrossTheYear", "2024-01-15", -13, "2022-12-15"},
                      MonthCase{"Zero", "2024-05-31", 0, "2024-05-31"}),
    [](const auto& info) { return std::string(info.param.name); });

// AddDays crosses month ends, year ends and the leap day: the day before 2024-03-01 is 2024-02-29.
TEST(DateTest, AddDaysCrossesMonthsAndYears) {
  EXPECT_EQ(Date::ParseIso("2023-12-31").AddDays(1).ToIso(), "2024-01-01");
  EXPECT_EQ(Date::ParseIso("2024-03-01").AddDays(-1).ToIso(), "2024-02-29");
  EXPECT_EQ(Date::ParseIso("2024-03-01").AddDays(30).ToIso(), "2024-03-31");
}

}  // namespace
}  // namespace pelmora::platform
