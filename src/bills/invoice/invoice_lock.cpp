// InvoiceWindow: locking the controls for the invoice's state (see invoice_window.h).
//
// A locked invoice (checked, imported, shown read only) has every field locked. An imported
// invoice stays open for what the ledger keeps of it: its plan, and while the plan is not
// settled its interest rate, explanation and contract number; its free items until it is
// checked. The fields the window always keeps locked (bank account and tax number, filled
// from the customer; the total cost, worked out) are left alone.
#include "bills/invoice/invoice_window.h"

namespace pelmora::bills {

void InvoiceWindow::LockControl(bool locked) {
  try {
    const bool settled_lock = locked && plan_settled_;
    for (const auto& owned : Controls()) {
      controls::Control* control = owned.get();
      switch (control->kind()) {
        case controls::ControlKind::kTextBox:
        case controls::ControlKind::kNumberBox:
        case controls::ControlKind::kComboBox: {
          if (control == bank_ || control == tax_id_ || control == total_cost_) break;
          const std::string name = control->name();
          const bool import_kept =
              name == "fltInterestRate" || name == "txtExp" || name == "txtContractNo";
          control->SetLocked(IsImport && import_kept ? settled_lock : locked);
          break;
        }
        case controls::ControlKind::kDatePicker:
          control->SetEnabled(!locked);
          break;
        default:
          break;
      }
    }
    // The free items of an imported invoice stay open until it is checked.
    const bool free_locked = locked && (!IsImport || checked_);
    for (int32_t n = 1; n <= 2; ++n) {
      controls::Grid& grid = FreeItemGrid(n);
      grid.SetProtect(true);
      grid.SetBlockLocked(controls::Grid::kAll, controls::Grid::kAll, controls::Grid::kAll,
                          controls::Grid::kAll, free_locked);
    }
    // The plan: an imported invoice's is open while nothing is settled against it.
    plan_->SetProtect(true);
    plan_->SetCellLocked(controls::Grid::kAll, controls::Grid::kAll,
                         IsImport ? plan_settled_ : locked);
    detail_->SetProtect(true);
    for (int32_t col = 1; col <= detail_->max_cols(); ++col) {
      const bool free_item = col == FreeItemColumn(1) || col == FreeItemColumn(2);
      bool col_locked = free_item ? free_locked : locked;
      // Columns that are never typed into stay locked.
      if (window_traits_.locked_columns.Has(col)) col_locked = true;
      detail_->SetCellLocked(col, controls::Grid::kAll, col_locked);
    }
  } catch (const platform::ComError& error) {
    ShowCommandError(error, window_traits_.kind == InvoiceWindowKind::kInvoiceAp
                                ? windows::kErrorTitle
                                : "LockControl");
  }
}

}  // namespace pelmora::bills
