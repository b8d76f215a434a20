// Time per frame of an invoice's detail grid on screen: the VAT invoice's own columns
// (widths, float cells, the hidden product and unit columns) with 10,000 lines worked out by
// the line model, every seventh a credit line shown as red absolute values, attached to a
// GridView of 900 x 600 pixels and scrolled from the first line to the last a page per
// frame, each frame painted at once. The baseline paints the same view over a bare table
// model of as many rows and columns that answers a constant text. Counter "ms_per_frame";
// the goal is at most 1.2 times the baseline's.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <memory>
#include <string>

#include "bills/invoice/invoice_kinds.h"
#include "bills/invoice/invoice_lines.h"
#include "controls/grid.h"
#include "controls/grid_columns.h"
#include "frontend/qt/grid_view.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\n"
         "leak:libglib\nleak:libdbus\nleak:libxkbcommon\n";
}

namespace {

using pelmora::bills::LineField;
using pelmora::bills::LineFormulas;
using pelmora::controls::Grid;
using pelmora::platform::Currency;

constexpr int kLines = 10000;

std::unique_ptr<Grid> MakeDetailGrid() {
  auto grid = std::make_unique<Grid>("spDetail");
  const pelmora::bills::DetailColumns& c = pelmora::bills::DetailColumnsOf(LineFormulas::kVat);
  const pelmora::bills::LineColumns& fields = pelmora::bills::ColumnsOf(LineFormulas::kVat);
  grid->BeginUpdate();
  pelmora::controls::ApplyGridColumns(*grid, pelmora::bills::DetailGridColumns(LineFormulas::kVat));
  grid->SetMaxRows(kLines + 1);
  const pelmora::bills::LineRules rules{.formulas = LineFormulas::kVat};
  const pelmora::bills::LineDecimals decimals;
  for (int row = 1; row <= kLines; ++row) {
    pelmora::bills::LineValues line;
    const int sign = row % 7 == 0 ? -1 : 1;
    line[LineField::kQuantity] = Currency::FromInt(sign * (1 + row % 40));
    line[LineField::kPrice] = Currency::FromRaw(10000 * (row % 997) + 4500);
    line[LineField::kTaxRate] = Currency::FromInt(row % 3 == 0 ? 13 : 17);
    pelmora::bills::EditLine(rules, decimals, line, LineField::kQuantity);
    grid->SetText(c.code, row, "P" + std::to_string(100000 + row));
    grid->SetText(c.product, row, "产品名称 " + std::to_string(row));
    grid->SetText(c.unit, row, "个");
    for (int f = 0; f < pelmora::bills::kLineFieldCount; ++f) {
      const int col = fields.column[f];
      if (col == 0) continue;
      const Currency value = line.value[f];
      const bool red = value < Currency();
      grid->SetText(col, row, (red ? -value : value).ToString());
      if (red) grid->SetCellForeColor(col, row, pelmora::controls::kRed);
    }
    grid->SetText(c.item_id, row, std::to_string(row));
  }
  grid->EndUpdate();
  return grid;
}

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

void BM_InvoiceDetailGridScroll10000Lines(benchmark::State& state) {
  auto grid = MakeDetailGrid();
  pelmora::frontend::GridView view(*grid);
  view.resize(900, 600);
  view.show();
  QApplication::processEvents();
  ScrollAndReport(state, view);
}
BENCHMARK(BM_InvoiceDetailGridScroll10000Lines)->Unit(benchmark::kMillisecond);

// Baseline: a bare model with the grid's rows and visible columns answering a constant.
class ConstantModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return kLines + 1; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 16; }
  QVariant data(const QModelIndex&, int role) const override {
    return role == Qt::DisplayRole ? QVariant(QStringLiteral("1234.50")) : QVariant();
  }
};

void BM_BaselineBareModelScroll10000Lines(benchmark::State& state) {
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
BENCHMARK(BM_BaselineBareModelScroll10000Lines)->Unit(benchmark::kMillisecond);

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
