// Key codes and shift masks as the window code sees them in KeyDown/KeyUp (the host
// framework's virtual key numbers) and the character codes of KeyPress. A handler swallows a
// key by setting its code to 0.
#pragma once

#include <cstdint>

namespace pelmora::controls {

// Shift state masks, combined with |.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

inline constexpr int kKeyBack = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyMenu = 18;  // Alt
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
// Digits '0'..'9' are 48..57 and letters 'A'..'Z' are 65..90 regardless of Shift.
inline constexpr int kKey0 = 48;
inline constexpr int kKey9 = 57;
inline constexpr int kKeyA = 65;
inline constexpr int kKeyD = 68;
inline constexpr int kKeyN = 78;
inline constexpr int kKeyR = 82;
inline constexpr int kKeyS = 83;
inline constexpr int kKeyZ = 90;
inline constexpr int kKeyNumpad0 = 96;
inline constexpr int kKeyNumpad9 = 105;
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF3 = 114;
inline constexpr int kKeyF4 = 115;
inline constexpr int kKeyF5 = 116;
inline constexpr int kKeyF6 = 117;
inline constexpr int kKeyF7 = 118;
inline constexpr int kKeyF8 = 119;
inline constexpr int kKeyF9 = 120;
inline constexpr int kKeyF10 = 121;
inline constexpr int kKeyF11 = 122;
inline constexpr int kKeyF12 = 123;

// Key code of a letter ('a' or 'A' give 65) or a digit; 0 for anything else.
constexpr int KeyOf(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + kKeyA;
  if (c >= 'A' && c <= 'Z') return c - 'A' + kKeyA;
  if (c >= '0' && c <= '9') return c - '0' + kKey0;
  return 0;
}

// The character code that KeyPress receives for a key pressed with `shift`, or 0 when the
// key produces no character (arrows, function keys, anything with Alt). Letters are lower
// case unless Shift is held; Ctrl+letter gives the control characters 1..26; Return, Escape,
// Backspace and Space give their own codes; Shift with a digit gives no character (the
// keyboard layout's symbols are not modelled).
int KeyAsciiFor(int key, int shift);

}  // namespace pelmora::controls
