// dlgItemCheck: layout, filling from the invoice services, the cell rules and the result
// (see dlg_item_check.h). The rows are values (ItemCheckRow); the grid shows them and hands
// the two entered columns back.
#include "bills/receipt/dlg_item_check.h"

#include "bills/receipt/settlement_model.h"

#include <algorithm>
#include <array>

#include "controls/grid_columns.h"
#include "platform/format.h"
#include "platform/money.h"
#include "services/gl_view.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_check.h"
#include "session/session_context.h"
#include "support/messages.h"

namespace pelmora::bills {

namespace {

using controls::CellType;
using controls::ControlKind;
using platform::Currency;
using platform::Variant;
using platform::money::Exact;
namespace g = item_grid;

// Caption of the extra row Init adds for an invoice's total expense, only when InvoiceType is 2
// and that expense is not zero.
constexpr char kExpenseRow[] = "费用总额";
// Decimal places used when converted amounts are rounded for display; ThisQuantityEdited also
// receives this value.
constexpr int32_t kAmountDecimals = 2;

// The grid starts with no rows, and Init sets its row count. fltTAmount is hidden and locked
// because it only holds the total that RunCheckAndTotal writes and that total() and OnOk read.
constexpr controls::LayoutRow kLayout[] = {
    {.kind = ControlKind::kLabel,
     .name = "lblCap",
     .left = 120,
     .top = 120,
     .width = 9000,
     .height = 255},
    {.kind = ControlKind::kGrid,
     .name = "grid",
     .left = 120,
     .top = 450,
     .width = 11400,
     .height = 4200,
     .tab_index = 0,
     .max_cols = g::kCols,
     .max_rows = 0},
    {.kind = ControlKind::kLabel,
     .name = "lblTAmount",
     .caption = "核销金额：",
     .left = 120,
     .top = 4845,
     .width = 1000,
     .height = 255,
     .visible = false},
    {.kind = ControlKind::kNumberBox,
     .name = "fltTAmount",
     .caption = "0",
     .left = 1140,
     .top = 4800,
     .width = 1800,
     .height = 300,
     .visible = false,
     .locked = true},
    {.kind = ControlKind::kButton,
     .name = "cmdOK",
     .caption = "确定",
     .left = 8940,
     .top = 4800,
     .width = 1175,
     .height = 375,
     .tab_index = 1},
    {.kind = ControlKind::kButton,
     .name = "cmdCancel",
     .caption = "取消",
     .left = 10260,
     .top = 4800,
     .width = 1175,
     .height = 375,
     .tab_index = 2},
};

// Only the two write-off columns are typed into; the rest shows the invoice.
constexpr std::array<controls::GridColumn, g::kCols> kColumns = {{
    {.caption = "商品或劳务名", .width = 1500, .type = CellType::kStaticText, .locked = true},
    {.caption = "规格型号", .width = 900, .type = CellType::kStaticText, .locked = true},
    {.caption = "计量单位", .width = 700, .type = CellType::kStaticText, .locked = true},
    {.caption = "数量", .width = 800, .type = CellType::kFloat, .decimals = 4, .locked = true},
    {.caption = "单价", .width = 800, .type = CellType::kFloat, .decimals = 4, .locked = true},
    {.caption = "折扣率%", .width = 700, .type = CellType::kFloat, .locked = true},
    {.caption = "金额", .width = 900, .type = CellType::kFloat, .locked = true},
    {.caption = "税额", .width = 800, .type = CellType::kFloat, .locked = true},
    {.caption = "价税合计", .width = 900, .type = CellType::kFloat, .locked = true},
    {.caption = "未核销数量",
     .width = 900,
     .type = CellType::kFloat,
     .decimals = 4,
     .locked = true},
    {.caption = "本次核销数量", .width = 1000, .type = CellType::kFloat, .decimals = 4},
    {.caption = "未核销金额", .width = 900, .type = CellType::kFloat, .locked = true},
    {.caption = "本次核销金额", .width = 1000, .type = CellType::kFloat},
}};

// A column the recordset lacks, or a null value, reads as zero. A service result without a given
// column therefore still fills a row.
Currency Money(const platform::Recordset& rows, std::string_view field) {
  if (!rows.HasField(field)) return Currency();
  return platform::NullTo(rows.Field(field), 0).ToCurrency();
}
std::string Text(const platform::Recordset& rows, std::string_view field) {
  if (!rows.HasField(field)) return "";
  return platform::NullTo(rows.Field(field), "").ToString();
}
int32_t Int(const platform::Recordset& rows, std::string_view field) {
  if (!rows.HasField(field)) return 0;
  return platform::NullTo(rows.Field(field), 0).ToInt32();
}
// For dictionaries, null and empty values both read as zero, so a write-off entry without a key
// adds nothing.
Currency Money(const platform::Dictionary& d, std::string_view key) {
  const Variant v = d.GetValue(key);
  return v.IsNull() || v.IsEmpty() ? Currency() : v.ToCurrency();
}
int32_t Int(const platform::Dictionary& d, std::string_view key) {
  const Variant v = d.GetValue(key);
  return v.IsNull() || v.IsEmpty() ? 0 : v.ToInt32();
}

}  // namespace

// Edits in cells go to OnCellChange, and the OK button goes through OnOk. Cancel closes the form
// with the kCancel tag.
DlgItemCheck::DlgItemCheck(services::Services& services)
    : controls::Form("dlgItemCheck"), services_(services) {
  SetCaption(kCaption);
  Move(0, 0, 11700, 5700);
  BuildLayout(kLayout);
  grid_ = &Get<controls::Grid>("grid");
  controls::ApplyGridColumns(*grid_, kColumns);
  grid_->grid_events().change.Connect([this](int32_t col, int32_t row) { OnCellChange(col, row); });
  auto& ok = Get<controls::Button>("cmdOK");
  ok.SetDefault(true);
  ok.events().click.Connect([this] { OnOk(); });
  auto& cancel = Get<controls::Button>("cmdCancel");
  cancel.SetCancel(true);
  // Pressing Cancel does not run the focused control's validation, so the dialog can close even
  // while a cell holds a value that would be refused.
  cancel.SetCausesValidation(false);
  cancel.events().click.Connect([this] {
    SetTag(kCancel);
    Close(controls::UnloadMode::kCode);
  });
}

std::string DlgItemCheck::Props() { return session::GetPropsString(services_); }

// Amounts are converted only when neither CurrencyType nor CurrencyID is 1. For example,
// CurrencyID 2 with CurrencyType 0 converts, while CurrencyID 1 never does. When converting,
// amounts are shown in local currency, multiplied by rate_.
bool DlgItemCheck::Converting() const { return CurrencyType != 1 && CurrencyID != 1; }

Exact DlgItemCheck::ExactOfRate() const { return ExactOfDouble(rate_); }

// Reads the total that RunCheckAndTotal last set. A faulty check sets it to 0.
double DlgItemCheck::total() const { return Get<controls::NumberBox>("fltTAmount").value(); }

// Grid rows are 1-based and row p shows rows_[p-1]. On the expense row, zero cells are left blank
// so that only its amount including tax stands out. Other rows show zeros as text.
void DlgItemCheck::ShowRow(int32_t row) {
  const ItemCheckRow& r = rows_[static_cast<size_t>(row - 1)];
  grid_->SetText(g::kProduct, row, r.product);
  grid_->SetText(g::kModel, row, r.model);
  grid_->SetText(g::kUnit, row, r.unit);
  auto put = [&](int32_t col, Currency value, bool blank_when_zero) {
    grid_->SetText(col, row, blank_when_zero && value == Currency() ? "" : value.ToString());
  };
  put(g::kQuantity, r.quantity, r.expense);
  put(g::kPrice, r.price, r.expense);
  put(g::kDiscount, r.discount_percent, r.expense);
  put(g::kAmount, r.amount, r.expense);
  put(g::kTax, r.tax, r.expense);
  put(g::kAmountInclTax, r.amount_incl_tax, false);
  put(g::kOpenQuantity, r.open_quantity, r.expense);
  put(g::kThisQuantity, r.this_quantity, r.expense);
  put(g::kOpenAmount, r.open_amount, r.expense);
  put(g::kThisAmount, r.this_amount, r.expense);
}

// Steps run in this order: the invoice detail lines, the expense row, then earlier write-offs
// subtracted from the open values, then the grid. An error is shown and the grid is still filled
// with whatever rows were read before it.
void DlgItemCheck::Init() {
  rows_.clear();
  grid_->SetMaxRows(0);
  Get<controls::NumberBox>("fltTAmount").SetValue(0);
  try {
    auto info = services_.Create<services::RPInvoiceInfo>(services::kRPInvoiceInfoClass);
    platform::RecordsetPtr details =
        info->GetDetail(Props(), ForReceivable(), InvoiceID, InvoiceType == 3 || InvoiceType == 4);
    // The rate falls back to 1 when the currency is not found, so a conversion then leaves amounts
    // as they are.
    rate_ = 1;
    if (auto currency = services_.GlData().GetCurrency(CurrencyID)) {
      rate_ = currency->MulExchangeRate;
      // Places are clamped to 0..4, so a ScaleX of 6 gives 4. GetItemCheck rounds to these places.
      currency_decimals_ = std::clamp<int32_t>(currency->ScaleX, 0, 4);
    }
    if (auto local = services_.GlData().GetCurrency(1)) {
      local_decimals_ = std::clamp<int32_t>(local->ScaleX, 0, 4);
    }
    const bool converting = Converting();
    const Exact r = converting ? ExactOfRate() : Exact(1);
    auto shown = [&](Currency value) {
      // Example: FAmountFor 12.34 at rate 7.1 gives 87.614, which is shown as 87.61.
      return converting ? (Exact::Of(value) * r).Round(kAmountDecimals) : value;
    };
    if (details && details->RecordCount() > 0) {
      for (details->MoveFirst(); !details->Eof(); details->MoveNext()) {
        ItemCheckRow row;
        row.entry_id = Int(*details, "FEntryID");
        row.product = Text(*details, "FProductName");
        row.model = Text(*details, "FProductModel");
        row.unit = Text(*details, "FUnitName");
        row.quantity = Money(*details, "FQuantity");
        row.price = shown(Money(*details, "FPriceFor"));
        // The stored rate is a fraction and the grid shows a percent, so 0.15 becomes 15.
        row.discount_percent = Money(*details, "FBusinessDiscountRate") * 100;
        row.amount = shown(Money(*details, "FAmountFor"));
        row.tax = shown(Money(*details, "FTaxFor"));
        row.amount_incl_tax = shown(Money(*details, "FAmountIncludeTaxFor"));
        // Open values start as the whole line. They are lowered below only for CheckType 2.
        row.open_quantity = row.quantity;
        row.open_amount = row.amount_incl_tax;
        rows_.push_back(std::move(row));
      }
    }
    // The expense row has only an amount including tax, and it is flagged as expense, so
    // RowOfEntry never matches it and GetItemCheck leaves it out.
    if (InvoiceType == 2) {
      platform::RecordsetPtr header = info->GetList(Props(), false, InvoiceID, true, false);
      if (header && header->RecordCount() > 0) {
        header->MoveFirst();
        const Currency expense = Money(*header, "ftotalexpensefor");
        if (expense != Currency()) {
          ItemCheckRow row;
          row.expense = true;
          row.product = kExpenseRow;
          row.amount_incl_tax = shown(expense);
          rows_.push_back(std::move(row));
        }
      }
    }
    // Open amount is the amount including tax minus what is already written off, in the same
    // currency as the shown amounts. FCheckAmount is used when converting and FCheckAmountFor
    // otherwise. For example, 1170 with 400 already written off leaves 770. Balances for entries
    // not in rows_ are skipped.
    if (CheckType == 2 && !rows_.empty()) {
      auto checks = services_.Create<services::CheckInfos>(services::kCheckInfosClass);
      platform::RecordsetPtr balances = checks->GetItemBalList(Props(), InvoiceType, InvoiceID);
      if (balances && balances->RecordCount() > 0) {
        for (balances->MoveFirst(); !balances->Eof(); balances->MoveNext()) {
          const int32_t p = RowOfEntry(Int(*balances, "FEntryID"));
          if (p == 0) continue;
          ItemCheckRow& row = rows_[static_cast<size_t>(p - 1)];
          row.open_amount = converting ? row.amount_incl_tax - Money(*balances, "FCheckAmount")
                                       : row.amount_incl_tax - Money(*balances, "FCheckAmountFor");
          row.open_quantity = row.quantity - Money(*balances, "FCheckQuantity");
        }
      }
    }
  } catch (const platform::ComError& error) {
    services_.Public().ShowError(error, "错误", "");
  }
  // The caption names the invoice and its amount including tax (goods and expense).
  Currency invoice_total;
  // The expense row is included here, so the caption's invoice amount covers goods and expense. It
  // is formatted to two places.
  for (const ItemCheckRow& row : rows_) invoice_total += row.amount_incl_tax;
  Get("lblCap").SetCaption("发票号:" + InvoiceNo +
                           " 发票金额:" + platform::Format(Variant(invoice_total), "0.00"));
  grid_->SetMaxRows(static_cast<int32_t>(rows_.size()));
  for (int32_t p = 1; p <= grid_->max_rows(); ++p) {
    ShowRow(p);
    // Locking both entry cells on the expense row keeps its write-off values at zero.
    if (rows_[static_cast<size_t>(p - 1)].expense) {
      grid_->SetCellLocked(g::kThisQuantity, p, true);
      grid_->SetCellLocked(g::kThisAmount, p, true);
    }
  }
}

// Returns a 1-based row, or 0 when nothing matches. Expense rows never match. If two rows share an
// entry id, the first one wins.
int32_t DlgItemCheck::RowOfEntry(int32_t entry_id) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].expense && rows_[i].entry_id == entry_id) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

