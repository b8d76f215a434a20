// pelmora-ledger: the ledger application.
//   pelmora-ledger [--ledger LOCATION] [--screenshots DIR]
//   pelmora-ledger --ledger LOCATION --export-pdf DIR [--from YYYY-MM-DD] [--to YYYY-MM-DD]
// LOCATION is a ledger file or a database on a PostgreSQL server
// (postgresql://user@host/name?...); a file that is not there, or a server database that is
// not there or holds no data, gets the demo ledger. Without --ledger it opens (on first run:
// creates and seeds) the demo ledger in the user's data folder. --screenshots DIR renders every
// window offscreen into PNG files and exits.
// --export-pdf DIR writes every stored bill dated in the range into DIR as one PDF file each
// (month-end archiving) and exits; it needs no display.
// Exit codes: 0 done, 1 the ledger could not be opened or there is no display, 2 wrong usage.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/host.h"
#include "app/main_window.h"
#include "app/pdf_export.h"
#include "app/screenshots.h"
#include "frontend/qt/translations.h"
#include "platform/com_error.h"

namespace {

int Usage() {
  std::cerr << "usage: pelmora-ledger [--ledger LOCATION] [--screenshots DIR]\n"
               "       pelmora-ledger --ledger LOCATION --export-pdf DIR [--from YYYY-MM-DD] "
               "[--to YYYY-MM-DD]\n";
  return 2;
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string ledger;
  std::string screenshots;
  std::string export_dir;
  pelmora::app::ExportRange range;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--ledger" || arg == "--screenshots" || arg == "--export-pdf") && i + 1 < argc) {
      (arg == "--ledger" ? ledger : arg == "--screenshots" ? screenshots : export_dir) = argv[++i];
    } else if ((arg == "--from" || arg == "--to") && i + 1 < argc) {
      const std::optional<pelmora::platform::Date> day =
          pelmora::platform::Date::TryParseIso(argv[++i]);
      if (!day) {
        std::cerr << "pelmora-ledger: " << arg << " takes a date as YYYY-MM-DD, not \"" << argv[i]
                  << "\"\n";
        return 2;
      }
      (arg == "--from" ? range.from : range.to) = *day;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      return Usage();
    }
  }
  if (!export_dir.empty() && ledger.empty()) return Usage();
  if (!export_dir.empty() && !pelmora::store::IsServerLocation(ledger) &&
      !std::filesystem::exists(ledger)) {
    // Archiving reads a ledger; it never creates the demo one in its place.
    std::cerr << "pelmora-ledger: there is no ledger at " << ledger << "\n";
    return 1;
  }
  if (!screenshots.empty() || !export_dir.empty()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (!HasDisplay()) {
    std::cerr << "pelmora-ledger: there is no display to show the windows on (DISPLAY is not "
                 "set).\n"
                 "Run it under a virtual display:   xvfb-run -a pelmora-ledger\n"
                 "or render every window into PNG files and exit:\n"
                 "                                  pelmora-ledger --screenshots DIR\n";
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("pelmora-ledger");
  if (!pelmora::frontend::InstallQtChinese(app)) {
    std::cerr << "pelmora-ledger: Qt's Chinese translations are not installed (Debian package "
                 "qt6-translations-l10n, see scripts/setup): message-box buttons and file "
                 "dialogs stay in English.\n";
  }
  try {
    pelmora::app::HostOptions options;
    options.ledger_path = ledger;
    // Archiving reads a ledger; it never creates the demo one in its place.
    options.create_demo = export_dir.empty();
    pelmora::app::LedgerHost host(options);
    if (host.created()) {
      std::cerr << "pelmora-ledger: created the demo ledger " << host.shown_location() << "\n";
    }
    if (!export_dir.empty()) {
      for (const auto& file : pelmora::app::ExportBillPdfs(host, export_dir, range)) {
        std::cout << file.string() << "\n";
      }
      return 0;
    }
    pelmora::app::MainWindow window(host);
    if (!screenshots.empty()) {
      for (const auto& file : pelmora::app::TakeScreenshots(host, window, screenshots)) {
        std::cout << file.string() << "\n";
      }
      return 0;
    }
    window.show();
    return QApplication::exec();
  } catch (const pelmora::platform::ComError& e) {
    std::cerr << "pelmora-ledger: " << e.description() << "\n";
    return 1;
  } catch (const std::filesystem::filesystem_error& e) {
    std::cerr << "pelmora-ledger: " << e.what() << "\n";
    return 1;
  }
}
