// QtUi: the desktop the component runs on, with Qt. Message boxes with exactly the title,
// icon and buttons asked for; every window run modally as a FormView over the window shown
// before it, which has the keys again once it closes; beep; the hourglass while busy
// (nested); the Shift key as it is held right now; this workstation's name; file dialogs.
//
// Two hooks serve the host's screenshot mode and the tests, which have no person at the
// keyboard: `on_window_shown` runs once each window is on screen (inside its modal loop), and
// `answer_message`, when set, answers message boxes instead of showing them.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_host.h"

namespace pelmora::frontend {

class FormView;

struct ShownMessage {
  std::string text;
  std::string title;
  platform::MsgIcon icon;
  platform::MsgButtons buttons;
};

class QtUi : public platform::UiHost {
 public:
  // `main_window` parents the first modal window; it may be null.
  explicit QtUi(QWidget* main_window = nullptr) : main_window_(main_window) {}
  ~QtUi() override;

  platform::MsgAnswer MessageBox(std::string_view text, std::string_view title,
                                 platform::MsgIcon icon, platform::MsgButtons buttons) override;
  void RunModal(controls::Form& form) override;
  void Beep() override;
  void SetBusyCursor(bool busy) override;
  bool IsShiftDown() override;
  void DoEvents() override;
  std::optional<std::string> ComputerName() override;
  uint32_t ProcessId() override;
  std::optional<std::string> PickOpenFile(std::string_view title, std::string_view filter) override;
  std::optional<std::string> PickSaveFile(std::string_view title,
                                          std::string_view suggested_name) override;

  void set_main_window(QWidget* w) { main_window_ = w; }
  // The window on top of the modal stack; nullptr when none is open.
  FormView* TopWindow() const { return stack_.empty() ? nullptr : stack_.back(); }

  std::function<void(FormView&)> on_window_shown;
  std::function<platform::MsgAnswer(const ShownMessage&)> answer_message;
  // Every message asked for, in order (shown or answered by the hook).
  const std::vector<ShownMessage>& messages() const { return messages_; }
  int beeps() const { return beeps_; }

  // "Description|*.ext|..." as a Qt name filter "Description (*.ext);;...".
  static std::string QtNameFilter(std::string_view filter);

 private:
  // What a dialog opens over: the top modal window, else the main window (may be null).
  QWidget* DialogParent() const;

  QWidget* main_window_;
  std::vector<FormView*> stack_;
  std::vector<ShownMessage> messages_;
  int busy_depth_ = 0;
  int beeps_ = 0;
};

}  // namespace pelmora::frontend
