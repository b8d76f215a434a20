// Date from any text, day number or calendar arithmetic: a day between 0100-01-01 and
// 9999-12-31 or a ComError. A day read from text writes back as text that reads as the same
// day, in both text forms.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "platform/date.h"
#include "platform/variant.h"

namespace {

using pelmora::platform::Date;

void CheckDay(Date day) {
  using pelmora::fuzz::Broken;
  if (day.serial() < Date::kMinSerial || day.serial() > Date::kMaxSerial) Broken();
  if (Date::ParseIso(day.ToIso()) != day) Broken();
  if (Date::ParseMMDDYYYY(day.ToMMDDYYYY()) != day) Broken();
  if (Date::FromYmd(day.year(), day.month(), day.day()) != day) Broken();
  if (day.Weekday() < 1 || day.Weekday() > 7) Broken();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmora;
  fuzz::FuzzInput in(data, size);
  const int32_t serial = in.Number<int32_t>();
  const int32_t days = in.Number<int32_t>();
  const int32_t months = in.Number<int32_t>();
  const std::string text = in.Rest();

  if (std::optional<Date> day = Date::TryParseIso(text)) CheckDay(*day);
  fuzz::Refusable([&] { CheckDay(Date::ParseIso(text)); });
  fuzz::Refusable([&] { CheckDay(Date::ParseMMDDYYYY(text)); });
  fuzz::Refusable([&] { CheckDay(platform::Variant(text).ToDate()); });
  fuzz::Refusable([&] {
    const Date day = Date::FromSerial(serial);
    CheckDay(day);
    fuzz::Refusable([&] { CheckDay(day.AddDays(days)); });
    fuzz::Refusable([&] { CheckDay(day.AddMonths(months)); });
  });
  return 0;
}
