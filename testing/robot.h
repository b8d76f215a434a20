// Robot: drives one window the way a person at the keyboard and mouse would, for headless
// window tests. Every action goes through the same paths as the renderer: focus moves run
// Validate/LostFocus/GotFocus, keys go through the window's key preview before the focused
// control, typing is a user edit (Change fires, MaxLength applies), grid cells are entered,
// typed and left with their EditMode/Change/LeaveCell events.
//
// A script that asks for what a person could not do - touch a hidden, disabled or locked
// control, click a disabled tool, type into a locked cell, act on a closed window - fails at
// once with RobotError, naming the control and the reason. Entries that the control itself
// refuses (letters in a numeric box) raise the control's ComError.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "controls/controls.h"
#include "platform/date.h"

namespace pelmora::testing {

// A test script asked the robot for something a person could not do.
class RobotError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Robot {
 public:
  explicit Robot(controls::Form& form) : form_(form) {}

  controls::Form& form() const { return form_; }
  // The control named "name" or "name(index)"; RobotError when the window has none.
  controls::Control& Find(std::string_view path) const;

  // Moves the focus there (a click or Tab would). Answers false when the Validate of the
  // control that had the focus kept it.
  bool Focus(controls::Control& control);
  bool Focus(std::string_view path) { return Focus(Find(path)); }

  // Focuses the control and replaces its text as the user typing it: a text box, a numeric
  // box, an editable combo box, or a date picker ("yyyy-mm-dd"). RobotError when the focus
  // does not arrive (a Validate cancelled).
  void Type(controls::Control& control, std::string_view text);
  void Type(std::string_view path, std::string_view text) { Type(Find(path), text); }

  // Focuses a combo box and picks an entry (Click is raised).
  void SelectEntry(controls::ComboBox& combo, std::string_view entry_text);
  void SelectIndex(controls::ComboBox& combo, int32_t index);
  // Focuses a date picker and sets its day (nullopt clears its check box).
  void PickDate(controls::DatePicker& picker, std::optional<platform::Date> day);

  // One key press: Tab (and Shift+Tab) moves the focus in tab order without key events;
  // Enter clicks the default button and Escape the cancel button when the window has one.
  // Any other key goes to KeyDown (the window first with key preview), then, unless
  // swallowed, KeyPress for a key that makes a character, then KeyUp. A character left over
  // is typed into the focused text box; an arrow left over moves a focused grid's active
  // cell; Enter or Space left over clicks a focused button.
  void PressKey(int key, int shift = 0);
  // PressKey for each character: letters (upper case with Shift), digits and spaces.
  void TypeKeys(std::string_view chars);

  // A mouse click: a button (focus first; a cancelled Validate means no Click and false),
  // a check box or option button (toggles / sets it), any other control's Click.
  bool Click(controls::Control& control);
  bool Click(std::string_view path) { return Click(Find(path)); }
  void DoubleClick(controls::Control& control);

  // Clicks a tool: it must exist, be visible on a visible band and be enabled.
  void ClickTool(controls::Toolbar& toolbar, std::string_view key);
  // The same on the window's first toolbar.
  void ClickTool(std::string_view key);
  void ClickMenu(controls::MenuItem& item);
  void ClickMenu(std::string_view path);

  // Focuses the grid and types into a cell; false when the grid's LeaveCell handler kept the
  // active cell elsewhere or the edit was ended by a handler. RobotError for a cell the user
  // cannot edit (locked, static, hidden...).
  bool TypeCell(controls::Grid& grid, int32_t col, int32_t row, std::string_view text);
  // Focuses the grid and moves its active cell; false when LeaveCell cancelled.
  bool MoveToCell(controls::Grid& grid, int32_t col, int32_t row);
  void ClickCell(controls::Grid& grid, int32_t col, int32_t row);

  // Closes the window with its close box; answers whether it closed.
  bool Close() { return Close(form_); }
  static bool Close(controls::Form& form);

 private:
  void CheckOpen() const;
  // The control is on this window, shown and enabled; `action` names what was asked.
  void CheckUsable(const controls::Control& control, std::string_view action) const;
  void CheckEditable(const controls::Control& control, std::string_view action) const;
  void FocusOrFail(controls::Control& control, std::string_view action);
  void MoveInGrid(controls::Grid& grid, int key);

  controls::Form& form_;
};

}  // namespace pelmora::testing
