// The small controls of a window: Label, Button, CheckBox, OptionButton, Frame, DatePicker
// and MenuItem (an entry of the window's menu; a sub-entry names its parent menu as its
// container).
//
// As everywhere in this layer, a value set from code raises the event a user's change would
// (a label's caption: Change; a check box or option button: Click; a date: Change), and a
// value set to what the control holds raises nothing. User* members are what a person does;
// whether they may (visible, enabled, not locked) is checked by the caller standing for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "controls/control.h"
#include "platform/date.h"

namespace pelmora::controls {

// A caption; a change of the caption raises Change (windows watch hidden labels that hold
// the number of a resolved item).
class Label : public Control {
 public:
  Label(std::string name, int32_t index = -1)
      : Control(ControlKind::kLabel, std::move(name), index) {}

 protected:
  void OnCaptionChanged() override { RaiseChange(); }
};

class Frame : public Control {
 public:
  Frame(std::string name, int32_t index = -1)
      : Control(ControlKind::kFrame, std::move(name), index) {}
};

class Button : public Control {
 public:
  Button(std::string name, int32_t index = -1)
      : Control(ControlKind::kButton, std::move(name), index) {}
  bool CanHaveFocus() const override { return true; }

  // The default button is clicked by Enter, the cancel button by Escape, wherever the focus
  // is (except that Enter on another button clicks that one).
  bool is_default() const { return is_default_; }
  void SetDefault(bool v);
  bool is_cancel() const { return is_cancel_; }
  void SetCancel(bool v);

 private:
  bool is_default_ = false;
  bool is_cancel_ = false;
};

enum class CheckState { kUnchecked = 0, kChecked = 1, kGrayed = 2 };

class CheckBox : public Control {
 public:
  CheckBox(std::string name, int32_t index = -1)
      : Control(ControlKind::kCheckBox, std::move(name), index) {}
  bool CanHaveFocus() const override { return true; }

  // 0 unchecked, 1 checked, 2 grayed.
  int32_t value() const { return value_; }
  bool IsChecked() const { return value_ == 1; }
  // Raises Click when the value changes; ComError 380 for anything but 0, 1, 2.
  void SetValue(int32_t value);
  // A click checks an unchecked or grayed box and clears a checked one; raises Click.
  void UserClick();

 private:
  int32_t value_ = 0;
};

// Option buttons in the same container form a group: setting one clears the others.
class OptionButton : public Control {
 public:
  OptionButton(std::string name, int32_t index = -1)
      : Control(ControlKind::kOptionButton, std::move(name), index) {}
  bool CanHaveFocus() const override { return true; }

  bool value() const { return value_; }
  // true: clears the others of the group and raises Click when it was not set; false: just
  // clears this one (no event).
  void SetValue(bool value);
  void UserClick() { SetValue(true); }

 private:
  bool value_ = false;
};

// A calendar day, or no day when the picker shows a check box and it is cleared.
class DatePicker : public Control {
 public:
  DatePicker(std::string name, int32_t index = -1)
      : Control(ControlKind::kDatePicker, std::move(name), index) {}
  bool CanHaveFocus() const override { return true; }

  // The day shown; nullopt only while the check box is cleared. Starts at day 0
  // (1899-12-30): windows set their dates when they open.
  std::optional<platform::Date> value() const { return value_; }
  // Raises Change when the day differs. nullopt needs the check box (ComError 380).
  void SetValue(std::optional<platform::Date> value);
  // "yyyy-mm-dd", or "" for no day.
  std::string Text() const;
  // "yyyy-mm-dd" (or "MMDDYYYY"); "" clears (check box only); malformed text: ComError 13.
  void SetText(std::string_view text);

  bool show_check_box() const { return show_check_box_; }
  // Turning the check box off on a picker without a day gives it day 0.
  void SetShowCheckBox(bool v);

  void UserSetValue(std::optional<platform::Date> value) { SetValue(value); }

 private:
  std::optional<platform::Date> value_ = platform::Date();
  bool show_check_box_ = false;
};

// A menu entry: caption (with "&" before its access key), enabled, visible, checked; Click.
class MenuItem : public Control {
 public:
  MenuItem(std::string name, int32_t index = -1)
      : Control(ControlKind::kMenu, std::move(name), index) {}

  bool checked() const { return checked_; }
  void SetChecked(bool v);

 private:
  bool checked_ = false;
};

}  // namespace pelmora::controls
