// Time per frame of the grid view: a 10,000-row invoice-like grid (10 columns of text,
// numbers with thousands separators, dates, red negative amounts, locked columns) attached
// to a GridView of 900 x 600 pixels and scrolled from the first row to the last a page per
// frame, each frame painted at once. The baseline paints the same view over a bare table
// model that answers a constant text, so the figure shows what the grid adapter costs on top
// of Qt's own painting. Counter "ms_per_frame" is the time per frame.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <memory>
#include <string>

#include "controls/grid.h"
#include "frontend/qt/grid_view.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\n"
         "leak:libglib\nleak:libdbus\nleak:libxkbcommon\n";
}

namespace {

using pelmora::controls::CellFormat;
using pelmora::controls::Grid;

constexpr int kRows = 10000;
constexpr int kCols = 10;

std::unique_ptr<Grid> MakeInvoiceGrid() {
  auto grid = std::make_unique<Grid>("spDetail");
  grid->BeginUpdate();
  grid->SetMaxCols(kCols);
  grid->SetMaxRows(kRows);
  CellFormat money = CellFormat::Float(2);
  money.thousands = true;
  for (int col = 3; col <= 8; ++col) grid->SetCellFormat(col, Grid::kAll, money);
  grid->SetCellFormat(9, Grid::kAll, CellFormat::Date());
  grid->SetCellLocked(7, Grid::kAll, true);
  grid->SetCellLocked(8, Grid::kAll, true);
  for (int col = 1; col <= kCols; ++col) grid->SetText(col, 0, "列" + std::to_string(col));
  for (int row = 1; row <= kRows; ++row) {
    grid->SetText(1, row, "P" + std::to_string(100000 + row));
    grid->SetText(2, row, "产品名称 " + std::to_string(row));
    for (int col = 3; col <= 8; ++col) grid->SetNumber(col, row, (row * 37 % 100000) * 1.25);
    if (row % 7 == 0) grid->SetCellForeColor(5, row, pelmora::controls::kRed);
    grid->SetText(9, row, "2024-03-" + std::to_string(1 + row % 28));
    grid->SetText(10, row, "备注");
  }
  grid->EndUpdate();
  return grid;
}

// Scrolls `view` from top to bottom a page per frame, painting each; answers the frames.
int ScrollEndToEnd(QTableView& view) {
  QScrollBar* bar = view.verticalScrollBar();
  int frames = 0;
  bar->setValue(0);
  while (true) {
    view.viewport()->repaint();
    ++frames;
    if (bar->value() >= bar->maximum()) break;
    bar->setValue(bar->value() + bar->pageStep());
  }
  return frames;
}

// Runs the scroll for every iteration and reports the wall time per painted frame.
void ScrollAndReport(benchmark::State& state, QTableView& view) {
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frames += ScrollEndToEnd(view);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames));
  state.counters["ms_per_frame"] =
      benchmark::Counter(frames > 0 ? seconds * 1000.0 / static_cast<double>(frames) : 0.0);
}

void BM_GridViewScroll10000Rows(benchmark::State& state) {
  auto grid = MakeInvoiceGrid();
  pelmora::frontend::GridView view(*grid);
  view.resize(900, 600);
  view.show();
  QApplication::processEvents();
  ScrollAndReport(state, view);
  state.SetLabel("top row reported to the grid: " + std::to_string(grid->top_row()));
}
BENCHMARK(BM_GridViewScroll10000Rows)->Unit(benchmark::kMillisecond);

// Baseline: the same view over a model that does nothing but answer a constant.
class ConstantModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return kRows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return kCols; }
  QVariant data(const QModelIndex&, int role) const override {
    return role == Qt::DisplayRole ? QVariant(QStringLiteral("1,234.50")) : QVariant();
  }
};

void BM_BaselineConstantModelScroll10000Rows(benchmark::State& state) {
  ConstantModel model;
  QTableView view;
  view.setModel(&model);
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(20);
  view.resize(900, 600);
  view.show();
  QApplication::processEvents();
  ScrollAndReport(state, view);
}
BENCHMARK(BM_BaselineConstantModelScroll10000Rows)->Unit(benchmark::kMillisecond);

// Attaching the view to a filled grid: the model, the header sizes and the hidden rows.
void BM_AttachViewTo10000Rows(benchmark::State& state) {
  auto grid = MakeInvoiceGrid();
  for (auto _ : state) {
    pelmora::frontend::GridView view(*grid);
    benchmark::DoNotOptimize(view.model()->rowCount());
  }
}
BENCHMARK(BM_AttachViewTo10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
