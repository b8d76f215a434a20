// ConsoleUi: a UiHost for a terminal. Message boxes are printed and answered with their first
// button; a modal window is printed (title and controls with kind, caption and geometry) and
// then closed, as a person glancing at it would.
#pragma once

#include <iosfwd>

#include "platform/ui_host.h"

namespace pelmora::app {

class ConsoleUi : public platform::UiHost {
 public:
  explicit ConsoleUi(std::ostream& out) : out_(out) {}

  platform::MsgAnswer MessageBox(std::string_view text, std::string_view title,
                                 platform::MsgIcon icon, platform::MsgButtons buttons) override;
  void RunModal(controls::Form& form) override;
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  bool IsShiftDown() override { return false; }
  void DoEvents() override {}
  std::optional<std::string> ComputerName() override;
  uint32_t ProcessId() override;
  std::optional<std::string> PickOpenFile(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> PickSaveFile(std::string_view, std::string_view) override {
    return std::nullopt;
  }

 private:
  std::ostream& out_;
};

}  // namespace pelmora::app
