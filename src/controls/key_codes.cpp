// Character codes produced by key presses (see key_codes.h).
#include "controls/key_codes.h"

namespace pelmora::controls {

int KeyAsciiFor(int key, int shift) {
  if ((shift & kAltMask) != 0) return 0;
  bool ctrl = (shift & kCtrlMask) != 0;
  bool upper = (shift & kShiftMask) != 0;
  if (key >= kKeyA && key <= kKeyZ) {
    if (ctrl) return key - kKeyA + 1;
    return upper ? key : key - kKeyA + 'a';
  }
  if (ctrl) return 0;
  if (key >= kKey0 && key <= kKey9) return upper ? 0 : key;
  if (key >= kKeyNumpad0 && key <= kKeyNumpad9) return key - kKeyNumpad0 + '0';
  switch (key) {
    case kKeyReturn:
    case kKeyEscape:
    case kKeyBack:
    case kKeySpace:
      return key;
    default:
      return 0;
  }
}

}  // namespace pelmora::controls
