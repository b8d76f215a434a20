// Conversions between the headless controls' texts, keys and colours and Qt's.
#include "frontend/qt/qt_text.h"

#include <QKeyEvent>

#include "controls/key_codes.h"

namespace pelmora::frontend {

// Walks the UTF-16 text one unit at a time. For example "&Save && Quit" gives "Save & Quit": the
// first & is skipped, the pair emits one & and the extra ++i steps over its second half. A lone &
// at the very end is dropped.
QString WithoutAccessKey(std::string_view caption) {
  QString out;
  QString in = Q(caption);
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == u'&') {
      if (i + 1 < in.size() && in[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += in[i];
  }
  return out;
}

int KeyCodeOf(const QKeyEvent& event) {
  const int k = event.key();
  // Qt's letter, digit and F-key codes each run in order, so the offset from the range's first key
  // lands on the same offset in the window code's range. Qt reports a letter key as upper case
  // whatever Shift does, so 'a' and 'A' both give kKeyA.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return controls::kKeyA + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    // When Qt flags a digit as coming from the keypad, it maps to the numpad range instead; keypad
    // 7 gives kKeyNumpad0 + 7.
    if (event.modifiers() & Qt::KeypadModifier) return controls::kKeyNumpad0 + (k - Qt::Key_0);
    return controls::kKey0 + (k - Qt::Key_0);
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return controls::kKeyF1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace:
      return controls::kKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab. Both keys give the one Tab code, and the Shift state
    // travels separately through ShiftMaskOf.
    case Qt::Key_Backtab:
      return controls::kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return controls::kKeyReturn;
    case Qt::Key_Shift:
      return controls::kKeyShift;
    case Qt::Key_Control:
      return controls::kKeyControl;
    case Qt::Key_Alt:
      // Qt's Alt key goes under the window code's kKeyMenu name.
      return controls::kKeyMenu;
    case Qt::Key_Escape:
      return controls::kKeyEscape;
    case Qt::Key_Space:
      return controls::kKeySpace;
    case Qt::Key_PageUp:
      return controls::kKeyPageUp;
    case Qt::Key_PageDown:
      return controls::kKeyPageDown;
    case Qt::Key_End:
      return controls::kKeyEnd;
    case Qt::Key_Home:
      return controls::kKeyHome;
    case Qt::Key_Left:
      return controls::kKeyLeft;
    case Qt::Key_Up:
      return controls::kKeyUp;
    case Qt::Key_Right:
      return controls::kKeyRight;
    case Qt::Key_Down:
      return controls::kKeyDown;
    case Qt::Key_Insert:
      return controls::kKeyInsert;
    case Qt::Key_Delete:
      return controls::kKeyDelete;
    // Any other key, including printable punctuation, has no code, and callers get 0.
    default:
      return 0;
  }
}

int ShiftMaskOf(const QKeyEvent& event) {
  int mask = 0;
  const Qt::KeyboardModifiers m = event.modifiers();
  if (m & Qt::ShiftModifier) mask |= controls::kShiftMask;
  if (m & Qt::ControlModifier) mask |= controls::kCtrlMask;
  if (m & Qt::AltModifier) mask |= controls::kAltMask;
  return mask;
}

}  // namespace pelmora::frontend
