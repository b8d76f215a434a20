// The host-style conversions of text a user typed or a record held: Val, the strict number
// reading and every Variant conversion of a String answer a value or raise ComError.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "platform/conversions.h"
#include "platform/variant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmora;
  fuzz::FuzzInput in(data, size);
  const std::string text = in.Rest();
  const platform::Variant value(text);
  fuzz::Refusable([&] { platform::Val(text); });
  const std::optional<double> number = platform::ParseNumber(text);
  // IsNumeric and the conversion to a number agree.
  if (value.IsNumeric() != number.has_value()) fuzz::Broken();
  if (number && platform::NormalizeNumberText(text) == std::nullopt) fuzz::Broken();
  fuzz::Refusable([&] { value.ToDouble(); });
  fuzz::Refusable([&] { value.ToInt32(); });
  fuzz::Refusable([&] { value.ToInt16(); });
  fuzz::Refusable([&] { value.ToBool(); });
  fuzz::Refusable([&] { value.ToCurrency(); });
  fuzz::Refusable([&] { value.ToDate(); });
  fuzz::Refusable([&] { platform::DoubleToText(platform::Val(text)); });
  return 0;
}
