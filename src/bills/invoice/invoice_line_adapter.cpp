// InvoiceWindow: the thin adapter between the detail grid and the line model
// (invoice_lines.h). A row's numeric cells are read into LineValues with their signs (a red
// cell is negative while NegativeRed is on), the model runs the chain of the edited field,
// and only the fields the model wrote go back into the grid, each at its cell's decimals
// (the model rounded them) and shown red when negative under NegativeRed.
//
// The totals row covers rows 1..DetailRowCount, the invoice's lines. The window keeps the
// line each of those rows was last counted with; an edit replaces that row's line in the
// model's LineTotals, a row that becomes a line is added, a deleted line removed. No edit
// reads any other row.
#include <cstdlib>
#include <vector>

#include "bills/invoice/invoice_lines.h"
#include "bills/invoice/invoice_window.h"
#include "controls/text_util.h"
#include "services/lgsar_system.h"
#include "support/lookups.h"

namespace pelmora::bills {

namespace {

constexpr LineField kAmountFields[] = {LineField::kNet, LineField::kTax, LineField::kGross,
                                       LineField::kSurcharge};

platform::Currency CellValue(const controls::Grid& grid, int32_t col, int32_t row, int32_t sign) {
  const std::string& text = grid.Value(col, row);
  if (text.empty()) return {};
  const platform::Currency value = platform::Currency::Parse(text);
  return sign < 0 ? -value : value;
}

}  // namespace

namespace {

struct RowIo {
  const controls::Grid& grid;
  const LineColumns& columns;
  bool negative_red;

