// The session string the host's login writes: any text takes apart into trimmed, non-empty,
// distinct keys, or raises ComError for a key given twice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/dictionary.h"
#include "platform/text.h"
#include "session/props_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmora;
  fuzz::FuzzInput in(data, size);
  const std::string text = in.Rest();
  platform::Dictionary entries;
  fuzz::Refusable([&] { session::ParsePropsEntries(text, entries); });
  if (entries.Count() > text.size()) fuzz::Broken();
  for (const auto& [key, value] : entries.Entries()) {
    if (key.empty() || platform::Trim(key) != key) fuzz::Broken();
    if (!value.IsString()) fuzz::Broken();
  }
  return 0;
}
