// InvoiceWindow: the detail grid — products and units by code or lookup, entering and
// leaving cells, the grid's keys, leaving a row and its validation, inserting and deleting
// rows, and the red display of negative numbers (see invoice_window.h). The amounts of a
// line are worked out by the line model through invoice_line_adapter.cpp.
#include <cmath>

#include "bills/invoice/invoice_window.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "session/session_context.h"

namespace pelmora::bills {

namespace {

namespace tool = windows::tool;
using platform::Variant;

// Gives the fallback for a null or empty variant and the variant's text otherwise, so text made
// only of spaces still comes back as that text, unlike IntOr.
std::string TextOr(const Variant& value, std::string_view fallback) {
  if (value.IsNull() || value.IsEmpty()) return std::string(fallback);
  return value.ToString();
}

// Falls back on null, empty, or a string that trims to nothing, so a blank cell such as "  " never
// reaches ToInt32; IntOr(Variant(""), 0) gives 0.
int32_t IntOr(const Variant& value, int32_t fallback) {
  if (value.IsNull() || value.IsEmpty()) return fallback;
  if (value.IsString() && platform::Trim(*value.StringIf()).empty()) return fallback;
  return value.ToInt32();
}

}  // namespace

// Compares by address, so only the grid object itself counts as focused.
bool InvoiceWindow::GridHasFocus(const controls::Grid& grid) const {
  return ActiveControl() == &grid;
}

// A cell counts as negative only while red display is on and its fore colour is red: the grid then
// holds the magnitude and the colour carries the sign. With NegativeRed off, even a red cell gives
// +1.
int32_t InvoiceWindow::CellSign(const controls::Grid& grid, int32_t col, int32_t row) const {
  return NegativeRed() && grid.CellForeColor(col, row) == controls::kRed ? -1 : 1;
}

// A red cell holding 5 gives -5 with NegativeRed on, and 5 with it off.
double InvoiceWindow::SignedValue(const controls::Grid& grid, int32_t col, int32_t row) const {
  return grid.Number(col, row) * CellSign(grid, col, row);
}

platform::Currency InvoiceWindow::SumColumn(const controls::Grid& grid, int32_t col,
                                            int32_t n) const {
  // An n of zero, a negative n or an n past max_rows means every row: with 8 rows and n = 0 the
  // sum runs over rows 1 to 8.
  const int32_t last = n <= 0 || n > grid.max_rows() ? grid.max_rows() : n;
  platform::Currency sum;
  for (int32_t row = 1; row <= last; ++row) {
    const std::string& value = grid.Value(col, row);
    if (value.empty()) continue;
    // Sums parse the cell text as Currency rather than reading Number, and blank cells are
    // skipped, not counted as zero.
    const platform::Currency cell = platform::Currency::Parse(value);
    sum += CellSign(grid, col, row) < 0 ? -cell : cell;
  }
  return sum;
}

bool InvoiceWindow::IsRowEmpty(const controls::Grid& grid, int32_t row) const {
  // Every column from 1 to max_cols must be blank; column 0 is not looked at.
  for (int32_t col = 1; col <= grid.max_cols(); ++col) {
    if (!grid.IsCellBlank(col, row)) return false;
  }
  return true;
}

void InvoiceWindow::BindDetail() {
  controls::GridEvents& events = detail_->grid_events();
  events.edit_mode.Connect([this](int32_t col, int32_t row, bool entering, bool changed) {
    OnDetailEditMode(col, row, entering, changed);
  });
  events.leave_cell.Connect(
      [this](int32_t col, int32_t row, int32_t new_col, int32_t new_row, bool& cancel) {
        OnDetailLeaveCell(col, row, new_col, new_row, cancel);
      });
  events.change.Connect([this](int32_t col, int32_t row) {
    (void)row;
    const DetailColumns& c = design().columns;
    // Product and unit cells are rewritten on entering and leaving, where the number and the name
    // swap places, so their edits do not mark the bill changed. Nothing marks it during loading.
    if (!loading() && col != c.product && col != c.unit) MarkChanged();
  });
  events.click.Connect([this](int32_t col, int32_t row) {
    // A click keeps the Code tool in step with the clicked cell, except in a view-only window or
    // when EditMode is 2.
    if (!OnlyView && EditMode != 2) SetCodeTool(col, row);
  });
  // Resizing columns and scrolling both re-run SyncTotalsLayout.
  events.col_width_change.Connect([this](int32_t, int32_t) { SyncTotalsLayout(); });
  events.top_left_change.Connect(
      [this](int32_t, int32_t, int32_t, int32_t) { SyncTotalsLayout(); });
  detail_->events().key_down.Connect([this](int& key, int shift) { OnDetailKey(key, shift); });
  detail_->events().got_focus.Connect([this] {
    if (OnlyView || EditMode == 2) return;
    // Focus enables insert, delete and a Code tool that matches the active cell. Losing focus
    // turns all three off and clears status pane 2.
    SetToolEnabled(tool::kInsertRecord, true);
    SetToolEnabled(tool::kDeleteRecord, true);
    SetCodeTool(detail_->active_col(), detail_->active_row());
  });
  detail_->events().lost_focus.Connect([this] {
    if (OnlyView || EditMode == 2) return;
    SetStatusText(2, "");
    SetToolEnabled(tool::kCode, false);
    SetToolEnabled(tool::kInsertRecord, false);
    SetToolEnabled(tool::kDeleteRecord, false);
  });

  // F11: the calculator's value into the listed detail cells, a plan amount, and in the
  // payable windows the cost fields and the rate.
  std::vector<int32_t> f11;
  // Only columns 1 to 31 are tested against f11_columns, so a later column never becomes a target.
  for (int32_t col = 1; col < 32; ++col) {
    if (window_traits_.f11_columns.Has(col)) f11.push_back(col);
  }
  std::vector<windows::CalculatorTarget> targets = {
      {windows::kDetailGridName, f11}, {windows::kPlanGridName, {kInvoicePlanAmountCol}}};
  if (window_traits_.f11_header_fields) {
    for (const char* field : {"fltTotalExpense", "fltOffsetTax", "fltTotalCost", "fltExchRate"}) {
      // Header fields are targets by name and carry an empty column list.
      targets.push_back({field, {}});
    }
  }
  SetCalculatorTargets(std::move(targets));
}

void InvoiceWindow::SetCodeTool(int32_t col, int32_t row) {
  const DetailColumns& c = design().columns;
  const bool product = col == c.code || col == c.product;
  // The Code tool is on for the code and product columns on any row. For the unit column it is on
  // only when the row lies within the grid and holds data.
  const bool unit =
      col == c.unit && row >= 1 && row <= detail_->max_rows() && !IsRowEmpty(*detail_, row);
  SetToolEnabled(tool::kCode, product || unit);
}

// ---- entering and leaving a cell ----

void InvoiceWindow::OnDetailEditMode(int32_t col, int32_t row, bool entering, bool changed) {
  // Nothing happens in a view-only window or when EditMode is 2. The same guard opens each editing
  // handler below.
  if (OnlyView || EditMode == 2) return;
  if (entering) {
    EnterDetailCell(col, row);
  } else {
    LeaveDetailCell(col, row, changed);
  }
}

void InvoiceWindow::EnterDetailCell(int32_t col, int32_t row) {
  const DetailColumns& c = design().columns;
  try {
    // Editing the last row gives the grid a new empty one below it.
    if (row == detail_->max_rows()) detail_->SetMaxRows(row + 1);
    // An empty row starts with its product.
    if (col >= 3 && IsRowEmpty(*detail_, row)) {
      // Entering column 3 or later on an empty row moves the cursor to the product column, and col
      // is switched too so the prompt and text below follow the product cell. For example,
      // entering column 7 of an empty row 4 lands on the product cell of row 4.
      detail_->SetActiveCell(c.product, row);
      col = c.product;
    }
  } catch (const platform::ComError& error) {
    // A grid error is shown in status pane 2, and entering still goes on to set the prompt and the
    // cell text.
    SetStatusText(2, "错误:" + error.description());
  }
  if (col == c.code || col == c.product) {
    SetStatusText(2, kPromptProduct);
    // While it is edited, a product or code cell shows the item number and a unit cell shows the
    // unit number. LeaveProductCell and LeaveUnitCell put the display text back.
    detail_->SetText(col, row, detail_->Value(c.item_number, row));
  } else if (col == c.unit) {
    SetStatusText(2, kPromptUnit);
    detail_->SetText(col, row, detail_->Value(c.unit_number, row));
  } else if (window_traits_.percent_prompt_columns.Has(col)) {
    SetStatusText(2, kPromptPercent);
  } else if (window_traits_.f5_prompt_columns.Has(col)) {
    SetStatusText(2, kPromptF5);
  } else {
    SetStatusText(2, "");
  }
  // Unlike SetCodeTool, this does not check whether the row holds data.
  SetToolEnabled(tool::kCode, col == c.code || col == c.product || col == c.unit);
  // The user edits the true value: a red number shows its sign while it is edited.
  if (window_traits_.signed_edit_columns.Has(col) && CellSign(*detail_, col, row) < 0) {
    // A red 12.5 becomes a black -12.5 on entry. If the cell is left unchanged, WriteSigned shows
    // it by colour again.
    detail_->SetNumber(col, row, -detail_->Number(col, row));
    detail_->SetCellForeColor(col, row, controls::kBlack);
  }
}

void InvoiceWindow::LeaveDetailCell(int32_t col, int32_t row, bool changed) {
  const DetailColumns& c = design().columns;
  SetStatusText(2, "");
  // Product and unit cells are resolved and return here. An error in resolving them skips the
  // amount handling.
  try {
    if (col == c.code || col == c.product) {
      LeaveProductCell(col, row);
      return;
    }
    if (col == c.unit) {
      LeaveUnitCell(row);
      return;
    }
  } catch (const platform::ComError& error) {
    SetStatusText(2, "错误:" + error.description());
    return;
  }
  // Only float cells take part in the amount chain or the sign colouring. Text, date and check
  // cells stop here.
  if (detail_->CellTypeAt(col, row) != controls::CellType::kFloat) return;
  if (changed) {
    // A changed number hands the recalculation to RunChain, starting from this cell.
    RunChain(col, row);
  } else if (window_traits_.signed_edit_columns.Has(col) && !detail_->Value(col, row).empty()) {
    // Left as it was: the number shows its sign by colour again.
    WriteSigned(*detail_, col, row, platform::Currency::Parse(detail_->Value(col, row)));
  }
}

void InvoiceWindow::LeaveProductCell(int32_t col, int32_t row) {
  const InvoiceDesign d = design();
  const DetailColumns& c = d.columns;
  const std::string typed = platform::Trim(detail_->Value(col, row));
  // The cell was set to the item number on entry, so leaving without an edit, or retyping the same
  // code, does no lookup.
  if (typed != platform::Trim(detail_->Value(c.item_number, row))) {
    const int32_t id = stock_->ExistenceCheck(Props(), arp, Variant(), typed);
    // An id of 0 means the typed text matched no product.
    if (id != 0) {
      platform::RecordsetPtr product = stock_->GetDetail(Props(), id);
      // Choosing the product already on the line again leaves its unit, price and rate as they
      // are.
      if (product && product->RecordCount() > 0 &&
          TextOr(product->Field("FNumber"), "") != detail_->Value(c.item_number, row)) {
        FillLineFromProduct(*product, row);
        if (window_traits_.recalc_price_after_fill) {
          if (session::IsAcctTypeGY(services_)) {
            // Only where IsAcctTypeGY holds does remembered_rate_ replace the rate, because
            // FillLineFromProduct writes no rate there.
            detail_->SetNumber(c.tax_rate, row, remembered_rate_);
          }
          RecalcPriceFromOther(row);
        }
      }
    } else {
      services_.ui().Beep();
      SetStatusText(2, kUnknownProduct);
      // For an unknown product the item id, number and name are cleared, so the final SetText
      // leaves the cell blank.
      detail_->SetText(c.item_id, row, "");
      detail_->SetText(c.item_number, row, "");
      detail_->SetText(c.item_name, row, "");
    }
  }
  // The code column ends up showing the item number and the product column the item name.
  detail_->SetText(col, row, detail_->Value(col == c.code ? c.item_number : c.item_name, row));
}

void InvoiceWindow::LeaveUnitCell(int32_t row) {
  const DetailColumns& c = design().columns;
  const std::string typed = platform::Trim(detail_->Value(c.unit, row));
  if (typed != platform::Trim(detail_->Value(c.unit_number, row))) {
    // A blank unit-group cell searches group 0.
    const int32_t group = IntOr(Variant(detail_->Value(c.unit_group, row)), 0);
    std::shared_ptr<services::GLUnit> unit = services_.GlData().getunit(group, std::nullopt, typed);
    // A null unit means the typed text matched nothing in the group, and the stored unit id,
    // number and name are cleared.
    if (unit == nullptr) {
      services_.ui().Beep();
      SetStatusText(2, kUnknownUnit);
      detail_->SetText(c.unit_id, row, "");
      detail_->SetText(c.unit_number, row, "");
      detail_->SetText(c.unit_name, row, "");
    } else {
      detail_->SetText(c.unit_id, row, std::to_string(unit->MeasureUnitID));
      detail_->SetText(c.unit_number, row, unit->Number);
      detail_->SetText(c.unit_name, row, unit->Name);
    }
  }
  // The unit cell shows the unit name again, or stays blank when the unit was cleared.
  detail_->SetText(c.unit, row, detail_->Value(c.unit_name, row));
}

// ---- products and units ----

platform::DictionaryPtr InvoiceWindow::LookupProduct() {
  try {
    // The record is built with the same field names that FillLineFromProduct reads, so a looked-up
    // product fills a line the same way as one read from the database.
    services::LookupResult<services::GLItem> result =
        services_.GlView().itemlookup(services::kItemClassProduct, std::nullopt);
    // Nothing is returned when no choice is made or the chosen item has Detail 0. A ComError is
    // shown and also gives null.
    if (!result.Chosen() || result.ReturnObject->Detail == 0) return nullptr;
    const services::GLItem& item = *result.ReturnObject;
    const platform::Dictionary& props = *item.Properties;
    auto record = platform::Dictionary::Create();
    record->SetValue("FItemID", item.ItemID);
    record->SetValue("FName", item.Name);
    record->SetValue("FNumber", item.Number);
    record->SetValue("FModel", props.GetValue("FModel"));
    record->SetValue("FUnitGroupID", props.GetValue("FUnitGroupID"));
    const bool gy = session::IsAcctTypeGY(services_);
    // Where IsAcctTypeGY holds, the rate is fixed at 17, decimals come from FQtyDecimal and
    // FPriceDecimal alone, the price is FSalePrice only when arp (else 0), and the unit is the
    // item's own FUnitID.
    if (gy) {
      record->SetValue("FTaxRate", 17);
      record->SetValue("FQtyDecimal", IntOr(props.GetValue("FQtyDecimal"), 2));
      record->SetValue("FPriceDecimal", IntOr(props.GetValue("FPriceDecimal"), 2));
      record->SetValue("FSalePrice",
                       arp ? Variant(TextOr(props.GetValue("FSalePrice"), "0")) : Variant(0));
      record->SetValue("FUnitID", props.GetValue("FUnitID"));
    } else {
      record->SetValue("FTaxRate", TextOr(props.GetValue("FTaxRate"), "17"));
      record->SetValue("FQtyDecimal",
                       IntOr(props.GetValue("FQtyScale"), IntOr(props.GetValue("FQtyDecimal"), 2)));
      record->SetValue("FPriceDecimal", IntOr(props.GetValue("FPriceScale"),
                                              IntOr(props.GetValue("FPriceDecimal"), 2)));
      record->SetValue("FSalePrice", TextOr(props.GetValue(arp ? "FOutPrice" : "FInPrice"), "0"));
      const int32_t group = IntOr(props.GetValue("FUnitGroupID"), 0);
      std::shared_ptr<services::GLUnitGroup> unit_group = services_.GlData().GetUnitGroup(group);
      // The unit group's default unit is used, or -1 when the group is not found.
      record->SetValue("FUnitID", unit_group ? unit_group->DefaultUnitID : -1);
    }
    return record;
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
    return nullptr;
  }
}

void InvoiceWindow::FillLineFromProduct(const platform::Recordset& product, int32_t row) {
  auto record = platform::Dictionary::Create();
  for (const char* field : {"FItemID", "FNumber", "FName", "FModel", "FUnitID", "FQtyDecimal",
                            "FPriceDecimal", "FSalePrice", "FTaxRate"}) {
    // Nine fields are copied into a dictionary, so both ways of filling a line share the
    // Dictionary overload.
    record->SetValue(field, product.Field(field));
  }
  FillLineFromProduct(*record, row);
}

void InvoiceWindow::FillLineFromProduct(const platform::Dictionary& product, int32_t row) {
  const DetailColumns& c = design().columns;
  try {
    const std::string number = TextOr(product.GetValue("FNumber"), "");
    const std::string name = TextOr(product.GetValue("FName"), "");
    detail_->SetText(c.code, row, number);
    detail_->SetText(c.item_id, row, TextOr(product.GetValue("FItemID"), ""));
    detail_->SetText(c.item_number, row, number);
    detail_->SetText(c.item_name, row, name);
    // In edit mode the product cell shows the number, matching what EnterDetailCell shows;
    // otherwise it shows the name.
    detail_->SetText(c.product, row, detail_->edit_mode() ? number : name);
    detail_->SetText(c.model, row, TextOr(product.GetValue("FModel"), ""));
    ShowLineUnit(row, IntOr(product.GetValue("FUnitID"), 0));
    SetLineDecimals(row, IntOr(product.GetValue("FQtyDecimal"), 2),
                    IntOr(product.GetValue("FPriceDecimal"), 2));
    const std::string price = TextOr(product.GetValue("FSalePrice"), "0");
    detail_->SetText(c.price, row, price);
    if (window_traits_.price_into_both) detail_->SetText(c.other_price, row, price);
    // Where IsAcctTypeGY holds, no rate is written here. LeaveProductCell and LookupProductInto
    // write remembered_rate_ when recalc_price_after_fill is set.
    if (!session::IsAcctTypeGY(services_)) {
      detail_->SetText(c.tax_rate, row, TextOr(product.GetValue("FTaxRate"), "17"));
    }
    // Exactly one price recalculation runs: RecalcOtherPrice here, or the caller's
    // RecalcPriceFromOther after the rate is set.
    if (!window_traits_.recalc_price_after_fill) RecalcOtherPrice(row);
  } catch (const platform::ComError&) {
    // A ComError partway leaves the cells written so far and shows the incomplete-product message.
    services_.ui().MessageBox(kIncompleteProduct, windows::kPromptTitle, platform::MsgIcon::kNone,
                              platform::MsgButtons::kOk);
  }
}

void InvoiceWindow::ShowLineUnit(int32_t row, int32_t unit_id) {
  const DetailColumns& c = design().columns;
  // When getunit finds no unit, the group, display and name cells keep their old values.
  if (auto unit = services_.GlData().getunit(std::nullopt, unit_id, std::nullopt)) {
    detail_->SetText(c.unit_group, row, std::to_string(unit->UnitGroupID));
    detail_->SetText(c.unit, row, unit->Name);
    detail_->SetText(c.unit_number, row, unit->Number);
    detail_->SetText(c.unit_name, row, unit->Name);
  }
  // The unit id is written even when the unit was not found.
  detail_->SetText(c.unit_id, row, std::to_string(unit_id));
}

void InvoiceWindow::SetLineDecimals(int32_t row, int32_t qty_decimals, int32_t price_decimals) {
  const DetailColumns& c = design().columns;
  // Quantity takes the quantity decimals, and both price columns share the price decimals.
  detail_->SetFloatDecimals(c.quantity, row, qty_decimals);
  detail_->SetFloatDecimals(c.price, row, price_decimals);
  detail_->SetFloatDecimals(c.other_price, row, price_decimals);
}

void InvoiceWindow::LookupProductInto(int32_t row) {
  const DetailColumns& c = design().columns;
  platform::DictionaryPtr product = LookupProduct();
  if (product == nullptr) return;
  // Choosing the product already on the line does nothing, not even adding a row.
  if (TextOr(product->GetValue("FNumber"), "") == detail_->Value(c.item_number, row)) return;
  FillLineFromProduct(*product, row);
  // Both ways of choosing a product give the line the same tax rate: the product's own,
  // or the remembered one where the account set keeps no rate with its products.
  if (window_traits_.recalc_price_after_fill) {
    if (session::IsAcctTypeGY(services_)) detail_->SetNumber(c.tax_rate, row, remembered_rate_);
    RecalcPriceFromOther(row);
  }
  // Filling the last row adds an empty row below it, as entering it would.
  if (row == detail_->max_rows()) detail_->SetMaxRows(row + 1);
}

void InvoiceWindow::LookupUnitInto(int32_t row) {
  const DetailColumns& c = design().columns;
  const std::string text =
      detail_->edit_mode() ? detail_->Value(c.unit, row) : detail_->Value(c.unit_number, row);
  const int32_t group = IntOr(Variant(detail_->Value(c.unit_group, row)), 0);
  services::LookupResult<services::GLUnit> result = services_.GlView().unitlookup(group, text);
  // A cancelled or empty lookup leaves the row untouched.
  if (!result.ReturnOK || result.ReturnObject == nullptr) return;
  const services::GLUnit& unit = *result.ReturnObject;
  detail_->SetText(c.unit_id, row, std::to_string(unit.MeasureUnitID));
  detail_->SetText(c.unit_number, row, unit.Number);
  detail_->SetText(c.unit_name, row, unit.Name);
  detail_->SetText(c.unit_group, row, std::to_string(unit.UnitGroupID));
  // The unit cell shows the number in edit mode and the name otherwise, as it does for products.
  detail_->SetText(c.unit, row, detail_->edit_mode() ? unit.Number : unit.Name);
}

// ---- keys ----

void InvoiceWindow::OnDetailKey(int& key, int shift) {
  (void)shift;
  if (OnlyView || EditMode == 2) return;
  const DetailColumns& c = design().columns;
  const int32_t col = detail_->active_col();
  const int32_t row = detail_->active_row();
  try {
    if (key == controls::kKeyF7 && (col == c.code || col == c.product)) {
      // A key is set to 0 only when it is handled here, so all other keys still reach the grid.
      key = 0;
      LookupProductInto(row);
    } else if (key == controls::kKeyF7 && col == c.unit) {
      key = 0;
      LookupUnitInto(row);
    } else if (key == controls::kKeyF5 && window_traits_.f5_prompt_columns.Has(col)) {
      key = 0;
      // F5 acts only in the columns that show the F5 prompt.
      RecalcF5(col, row);
    }
  } catch (const platform::ComError& error) {
    // A ComError from a lookup or from RecalcF5 is shown, and the key stays consumed.
    ShowCommandError(error);
  }
}

// ---- leaving a row ----

void InvoiceWindow::OnDetailLeaveCell(int32_t col, int32_t row, int32_t new_col, int32_t new_row,
                                      bool& cancel) {
  (void)col;
  if (OnlyView || EditMode == 2) return;
  const DetailColumns& c = design().columns;
  // The Code tool follows the target cell even when the move is later cancelled.
  SetToolEnabled(tool::kCode, new_col == c.code || new_col == c.product || new_col == c.unit);
  // Moving within a row neither validates nor touches the totals.
  if (new_row == row) return;
  const std::string msg = ValidateDetailRow(row, false);
  // The row data records the validation result: 1 for a valid row, 0 otherwise.
  detail_->SetRowData(row, msg.empty() ? 1 : 0);
  // detail_rows_ counts the rows taken into the totals. With detail_rows_ = 3, leaving a valid row
  // 4 raises it to 4 and adds row 4. A row already counted has its totals redone whether it is
  // valid or not.
  if (msg.empty() && row > detail_rows_) {
    detail_rows_ = row;
    RowLeftTotals(row);
  } else if (row <= detail_rows_) {
    RowLeftTotals(row);
  }
  // The message shows only when moving to a real row (new_row not -1) and the row holds data or is
  // counted, so leaving a blank row past the end stays silent.
  if (!msg.empty() && new_row != -1 && (!IsRowEmpty(*detail_, row) || row <= detail_rows_)) {
    services_.ui().Beep();
    SetStatusText(2, msg);
  }
  // An invalid counted row cannot be left, and the cursor may not go more than one row past the
  // counted rows: with detail_rows_ = 3, a move to row 5 is cancelled and a move to row 4 is
  // allowed.
  if ((!msg.empty() && row <= detail_rows_) || new_row > detail_rows_ + 1) cancel = true;
}

// With stop false, fail returns false, so the checks go on and the messages are joined. With stop
// true, the first failure focuses the grid on that cell and returns its message alone.
std::string InvoiceWindow::ValidateDetailRow(int32_t row, bool stop) {
  const InvoiceDesign d = design();
  const DetailColumns& c = d.columns;
  std::string msg;
  // Appends a failing check's message; answers true when the check stops the validation.
  auto fail = [&](const char* text, int32_t col) {
    msg += text;
    if (!stop) return false;
    if (CanFocus(*detail_)) SetFocus(*detail_);
    detail_->SetActiveCell(col, row);
    return true;
  };
  if (platform::Trim(detail_->Value(c.item_name, row)).empty()) {
    // A line without a product name always ends the checks, whatever the value of stop.
    fail(kNeedProduct, c.code);
    return msg;
  }
  // Values are signed by colour, so a red quantity counts as negative.
  const double quantity = SignedValue(*detail_, c.quantity, row);
  const double price = SignedValue(*detail_, c.price, row);
  if (window_traits_.check_quantity_and_amount && quantity == 0 &&
      SignedValue(*detail_, c.gross, row) == 0 && fail(kQuantityAndAmountZero, c.quantity)) {
    return msg;
  }
  // A gross of 100 with a surcharge of 120 fails this check.
  if (d.surcharge() &&
      SignedValue(*detail_, c.gross, row) < SignedValue(*detail_, c.surcharge, row) &&
      fail(kSurchargeAboveAmount, c.surcharge)) {
    return msg;
  }
  // A line with both quantity and price negative fails this check.
  if (quantity < 0 && price < 0 && fail(kBothNegative, c.price)) return msg;
  if (window_traits_.check_negative_rate && SignedValue(*detail_, c.tax_rate, row) < 0 &&
      fail(kNegativeRate, c.tax_rate)) {
    return msg;
  }
  // The line free items: the first one's message, or else the second one's.
  msg += CheckLineFreeItems(row);
  return msg;
}

// ---- insert and delete ----

void InvoiceWindow::InsertRecord() {
  // The command acts on whichever grid, detail or plan, has focus; with neither focused it does
  // nothing.
  const bool detail = GridHasFocus(*detail_);
  controls::Grid& grid = detail ? *detail_ : *plan_;
  if (!detail && !GridHasFocus(*plan_)) return;
  const int32_t row = grid.active_row();
  const std::string msg = detail ? ValidateDetailRow(row, false) : ValidatePlanRow(row, false);
  // A row is inserted only when the active row is valid and not empty.
  if (!msg.empty() || IsRowEmpty(grid, row)) {
    services_.ui().Beep();
    SetStatusText(2, kFillRowFirst);
    return;
  }
  grid.InsertRows(row, 1);
  if (detail) {
    // The new row counts as a detail row at once, and the totals are told about it at the same
    // index.
    ++detail_rows_;
    RowInsertedTotals(row);
  } else {
    ++plan_rows_;
  }
}

void InvoiceWindow::DeleteRecord() {
  const bool detail = GridHasFocus(*detail_);
  controls::Grid& grid = detail ? *detail_ : *plan_;
  if (!detail && !GridHasFocus(*plan_)) return;
  // A grid with 2 rows or fewer refuses to delete.
  if (grid.max_rows() <= 2) {
    services_.ui().Beep();
    SetStatusText(2, kNeedlessDelete);
    return;
  }
  const int32_t row = grid.active_row();
  // The totals are updated before DeleteRows, while the row still holds the line being removed.
  if (detail && row <= detail_rows_) RowRemovedTotals(row);
  grid.DeleteRows(row, 1);
  if (detail) {
    // Any detail delete marks the bill changed. A plan delete marks it only for a counted row,
    // which also lowers plan_rows_.
    if (row <= detail_rows_) --detail_rows_;
    MarkChanged();
  } else if (row <= plan_rows_) {
    --plan_rows_;
    MarkChanged();
  }
}

// ---- red negatives ----

void InvoiceWindow::ApplyNegativeRed() {
  // The totals grid is converted too, so its sums follow the same sign display.
  ApplyNegativeRedTo(*plan_);
  ApplyNegativeRedTo(*detail_);
  ApplyNegativeRedTo(*totals_);
}

void InvoiceWindow::ApplyNegativeRedTo(controls::Grid& grid) {
  // BeginUpdate and EndUpdate bracket the full pass over every cell.
  grid.BeginUpdate();
  for (int32_t row = 1; row <= grid.max_rows(); ++row) {
    for (int32_t col = 1; col <= grid.max_cols(); ++col) {
      if (grid.CellTypeAt(col, row) != controls::CellType::kFloat) continue;
      if (grid.Value(col, row).empty()) continue;
      double value = grid.Number(col, row);
      // With red display off, a red magnitude becomes a black negative again: red 8 turns into
      // black -8.
      if (grid.CellForeColor(col, row) == controls::kRed && !NegativeRed()) {
        value = -value;
        grid.SetNumber(col, row, value);
        grid.SetCellForeColor(col, row, controls::kBlack);
      }
      // With red display on, a negative value is stored as its magnitude in red: -8 turns into red
      // 8. A cell that is already red holds a positive value and is left alone.
      if (value < 0 && NegativeRed()) {
        grid.SetNumber(col, row, -value);
        grid.SetCellForeColor(col, row, controls::kRed);
      }
    }
  }
  grid.EndUpdate();
}

}  // namespace pelmora::bills
