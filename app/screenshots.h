// The screenshot mode of the ledger application: renders the main window with each list and
// then every bill window the component has (new, and the first stored bill of each list)
// into PNG files, answering any message box with its default, and closes each window.
// Used where there is no display (the offscreen platform) and by the tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace pelmora::app {

class LedgerHost;
class MainWindow;

// Writes `widget` as drawn into the PNG `file`, under a strip with its window title (the
// offscreen platform draws no window frame, and the title is part of what a window shows);
// answers `file`.
std::filesystem::path SaveScreenshot(QWidget& widget, const std::filesystem::path& file);

// Writes the PNG files into `dir` (created when missing); answers their paths in order.
std::vector<std::filesystem::path> TakeScreenshots(LedgerHost& host, MainWindow& window,
                                                   const std::filesystem::path& dir);

}  // namespace pelmora::app
