// NewReceiveBill: opening and set-up, the layouts, currencies and bill types, and the tool
// states with the input locks (see new_receive_bill.h).
//
// Tool states follow the bill's state through one table (kToolStates): a column per state
// (new, stored unchecked, stored checked or with status bits), a row per tool. The
// write-off tool "HeXiao" has a rule of its own (WriteOffPossible).
#include "bills/receipt/new_receive_bill.h"

#include <array>

#include "bills/receipt/receive_record.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "services/ledger_options.h"
#include "services/ledger_public.h"
#include "session/network_task.h"
#include "session/session_context.h"
#include "support/lookups.h"
#include "windows/tool_rule.h"
#include "windows/window_options.h"

namespace pelmora::bills {

namespace {

namespace tool = windows::tool;
using R = windows::ToolRule;

// One tool's rule for each bill state. InState picks the column, and windows::ToolEnabledBy turns
// it into an enabled flag.
struct ToolStateRow {
  const char* key;
  R new_bill;
  R unchecked;
  R checked;
};

// UpdateReceiveTools reads these rows in order. The write-off tool is absent because its rule
// depends on the list row or the lines as well as on the state.
constexpr ToolStateRow kToolStates[] = {
    {.key = tool::kSave, .new_bill = R::kOn, .unchecked = R::kOn, .checked = R::kOff},
    {.key = tool::kCheck, .new_bill = R::kOff, .unchecked = R::kOn, .checked = R::kOff},
    // A stored bill is taken back by unchecking it (when checked) or deleting it (when not).
    {.key = tool::kUncheck, .new_bill = R::kOff, .unchecked = R::kOff, .checked = R::kOn},
    {.key = tool::kDelete, .new_bill = R::kOff, .unchecked = R::kOn, .checked = R::kOff},
    {.key = tool::kNew, .new_bill = R::kOff, .unchecked = R::kLedger, .checked = R::kLedger},
    {.key = tool::kCopy, .new_bill = R::kOff, .unchecked = R::kLedger, .checked = R::kLedger},
    {.key = tool::kNext, .new_bill = R::kOff, .unchecked = R::kKeep, .checked = R::kKeep},
    {.key = tool::kLast, .new_bill = R::kOff, .unchecked = R::kKeep, .checked = R::kKeep},
    {.key = tool::kPrint, .new_bill = R::kOff, .unchecked = R::kOn, .checked = R::kOn},
    {.key = tool::kPrintPreview, .new_bill = R::kOff, .unchecked = R::kOn, .checked = R::kOn},
    {.key = tool::kRefresh, .new_bill = R::kOff, .unchecked = R::kOn, .checked = R::kOn},
    {.key = tool::kVoucher,
     .new_bill = R::kOff,
     .unchecked = R::kLedgerUnlessChecking,
     .checked = R::kLedger},
    {.key = tool::kCode, .new_bill = R::kOff, .unchecked = R::kKeep, .checked = R::kOff},
    {.key = tool::kDeleteRecord, .new_bill = R::kOn, .unchecked = R::kOn, .checked = R::kOff},
    {.key = tool::kInsertRecord, .new_bill = R::kOn, .unchecked = R::kOn, .checked = R::kOff},
};

R InState(const ToolStateRow& row, ReceiveState state) {
  switch (state) {
    case ReceiveState::kNew:
      return row.new_bill;
    case ReceiveState::kUnchecked:
      return row.unchecked;
    case ReceiveState::kChecked:
      return row.checked;
  }
  // Reached only for a value outside the three enumerators, which then reads as an unchecked bill.
  return row.unchecked;
}

// The header pairs that only a single-currency bill shows.
constexpr std::array<const char*, 8> kSingleCurrencyControls = {
    "lblCy",           "FCurrency",     "lblExchangeRate", "FExchangeRate",
    "lblCashDiscount", "FCashDiscount", "lblAmount",       "FAmountFor"};

// Foreground of the settlement lines while a checked bill cannot be written off; black otherwise.
constexpr controls::Color kGreyLines = controls::Rgb(0xC0, 0xC0, 0xC0);

// Runs one step of a sequence whose steps go on when one fails.
template <class Fn>
void Step(Fn&& fn) {
  // Only platform::ComError is swallowed. Any other exception still leaves the sequence, and work
  // the failed step already did stays done.
  try {
    fn();
  } catch (const platform::ComError&) {
  }
}

}  // namespace

// The order matters: the layout must exist before BindControls looks controls up by name, and the
// events are bound last, on the bound pointers.
NewReceiveBill::NewReceiveBill(services::Services& services)
    : BillFamilyWindow(services, "NewReceiveBill",
                       {.hot_trace_key = windows::kReceiptHotTraceKey,
                        .receipt = true,
                        .attachment_screen = 2901}) {
  // Sized to the receipt template's height before any layout. ApplyReceiveLayout later re-applies
  // a template offset by the toolbar.
  Move(0, 0, kReceiveBillWidth, TemplateHeight(ReceiveTemplate::kIReceiveBill));
  BuildLayout(ReceiveBillLayout());
  BindControls();
  // The design-time arrangement is the receipt's.
  ApplyTemplate(*this, ReceiveTemplate::kIReceiveBill, 0);
  BindEntryEvents();
  BindSettlementEvents();
}

NewReceiveBill::~NewReceiveBill() = default;

ReceiveKind NewReceiveBill::kind() const {
  return ReceiveKindOf(BillType).value_or(ReceiveKind::kReceipt);
}

std::string NewReceiveBill::Props() { return session::GetPropsString(services_); }

void NewReceiveBill::BindControls() {
  title_ = &Get<controls::Label>("lblTitle");
  item_class_ = &Get<controls::ComboBox>("cmbItemClass");
  currency_ = &Get<controls::ComboBox>("FCurrency");
  bill_type_ = &Get<controls::ComboBox>("cmbBillType");
  settle_ = &Get<controls::ComboBox>("FSettle");
  number_ = &Get<controls::TextBox>("FNumber");
  contract_ = &Get<controls::TextBox>("FContract");
  explanation_ = &Get<controls::TextBox>("FExplanation");
  settle_no_ = &Get<controls::TextBox>("FSettleNo");
  bank_ = &Get<controls::TextBox>("FBank");
  bank_acct_ = &Get<controls::TextBox>("FBankAcct");
  refunded_ = &Get<controls::TextBox>("FARNumber");
  checker_ = &Get<controls::TextBox>("FChecker");
  preparer_ = &Get<controls::TextBox>("FPreparer");
  balance_ = &Get<controls::TextBox>("TxtPro");
  exchange_rate_ = &Get<controls::NumberBox>("FExchangeRate");
  discount_ = &Get<controls::NumberBox>("FCashDiscount");
  amount_ = &Get<controls::NumberBox>("FAmountFor");
  date_ = &Get<controls::DatePicker>("FDate");
  fin_date_ = &Get<controls::DatePicker>("FFincDate");
  mul_cy_ = &Get<controls::CheckBox>("chkMulCy");
  grid_ = &Get<controls::Grid>("grid");
  ldg_ = &Get<controls::Grid>("ldg");
  total_ = &Get<controls::Grid>("spTotal");
  amount_label_ = &Get("lblAmount");
  amount_->SetThousandsSeparator(true);
  discount_->SetThousandsSeparator(true);
  // Label1 and TxtPro start hidden; OnLoad shows them when ShowsPrepaymentBalance answers true.
  Get("Label1").SetVisible(false);
  balance_->SetVisible(false);
}

// Zero without a toolbar, so the template is then applied from the top.
int32_t NewReceiveBill::ToolbarHeight() const {
  controls::Toolbar* bar = toolbar();
  return bar != nullptr ? bar->height() : 0;
}

// ---- opening ----

void NewReceiveBill::OnLoad() {
  PrepareBillToolbar();
  adjustment_ = false;
  InitReceiveWindow();
  // InitReceiveWindow can leave the window closed; the filter, the balance controls and
  // ReadSaveThenNew are then skipped.
  if (!IsOpen()) return;
  ResetNewFilter();
  Step([&] {
    const bool shows = ShowsPrepaymentBalance();
    Get("Label1").SetVisible(shows);
    balance_->SetVisible(shows);
  });
  // A ComError from ReadSaveThenNew is only shown and the opening goes on. A failure in
  // InitReceiveWindow's closing block goes to AbortOpening instead.
  try {
    ReadSaveThenNew();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

// Each set-up step runs on its own, so a failing lookup or option read leaves its controls
// unfilled while the rest still run. The closing block is the exception: its failure goes to
// AbortOpening.
void NewReceiveBill::InitReceiveWindow() {
  Step([&] { CreateNameList(); });
  Step([&] {
    support::FillItemClassList(services_, *item_class_, arp, false, true);
    last_item_class_ = 0;
    support::SetItemClassCaption(Get("lblItemClass"));
    support::SetItemCaption(Get("lblCustomer"), true);
  });
  Step([&] { ApplyKindSetUp(); });
  Step([&] { SetCaption(TitleText()); });
  Step([&] {
    Get("lblBillType").SetCaption(ReceiveTextsFor(arp).bill_type_caption);
    Get("lblBank").SetCaption(BankCaption(kind(), arp));
  });
  Step([&] {
    checker_->SetLocked(true);
    preparer_->SetLocked(true);
    exchange_rate_->SetLocked(true);
    number_->SetLocked(true);
    number_->SetMaxLength(255);
    explanation_->SetMaxLength(255);
    contract_->SetMaxLength(255);
  });
  Step([&] {
    // Whether write-off waits for the bill to be checked; UpdateReceiveTools reads it for the
    // HeXiao tool.
    write_off_needs_check_ =
        services_.LedgerOptions()
            .GetItem(arp ? "FARCheckNeedAudit" : "FAPCheckNeedAudit", platform::Variant())
            .ToBool();
  });
  Step([&] { SetUpSettlementGrid(*ldg_, *total_, arp); });
  Step([&] { FillCurrencies(); });
  Step([&] { services_.GlView().FillSettTypeList(*settle_); });
  Step([&] { FillBillTypes(); });
  Step([&] { RefreshReceiveBill(false); });

  try {
    // Edit mode takes the bill's edit task before marking the window as showing a stored,
    // unchanged bill.
    if (WorkMode == "Edit") {
      TakeEditTask();
      SetNewBill(false);
      SetChanged(false);
    } else {
      ApplyReceiveLayout(false);
      StartNewBill(false);
      // StartNewBill can close the window, and the bank defaults are then not written.
      if (!IsOpen()) return;
      auto& options = services_.LedgerOptions();
      // A missing option gives a single space, which trims to an empty field.
      bank_->SetText(platform::Trim(options.GetItem("FBank", " ").ToString()));
      bank_acct_->SetText(platform::Trim(options.GetItem("FAccount", " ").ToString()));
    }
  } catch (const platform::ComError& error) {
    AbortOpening(error);
  }
}

// The sub-kind row decides which controls and tools appear at all; ApplyReceiveLayout later
// adjusts the ones that depend on the currency mode.
void NewReceiveBill::ApplyKindSetUp() {
  const ReceiveKindRow& row = RowOf(kind());
  const ReceiveTexts& texts = ReceiveTextsFor(arp);
  title_->SetCaption(TitleText());
  for (const char* name : {"lblRPBillNo", "FARNumber"}) {
    Get(name).SetVisible(row.has_refunded_bills);
  }
  Get("cmdHelp", 4).SetVisible(row.has_refunded_bills);
  if (controls::Toolbar* bar = toolbar()) {
    if (controls::Tool* t = bar->FindTool(tool::kRefresh)) t->SetVisible(row.shows_refresh);
    if (controls::Tool* t = bar->FindTool(tool::kHeXiao)) t->SetVisible(row.shows_write_off);
  }
  Get("lblBillType").SetVisible(row.has_bill_type);
  bill_type_->SetVisible(row.has_bill_type);
  switch (kind()) {
    case ReceiveKind::kReceipt:
      amount_label_->SetCaption(texts.actual_amount);
      break;
    case ReceiveKind::kPrepayment:
      // Prepayments and refunds take no settlement lines, so ldg is limited to zero rows.
      ldg_->SetMaxRows(0);
      break;
    case ReceiveKind::kRefund:
      amount_label_->SetCaption("实退金额:");
      Get("lblRPBillNo").SetCaption(texts.refunded_bills);
      ldg_->SetMaxRows(0);
      break;
  }
}

void NewReceiveBill::ApplyReceiveLayout(bool multi_currency) {
  const ReceiveKind k = kind();
  const bool receipt = k == ReceiveKind::kReceipt;
  // The header currency, rate, discount and amount pairs appear only on a single-currency bill; in
  // multi-currency mode the exchange grid stands in for them.
  for (const char* name : kSingleCurrencyControls) Get(name).SetVisible(!multi_currency);
  // Zeroed and locked, because FAmountFor then comes from the exchange chain
  // (ExchangeTotalToHeader).
  if (multi_currency) {
    discount_->SetValue(0);
    amount_->SetValue(0);
    amount_->SetLocked(true);
  } else {
    amount_->SetLocked(false);
  }
  mul_cy_->SetValue(multi_currency ? 1 : 0);
  grid_->SetVisible(multi_currency);
  // Only an ordinary receipt shows the settlement lines and their totals strip.
  ldg_->SetVisible(receipt);
  total_->SetVisible(receipt);
  if (receipt) ShowMultiCurrencyColumns(*ldg_, *total_, multi_currency);
  switch (k) {
    case ReceiveKind::kReceipt:
      Get("lblBillType").SetVisible(true);
      bill_type_->SetVisible(true);
      break;
    case ReceiveKind::kPrepayment:
      Get("lblBillType").SetVisible(false);
      bill_type_->SetVisible(false);
      break;
    // A refund keeps the bill-type visibility that ApplyKindSetUp gave it.
    case ReceiveKind::kRefund:
      break;
  }
  // Kept in template_ for current_template() and applied beneath the toolbar.
  template_ = TemplateOf(k, multi_currency);
  ApplyTemplate(*this, template_, ToolbarHeight());
}

void NewReceiveBill::FillCurrencies() {
  const std::vector<support::CurrencyRow>& rows = currencies_.Rows();
  // With no currencies the combo keeps its items, and neither ApplyCurrency nor the exchange grid
  // set-up runs.
  if (rows.empty()) return;
  currency_->Clear();
  std::vector<std::string> names;
  for (const support::CurrencyRow& row : rows) {
    currency_->AddItem(row.name, row.id);
    names.push_back(row.name);
  }
  // Item data 1 is tried first. When no entry carries it, the first entry is taken, so a non-empty
  // list always ends with a currency chosen.
  services_.Ui().SelectByItemData(*currency_, 1);
  if (currency_->list_index() < 0 && currency_->ListCount() > 0) currency_->SetListIndex(0);
  ApplyCurrency();
  // The exchange grid gets the names in the same order as the combo's items.
  SetUpExchangeGrid(*grid_, names);
}

void NewReceiveBill::FillBillTypes() {
  // A ledger session is created on each call; the catalogue and the default type differ by side.
  auto session = services_.Create<services::LedgerSession>(services::kLedgerSessionClass);
  platform::RecordsetPtr types =
      session->BillTypeList(arp ? kReceiveTypeCatalogueAr : kReceiveTypeCatalogueAp, arp);
  bill_type_->Clear();
  // The count check keeps MoveFirst from running on an empty recordset.
  if (types->RecordCount() > 0) {
    for (types->MoveFirst(); !types->Eof(); types->MoveNext()) {
      bill_type_->AddItem(record::Text(*types, "FName"), record::Int(*types, "FTypeID"));
    }
  }
  services_.Ui().SelectByItemData(*bill_type_, arp ? kDefaultReceiveTypeAr : kDefaultReceiveTypeAp);
}

// The task is keyed by side, by the sub-kind's edit task and by the BillID current at the call.
void NewReceiveBill::TakeEditTask() { edit_lock().Take(arp, RowOf(kind()).edit_task, BillID); }

// The task first, then the bill read under it: nobody changes it between the two.
void NewReceiveBill::ReopenBill() {
  TakeEditTask();
  RefreshReceiveBill(true);
  SetChanged(false);
}

// ---- tools and locks ----

void NewReceiveBill::UpdateReceiveTools(ReceiveState state) {
  // Stored first, so tool_state() reports the state even when later steps fail.
  tool_state_ = state;
  windows::ToolRuleFacts facts;
  // Each fact is read in its own step, and a failed read leaves that fact at its default.
  Step([&] { facts.ledger = session::IsLedgerSubsystem(services_); });
  Step([&] {
    facts.vouchers_need_check =
        services_.LedgerOptions()
            .GetItem(arp ? "FARVoucherNeedAudit" : "FAPVoucherNeedAudit", "1")
            .ToBool();
  });
  for (const ToolStateRow& row : kToolStates) {
    const std::optional<bool> enabled = windows::ToolEnabledBy(InState(row, state), facts);
    // A rule that yields no value leaves the tool's enabled state untouched.
    if (enabled) Step([&] { SetToolEnabled(row.key, *enabled); });
  }
  // Write-off: the list row's open balance with a write-off method of 3, or, without a list
  // row, a filled line that passes its check.
  bool possible = false;
  Step([&] {
    // The list row decides when rs stands on a record; an empty or exhausted list falls back to
    // the lines.
    if (rs && !rs->Bof() && !rs->Eof()) {
      possible =
          record::Number(*rs, "FRemainAmountFor") != 0 && record::Int(*rs, "FCheckType") == 3;
    } else {
      // The first filled line that validates against the chosen currency is enough.
      const int32_t settle_cy = SelectedCurrency();
      for (const SettlementLine& line : lines_) {
        if (ValidateSettlementLine(line, settle_cy, false, 2, arp).valid && line.filled()) {
          possible = true;
          break;
        }
      }
    }
  });
  // Never for a new bill. A checked bill needs only a possible write-off; an unchecked one also
  // needs write-off not to wait for checking. For example, an unchecked bill with FRemainAmountFor
  // 100, FCheckType 3 and the option on leaves the tool disabled.
  const bool write_off = state != ReceiveState::kNew && possible &&
                         (state == ReceiveState::kChecked || !write_off_needs_check_);
  Step([&] { SetToolEnabled(tool::kHeXiao, write_off); });
  Step([&] {
    // Only a change of colour is written: every line's cell would take it.
    const bool grey = state == ReceiveState::kChecked && !possible;
    if (grey != lines_grey_) {
      ldg_->SetCellForeColor(controls::Grid::kAll, controls::Grid::kAll,
                             grey ? kGreyLines : controls::kBlack);
      lines_grey_ = grey;
    }
  });
  // A checked bill's header and line inputs are read-only; new and unchecked bills stay editable.
  Step([&] { LockReceiveInputs(state == ReceiveState::kChecked); });
}

// Text, combo and number fields are locked, while the date pickers and the multi-currency box are
// disabled instead. inputs_locked_ keeps the last choice for inputs_locked().
void NewReceiveBill::LockReceiveInputs(bool locked) {
  inputs_locked_ = locked;
  for (controls::Control* field : std::initializer_list<controls::Control*>{
           item_class_, customer_->field, refunded_, department_->field, employee_->field,
           explanation_, currency_, bill_type_, exchange_rate_, amount_, settle_, number_,
           contract_, settle_no_, bank_, bank_acct_, discount_}) {
    field->SetLocked(locked);
  }
  date_->SetEnabled(!locked);
  fin_date_->SetEnabled(!locked);
  mul_cy_->SetEnabled(!locked);
  // Covers every exchange-grid column from kSettleAmountFor through kExpenseFor, so the loop
  // relies on those column indices lying in that order.
  for (int32_t col = xg::kSettleAmountFor; col <= xg::kExpenseFor; ++col) {
    grid_->SetCellLocked(col, controls::Grid::kAll, locked);
  }
  // Only these six ldg columns change; the other columns keep their current locks.
  for (int32_t col : {ldg::kPick, ldg::kReceiveAmountFor, ldg::kReceiveRate, ldg::kSettleAmountFor,
                      ldg::kDiscountFor, ldg::kSettleRate}) {
    ldg_->SetCellLocked(col, controls::Grid::kAll, locked);
  }
}

}  // namespace pelmora::bills
