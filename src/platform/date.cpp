// Calendar days as serial numbers from 1899-12-30 in the proleptic Gregorian calendar, and
// their "yyyy-mm-dd" and "MMDDYYYY" text forms.
#include "platform/date.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/com_error.h"

namespace pelmora::platform {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian, any year).
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the last months of the previous year, so a leap day falls at the
  // end of the counted year.
  y -= m <= 2 ? 1 : 0;
  // Floor division, so negative years land in the right 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: March has month index 0, so March 1 is day 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The final shift makes 1970-01-01 day 0, as the comment above states.
  return era * 146097 + doe - 719468;
}

struct Ymd {
  int year;
  int month;
  int day;
};

Ymd CivilFromDays(int64_t z) {
  z += 719468;
  // Inverse of DaysFromCivil, with the same floor division for days before the era start.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 belong to the following civil year in the March-based count.
  return {static_cast<int>(y + (m <= 2 ? 1 : 0)), m, d};
}

// Subtracting this offset makes 1899-12-30 serial 0, so 1900-01-01 is serial 2.
constexpr int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

[[noreturn]] void RaiseBadText(std::string_view text, std::string_view form) {
  Raise(err::kTypeMismatch, "Type mismatch: \"" + std::string(text) +
                                "\" is not a date of the form " + std::string(form));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..max_digits digits at text[*pos].
bool ReadNumber(std::string_view text, size_t* pos, size_t min_digits, size_t max_digits,
                int* out) {
  size_t start = *pos;
  int value = 0;
  // At most max_digits are read, so in "20245-01-01" reading stops after four digits and the
  // separator check then fails.
  while (*pos < text.size() && IsDigit(text[*pos]) && *pos - start < max_digits) {
    value = value * 10 + (text[*pos] - '0');
    ++*pos;
  }
  if (*pos - start < min_digits) return false;
  *out = value;
  return true;
}

std::string Pad(int value, int width) {
  std::string text = std::to_string(value);
  // Only pads and never truncates; years 100..9999 become "0100" .. "9999".
  return std::string(text.size() < static_cast<size_t>(width) ? width - text.size() : 0, '0') +
         text;
}

}  // namespace

Date Date::FromSerial(int32_t serial) {
  if (serial < kMinSerial || serial > kMaxSerial) {
    Raise(err::kTypeMismatch, "Type mismatch: day number " + std::to_string(serial) +
                                  " is outside 0100-01-01 .. 9999-12-31");
  }
  return Date(serial);
}

bool Date::IsValidYmd(int year, int month, int day) {
  // The month is checked before DaysInMonth runs, which keeps its table index in range.
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

Date Date::FromYmd(int year, int month, int day) {
  if (!IsValidYmd(year, month, day)) {
    Raise(err::kTypeMismatch, "Type mismatch: " + std::to_string(year) + "-" +
                                  std::to_string(month) + "-" + std::to_string(day) +
                                  " is not a calendar day between 0100-01-01 and 9999-12-31");
  }
  return Date(static_cast<int32_t>(DaysFromCivil(year, month, day) - kEpochOffset));
}

std::optional<Date> Date::TryParseIso(std::string_view text) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0;
  if (!ReadNumber(text, &pos, 4, 4, &year)) return std::nullopt;
  // Either '-' or '/' may separate, but the second separator must match the first: "2024-01/05" is
  // rejected.
  if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return std::nullopt;
  char separator = text[pos++];
  // One or two digits for month and day, so "2024-1-5" is accepted.
  if (!ReadNumber(text, &pos, 1, 2, &month)) return std::nullopt;
  if (pos >= text.size() || text[pos] != separator) return std::nullopt;
  ++pos;
  if (!ReadNumber(text, &pos, 1, 2, &day)) return std::nullopt;
  // An impossible day such as "2023-02-29" gives nullopt here instead of raising in FromYmd.
  if (pos != text.size() || !IsValidYmd(year, month, day)) return std::nullopt;
  return FromYmd(year, month, day);
}

Date Date::ParseIso(std::string_view text) {
  std::optional<Date> date = TryParseIso(text);
  if (!date) RaiseBadText(text, "yyyy-mm-dd");
  return *date;
}

Date Date::ParseMMDDYYYY(std::string_view text) {
  if (text.size() != 8) RaiseBadText(text, "MMDDYYYY");
  for (char c : text) {
    if (!IsDigit(c)) RaiseBadText(text, "MMDDYYYY");
  }
  int month = (text[0] - '0') * 10 + (text[1] - '0');
  int day = (text[2] - '0') * 10 + (text[3] - '0');
  // All eight characters are digits by now, so stoi cannot fail; for "02292024" the month is 2,
  // the day 29 and the year 2024, while a year below 100 such as "01010099" fails the check below.
  int year = std::stoi(std::string(text.substr(4)));
  if (!IsValidYmd(year, month, day)) RaiseBadText(text, "MMDDYYYY");
  return FromYmd(year, month, day);
}

// Each accessor recomputes the whole civil date from the serial.
int Date::year() const { return CivilFromDays(serial_ + kEpochOffset).year; }
int Date::month() const { return CivilFromDays(serial_ + kEpochOffset).month; }
int Date::day() const { return CivilFromDays(serial_ + kEpochOffset).day; }

int Date::Weekday() const {
  // Day 0 (1899-12-30) was a Saturday, weekday 7.
  int shifted = (serial_ + 6) % 7;
  // C++ % keeps the sign of negative serials before 1899-12-30; serial -1 gives 5 here, so weekday
  // 6, a Friday, while serial 1 gives weekday 1, a Sunday.
  if (shifted < 0) shifted += 7;
  return shifted + 1;
}

std::string Date::ToIso() const {
  Ymd ymd = CivilFromDays(serial_ + kEpochOffset);
  return Pad(ymd.year, 4) + "-" + Pad(ymd.month, 2) + "-" + Pad(ymd.day, 2);
}

std::string Date::ToMMDDYYYY() const {
  Ymd ymd = CivilFromDays(serial_ + kEpochOffset);
  return Pad(ymd.month, 2) + Pad(ymd.day, 2) + Pad(ymd.year, 4);
}

Date Date::AddDays(int32_t days) const {
  // Added in 64 bits, so a large day count cannot wrap before the range check.
  int64_t serial = static_cast<int64_t>(serial_) + days;
  if (serial < kMinSerial || serial > kMaxSerial) {
    Raise(err::kTypeMismatch, "Type mismatch: " + ToIso() + " plus " + std::to_string(days) +
                                  " days is outside 0100-01-01 .. 9999-12-31");
  }
  return Date(static_cast<int32_t>(serial));
}

Date Date::AddMonths(int months) const {
  Ymd ymd = CivilFromDays(serial_ + kEpochOffset);
  int64_t index = static_cast<int64_t>(ymd.year) * 12 + (ymd.month - 1) + months;
  // Floor division of the month index, so negative indexes give the year below.
  int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
  int month = static_cast<int>(index - year * 12) + 1;
  // Checked here so the message names the starting date rather than an out-of-range year.
  if (year < 100 || year > 9999) {
    Raise(err::kTypeMismatch, "Type mismatch: " + ToIso() + " plus " + std::to_string(months) +
                                  " months is outside 0100-01-01 .. 9999-12-31");
  }
  int y = static_cast<int>(year);
  // The day is clamped to the target month: 2024-01-31 plus one month is 2024-02-29.
  return FromYmd(y, month, std::min(ymd.day, DaysInMonth(y, month)));
}

}  // namespace pelmora::platform
