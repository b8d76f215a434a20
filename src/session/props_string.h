// The session string PropsString taken apart: a list of key=value entries separated by ";".
// A value that begins with "{" runs up to the next "}", so it may itself hold ";" and "=";
// what follows the "}" up to the next ";" is dropped. Keys and values are trimmed of blanks.
// An empty key (a doubled ";" or nothing left) ends the list.
#pragma once

#include <string_view>

#include "platform/dictionary.h"

namespace pelmora::session {

// Clears `entries` and adds every entry of `text` in order. A key that occurs twice (in any
// letter case) raises ComError 457; the entries before it stay. Anything else is not an
// error: text without "=" is one key with an empty value.
void ParsePropsEntries(std::string_view text, platform::Dictionary& entries);

}  // namespace pelmora::session
