// InvoiceWindow: the plan grid (spGather: due date, amount) and the totals row (spTotal)
// (see invoice_window.h). While the plan has at most one row, its first row follows the
// invoice: the amount the invoice's reference total (the totals row's amount including tax,
// or in the payable windows the total cost), the date the invoice date plus the customer's
// credit days.
#include "bills/invoice/invoice_window.h"
#include "platform/text.h"

namespace pelmora::bills {

namespace {
namespace tool = windows::tool;
}  // namespace

// Each handler returns early when the window is view-only or EditMode is 2. While the plan grid
// has focus in an editable window, the insert and delete record tools are enabled, and they are
// disabled again when it loses focus.
void InvoiceWindow::BindPlan() {
  controls::GridEvents& events = plan_->grid_events();
  events.edit_mode.Connect([this](int32_t col, int32_t row, bool entering, bool changed) {
    OnPlanEditMode(col, row, entering, changed);
  });
  events.leave_cell.Connect(
      [this](int32_t col, int32_t row, int32_t new_col, int32_t new_row, bool& cancel) {
        OnPlanLeaveCell(col, row, new_col, new_row, cancel);
      });
  events.change.Connect([this](int32_t col, int32_t row) { PlanCellChanged(col, row); });
  plan_->events().key_down.Connect([this](int& key, int shift) { OnPlanKey(key, shift); });
  plan_->events().got_focus.Connect([this] {
    if (OnlyView || EditMode == 2) return;
    SetToolEnabled(tool::kInsertRecord, true);
    SetToolEnabled(tool::kDeleteRecord, true);
  });
  plan_->events().lost_focus.Connect([this] {
    if (OnlyView || EditMode == 2) return;
    SetToolEnabled(tool::kInsertRecord, false);
    SetToolEnabled(tool::kDeleteRecord, false);
  });
}

void InvoiceWindow::OnPlanEditMode(int32_t col, int32_t row, bool entering, bool changed) {
  if (OnlyView || EditMode == 2) return;
  if (entering) {
    // Entering edit on the grid's last row adds a row, so there is always a blank row below to
    // type into.
    if (row == plan_->max_rows()) plan_->SetMaxRows(row + 1);
    if (col != kInvoicePlanAmountCol) return;
    // A negative amount is displayed as its absolute value in red (see PlanCellChanged). On
    // entering edit it becomes a signed number in black again, so red 50 is edited as -50.
    if (CellSign(*plan_, col, row) < 0) {
      plan_->SetNumber(col, row, -plan_->Number(col, row));
      plan_->SetCellForeColor(col, row, controls::kBlack);
    }
    SetStatusText(2, kPromptF5);
    // The date comes first.
    if (IsRowEmpty(*plan_, row)) {
      plan_->SetActiveCell(kInvoicePlanDateCol, row);
      // The cursor has moved to the date column, so the F5 prompt no longer applies.
      SetStatusText(2, "");
    }
    return;
  }
  // Leaving an edited amount cell reapplies the red, absolute display.
  if (col == kInvoicePlanAmountCol && changed) {
    PlanCellChanged(col, row);
    SetStatusText(2, "");
  }
}

void InvoiceWindow::PlanCellChanged(int32_t col, int32_t row) {
  if (!loading()) MarkChanged();
  // The colour rule runs only outside edit mode, and only for the amount column when negatives are
  // shown in red. For example, -120 becomes "120" in red, and 0 empties the cell.
  if (plan_->edit_mode() || col != kInvoicePlanAmountCol || !NegativeRed()) return;
  const double value = SignedValue(*plan_, col, row);
  plan_->SetCellForeColor(col, row, value < 0 ? controls::kRed : controls::kBlack);
  if (value == 0) {
    plan_->SetText(col, row, "");
  } else {
    plan_->SetNumber(col, row, std::abs(value));
  }
}

void InvoiceWindow::OnPlanKey(int& key, int shift) {
  (void)shift;
  if (OnlyView || EditMode == 2) return;
  if (key != controls::kKeyF5 || plan_->active_col() != kInvoicePlanAmountCol) return;
  // Setting the key to 0 swallows F5 so the grid does not handle it too.
  key = 0;
  const int32_t row = plan_->active_row();
  // The active cell is cleared before summing, so its old amount is not counted. With a reference
  // total of 1000 and other counted rows of 300, F5 writes 700.
  plan_->SetText(kInvoicePlanAmountCol, row, "");
  plan_->SetCellForeColor(kInvoicePlanAmountCol, row, controls::kBlack);
  const platform::Currency rest =
      PlanReferenceTotal() - SumColumn(*plan_, kInvoicePlanAmountCol, plan_rows_);
  if (rest == platform::Currency()) return;
  plan_->SetText(kInvoicePlanAmountCol, row, rest.ToString());
  // Inside edit mode the colour rule is left to OnPlanEditMode's exit branch.
  if (!plan_->edit_mode()) PlanCellChanged(kInvoicePlanAmountCol, row);
}

void InvoiceWindow::OnPlanLeaveCell(int32_t col, int32_t row, int32_t new_col, int32_t new_row,
                                    bool& cancel) {
  (void)col;
  (void)new_col;
  if (OnlyView || EditMode == 2) return;
  // Only moving to another row validates the row being left.
  if (new_row == row) return;
  const std::string msg = ValidatePlanRow(row, false);
  // Row data 1 marks a valid row and 0 an invalid one.
  plan_->SetRowData(row, msg.empty() ? 1 : 0);
  // plan_rows_ grows to the last row that validated.
  if (msg.empty() && row > plan_rows_) plan_rows_ = row;
  // No message is shown when the cursor goes nowhere (-1). It is also skipped for a blank row
  // beyond the counted rows.
  if (!msg.empty() && new_row != -1 && (!IsRowEmpty(*plan_, row) || row <= plan_rows_)) {
    services_.ui().Beep();
    SetStatusText(2, msg);
  }
  // The cursor may move at most one row past the counted rows, so the counted plan has no gaps.
  if (new_row > plan_rows_ + 1) cancel = true;
}

// Failures are appended in order. With stop, the first failure focuses its cell and returns.
// Without stop, every failure is collected, and a date equal to several other counted rows' dates
// adds the duplicate message once per match.
std::string InvoiceWindow::ValidatePlanRow(int32_t row, bool stop) {
  const std::string side = arp ? "收" : "付";
  std::string msg;
  auto fail = [&](const std::string& text, int32_t col, int32_t at_row) {
    msg += text;
    if (!stop) return false;
    if (CanFocus(*plan_)) SetFocus(*plan_);
    plan_->SetActiveCell(col, at_row);
    return true;
  };
  const std::optional<platform::Date> date = plan_->CellDate(kInvoicePlanDateCol, row);
  if (!date) {
    if (fail("缺少" + side + "款日期.", kInvoicePlanDateCol, row)) return msg;
  } else {
    for (int32_t other = 1; other <= plan_rows_; ++other) {
      if (other == row || plan_->CellDate(kInvoicePlanDateCol, other) != date) continue;
      if (fail(side + "款日期不能重复.", kInvoicePlanDateCol, other)) return msg;
    }
  }
  // A zero amount passes only when the window allows it and the invoice has detail lines.
  const bool zero_accepted = window_traits_.plan_zero_with_lines && detail_rows_ != 0;
  if (plan_->Number(kInvoicePlanAmountCol, row) == 0 && !zero_accepted &&
      fail(kAmountNotZero, kInvoicePlanAmountCol, row)) {
    return msg;
  }
  return msg;
}

bool InvoiceWindow::PlanSignsAgree(int32_t n) const {
  // An n outside 1..max_rows means every row of the grid.
  const int32_t last = n <= 0 || n > plan_->max_rows() ? plan_->max_rows() : n;
  int sign = 0;
  for (int32_t row = 1; row <= last; ++row) {
    const controls::CellType type = plan_->CellTypeAt(kInvoicePlanAmountCol, row);
    // Any amount cell that is not numeric makes the check fail.
    if (type != controls::CellType::kFloat && type != controls::CellType::kInteger) return false;
    const double value = SignedValue(*plan_, kInvoicePlanAmountCol, row);
    // Zero amounts are skipped. When plan_one_sign is off, only the cell types are checked. With
    // it on, 100 followed by -50 fails.
    if (value == 0 || !window_traits_.plan_one_sign) continue;
    const int this_sign = value < 0 ? -1 : 1;
    if (sign == 0) sign = this_sign;
    if (sign != this_sign) return false;
  }
  return true;
}

void InvoiceWindow::SetFirstPlanDate(platform::Date date) {
  // Once two or more plan rows are counted, the user's dates are kept.
  if (plan_rows_ > 1) return;
  plan_->SetText(kInvoicePlanDateCol, 1, date.ToMMDDYYYY());
  PlanCellChanged(kInvoicePlanDateCol, 1);
}

void InvoiceWindow::PlanFollows(platform::Currency amount) {
  plan_->SetCellForeColor(kInvoicePlanAmountCol, 1, controls::kBlack);
  plan_->SetText(kInvoicePlanAmountCol, 1, amount.ToString());
  PlanCellChanged(kInvoicePlanAmountCol, 1);
  // Row 1 becomes counted once the amount it was given makes it valid.
  if (ValidatePlanRow(1, false).empty()) plan_rows_ = std::max(plan_rows_, 1);
}

platform::Currency InvoiceWindow::PlanReferenceTotal() const {
  switch (window_traits_.plan_reference) {
    case PlanReference::kTotalsGross: {
      const int32_t col = design().columns.gross;
      const std::string& value = totals_->Value(col, 1);
      if (value.empty()) return {};
      const platform::Currency total = platform::Currency::Parse(value);
      // The totals cell holds an absolute value, so its sign comes from CellSign.
      return CellSign(*totals_, col, 1) < 0 ? -total : total;
    }
    case PlanReference::kTotalCost:
      return platform::Currency::FromDouble(total_cost_->value());
  }
  return {};
}

// A totals cell got its new value: the plan and the total cost follow it.
void InvoiceWindow::TotalsCellChanged(int32_t col) {
  const InvoiceDesign d = design();
  // The plan follows the gross total only while it has fewer than two counted rows.
  if (window_traits_.plan_reference == PlanReference::kTotalsGross && col == d.columns.gross &&
      plan_rows_ < 2) {
    PlanFollows(PlanReferenceTotal());
  }
  if (window_traits_.cost_from_totals.Has(col) && total_cost_ != nullptr) {
    const double expense = total_expense_->value();
    const std::string& gross = totals_->Value(d.columns.gross, 1);
    platform::Currency total =
        gross.empty() ? platform::Currency() : platform::Currency::Parse(gross);
    if (CellSign(*totals_, d.columns.gross, 1) < 0) total = -total;
    // The total cost is the signed gross total plus the expense.
    total_cost_->SetValue((total + platform::Currency::FromDouble(expense)).ToDouble());
  }
}

void InvoiceWindow::SyncTotalsLayout() {
  // Widths are copied for the columns both grids have, starting at column 0, and the scroll
  // position is matched. This keeps each total under its detail column.
  const int32_t cols = std::min(detail_->max_cols(), totals_->max_cols());
  for (int32_t col = 0; col <= cols; ++col) {
    if (totals_->ColWidth(col) != detail_->ColWidth(col)) {
      totals_->SetColWidth(col, detail_->ColWidth(col));
    }
  }
  totals_->SetLeftCol(detail_->left_col());
}

}  // namespace pelmora::bills
