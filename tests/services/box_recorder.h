// BoxRecorder: a minimal UiHost for the services tests. It records each message box (text,
// title, icon, buttons) and answers from a queue, OK when the queue is empty; every other
// desktop request is refused, since the services under test make none.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "platform/ui_host.h"

namespace pelmora::services {

struct ShownBox {
  std::string text;
  std::string title;
  platform::MsgIcon icon;
  platform::MsgButtons buttons;
};

class BoxRecorder : public platform::UiHost {
 public:
  void Answer(platform::MsgAnswer answer) { answers_.push_back(answer); }
  const std::vector<ShownBox>& boxes() const { return boxes_; }

  platform::MsgAnswer MessageBox(std::string_view text, std::string_view title,
                                 platform::MsgIcon icon, platform::MsgButtons buttons) override {
    boxes_.push_back({std::string(text), std::string(title), icon, buttons});
    if (answers_.empty()) return platform::MsgAnswer::kOk;
    platform::MsgAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void RunModal(controls::Form&) override { Refuse("RunModal"); }
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  bool IsShiftDown() override { return false; }
  void DoEvents() override {}
  std::optional<std::string> ComputerName() override { return "WS-1"; }
  uint32_t ProcessId() override { return 1; }
  std::optional<std::string> PickOpenFile(std::string_view, std::string_view) override {
    Refuse("PickOpenFile");
  }
  std::optional<std::string> PickSaveFile(std::string_view, std::string_view) override {
    Refuse("PickSaveFile");
  }

 private:
  [[noreturn]] static void Refuse(const char* what) {
    throw platform::ComError(platform::err::kInvalidCall, "BoxRecorder",
                             std::string(what) + " is not expected in the services tests");
  }

  std::deque<platform::MsgAnswer> answers_;
  std::vector<ShownBox> boxes_;
};

}  // namespace pelmora::services
