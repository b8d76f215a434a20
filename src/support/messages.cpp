/*
 * Shows the product's own boxes through the UI host, both titled kProductTitle; AskYesNo answers
 * true only when the user picks Yes.
 */
#include "support/messages.h"

namespace pelmora::support {

void ShowInfo(platform::UiHost& ui, std::string_view text) {
  ui.MessageBox(text, kProductTitle, platform::MsgIcon::kInformation, platform::MsgButtons::kOk);
}

bool AskYesNo(platform::UiHost& ui, std::string_view text) {
  return ui.MessageBox(text, kProductTitle, platform::MsgIcon::kQuestion,
                       platform::MsgButtons::kYesNo) == platform::MsgAnswer::kYes;
}

}  // namespace pelmora::support
