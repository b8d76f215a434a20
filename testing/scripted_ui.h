// ScriptedUi: the UiHost of headless tests. It records every message box (text, title, icon,
// buttons) and answers it from a queue; a box with no queued answer fails the running test.
// RunModal runs the next queued window script (focus, type, press keys, click tools, close);
// a window shown with no script queued fails the test and is closed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_host.h"

namespace pelmora::testing {

struct RecordedBox {
  std::string text;
  std::string title;
  platform::MsgIcon icon;
  platform::MsgButtons buttons;
  platform::MsgAnswer answer;
};

class ScriptedUi : public platform::UiHost {
 public:
  using WindowScript = std::function<void(controls::Form&)>;

  // Answers for the coming message boxes, in order.
  void Answer(platform::MsgAnswer answer) { answers_.push_back(answer); }
  // Scripts for the coming modal windows, in order.
  void OnWindow(WindowScript script) { scripts_.push_back(std::move(script)); }
  // Answers for the coming file dialogs (nullopt = cancelled).
  void PickFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }

  const std::vector<RecordedBox>& boxes() const { return boxes_; }
  // Names of the windows shown, in order.
  const std::vector<std::string>& windows_shown() const { return windows_shown_; }
  int beeps() const { return beeps_; }
  int busy_depth() const { return busy_depth_; }
  bool answers_left() const { return !answers_.empty(); }

  void set_shift_down(bool down) { shift_down_ = down; }
  void set_computer_name(std::optional<std::string> name) { computer_name_ = std::move(name); }
  void set_process_id(uint32_t pid) { process_id_ = pid; }

  platform::MsgAnswer MessageBox(std::string_view text, std::string_view title,
                                 platform::MsgIcon icon, platform::MsgButtons buttons) override;
  void RunModal(controls::Form& form) override;
  void Beep() override { ++beeps_; }
  void SetBusyCursor(bool busy) override { busy_depth_ += busy ? 1 : -1; }
  bool IsShiftDown() override { return shift_down_; }
  void DoEvents() override {}
  std::optional<std::string> ComputerName() override { return computer_name_; }
  uint32_t ProcessId() override { return process_id_; }
  std::optional<std::string> PickOpenFile(std::string_view title, std::string_view filter) override;
  std::optional<std::string> PickSaveFile(std::string_view title,
                                          std::string_view suggested_name) override;

 private:
  std::optional<std::string> NextFile(std::string_view title);

  std::deque<platform::MsgAnswer> answers_;
  std::deque<WindowScript> scripts_;
  std::deque<std::optional<std::string>> files_;
  std::vector<RecordedBox> boxes_;
  std::vector<std::string> windows_shown_;
  int beeps_ = 0;
  int busy_depth_ = 0;
  bool shift_down_ = false;
  std::optional<std::string> computer_name_ = "WS-TEST";
  uint32_t process_id_ = 4242;
};

}  // namespace pelmora::testing
