// Qt's own texts in Chinese: the buttons of message boxes (是, 否, 确定, 取消), the file
// dialogs and the key names in menus come from Qt's translations (Debian package
// qt6-translations-l10n), which the program loads once at its start; month and day names
// (the date pickers' calendars) and file types follow the Chinese locale, made the default.
// The product formats its own dates and amounts itself, whatever the locale.
#pragma once

#include <QCoreApplication>

namespace pelmora::frontend {

// Makes zh_CN the default locale and installs Qt's Chinese translations into `app`; false
// when they are not installed (Qt's own texts then stay English).
bool InstallQtChinese(QCoreApplication& app);

}  // namespace pelmora::frontend
