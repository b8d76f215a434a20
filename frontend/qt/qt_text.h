// Text and key conversions between the headless controls and Qt: UTF-8 std::string <->
// QString, twips <-> pixels (15 twips to the pixel), control colours (red in the low byte) ->
// QColor, and Qt key events -> the window code's key codes and shift masks.
#pragma once

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

#include "controls/control.h"

class QKeyEvent;

namespace pelmora::frontend {

inline constexpr int kTwipsPerPixel = 15;

inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string S(const QString& text) { return text.toUtf8().toStdString(); }

inline int Px(int32_t twips) { return twips / kTwipsPerPixel; }
inline int32_t Twips(int px) { return px * kTwipsPerPixel; }

inline QColor ToQColor(controls::Color c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// A caption with "&" before its access key, for a widget that shows no access keys (a
// label): "&&" becomes "&", a single "&" disappears.
QString WithoutAccessKey(std::string_view caption);

// The window code's key code for a Qt key event (letters 65..90 whatever the case, digits
// 48..57, F1 112, ...); 0 for a key the window code has no code for.
int KeyCodeOf(const QKeyEvent& event);
// kShiftMask | kCtrlMask | kAltMask of the event's modifiers.
int ShiftMaskOf(const QKeyEvent& event);

}  // namespace pelmora::frontend
