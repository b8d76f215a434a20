// The keyboard of the bill windows as data. Every window sees each key before the focused
// control does (the focused control still receives it). A family's table lists the keys
// with a meaning of their own; the first row whose key and shift state match gives the
// action. Shift states are the controls' masks (1 Shift, 2 Ctrl, 4 Alt); a row either asks
// for one exact state ("Ctrl alone": 2) or takes any state.
//
//   bill family     Esc close; Ctrl+N / Ctrl+S the "New" / "Save" tool when it is enabled;
//                   N or S otherwise nothing; F11 calculator; F6 commission calculator
//                   (receipt window); every key without a row goes to focus movement.
//   invoice family  Ctrl+N, Ctrl+S as above; Ctrl+Alt+D detailed error messages on/off;
//                   Ctrl+Alt+R red negatives on/off; F11 calculator; every key but Enter
//                   then also goes to focus movement (Esc does not close).
#pragma once

#include <span>

#include "windows/tool_table.h"

namespace pelmora::windows {

enum class KeyAction {
  kNothing,
  kClose,
  kClickNew,   // the "New" tool, if enabled, as if clicked
  kClickSave,  // the "Save" tool, if enabled, as if clicked
  kCalculator,
  kCommissionCalculator,
  kToggleDetailError,
  kToggleNegativeRed,
};

inline constexpr int kAnyShift = -1;

struct KeyRule {
  int key;
  int shift;  // exact shift state, or kAnyShift
  KeyAction action;
};

// When a key also goes on to focus movement.
enum class FocusPass {
  kWhenNoRule,   // only keys without a row of their own
  kAllButEnter,  // every key except Enter, after its row's action
};

struct KeyTable {
  std::span<const KeyRule> rules;
  FocusPass focus_pass;
};

const KeyTable& KeyTableOf(WindowFamily family);

// The first row of `table` matching the key; nullptr when none does.
const KeyRule* FindKeyRule(const KeyTable& table, int key, int shift);

// Whether the key goes on to focus movement after `rule` (nullptr = no row matched).
bool PassesToFocus(const KeyTable& table, const KeyRule* rule, int key);

}  // namespace pelmora::windows
