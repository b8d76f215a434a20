// Format of any value with any pattern: a ComError or a text whose length follows from the
// pattern and the value, never a crash or a text sized by a number inside the value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/format.h"
#include "platform/variant.h"

namespace pelmora::fuzz {
namespace {

using platform::Variant;

Variant ValueOf(FuzzInput& in) {
  switch (in.Byte() % 8) {
    case 0:
      return Variant(in.Line());
    case 1:
      return Variant(in.Number<double>());
    case 2:
      return Variant(in.Number<int32_t>());
    case 3:
      return Variant(platform::Currency::FromRaw(in.Number<int64_t>()));
    case 4: {
      const int32_t span = platform::Date::kMaxSerial - platform::Date::kMinSerial + 1;
      const uint32_t pick = in.Number<uint32_t>() % static_cast<uint32_t>(span);
      return Variant(
          platform::Date::FromSerial(platform::Date::kMinSerial + static_cast<int32_t>(pick)));
    }
    case 5:
      return Variant(in.Byte() % 2 == 0);
    case 6:
      return platform::kNull;
    default:
      return Variant();
  }
}

}  // namespace
}  // namespace pelmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmora;
  fuzz::FuzzInput in(data, size);
  const platform::Variant value = fuzz::ValueOf(in);
  const std::string pattern = in.Rest();
  fuzz::Refusable([&] {
    const std::string text = platform::Format(value, pattern);
    // Every pattern character gives at most a month or day name; a number at most a double's
    // 309 integer digits, their separators and the pattern's decimals.
    const size_t shown = value.IsString() ? value.StringIf()->size() : 32;
    if (text.size() > 10 * pattern.size() + shown + 1024) fuzz::Broken();
  });
  return 0;
}
