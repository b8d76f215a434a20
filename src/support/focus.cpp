// Keyboard focus movement: tab order and nearest field by direction (see focus.h).
#include "support/focus.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "controls/text_util.h"
#include "platform/com_error.h"

namespace pelmora::support {

namespace {

enum class Direction { kLeft, kRight, kUp, kDown };

// The controls that could take the focus now, in the window's control order.
std::vector<controls::Control*> Candidates(const controls::Form& form) {
  std::vector<controls::Control*> out;
  for (const auto& c : form.Controls()) {
    if (form.CanFocus(*c)) out.push_back(c.get());
  }
  return out;
}

// Next (or previous) by tab index; nullptr when there is none or the wrap comes back to
// `from`.
controls::Control* ByTabOrder(const std::vector<controls::Control*>& candidates,
                              const controls::Control& from, bool forward) {
  const int32_t own = from.tab_index() >= 0 ? from.tab_index() : 0;
  controls::Control* step = nullptr;  // nearest beyond `own` in the direction
  controls::Control* wrap = nullptr;  // smallest (forward) or largest (backward) of all
  for (controls::Control* c : candidates) {
    const int32_t index = c->tab_index();
    if (index < 0) continue;  // no tab index to read
    if (forward) {
      if (index > own && (step == nullptr || index < step->tab_index())) step = c;
      if (wrap == nullptr || index < wrap->tab_index()) wrap = c;
    } else {
      if (index < own && (step == nullptr || index > step->tab_index())) step = c;
      if (wrap == nullptr || index > wrap->tab_index()) wrap = c;
    }
  }
  controls::Control* target = step != nullptr ? step : wrap;
  return target == &from ? nullptr : target;
}

// Nearest field in `direction` on the same line (column), wrapping to the farthest the other
// way; nullptr when the wrap comes back to `from`.
controls::Control* Nearest(const std::vector<controls::Control*>& candidates,
                           const controls::Control& from, Direction direction) {
  const int64_t x0 = from.left();
  const int64_t y0 = from.top();
  const bool horizontal = direction == Direction::kLeft || direction == Direction::kRight;
  controls::Control* nearest = nullptr;
  int64_t nearest_distance = 0;
  controls::Control* wrap = nullptr;
  int64_t wrap_distance = -1;
  for (controls::Control* c : candidates) {
    const int64_t x = c->left();
    const int64_t y = c->top();
    // Same line for Left/Right, same column for Up/Down.
    if (horizontal ? std::llabs(y - y0) >= kSameRowTolerance
                   : std::llabs(x - x0) >= kSameColumnTolerance) {
      continue;
    }
    // Signed distance in the key's direction: > 0 lies that way.
    int64_t ahead = 0;
    switch (direction) {
      case Direction::kLeft:
        ahead = x0 - x;
        break;
      case Direction::kRight:
        ahead = x - x0;
        break;
      case Direction::kUp:
        ahead = y0 - y;
        break;
      case Direction::kDown:
        ahead = y - y0;
        break;
    }
    if (ahead > 0) {
      // First visited wins among equal distances.
      if (nearest == nullptr || ahead < nearest_distance) {
        nearest = c;
        nearest_distance = ahead;
      }
    } else if (-ahead >= wrap_distance) {
      // Last visited wins among equal distances.
      wrap = c;
      wrap_distance = -ahead;
    }
  }
  controls::Control* target = nearest != nullptr ? nearest : wrap;
  return target == &from ? nullptr : target;
}

// Whether the caret allows an arrow to leave the control: at the very start (`at_end`
// false) or end, with nothing selected. A control without a caret has no text to move in.
bool CaretAtEdge(const controls::Control& control, bool at_end) {
  std::optional<controls::Caret> caret = control.GetCaret();
  if (!caret) return true;
  if (caret->sel_length != 0) return false;
  return at_end ? caret->sel_start == caret->text_length : caret->sel_start == 0;
}

void FocusAndSelect(controls::Form& form, controls::Control& target) {
  if (!form.SetFocus(target)) return;  // the field being left kept the focus
  // A numeric box is a text box that holds a number: what is typed next replaces it too.
  if (target.kind() == controls::ControlKind::kTextBox ||
      target.kind() == controls::ControlKind::kNumberBox) {
    target.SelectAllText();
  } else if (target.kind() == controls::ControlKind::kComboBox &&
             static_cast<controls::ComboBox&>(target).IsEditable()) {
    target.SelectAllText();
  }
}

}  // namespace

bool HasFocusMarker(const controls::Control& control, std::string_view marker) {
  return controls::text::AsciiLower(control.tag()).find(controls::text::AsciiLower(marker)) !=
         std::string::npos;
}

void MoveFocus(controls::Form& form, int key_code, int shift) {
  try {
    controls::Control* focused = form.ActiveControl();
    if (focused == nullptr || !form.CanFocus(*focused)) return;
    if (HasFocusMarker(*focused, kNotControlMarker)) return;
    const std::vector<controls::Control*> candidates = Candidates(form);
    controls::Control* target = nullptr;
    switch (key_code) {
      case controls::kKeyReturn:
        if (shift == controls::kShiftMask) {
          target = ByTabOrder(candidates, *focused, false);
        } else if (focused->kind() != controls::ControlKind::kButton) {
          target = ByTabOrder(candidates, *focused, true);
        }
        break;
      case controls::kKeyLeft:
        if (!HasFocusMarker(*focused, kNotLeftRightMarker) && CaretAtEdge(*focused, false)) {
          target = Nearest(candidates, *focused, Direction::kLeft);
        }
        break;
      case controls::kKeyRight:
        if (!HasFocusMarker(*focused, kNotLeftRightMarker) && CaretAtEdge(*focused, true)) {
          target = Nearest(candidates, *focused, Direction::kRight);
        }
        break;
      case controls::kKeyUp:
        if (!HasFocusMarker(*focused, kNotUpDownMarker)) {
          target = Nearest(candidates, *focused, Direction::kUp);
        }
        break;
      case controls::kKeyDown:
        if (!HasFocusMarker(*focused, kNotUpDownMarker)) {
          target = Nearest(candidates, *focused, Direction::kDown);
        }
        break;
      default:
        break;
    }
    if (target != nullptr) FocusAndSelect(form, *target);
  } catch (const platform::ComError&) {
    // A control that cannot answer, or a focus move its window refused: the focus stays.
  }
}

}  // namespace pelmora::support
