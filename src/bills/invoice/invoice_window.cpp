// InvoiceWindow: opening, a new invoice, the caption with its mode, the tools and the
// detail grid's locks (see invoice_window.h).
//
// Saving is invoice_save.cpp, loading invoice_load.cpp, the tool states and the commands
// Check, Delete and Voucher invoice_commands.cpp. Copy is not built yet: its tool stays
// disabled, so that it does not answer as if it had done its work.
#include "bills/invoice/invoice_window.h"

#include <utility>

#include "platform/text.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "session/network_task.h"
#include "session/rights.h"
#include "session/session_context.h"
#include "support/busy.h"
#include "support/lookups.h"
#include "support/messages.h"
#include "support/numbering.h"

namespace pelmora::bills {

namespace tool = windows::tool;

InvoiceWindow::InvoiceWindow(services::Services& services, InvoiceWindowKind kind)
    : InvoiceFamilyWindow(services, std::string(TraitsOf(kind).name)),
      window_traits_(TraitsOf(kind)) {
  arp = window_traits_.arp;
  Move(0, 0, kInvoiceWidth, kInvoiceHeight);
  std::vector<controls::LayoutRow> rows;
  for (const InvoiceLayoutRow& row : InvoiceLayout()) {
    if (HasControl(window_traits_, row.presence)) rows.push_back(row.row);
  }
  BuildLayout(rows);
  detail_ = &Get<controls::Grid>(windows::kDetailGridName);
  plan_ = &Get<controls::Grid>(windows::kPlanGridName);
  totals_ = &Get<controls::Grid>("spTotal");
  number_ = &Get<controls::TextBox>("txtInvNum");
  currency_ = &Get<controls::TextBox>("txtCyType");
  explanation_ = &Get<controls::TextBox>("txtExp");
  task_ = &Get<controls::TextBox>("FTaskID");
  resource_ = &Get<controls::TextBox>("FResourceID");
  date_ = &Get<controls::DatePicker>("dtInvoice");
  fin_date_ = &Get<controls::DatePicker>("FFincdate");
  item_class_ = &Get<controls::ComboBox>("cmbItemClass");
  exchange_rate_ = &Get<controls::NumberBox>("fltExchRate");
  mul_rate_ = &Get<controls::NumberBox>("fltMulExchRate");
  if (window_traits_.has_bank_and_tax) {
    bank_ = &Get<controls::TextBox>("txtBank");
    tax_id_ = &Get<controls::TextBox>("txtTaxID");
  }
  if (window_traits_.has_cost_fields) {
    total_expense_ = &Get<controls::NumberBox>("fltTotalExpense");
    offset_tax_ = &Get<controls::NumberBox>("fltOffsetTax");
    total_cost_ = &Get<controls::NumberBox>("fltTotalCost");
  }
  Get<controls::StatusBar>("staBar").AddPanel("", 4000);
  Get<controls::StatusBar>("staBar").AddPanel("", 9000);
  BindHeader();
  BindContract();
  BindDetail();
  BindPlan();
}

InvoiceWindow::~InvoiceWindow() = default;

InvoiceDesign InvoiceWindow::design() const { return DesignOf(window_traits_.kind, payable_); }

std::string InvoiceWindow::ColumnWidthSection() const {
  return std::string(design().width_section());
}

std::string InvoiceWindow::Props() { return session::GetPropsString(services_); }

// ---- opening ----

void InvoiceWindow::OnLoad() {
  payable_ = PurchaseKindOf(window_traits_, NongLinTax, YunFei);
  try {
    OpenWindow();
  } catch (const platform::ComError& error) {
    AbortOpening(error);
    return;
  }
  SetStatusText(2, "");
  ResetNewFilter();
  try {
    ReadSaveThenNew();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void InvoiceWindow::OpenWindow() {
  const InvoiceDesign d = design();
  {
    support::WaitCursor wait(services_);
    CreateNameList();
    stock_ = services_.Create<services::StockInfo>(services::kStockInfoClass);
  }
  PrepareGrids();
  ReadOptionsAtOpening();
  ShowPriceColumns();
  PrepareFreeItems();
  // The totals row takes the detail grid's widths as the options left them.
  SyncTotalsLayout();
  {
    GuardScope loading(*this, Guard::kLoading);
    support::FillItemClassList(services_, *item_class_, arp, false, false);
    last_item_class_ = item_class_->SelectedItemData();
    Get("lblItemClass").SetCaption(arp ? "客户类别：" : "供应商类别：");
    Get("lblItem", 0).SetCaption(arp ? "客户：" : "供应商：");
    const platform::Date today = services_.env().clock.Today();
    date_->SetValue(today);
    fin_date_->SetValue(today);
    Get("lblTitle").SetCaption(d.title());
    detail_rows_ = 0;
    plan_rows_ = 0;
    explanation_->SetMaxLength(window_traits_.explanation_length);
  }
  PrepareInvoiceToolbar();
  if (window_traits_.resizable) {
    resizer_ = std::make_unique<support::clsFrmResize>();
    resizer_->InitCtlInfo(*this);
  }
  Get("lblItem", 0).SetTag(std::to_string(window_traits_.customer_class));
  TakeOpeningTask();
  LoadAndReport(false);
  UpdateMenu();
  if (EditMode != 0) UpdateStepTools();
}

void InvoiceWindow::PrepareGrids() {
  const InvoiceDesign d = design();
  const DetailColumns& c = d.columns;
  controls::ApplyGridColumns(*detail_, DetailGridColumns(window_traits_.formulas));
  detail_->SetMaxRows(kDetailRows);
  // The surcharge is a column of the freight invoice only.
  if (c.surcharge > 0) detail_->SetColHidden(c.surcharge, !d.surcharge());
  // The totals row: the detail grid's columns, one row headed "合计", no column headers.
  controls::ApplyGridColumns(*totals_, DetailGridColumns(window_traits_.formulas));
  if (c.surcharge > 0) totals_->SetColHidden(c.surcharge, !d.surcharge());
  totals_->SetMaxRows(1);
  totals_->SetText(0, 1, "合计");
  totals_->SetColHeadersShown(false);
  totals_->SetBlockLocked(controls::Grid::kAll, controls::Grid::kAll, controls::Grid::kAll,
                          controls::Grid::kAll, true);
  SyncTotalsLayout();
  const std::string side = arp ? "收" : "付";
  const std::string date_caption = "应" + side + "日期";
  const std::string amount_caption = side + "款金额";
  const controls::GridColumn plan_columns[] = {
      {.caption = date_caption, .width = 1250, .type = controls::CellType::kDate},
      {.caption = amount_caption, .width = 1150, .type = controls::CellType::kFloat, .decimals = 2},
  };
  controls::ApplyGridColumns(*plan_, plan_columns);
  plan_->SetMaxRows(kPlanRows);
}

// frmInvoiceAp shows the amount, rate and tax columns at opening whatever widths were kept:
// a column kept at no width gets its design width again.
void InvoiceWindow::ShowPriceColumns() {
  if (!window_traits_.shows_price_columns) return;
  const DetailColumns& c = design().columns;
  for (const auto& [col, width] : {std::pair{c.net, 1215}, {c.tax_rate, 795}, {c.tax, 1215}}) {
    detail_->SetColHidden(col, false);
    if (detail_->ColWidth(col) == 0) detail_->SetColWidth(col, width);
  }
}

void InvoiceWindow::TakeOpeningTask() {
  switch (EditMode) {
    case 0:
      edit_lock().Take(arp, session::TaskOp::kNewInvoice);
      break;
    case 1:
      edit_lock().Take(arp, session::TaskOp::kEditInvoice, InvoiceID);
      break;
    default:
      break;
  }
}

// A new invoice: the window's number, the preparer, the local currency unless one is held,
// and the first plan date from the invoice date and the credit days.
void InvoiceWindow::SetUpNewInvoice(const std::string& kept_customer) {
  support::WaitCursor wait(services_);
  {
    GuardScope loading(*this, Guard::kLoading);
    InvoiceID = 0;
    voucher_id_ = 0;
    checked_ = false;
    SetFirstPlanDate(date_->value().value_or(services_.env().clock.Today()).AddDays(credit_days_));
    loaded_number_ = generated_.Generate(services_, design().numbering_rule());
    number_->SetText(loaded_number_);
    Get("lblChecker").SetCaption("");
    Get("lblPreparer").SetCaption(services_.Public().CurrentUserName());
    Get("lblPreparer").SetToolTip(Get("lblPreparer").caption());
    if (!kept_customer.empty() && kept_customer != "lblItemID") {
      items_[0]->field->SetText(kept_customer);
      ValidateItemField(0);
      items_[0]->field->SetText(Get("lblItemName", 0).caption());
    }
    if (platform::Trim(currency_->tag()).empty()) {
      if (auto local = services_.GlData().GetCurrency(1)) {
        currency_->SetTag(std::to_string(local->CurrencyID));
        Get("lblCyTypeID").SetCaption(local->Number);
        Get("lblCyTypeName").SetCaption(local->Name);
        ApplyCurrencyRecord(*local);
        currency_->SetText(local->Name);
      }
    }
  }
  SetChanged(false);
}

void InvoiceWindow::ClearWindow() {
  const auto keep = [](const controls::Control& control) {
    const std::string name = control.name();
    return name == "txtCyType" || name == "fltExchRate" || name == "fltMulExchRate" ||
           name == "lblCyTypeID" || name == "lblCyTypeName";
  };
  for (const auto& owned : Controls()) {
    controls::Control* control = owned.get();
    if (keep(*control)) continue;
    switch (control->kind()) {
      case controls::ControlKind::kTextBox:
        static_cast<controls::TextBox*>(control)->SetText("");
        control->SetTag("");
        break;
      case controls::ControlKind::kNumberBox:
        static_cast<controls::NumberBox*>(control)->SetValue(0);
        break;
      case controls::ControlKind::kLabel:
        if (!control->visible()) control->SetCaption("");
        break;
      default:
        break;
    }
  }
  Get("lblChecker").SetTag("");
  Get("lblPreparer").SetTag("");
  ResetGrid(*detail_);
  ResetGrid(*plan_);
  ResetGrid(*totals_);
  ClearHeaderFreeItems();
  detail_rows_ = 0;
  plan_rows_ = 0;
  RebuildTotals();
  SetChanged(false);
}

// Every cell emptied and black, every row invalid; the grid back to its design rows.
void InvoiceWindow::ResetGrid(controls::Grid& grid) {
  grid.BeginUpdate();
  grid.ClearRange(controls::Grid::kAll, controls::Grid::kAll, controls::Grid::kAll,
                  controls::Grid::kAll);
  grid.SetCellForeColor(controls::Grid::kAll, controls::Grid::kAll, controls::kBlack);
  for (int32_t row = 1; row <= grid.max_rows(); ++row) grid.SetRowData(row, 0);
  if (&grid == detail_) {
    grid.SetMaxRows(kDetailRows);
    // Quantities and prices take the design's decimals again until a product is chosen.
    const DetailColumns& c = design().columns;
    for (int32_t col : {c.quantity, c.price, c.other_price}) {
      grid.SetFloatDecimals(col, controls::Grid::kAll, 2);
    }
  } else if (&grid == plan_) {
    grid.SetMaxRows(kPlanRows);
  }
  grid.SetActiveCell(1, 1);
  grid.EndUpdate();
}

// ---- New ----

bool InvoiceWindow::ChangesSavedOrGivenUp() {
  if (!changed()) return true;
  const platform::MsgAnswer answer =
      services_.ui().MessageBox("数据已经更改,是否保存?", windows::kPromptTitle,
                                platform::MsgIcon::kQuestion, platform::MsgButtons::kYesNoCancel);
  if (answer == platform::MsgAnswer::kCancel) return false;
  return answer != platform::MsgAnswer::kYes || SaveInvoice();
}

void InvoiceWindow::RefreshInvoice() {
  if (EditMode == 0) return;
  if (!ChangesSavedOrGivenUp()) return;
  LoadAndReport(false);
  UpdateMenu();
}

// The task first, then the invoice read under it: nobody changes it between the two.
void InvoiceWindow::ReopenBill() {
  edit_lock().Take(arp, session::TaskOp::kEditInvoice, InvoiceID);
  SetChanged(false);
  LoadAndReport(false);
  UpdateMenu();
}

// New and Copy: a new invoice, for Copy with what the window shows (header, lines and plan)
// kept under a new number. A refused right or new-invoice task leaves the window as it was.
bool InvoiceWindow::NewInvoice(bool copy) {
  if (!session::CheckRight(services_, session::RightsSystemId(arp), session::rights::kObjectInvoice,
                           session::rights::kAccessAdd, session::rights::kFunctionNew)) {
    return false;
  }
  if (!ChangesSavedOrGivenUp()) return false;
  try {
    // The old task is let go only once the new one is granted.
    edit_lock().Exchange(arp, session::TaskOp::kNewInvoice);
  } catch (const platform::ComError& error) {
    ShowCommandError(error, windows::kErrorTitle);
    return false;
  }
  EditMode = 0;
  UpdateMenu();
  LoadAndReport(copy);
  UpdateMenu();
  return true;
}

}  // namespace pelmora::bills