// Takes the local amount when converting and the original amount otherwise, matching what the grid
// shows. The row is then redrawn.
void DlgItemCheck::TakeEntry(int32_t row, Currency amount_for, Currency amount, Currency quantity) {
  ItemCheckRow& r = rows_[static_cast<size_t>(row - 1)];
  r.this_amount = Converting() ? amount : amount_for;
  r.this_quantity = quantity;
  ShowRow(row);
}

// Each list item is a vector for one invoice, and its first dictionary's FType and FInvoiceID
// identify that invoice. Only the first matching vector is applied, then the total is recomputed
// and true returned. A null list, or no match, returns false with nothing changed.
bool DlgItemCheck::SetCheckInfo(const platform::VectorPtr& list) {
  if (!list) return false;
  for (size_t i = 1; i <= list->Count(); ++i) {
    auto entry = list->Item(i).As<platform::Vector>();
    if (!entry || entry->Count() == 0) continue;
    auto first = entry->Item(1).As<platform::Dictionary>();
    if (!first || Int(*first, "FType") != InvoiceType || Int(*first, "FInvoiceID") != InvoiceID) {
      continue;
    }
    for (size_t k = 1; k <= entry->Count(); ++k) {
      auto item = entry->Item(k).As<platform::Dictionary>();
      if (!item) continue;
      const int32_t p = RowOfEntry(Int(*item, "FEntryID"));
      if (p == 0) continue;
      TakeEntry(p, Money(*item, "FCheckAmountFor"), Money(*item, "FCheckAmount"),
                Money(*item, "FCheckQuantity"));
    }
    RunCheckAndTotal();
    return true;
  }
  return false;
}

