// UiHost: everything the component asks of the desktop. The Qt front-end implements it for a
// person; tests use testing::ScriptedUi. The component never reaches the desktop otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::controls {
class Form;
}

namespace pelmora::platform {

enum class MsgButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MsgIcon { kNone, kInformation, kExclamation, kCritical, kQuestion };
enum class MsgAnswer { kOk, kCancel, kYes, kNo };

class UiHost {
 public:
  virtual ~UiHost() = default;

  // A message box with exactly this text, title, icon and buttons; answers the button chosen.
  virtual MsgAnswer MessageBox(std::string_view text, std::string_view title, MsgIcon icon,
                               MsgButtons buttons) = 0;
  // Shows `form` modally and returns when it has closed (Form::Close or Unload).
  virtual void RunModal(controls::Form& form) = 0;
  virtual void Beep() = 0;
  // Hourglass while a long operation runs.
  virtual void SetBusyCursor(bool busy) = 0;
  // Whether Shift is held right now (options are skipped while it is).
  virtual bool IsShiftDown() = 0;
  // Lets pending input and painting through during a long loop.
  virtual void DoEvents() = 0;
  // This workstation's name; nullopt when it cannot be read.
  virtual std::optional<std::string> ComputerName() = 0;
  virtual uint32_t ProcessId() = 0;
  // File dialogs; nullopt when the user cancels. `filter` is "Description|*.ext|...".
  virtual std::optional<std::string> PickOpenFile(std::string_view title,
                                                  std::string_view filter) = 0;
  virtual std::optional<std::string> PickSaveFile(std::string_view title,
                                                  std::string_view suggested_name) = 0;
};

}  // namespace pelmora::platform
