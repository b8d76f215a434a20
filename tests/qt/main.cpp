// The Qt tests' program: one QApplication for every test, on the offscreen platform unless
// the environment names another, with Qt's Chinese translations as the product loads them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include "frontend/qt/translations.h"

// Qt, fontconfig and the platform plugin keep caches for the life of the process; they are
// not leaks of the product.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\n"
         "leak:libglib\nleak:libdbus\nleak:libxkbcommon\nleak:qt_offscreen\n";
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  pelmora::frontend::InstallQtChinese(app);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