  int32_t Sign(int32_t col, int32_t row) const {
    return negative_red && grid.CellForeColor(col, row) == controls::kRed ? -1 : 1;
  }
  LineValues Read(int32_t row) const {
    LineValues line;
    for (int f = 0; f < kLineFieldCount; ++f) {
      const int32_t col = columns.column[f];
      if (col > 0) line.value[f] = CellValue(grid, col, row, Sign(col, row));
    }
    return line;
  }
};

}  // namespace

LineRules InvoiceWindow::Rules() const {
  return LineRules{.formulas = window_traits_.formulas, .kind = payable_, .auto_calc = AutoCalc()};
}

LineDecimals InvoiceWindow::DecimalsOf(int32_t row) const {
  const DetailColumns& c = design().columns;
  return LineDecimals{.quantity = detail_->FloatDecimals(c.quantity, row),
                      .price = detail_->FloatDecimals(c.price, row),
                      .amount = detail_->FloatDecimals(c.gross, row)};
}

LineValues InvoiceWindow::ReadLine(int32_t row) const {
  return RowIo{*detail_, ColumnsOf(window_traits_.formulas), NegativeRed()}.Read(row);
}

void InvoiceWindow::WriteSigned(controls::Grid& grid, int32_t col, int32_t row,
                                platform::Currency value) {
  const bool red = NegativeRed() && value < platform::Currency();
  grid.SetCellForeColor(col, row, red ? controls::kRed : controls::kBlack);
  const platform::Currency shown = red ? -value : value;
  // A number cell takes the amount in its own form, so it is not parsed again.
  const controls::CellFormat& format = grid.CellFormatAt(col, row);
  grid.SetText(col, row,
               format.type == controls::CellType::kFloat
                   ? controls::text::CurrencyCellText(shown, format.decimals)
                   : shown.ToString());
}

void InvoiceWindow::WriteBack(int32_t row, const LineValues& line, const LineChange& change) {
  const LineColumns& columns = ColumnsOf(window_traits_.formulas);
  for (int f = 0; f < kLineFieldCount; ++f) {
    const auto field = static_cast<LineField>(f);
    if (!change.Wrote(field) || columns.column[f] == 0) continue;
    WriteSigned(*detail_, columns.column[f], row, line[field]);
  }
  for (const std::string& error : change.errors) SetStatusText(2, "错误:" + error);
  CountRow(row, line);
}

void InvoiceWindow::RunChain(int32_t col, int32_t row) {
  const LineColumns& columns = ColumnsOf(window_traits_.formulas);
  LineField edited;
  if (!columns.FieldAt(col, &edited)) return;
  if (edited == LineField::kQuantity && window_traits_.vendor_price) RunVendorPrice(row);
  LineValues line = ReadLine(row);
  if (window_traits_.remembers_tax_rate &&
      (edited == LineField::kNet || edited == LineField::kTaxRate) &&
      line[LineField::kTaxRate] != platform::Currency()) {
    remembered_rate_ = line[LineField::kTaxRate].ToDouble();
  }
  const LineChange change = EditLine(Rules(), DecimalsOf(row), line, edited);
  // The edited cell shows its sign by colour again.
  if (window_traits_.signed_edit_columns.Has(col)) {
    WriteSigned(*detail_, col, row, line[edited]);
  }
  WriteBack(row, line, change);
  if (!loading()) MarkChanged();
}

void InvoiceWindow::RunSteps(int32_t row, std::span<const LineStep> steps) {
  LineValues line = ReadLine(row);
  LineChange change;
  const LineDecimals decimals = DecimalsOf(row);
  for (const LineStep& step : steps) {
    try {
      if (RecalcCell(Rules(), decimals, line, step.target, step.source)) {
        change.written |= static_cast<uint16_t>(1U << static_cast<int>(step.target));
      }
    } catch (const platform::ComError& error) {
      // A division by zero leaves the cell as it was; the next step runs.
      change.errors.push_back(error.description());
    }
  }
  WriteBack(row, line, change);
}

// Payable windows: the supplier's price for the quantity typed, when there is one.
void InvoiceWindow::RunVendorPrice(int32_t row) {
  const DetailColumns& c = design().columns;
  double price = 0;
  try {
    const std::string& item = detail_->Value(c.item_id, row);
    const int32_t product = item.empty() ? 0 : std::atoi(item.c_str());
    const int32_t vendor = support::ItemIdOf(*items_[0]->field);
    price = stock_->GetiPrise(Props(), product, vendor, detail_->Number(c.quantity, row));
  } catch (const platform::ComError&) {
    price = 0;
  }
  if (price == 0) return;
  WriteSigned(*detail_, c.price, row, platform::Currency::FromDouble(price));
  static constexpr LineStep kOtherPrice[] = {{LineField::kOtherPrice, LineField::kPrice}};
  RunSteps(row, kOtherPrice);
}

void InvoiceWindow::RecalcF5(int32_t col, int32_t row) {
  LineField field;
  if (!ColumnsOf(window_traits_.formulas).FieldAt(col, &field)) return;
  RunSteps(row, AmountKeySteps(window_traits_.formulas, field));
}

void InvoiceWindow::RecalcOtherPrice(int32_t row) {
  static constexpr LineStep kSteps[] = {{LineField::kOtherPrice, LineField::kPrice}};
  RunSteps(row, kSteps);
}

void InvoiceWindow::RecalcPriceFromOther(int32_t row) {
  static constexpr LineStep kSteps[] = {{LineField::kPrice, LineField::kOtherPrice}};
  RunSteps(row, kSteps);
}

// ---- the totals row ----

void InvoiceWindow::CountRow(int32_t row, const LineValues& line) {
  LineTotalsState& state = *totals_state_;
  if (row < 1 || row > detail_rows_) return;
  if (static_cast<size_t>(row) <= state.counted.size()) {
    state.totals.Replace(state.counted[row - 1], line);
    state.counted[row - 1] = line;
  } else {
    // Rows become lines in order: every row up to this one is counted first.
    while (state.counted.size() + 1 < static_cast<size_t>(row)) {
      const LineValues earlier = ReadLine(static_cast<int32_t>(state.counted.size()) + 1);
      state.totals.Add(earlier);
      state.counted.push_back(earlier);
    }
    state.totals.Add(line);
    state.counted.push_back(line);
  }
  ShowTotals();
}

void InvoiceWindow::RowLeftTotals(int32_t row) { CountRow(row, ReadLine(row)); }

void InvoiceWindow::RowInsertedTotals(int32_t row) {
  LineTotalsState& state = *totals_state_;
  if (static_cast<size_t>(row) <= state.counted.size() + 1) {
    state.counted.insert(state.counted.begin() + (row - 1), LineValues{});
  }
}

void InvoiceWindow::RowRemovedTotals(int32_t row) {
  LineTotalsState& state = *totals_state_;
  if (row < 1 || static_cast<size_t>(row) > state.counted.size()) return;
  state.totals.Remove(state.counted[row - 1]);
  state.counted.erase(state.counted.begin() + (row - 1));
  ShowTotals();
}

void InvoiceWindow::RebuildTotals() {
  if (!totals_state_) totals_state_ = std::make_unique<LineTotalsState>();
  LineTotalsState& state = *totals_state_;
  state.totals.Clear();
  state.counted.clear();
  for (int32_t row = 1; row <= detail_rows_; ++row) {
    state.counted.push_back(ReadLine(row));
    state.totals.Add(state.counted.back());
  }
  state.shown.fill(platform::Currency::FromRaw(-1));
  ShowTotals();
}

// Writes the totals cells whose value changed, then lets the plan and the total cost follow
// each of them.
void InvoiceWindow::ShowTotals() {
  LineTotalsState& state = *totals_state_;
  const InvoiceDesign d = design();
  const LineColumns& columns = ColumnsOf(window_traits_.formulas);
  std::vector<int32_t> changed;
  for (LineField field : kAmountFields) {
    const int32_t col = columns.Of(field);
    if (col == 0 || !d.IsTotalColumn(col)) continue;
    const platform::Currency total = state.totals.Of(field);
    platform::Currency& shown = state.shown[static_cast<int>(field)];
    if (shown == total) continue;
    shown = total;
    WriteSigned(*totals_, col, 1, total);
    changed.push_back(col);
  }
  for (int32_t col : changed) TotalsCellChanged(col);
}

}  // namespace pelmora::bills
