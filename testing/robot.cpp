// Robot: a person's actions on a window, refused when a person could not do them.
#include "testing/robot.h"

#include <algorithm>

namespace pelmora::testing {

using controls::Control;
using controls::ControlKind;

namespace {

// Wraps a control's full name in single quotes for the messages below.
std::string Quote(const Control& c) { return "'" + c.FullName() + "'"; }

}  // namespace

// FindPath answers null when no control matches. That becomes a RobotError naming both the window
// and the path, so a caller always gets a reference.
Control& Robot::Find(std::string_view path) const {
  Control* c = form_.FindPath(path);
  if (c == nullptr) {
    throw RobotError("Window '" + form_.FullName() + "' has no control '" + std::string(path) +
                     "'");
  }
  return *c;
}

// CheckUsable and PressKey start here, so those actions fail on a closed window before any control
// is touched.
void Robot::CheckOpen() const {
  if (!form_.IsOpen()) {
    throw RobotError("Window '" + form_.FullName() + "' is not open: nobody can use it");
  }
}

// The checks run in a fixed order: open window, then the control belongs to this form, then shown,
// then usable. The message names the first of these that fails. A control from another form is
// refused even when it is shown and enabled.
void Robot::CheckUsable(const Control& control, std::string_view action) const {
  CheckOpen();
  if (control.form() != &form_) {
    throw RobotError(Quote(control) + " is not on window '" + form_.FullName() + "'");
  }
  if (!control.IsShown()) {
    throw RobotError("Cannot " + std::string(action) + " " + Quote(control) +
                     ": it is hidden (or sits in a hidden frame)");
  }
  if (!control.IsUsable()) {
    throw RobotError("Cannot " + std::string(action) + " " + Quote(control) +
                     ": it is disabled (or sits in a disabled frame)");
  }
}

// Adds the locked check on top of CheckUsable. Actions that change a value (typing, picking,
// checking) use it; plain clicks, focus and grid moves only need CheckUsable.
void Robot::CheckEditable(const Control& control, std::string_view action) const {
  CheckUsable(control, action);
  if (control.locked()) {
    throw RobotError("Cannot " + std::string(action) + " " + Quote(control) + ": it is locked");
  }
}

// Refuses kinds that cannot hold the focus. Otherwise it passes on SetFocus's answer unchanged.
bool Robot::Focus(Control& control) {
  CheckUsable(control, "focus");
  if (!control.CanHaveFocus()) {
    throw RobotError("Cannot focus " + Quote(control) + ": a " +
                     controls::KindName(control.kind()) + " does not take the focus");
  }
  return form_.SetFocus(control);
}

// Turns a false from Focus into a RobotError. The control that kept the focus is read from
// ActiveControl after the failed move; a null one is reported as "nothing".
void Robot::FocusOrFail(Control& control, std::string_view action) {
  if (!Focus(control)) {
    Control* kept = form_.ActiveControl();
    throw RobotError("Cannot " + std::string(action) + " " + Quote(control) +
                     ": the focus stayed on " + (kept ? Quote(*kept) : std::string("nothing")) +
                     " (its Validate cancelled)");
  }
}

// Every accepted kind is focused before its text is set, so the focus-change events run before the
// edit. The date picker gets SetText rather than a user text edit. A drop-down combo is refused
// before any focus move.
void Robot::Type(Control& control, std::string_view text) {
  CheckEditable(control, "type into");
  switch (control.kind()) {
    case ControlKind::kTextBox:
    case ControlKind::kNumberBox:
      FocusOrFail(control, "type into");
      static_cast<controls::TextEntry&>(control).UserSetText(text);
      return;
    case ControlKind::kComboBox: {
      auto& combo = static_cast<controls::ComboBox&>(control);
      if (!combo.IsEditable()) {
        throw RobotError("Cannot type into " + Quote(control) +
                         ": it is a drop-down list (pick an entry with SelectEntry)");
      }
      FocusOrFail(control, "type into");
      combo.UserSetText(text);
      return;
    }
    case ControlKind::kDatePicker:
      FocusOrFail(control, "type into");
      static_cast<controls::DatePicker&>(control).SetText(text);
      return;
    case ControlKind::kForm:
    case ControlKind::kLabel:
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
    case ControlKind::kButton:
    case ControlKind::kFrame:
    case ControlKind::kGrid:
    case ControlKind::kToolbar:
    case ControlKind::kStatusBar:
    case ControlKind::kMenu:
      break;
  }
  // Reached by every kind that breaks out of the switch; only a grid gets the hint toward
  // TypeCell.
  throw RobotError("Cannot type into " + Quote(control) + ": a " +
                   controls::KindName(control.kind()) + " takes no typed text" +
                   (control.kind() == ControlKind::kGrid ? " (use TypeCell)" : ""));
}

// FindItem answers a negative index when no entry has that text. This is checked before focusing,
// so a refused pick leaves the focus where it was.
void Robot::SelectEntry(controls::ComboBox& combo, std::string_view entry_text) {
  CheckEditable(combo, "pick from");
  int32_t index = combo.FindItem(entry_text);
  if (index < 0) {
    throw RobotError("Cannot pick '" + std::string(entry_text) + "' from " + Quote(combo) +
                     ": it is not one of its " + std::to_string(combo.ListCount()) + " entries");
  }
  FocusOrFail(combo, "pick from");
  combo.UserSelect(index);
}

void Robot::SelectIndex(controls::ComboBox& combo, int32_t index) {
  CheckEditable(combo, "pick from");
  // Valid indexes run from 0 to ListCount-1. With 4 entries, index 4 or -1 is refused and the
  // message says it has 4 entries.
  if (index < 0 || index >= combo.ListCount()) {
    throw RobotError("Cannot pick entry " + std::to_string(index) + " of " + Quote(combo) +
                     ": it has " + std::to_string(combo.ListCount()) + " entries");
  }
  FocusOrFail(combo, "pick from");
  combo.UserSelect(index);
}

void Robot::PickDate(controls::DatePicker& picker, std::optional<platform::Date> day) {
  CheckEditable(picker, "pick a date in");
  // nullopt means clearing, which is allowed only when the picker shows a check box. Any day value
  // passes this check.
  if (!day && !picker.show_check_box()) {
    throw RobotError("Cannot clear " + Quote(picker) + ": it has no check box");
  }
  FocusOrFail(picker, "pick a date in");
  picker.UserSetValue(day);
}

void Robot::MoveInGrid(controls::Grid& grid, int key) {
  // Left and Right give a column step of -1 and +1, Up and Down a row step. Any other key leaves
  // both at 0 and returns without moving.
  int32_t dc = key == controls::kKeyLeft ? -1 : key == controls::kKeyRight ? 1 : 0;
  int32_t dr = key == controls::kKeyUp ? -1 : key == controls::kKeyDown ? 1 : 0;
  if (dc == 0 && dr == 0) return;
  // The steps start from the active cell. The loops below then skip hidden columns or rows further
  // in the same direction.
  int32_t col = grid.active_col() + dc;
  int32_t row = grid.active_row() + dr;
  while (col >= 1 && col <= grid.max_cols() && grid.ColHidden(col)) col += dc;
  while (row >= 1 && row <= grid.max_rows() && grid.RowHidden(row)) row += dr;
  // If skipping walks off the grid, the cell stays put. With active column 2, Right, column 3
  // hidden and max_cols 4, the move lands on column 4. If column 4 were hidden too, col would
  // become 5 and nothing would move.
  if (col < 1 || col > grid.max_cols() || row < 1 || row > grid.max_rows()) return;
  grid.UserMoveTo(col, row);
}

void Robot::PressKey(int key, int shift) {
  CheckOpen();
  Control* target = form_.ActiveControl();
  // Shift alone still counts as plain; only Ctrl or Alt stop Tab, Enter and Escape from their
  // special handling below.
  bool plain = (shift & (controls::kCtrlMask | controls::kAltMask)) == 0;
  bool target_is_button = target != nullptr && target->kind() == ControlKind::kButton;
  if (key == controls::kKeyTab && plain) {
    // Shift+Tab passes false for the direction. No key events are sent, and when no next control
    // exists the focus stays.
    Control* next = form_.NextInTabOrder(target, (shift & controls::kShiftMask) == 0);
    if (next != nullptr) form_.SetFocus(*next);
    return;
  }
  // Enter is not redirected to the default button while a button has the focus. It then goes
  // through the key events below and clicks that button.
  if (key == controls::kKeyReturn && plain && !target_is_button) {
    if (controls::Button* b = form_.DefaultButton()) {
      b->RaiseClick();
      return;
    }
  }
  // Without a cancel button, Escape falls through to the ordinary key events.
  if (key == controls::kKeyEscape && plain) {
    if (controls::Button* b = form_.CancelButton()) {
      b->RaiseClick();
      return;
    }
  }
  // SendKeyDown answers the key left over after the handlers, and 0 means swallowed. In that case
  // KeyPress, typing, the grid move and the button click are all skipped, but KeyUp is still sent.
  // The leftover key, not the original one, drives the grid move.
  int left = form_.SendKeyDown(target, key, shift);
  if (left != 0) {
    // KeyAsciiFor answers 0 for keys that make no character, and those get no KeyPress. Otherwise
    // KeyPress's answer replaces the character, so a handler can change or zero it.
    int ascii = controls::KeyAsciiFor(key, shift);
    if (ascii != 0) ascii = form_.SendKeyPress(target, ascii);
    // The target is checked again after the key events, since a handler may have hidden, disabled
    // or locked it.
    bool target_editable =
        target != nullptr && target->IsShown() && target->IsUsable() && !target->locked();
    // Only printable characters 32 to 126 are inserted, and only into a text box or an editable
    // combo box.
    if (ascii >= 32 && ascii < 127 && target_editable) {
      if (target->kind() == ControlKind::kTextBox ||
          (target->kind() == ControlKind::kComboBox &&
           static_cast<controls::ComboBox*>(target)->IsEditable())) {
        static_cast<controls::TextEntry*>(target)->UserInsertText(
            std::string(1, static_cast<char>(ascii)));
      }
    }
    // The grid move and the button click happen only if the focus is still on the target after the
    // key events. A button is clicked only when Enter or Space still made a character after
    // KeyPress.
    if (target != nullptr && target == form_.ActiveControl()) {
      if (target->kind() == ControlKind::kGrid) {
        MoveInGrid(static_cast<controls::Grid&>(*target), left);
      } else if (target_is_button && ascii != 0 &&
                 (key == controls::kKeyReturn || key == controls::kKeySpace)) {
        target->RaiseClick();
      }
    }
  }
  // KeyUp gets the original key and shift even when KeyDown swallowed the key.
  form_.SendKeyUp(target, key, shift);
}

void Robot::TypeKeys(std::string_view chars) {
  for (char c : chars) {
    // Space is pressed directly as kKeySpace because KeyOf is not used for it.
    if (c == ' ') {
      PressKey(controls::kKeySpace);
      continue;
    }
    int key = controls::KeyOf(c);
    // KeyOf answers 0 for characters without a key. The error comes after any earlier characters
    // were already pressed, and their effects remain.
    if (key == 0) {
      throw RobotError(std::string("TypeKeys cannot type '") + c +
                       "': only letters, digits and spaces are keys here");
    }
    // Upper-case letters are pressed with Shift; lower-case letters and digits are pressed without
    // it.
    PressKey(key, c >= 'A' && c <= 'Z' ? controls::kShiftMask : 0);
  }
}

// Buttons and text-like controls need only CheckUsable, so a locked one can still be clicked;
// check boxes and option buttons need CheckEditable. A failed focus answers false with no Click. A
// form, label, frame or status bar raises Click without a focus move. The final false is reached
// only for a kind outside the listed cases.
bool Robot::Click(Control& control) {
  switch (control.kind()) {
    case ControlKind::kButton:
      CheckUsable(control, "click");
      if (!Focus(control)) return false;
      control.RaiseClick();
      return true;
    case ControlKind::kCheckBox:
      CheckEditable(control, "click");
      if (!Focus(control)) return false;
      static_cast<controls::CheckBox&>(control).UserClick();
      return true;
    case ControlKind::kOptionButton:
      CheckEditable(control, "click");
      if (!Focus(control)) return false;
      static_cast<controls::OptionButton&>(control).UserClick();
      return true;
    case ControlKind::kTextBox:
    case ControlKind::kNumberBox:
    case ControlKind::kComboBox:
    case ControlKind::kDatePicker:
      CheckUsable(control, "click");
      if (!Focus(control)) return false;
      control.RaiseClick();
      return true;
    case ControlKind::kForm:
    case ControlKind::kLabel:
    case ControlKind::kFrame:
    case ControlKind::kStatusBar:
      CheckUsable(control, "click");
      control.RaiseClick();
      return true;
    case ControlKind::kGrid:
      throw RobotError("Click on grid " + Quote(control) + ": use ClickCell");
    case ControlKind::kToolbar:
      throw RobotError("Click on toolbar " + Quote(control) + ": use ClickTool");
    case ControlKind::kMenu:
      ClickMenu(static_cast<controls::MenuItem&>(control));
      return true;
  }
  return false;
}

// Only kinds that can hold the focus are focused first. When the focus is kept elsewhere, the
// method returns quietly without DblClick.
void Robot::DoubleClick(Control& control) {
  CheckUsable(control, "double-click");
  if (control.CanHaveFocus() && !Focus(control)) return;
  control.RaiseDblClick();
}

void Robot::ClickTool(controls::Toolbar& toolbar, std::string_view key) {
  CheckUsable(toolbar, "click a tool of");
  controls::Tool* tool = toolbar.FindTool(key);
  if (tool == nullptr) {
    throw RobotError("Toolbar " + Quote(toolbar) + " has no tool '" + std::string(key) + "'");
  }
  // The tool must appear, by key, on at least one visible band.
  bool on_visible_band =
      std::any_of(toolbar.bands().begin(), toolbar.bands().end(), [&](const auto& band) {
        return band->visible() &&
               std::any_of(band->tool_keys().begin(), band->tool_keys().end(),
                           [&](const std::string& k) { return k == tool->key(); });
      });
  // Hidden is checked before disabled, so a tool that is both is reported as hidden.
  if (!tool->visible() || !on_visible_band) {
    throw RobotError("Cannot click tool '" + tool->key() + "': it is hidden");
  }
  if (!tool->enabled()) {
    throw RobotError("Cannot click tool '" + tool->key() + "': it is disabled");
  }
  toolbar.ClickTool(tool->key());
}

// Only the first toolbar in Controls() order is searched. A key that is only on a later toolbar
// fails as a missing tool.
void Robot::ClickTool(std::string_view key) {
  for (const auto& c : form_.Controls()) {
    if (c->kind() == ControlKind::kToolbar) {
      ClickTool(static_cast<controls::Toolbar&>(*c), key);
      return;
    }
  }
  throw RobotError("Window '" + form_.FullName() + "' has no toolbar");
}

void Robot::ClickMenu(controls::MenuItem& item) {
  // Menu entries need only CheckUsable; the focus is not moved.
  CheckUsable(item, "click the menu entry");
  item.RaiseClick();
}

void Robot::ClickMenu(std::string_view path) {
  // Find throws for an unknown path; a control of another kind is refused below.
  Control& c = Find(path);
  if (c.kind() != ControlKind::kMenu) {
    throw RobotError(Quote(c) + " is not a menu entry");
  }
  ClickMenu(static_cast<controls::MenuItem&>(c));
}

// Grid-level checks come first, then the cell's own reason from WhyNotEditable (empty means
// editable), then the focus. The answer of UserTypeCell is returned as is.
bool Robot::TypeCell(controls::Grid& grid, int32_t col, int32_t row, std::string_view text) {
  CheckEditable(grid, "type into");
  std::string why = grid.WhyNotEditable(col, row);
  if (!why.empty()) {
    throw RobotError("Cannot type into cell (" + std::to_string(col) + ", " + std::to_string(row) +
                     ") of " + Quote(grid) + ": it " + why);
  }
  FocusOrFail(grid, "type into");
  return grid.UserTypeCell(col, row, text);
}

// MoveToCell and ClickCell only need CheckUsable, so a locked grid can still be moved in and
// clicked.
bool Robot::MoveToCell(controls::Grid& grid, int32_t col, int32_t row) {
  CheckUsable(grid, "move in");
  FocusOrFail(grid, "move in");
  return grid.UserMoveTo(col, row);
}

void Robot::ClickCell(controls::Grid& grid, int32_t col, int32_t row) {
  CheckUsable(grid, "click in");
  FocusOrFail(grid, "click in");
  grid.UserClickCell(col, row);
}

// As a static method this works on any form, not just the robot's own window. It closes with the
// close-box unload mode and answers what Close answers.
bool Robot::Close(controls::Form& form) {
  if (!form.IsOpen()) {
    throw RobotError("Window '" + form.FullName() + "' is not open: it cannot be closed");
  }
  return form.Close(controls::UnloadMode::kControlMenu);
}

}  // namespace pelmora::testing
