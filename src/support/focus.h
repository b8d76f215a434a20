// Keyboard focus movement of the bill windows: Enter moves to the next field in tab order,
// Shift+Enter to the previous one, and the arrow keys to the nearest field in that direction
// on screen, computed from the controls' geometry in twips (x to the right, y downward, the
// top-left corner of each control in the window's client area).
//
// Candidates are the controls that could take the focus now (a focusable kind, shown and
// enabled); their tab-stop value is not looked at. A control opts out through markers in its
// tag, found anywhere in it without regard to letter case:
//   "NOT_CONTROL"    no key moves the focus away from it (the windows' grids)
//   "NOT_UP_DOWN"    Up and Down do not move the focus
//   "NOT_LEFT_RIGHT" Left and Right do not move the focus
#pragma once

#include <cstdint>

#include "controls/controls.h"

namespace pelmora::support {

inline constexpr char kNotControlMarker[] = "NOT_CONTROL";
inline constexpr char kNotUpDownMarker[] = "NOT_UP_DOWN";
inline constexpr char kNotLeftRightMarker[] = "NOT_LEFT_RIGHT";

// Same-line tolerances of the nearest-field search, in twips: Left and Right look at fields
// less than 300 twips above or below, Up and Down at fields less than 500 twips to the side.
inline constexpr int32_t kSameRowTolerance = 300;
inline constexpr int32_t kSameColumnTolerance = 500;

// Moves the focus of `form` for a key seen before the focused control gets it:
//  - Enter with shift state 1: previous by tab order; Enter otherwise: next by tab order,
//    except on a button (the button handles Enter itself).
//  - Left only when the caret stands at the very start with nothing selected, Right only
//    when it stands at the very end with nothing selected; a control without a caret (check
//    box, date picker, button) has no text to move in, so the arrows move the focus.
//  - Up and Down: nearest above or below.
// Tab order: the smallest tab index above the focused control's (the largest below it for
// previous), wrapping to the smallest (largest) of all; controls without a tab index (below
// 0) take no part, and the focused control's own counts as 0 when it has none. Nearest:
// among the fields on the same line (column), the smallest distance in the key's direction,
// the first in control order winning a tie; when none lies that way, the wrap goes to the
// farthest field the other way, the last in control order winning a tie. A move that would
// land on the focused control itself is no move. The target gets the focus and, when it is a
// text box (a numeric box included) or an editable combo box, its whole text selected.
// Any other key does nothing. Never raises: a failure of the move is passed over.
void MoveFocus(controls::Form& form, int key_code, int shift);

// Whether the tag of `control` holds `marker`, without regard to letter case.
bool HasFocusMarker(const controls::Control& control, std::string_view marker);

}  // namespace pelmora::support
