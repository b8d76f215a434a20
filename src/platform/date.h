// Date: a calendar day, kept as its day number counted from 1899-12-30 (day 0), the host
// framework's serial date; 1900-01-01 is 2 and 9999-01-01 is 2958101. Valid days run from
// 0100-01-01 to 9999-12-31. There is no time of day: bills and plans are dated by the day.
//
// Text forms: "yyyy-mm-dd" (records, services) and "MMDDYYYY" (the grid's date cells).
// Malformed text or a day outside the range raises ComError 13.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::platform {

class Date {
 public:
  static constexpr int32_t kMinSerial = -657434;  // 0100-01-01
  static constexpr int32_t kMaxSerial = 2958465;  // 9999-12-31

  constexpr Date() = default;  // day 0, 1899-12-30
  static Date FromSerial(int32_t serial);
  static Date FromYmd(int year, int month, int day);
  static bool IsValidYmd(int year, int month, int day);
  // "yyyy-mm-dd"; also accepts "yyyy/mm/dd" and single-digit month or day ("2024-3-5").
  static Date ParseIso(std::string_view text);
  static std::optional<Date> TryParseIso(std::string_view text);
  // "MMDDYYYY", exactly eight digits.
  static Date ParseMMDDYYYY(std::string_view text);

  constexpr int32_t serial() const { return serial_; }
  int year() const;
  int month() const;
  int day() const;
  // 1 = Sunday ... 7 = Saturday, as the host framework counts.
  int Weekday() const;

  std::string ToIso() const;
  std::string ToMMDDYYYY() const;

  Date AddDays(int32_t days) const;
  // Same day of month in the month `months` later, clamped to the month's last day.
  Date AddMonths(int months) const;

  friend constexpr auto operator<=>(Date, Date) = default;
  friend constexpr bool operator==(Date, Date) = default;

 private:
  constexpr explicit Date(int32_t serial) : serial_(serial) {}
  int32_t serial_ = 0;
};

}  // namespace pelmora::platform