// Loads the write-offs stored for bill_id against this invoice, matched on FItemEntryID. The total
// is recomputed even when none are found. False comes only from a service error.
bool DlgItemCheck::FillShICItem(int32_t bill_id) {
  try {
    auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    platform::RecordsetPtr stored =
        info->GetARBillCheckItem(Props(), bill_id, InvoiceType, InvoiceID);
    if (stored && stored->RecordCount() > 0) {
      for (stored->MoveFirst(); !stored->Eof(); stored->MoveNext()) {
        const int32_t p = RowOfEntry(Int(*stored, "FItemEntryID"));
        if (p == 0) continue;
        TakeEntry(p, Money(*stored, "FCheckAmountFor"), Money(*stored, "FCheckAmount"),
                  Money(*stored, "FCheckQuantity"));
      }
    }
    RunCheckAndTotal();
    return true;
  } catch (const platform::ComError& error) {
    services_.Public().ShowError(error, "错误", "");
    return false;
  }
}

// Rows outside rows_ are ignored, and an empty cell counts as zero. Only an accepted amount edit
// recomputes the total; a quantity edit only redraws the row from rows_, whatever the outcome.
void DlgItemCheck::OnCellChange(int32_t col, int32_t row) {
  if (row < 1 || row > static_cast<int32_t>(rows_.size())) return;
  ItemCheckRow& r = rows_[static_cast<size_t>(row - 1)];
  auto cell = [&](int32_t c) {
    const std::string& text = grid_->Value(c, row);
    return text.empty() ? Currency() : Currency::Parse(text);
  };
  if (col == g::kThisAmount) {
    r.this_amount = cell(g::kThisAmount);
    if (ThisAmountEdited(r)) {
      RunCheckAndTotal();
    } else {
      services_.Public().ShowMessage("核销金额不合法!");
      // After a refusal the cell is rewritten from r.this_amount as it stands once
      // ThisAmountEdited has run.
      grid_->SetText(g::kThisAmount, row, r.this_amount.ToString());
    }
  } else if (col == g::kThisQuantity) {
    r.this_quantity = cell(g::kThisQuantity);
    switch (ThisQuantityEdited(r, kAmountDecimals)) {
      case QuantityOutcome::kNoQuantity:
        break;
      case QuantityOutcome::kRefused:
        services_.Public().ShowMessage("核销数量不合法!");
        break;
      case QuantityOutcome::kTaken:
        break;
    }
    ShowRow(row);
  }
}

