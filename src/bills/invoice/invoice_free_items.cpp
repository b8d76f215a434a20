// InvoiceWindow: the free items — two header fields (the one-cell grids vaFreeItem(0) and
// vaFreeItem(1)) and two line columns of the detail grid, defined by the account set per bill
// type (see invoice_window.h).
//
// The definitions are read once when the window opens and kept; a definition is found by
// the item's number and whether it is a header item, and only a shown one counts. Without
// definitions (none defined, or reading them failed) no free item is laid out, checked,
// stored or shown.
#include <string>

#include "bills/invoice/invoice_window.h"
#include "platform/text.h"
#include "services/lgsar_bill.h"

namespace pelmora::bills {

namespace {

using platform::Variant;

// The value types of a free item (variant type codes).
enum class FreeItemType { kInteger, kCurrency, kDate, kText, kBoolean, kDecimal, kOther };

FreeItemType TypeOf(int32_t code) {
  switch (code) {
    case 2:
      return FreeItemType::kInteger;
    case 6:
      return FreeItemType::kCurrency;
    case 7:
      return FreeItemType::kDate;
    case 8:
      return FreeItemType::kText;
    case 11:
      return FreeItemType::kBoolean;
    case 14:
      return FreeItemType::kDecimal;
    default:
      return FreeItemType::kOther;
  }
}

constexpr int32_t kHeaderCol = 1;
constexpr int32_t kHeaderRow = 1;
constexpr int32_t kLineColumnWidth = 1500;

// The grid's cell format for a type; false for a type that gets none.
bool FormatOf(const InvoiceWindow::FreeItemDef& def, controls::CellFormat& format) {
  switch (TypeOf(def.data_type)) {
    case FreeItemType::kInteger:
      format = controls::CellFormat::Integer();
      return true;
    case FreeItemType::kCurrency:
      format = controls::CellFormat::Float(4);
      return true;
    case FreeItemType::kDate:
      format = controls::CellFormat::Date();
      return true;
    case FreeItemType::kText:
      format = controls::CellFormat::Edit(def.length);
      return true;
    case FreeItemType::kBoolean:
      format = controls::CellFormat::CheckBox();
      return true;
    case FreeItemType::kDecimal:
      format = controls::CellFormat::Float(def.decimals);
      return true;
    case FreeItemType::kOther:
      return false;
  }
  return false;
}

// A stored value as a day: a date, or the text form "yyyy-mm-dd" the ledger keeps.
std::optional<platform::Date> DateOf(const Variant& value) {
  if (value.type() == platform::VarType::kDate) return value.ToDate();
  if (value.type() != platform::VarType::kString) return std::nullopt;
  return platform::Date::TryParseIso(platform::Trim(value.ToString()));
}

}  // namespace

// ---- the definitions ----

namespace {

// The shown definition of free item `n` of the header or of the lines in `rs`.
std::optional<InvoiceWindow::FreeItemDef> ReadFreeItemDef(platform::Recordset& rs, int32_t n,
                                                          bool head) {
  rs.SetFilter(" FShow =1 and FFieldName='FFreeItem" + std::to_string(n) +
               "' and FHead = " + (head ? "1" : "0"));
  if (rs.Eof()) return std::nullopt;
  auto number = [&](const char* field) {
    return rs.HasField(field) ? platform::NullTo(rs.Field(field), 0).ToInt32() : 0;
  };
  InvoiceWindow::FreeItemDef def;
  def.caption =
      rs.HasField("FCaption") ? platform::NullTo(rs.Field("FCaption"), "").ToString() : "";
  def.data_type = number("FDataType");
  def.length = number("FLength");
  def.decimals = number("FDecimal");
  def.must_input = std::abs(number("FMustInput")) == 1;
  return def;
}

}  // namespace

int32_t InvoiceWindow::FreeItemColumn(int32_t n) const {
  const DetailColumns& c = design().columns;
  return n == 1 ? c.free_item1 : c.free_item2;
}

controls::Grid& InvoiceWindow::FreeItemGrid(int32_t n) {
  return Get<controls::Grid>("vaFreeItem", n - 1);
}

// ---- laying them out when the window opens ----

void InvoiceWindow::PrepareFreeItems() {
  const DetailColumns& c = design().columns;
  for (int32_t n = 1; n <= 2; ++n) {
    controls::Grid& grid = FreeItemGrid(n);
    grid.SetColHeadersShown(false);
    grid.SetRowHeadersShown(false);
    grid.SetColWidth(kHeaderCol, grid.width());
    // The line columns stay hidden until a definition shows them.
    detail_->SetColHidden(FreeItemColumn(n), true);
    totals_->SetColHidden(FreeItemColumn(n), true);
  }
  detail_->SetText(c.free_item1, 0, "自由项一");
  detail_->SetText(c.free_item2, 0, "自由项二");
  bool any_header = false;
  try {
    auto info = services_.Create<services::RPInvoiceInfo>(services::kRPInvoiceInfoClass);
    auto filter = platform::Dictionary::Create();
    filter->SetValue("FBillType", arp ? 1 : 3);
    // No definitions at all: nothing to lay out, check, store or show.
    if (platform::RecordsetPtr rs = info->GetFreeItem(Props(), filter);
        rs && rs->RecordCount() > 0) {
      for (int32_t n = 1; n <= 2; ++n) {
        for (bool head : {false, true}) {
          free_item_defs_[FreeItemSlot(n, head)] = ReadFreeItemDef(*rs, n, head);
        }
      }
      rs->SetFilter(" FHead = 1 and FShow = 1 ");
      any_header = !rs->Eof();
    }
  } catch (const platform::ComError& error) {
    for (auto& def : free_item_defs_) def.reset();
    services_.Public().ShowError(error, windows::kErrorTitle, "");
  }
  if (!any_header) {
    // The footer moves up into the free items' row and the window gets shorter.
    for (int32_t n = 0; n < 2; ++n) {
      Get("lblFreeItem", n).SetVisible(false);
      Get("vaFreeItem", n).SetVisible(false);
    }
    for (const char* name :
         {"lblCheckerCaption", "lblChecker", "lblPreparerCaption", "lblPreparer", "staBar"}) {
      controls::Control& control = Get(name);
      control.Move(control.left(), control.top() - kFreeItemRowHeight, control.width(),
                   control.height());
    }
    Move(left(), top(), width(), height() - kFreeItemRowHeight);
  }
  // Header item 2, then item 1, which takes item 2's place when that one is not shown.
  const std::optional<FreeItemDef>& head2 = FreeItemOf(2, true);
  for (int32_t n = 2; n >= 1; --n) {
    const std::optional<FreeItemDef>& def = n == 2 ? head2 : FreeItemOf(1, true);
    controls::Control& label = Get("lblFreeItem", n - 1);
    controls::Grid& grid = FreeItemGrid(n);
    controls::CellFormat format;
    if (!def) {
      label.SetVisible(false);
      grid.SetVisible(false);
      continue;
    }
    if (FormatOf(*def, format)) grid.SetCellFormat(kHeaderCol, controls::Grid::kAll, format);
    if (n == 1 && !head2) {
      const controls::Control& place = FreeItemGrid(2);
      grid.Move(place.left(), grid.top(), grid.width(), grid.height());
    }
    label.SetCaption(def->caption + "：");
    label.Move(grid.left() - label.width(), label.top(), label.width(), label.height());
    label.SetVisible(true);
    grid.SetVisible(true);
  }
  for (int32_t n = 1; n <= 2; ++n) {
    const std::optional<FreeItemDef>& def = FreeItemOf(n, false);
    const int32_t col = FreeItemColumn(n);
    if (!def) continue;
    controls::CellFormat format;
    if (FormatOf(*def, format)) detail_->SetCellFormat(col, controls::Grid::kAll, format);
    detail_->SetText(col, 0, def->caption);
    detail_->SetColHidden(col, false);
    detail_->SetColWidth(col, kLineColumnWidth);
    totals_->SetColHidden(col, false);
    totals_->SetColWidth(col, kLineColumnWidth);
  }
}

// ---- checking, storing and showing a value ----

std::string InvoiceWindow::CheckFreeItem(int32_t n, bool head, const controls::Grid& grid,
                                         int32_t col, int32_t row) const {
  const std::optional<FreeItemDef>& def = FreeItemOf(n, head);
  if (!def || !def->must_input) return "";
  bool filled = true;
  switch (TypeOf(def->data_type)) {
    case FreeItemType::kText:
      filled = !platform::Trim(grid.Value(col, row)).empty();
      break;
    case FreeItemType::kDate:
      filled = grid.CellDate(col, row).has_value();
      break;
    case FreeItemType::kInteger:
    case FreeItemType::kCurrency:
    case FreeItemType::kDecimal:
      filled = grid.Number(col, row) != 0;
      break;
    case FreeItemType::kBoolean:
    case FreeItemType::kOther:
      filled = true;
      break;
  }
  if (filled) return "";
  return std::string("请输入") + (head ? "单据头" : "单据体") + def->caption;
}

void InvoiceWindow::StoreFreeItem(platform::Dictionary& record, int32_t n, bool head,
                                  const controls::Grid& grid, int32_t col, int32_t row) const {
  const std::optional<FreeItemDef>& def = FreeItemOf(n, head);
  if (!def) return;
  const std::string key = "FFreeItem" + std::to_string(n);
  switch (TypeOf(def->data_type)) {
    case FreeItemType::kInteger:
      record.SetValue(key, static_cast<int32_t>(grid.Number(col, row)));
      break;
    case FreeItemType::kCurrency:
      record.SetValue(key, platform::Currency::FromDouble(grid.Number(col, row)));
      break;
    case FreeItemType::kDate:
      // Nothing is stored for a cell that holds no date.
      if (auto date = grid.CellDate(col, row)) record.SetValue(key, *date);
      break;
    case FreeItemType::kText:
      record.SetValue(key, grid.Value(col, row));
      break;
    case FreeItemType::kBoolean:
      record.SetValue(key, grid.IsChecked(col, row));
      break;
    case FreeItemType::kDecimal:
      record.SetValue(key, grid.Number(col, row));
      break;
    case FreeItemType::kOther:
      break;
  }
}

void InvoiceWindow::ShowFreeItem(int32_t n, bool head, controls::Grid& grid, int32_t col,
                                 int32_t row, const Variant& value) const {
  const std::optional<FreeItemDef>& def = FreeItemOf(n, head);
  if (!def || value.IsNull() || value.IsEmpty()) return;
  switch (TypeOf(def->data_type)) {
    case FreeItemType::kText:
      grid.SetText(col, row, value.ToString());
      break;
    case FreeItemType::kDate:
      if (auto date = DateOf(value)) grid.SetText(col, row, date->ToIso());
      break;
    case FreeItemType::kInteger:
      grid.SetNumber(col, row, value.ToInt32());
      break;
    case FreeItemType::kCurrency:
    case FreeItemType::kDecimal:
      grid.SetNumber(col, row, value.ToDouble());
      break;
    case FreeItemType::kBoolean: {
      bool on = false;
      try {
        on = value.ToBool();
      } catch (const platform::ComError&) {
        on = false;  // a value that is no truth value counts as false
      }
      grid.SetText(col, row, on ? "1" : "0");
      break;
    }
    case FreeItemType::kOther:
      break;
  }
}

// ---- the header items in the record, the checks and a load ----

std::string InvoiceWindow::CheckHeaderFreeItems(bool stop) {
  std::string text;
  for (int32_t n = 1; n <= 2; ++n) {
    controls::Grid& grid = FreeItemGrid(n);
    const std::string message = CheckFreeItem(n, true, grid, kHeaderCol, kHeaderRow);
    if (message.empty()) continue;
    text += message;
    if (stop) {
      if (CanFocus(grid)) SetFocus(grid);
      return text;
    }
  }
  return text;
}

std::string InvoiceWindow::CheckLineFreeItems(int32_t row) const {
  std::string message = CheckFreeItem(1, false, *detail_, FreeItemColumn(1), row);
  if (message.empty()) message = CheckFreeItem(2, false, *detail_, FreeItemColumn(2), row);
  return message;
}

void InvoiceWindow::StoreHeaderFreeItems(platform::Dictionary& header) {
  for (int32_t n = 1; n <= 2; ++n) {
    StoreFreeItem(header, n, true, FreeItemGrid(n), kHeaderCol, kHeaderRow);
  }
}

void InvoiceWindow::StoreLineFreeItems(platform::Dictionary& entry, int32_t row) const {
  for (int32_t n = 1; n <= 2; ++n) {
    StoreFreeItem(entry, n, false, *detail_, FreeItemColumn(n), row);
  }
}

void InvoiceWindow::ShowHeaderFreeItems(const platform::Recordset& rs) {
  for (int32_t n = 1; n <= 2; ++n) {
    const std::string key = "FFreeItem" + std::to_string(n);
    if (rs.HasField(key))
      ShowFreeItem(n, true, FreeItemGrid(n), kHeaderCol, kHeaderRow, rs.Field(key));
  }
}

void InvoiceWindow::ClearHeaderFreeItems() {
  for (int32_t n = 1; n <= 2; ++n) {
    controls::Grid& grid = FreeItemGrid(n);
    grid.ClearRange(controls::Grid::kAll, controls::Grid::kAll, controls::Grid::kAll,
                    controls::Grid::kAll);
  }
}

}  // namespace pelmora::bills
