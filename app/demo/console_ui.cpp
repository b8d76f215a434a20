/*
 * Acts as the UI host for a terminal. Message boxes and modal windows are written to the given
 * stream instead of being shown, and the computer name and process id come from POSIX calls.
 */
#include "console_ui.h"

#include <unistd.h>

#include <climits>
#include <ostream>

#include "controls/form.h"

namespace pelmora::app {

platform::MsgAnswer ConsoleUi::MessageBox(std::string_view text, std::string_view title,
                                          platform::MsgIcon, platform::MsgButtons buttons) {
  out_ << "[" << title << "] " << text << "\n";
  // No one can answer, so the affirmative button is taken: OK for kOk and kOkCancel, Yes for
  // kYesNo and kYesNoCancel.
  switch (buttons) {
    case platform::MsgButtons::kOk:
    case platform::MsgButtons::kOkCancel:
      return platform::MsgAnswer::kOk;
    case platform::MsgButtons::kYesNo:
    case platform::MsgButtons::kYesNoCancel:
      return platform::MsgAnswer::kYes;
  }
  // Reached only for a value outside the listed buttons.
  return platform::MsgAnswer::kOk;
}

void ConsoleUi::RunModal(controls::Form& form) {
  out_ << "Window " << form.name() << ": \"" << form.caption() << "\" (" << form.width() << " x "
       << form.height() << " twips)\n";
  for (const auto& control : form.Controls()) {
    out_ << "  " << controls::KindName(control->kind()) << " " << control->FullName();
    if (!control->caption().empty()) out_ << " \"" << control->caption() << "\"";
    out_ << " at " << control->left() << "," << control->top() << " size " << control->width()
         << "x" << control->height() << (control->visible() ? "" : " (hidden)") << "\n";
  }
  // The form is closed with the control-menu mode, as a user closing its window would, before
  // RunModal returns.
  form.Close(controls::UnloadMode::kControlMenu);
}

std::optional<std::string> ConsoleUi::ComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The buffer is zeroed and one byte less than its size is passed, so the name stays terminated
  // even when gethostname truncates it.
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return std::string(name);
}

uint32_t ConsoleUi::ProcessId() { return static_cast<uint32_t>(getpid()); }

}  // namespace pelmora::app
