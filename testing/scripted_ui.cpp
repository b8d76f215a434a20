/*
 * Serves the three kinds of prompt from queues that the test fills beforehand: message boxes from
 * Answer, modal windows from OnWindow, and file dialogs from PickFile. Each prompt takes the front
 * of its own queue, so the test must queue entries in the order the code under test will ask for
 * them. An empty queue fails the running test through ADD_FAILURE but still returns, so the code
 * under test keeps running after the failure.
 */
#include "testing/scripted_ui.h"

#include <gtest/gtest.h>

#include "controls/form.h"

namespace pelmora::testing {

platform::MsgAnswer ScriptedUi::MessageBox(std::string_view text, std::string_view title,
                                           platform::MsgIcon icon, platform::MsgButtons buttons) {
  platform::MsgAnswer answer;
  if (answers_.empty()) {
    ADD_FAILURE() << "A message box came up that the test did not expect: \"" << text
                  << "\" titled \"" << title << "\"";
    // With nothing queued, an OK-only box answers OK and any other set of buttons answers Cancel.
    answer = buttons == platform::MsgButtons::kOk ? platform::MsgAnswer::kOk
                                                  : platform::MsgAnswer::kCancel;
  } else {
    answer = answers_.front();
    answers_.pop_front();
  }
  // The box is recorded even when it was unexpected, so boxes() lists it beside the failure.
  boxes_.push_back({std::string(text), std::string(title), icon, buttons, answer});
  return answer;
}

void ScriptedUi::RunModal(controls::Form& form) {
  windows_shown_.push_back(form.name());
  if (scripts_.empty()) {
    ADD_FAILURE() << "Window " << form.name() << " was shown but the test has no script for it";
  } else {
    WindowScript script = std::move(scripts_.front());
    scripts_.pop_front();
    // The script runs while the window is open, so it can still read the window and press its
    // tools.
    script(form);
  }
  // A modal window ends when it closes; one the script left open is closed as by the user.
  if (form.IsOpen() && !form.Close(controls::UnloadMode::kControlMenu)) {
    ADD_FAILURE() << "Window " << form.name() << " refused to close after its script";
  }
}

std::optional<std::string> ScriptedUi::NextFile(std::string_view title) {
  if (files_.empty()) {
    ADD_FAILURE() << "A file dialog \"" << title << "\" came up that the test did not expect";
    return std::nullopt;
  }
  auto path = std::move(files_.front());
  files_.pop_front();
  return path;
}

std::optional<std::string> ScriptedUi::PickOpenFile(std::string_view title,
                                                    std::string_view /*filter*/) {
  return NextFile(title);
}

std::optional<std::string> ScriptedUi::PickSaveFile(std::string_view title,
                                                    std::string_view /*suggested_name*/) {
  return NextFile(title);
}

}  // namespace pelmora::testing
