// Loading Qt's Chinese translations.
#include "frontend/qt/translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pelmora::frontend {

bool InstallQtChinese(QCoreApplication& app) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  // "qt_zh_CN" names the translations of every Qt module installed (qtbase among them).
  auto* translator = new QTranslator(&app);
  if (!translator->load(chinese, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace pelmora::frontend
