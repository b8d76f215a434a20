// Currency from any text and any double, and its arithmetic: a value or a ComError. A value
// parsed from text reads back from its own text unchanged, and the conversion a window uses
// on a typed amount (CCur of the text) agrees with Currency::Parse.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "platform/conversions.h"
#include "platform/currency.h"
#include "platform/variant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmora;
  using platform::Currency;
  fuzz::FuzzInput in(data, size);
  const int64_t raw = in.Number<int64_t>();
  const double number = in.Number<double>();
  const int decimals = in.Byte() % 6;
  const std::string text = in.Rest();

  std::optional<Currency> parsed;
  fuzz::Refusable([&] { parsed = Currency::Parse(text); });
  if (parsed) {
    if (Currency::Parse(parsed->ToString()) != *parsed) fuzz::Broken();
    if (platform::CCur(platform::Variant(text)) != *parsed) fuzz::Broken();
  }
  fuzz::Refusable([&] { platform::CCur(platform::Variant(text)); });

  const Currency a = Currency::FromRaw(raw);
  const Currency b = parsed.value_or(Currency::FromRaw(raw / 7));
  fuzz::Refusable([&] {
    const Currency c = Currency::FromDouble(number);
    if (Currency::Parse(c.ToString()) != c) fuzz::Broken();
  });
  fuzz::Refusable([&] { a + b; });
  fuzz::Refusable([&] { a - b; });
  fuzz::Refusable([&] { a* b; });
  fuzz::Refusable([&] { -a; });
  fuzz::Refusable([&] { a.Round(decimals); });
  return 0;
}
