#include "session/props_string.h"

#include <string>

#include "platform/text.h"

namespace pelmora::session {

void ParsePropsEntries(std::string_view text, platform::Dictionary& entries) {
  entries.Clear();
  std::string rest(text);
  for (;;) {
    // Key: up to the first "="; without one the whole remainder is the key. An entry that
    // starts with ";" (a doubled separator) has an empty key, which ends the list.
    std::string key;
    const size_t equals = rest.find('=');
    if (platform::LTrim(rest).starts_with(';')) {
      rest.clear();
    } else if (equals == std::string::npos) {
      key = platform::Trim(rest);
      rest.clear();
    } else {
      key = platform::Trim(std::string_view(rest).substr(0, equals));
      rest.erase(0, equals + 1);
    }
    // Value: a braced value runs to the "}", and what follows it up to the next ";" is dropped.
    rest = platform::Trim(rest);
    std::string value;
    if (!rest.empty() && rest.front() == '{') {
      const size_t close = rest.find('}', 1);
      if (close == std::string::npos) {
        value = rest.substr(1);
        rest.clear();
      } else {
        value = rest.substr(1, close - 1);
        const size_t semicolon = rest.find(';', close + 1);
        rest = semicolon == std::string::npos ? std::string() : rest.substr(semicolon + 1);
      }
    } else {
      const size_t semicolon = rest.find(';');
      if (semicolon == std::string::npos) {
        value = rest;
        rest.clear();
      } else {
        value = rest.substr(0, semicolon);
        rest.erase(0, semicolon + 1);
      }
    }
    if (key.empty()) return;
    entries.Add(key, platform::Trim(value));
  }
}

}  // namespace pelmora::session
