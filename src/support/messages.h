// The product's own information and question boxes, titled "Tessary软件".
#pragma once

#include <string_view>

#include "platform/ui_host.h"

namespace pelmora::support {

inline constexpr char kProductTitle[] = "Tessary软件";

// Information box with an OK button.
void ShowInfo(platform::UiHost& ui, std::string_view text);
// Yes/No question box; true on Yes.
bool AskYesNo(platform::UiHost& ui, std::string_view text);

}  // namespace pelmora::support