// On any fault the total is forced to 0 before the message appears, which keeps OnOk from closing
// the dialog.
void DlgItemCheck::RunCheckAndTotal() {
  auto& total = Get<controls::NumberBox>("fltTAmount");
  const ItemCheckTotal check = CheckAndTotal(rows_);
  if (check.fault != ItemCheckFault::kNone) {
    total.SetValue(0);
    support::ShowInfo(services_.ui(), FaultMessage(check));
    return;
  }
  total.SetValue(check.total.ToDouble());
}

// With no rows the total keeps the 0 Init set. A zero total, including one forced by a fault,
// leaves the dialog open with no tag set.
void DlgItemCheck::OnOk() {
  if (!rows_.empty()) RunCheckAndTotal();
  if (total() == 0) return;
  SetTag(kOk);
  Close(controls::UnloadMode::kCode);
}

// Emits one entry per non-expense row with a nonzero write-off amount. When converting,
// this_amount is local and the original amount is this_amount divided by the rate at the
// currency's places: 650 at rate 6.5 gives 100.00, and a zero rate gives 0. Otherwise the local
// amount is this_amount times the rate at local places.
platform::VectorPtr DlgItemCheck::GetItemCheck() const {
  auto out = platform::Vector::Create();
  const bool converting = Converting();
  const Exact r = ExactOfRate();
  for (const ItemCheckRow& row : rows_) {
    if (row.this_amount == Currency() || row.expense) continue;
    auto entry = platform::Dictionary::Create();
    // FType carries InvoiceType, the same key SetCheckInfo matches incoming lists on.
    entry->SetValue("FType", Variant(static_cast<int32_t>(InvoiceType)));
    entry->SetValue("FInvoiceID", Variant(InvoiceID));
    entry->SetValue("FEntryID", Variant(row.entry_id));
    if (converting) {
      entry->SetValue(
          "FCheckAmountFor",
          Variant(r.IsZero() ? Currency()
                             : (Exact::Of(row.this_amount) / r).Round(currency_decimals_)));
      entry->SetValue("FCheckAmount", Variant(row.this_amount));
    } else {
      entry->SetValue("FCheckAmountFor", Variant(row.this_amount));
      entry->SetValue("FCheckAmount",
                      Variant((Exact::Of(row.this_amount) * r).Round(local_decimals_)));
    }
    entry->SetValue("FCheckQuantity", Variant(row.this_quantity));
    out->Add(Variant(entry));
  }
  return out;
}

}  // namespace pelmora::bills
