// ARPBill: opening, loading and filling from a bill row, item classes, currencies, bill
// types, lookups, customer defaults and bill numbers (see arp_bill.h).
//
// A bill row is read by field name from the bill rows (the calling list's rows or the one
// bill read again through GetRPBill). Null fields count as 0 or "" where the window reads
// them; "*" as a department or employee name and "NONE"/"Users" as a checker name mean none.
#include "bills/other/arp_bill.h"

#include <cctype>

#include "platform/text.h"
#include "services/gl_view.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "session/network_task.h"
#include "session/session_context.h"
#include "support/audit.h"
#include "support/busy.h"
#include "support/lookups.h"
#include "support/numbering.h"
#include "windows/window_options.h"

namespace pelmora::bills {

namespace {

using platform::Variant;

// Bill-type catalogues and the types selected for a new bill.
constexpr int16_t kCatalogueAr = 11;
constexpr int16_t kCatalogueAp = 12;
constexpr int32_t kDefaultTypeAr = 995;
constexpr int32_t kDefaultTypeAp = 992;

constexpr char kAmountCaption[] = "金额：";
constexpr char kAdjustmentCaption[] = "调汇金额：";
constexpr char kAdjustmentTypeName[] = "期末调汇";

std::string TextOf(const platform::Recordset& row, std::string_view field) {
  return platform::NullTo(row.Field(field), Variant("")).ToString();
}

int32_t IntOf(const platform::Recordset& row, std::string_view field) {
  const Variant value = row.Field(field);
  if (value.IsNull() || value.IsEmpty()) return 0;
  if (value.IsString() && platform::Trim(*value.StringIf()).empty()) return 0;
  return value.ToInt32();
}

// A person's name as the bill row gives it: "*" means none.
std::string PersonName(const platform::Recordset& row, std::string_view field) {
  const std::string name = TextOf(row, field);
  return name == "*" ? "" : name;
}

bool IsExchangeAdjustmentType(int32_t type) {
  return type == kExchangeAdjustmentAr || type == kExchangeAdjustmentAp;
}

// The sequence part of a generated number, given back when a new bill is abandoned: the
// digits that end it ("000012" gives 12, "QT000012" gives 12); "" when it ends in none.
std::string SequenceText(const std::string& number) {
  size_t start = number.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(number[start - 1]))) --start;
  std::string digits = number.substr(start);
  // At most nine digits: a sequence beyond that is no number a rule gives out.
  if (digits.size() > 9) digits = digits.substr(digits.size() - 9);
  return digits;
}

}  // namespace

ARPBill::ARPBill(services::Services& services)
    : BillFamilyWindow(services, "ARPBill",
                       {.hot_trace_key = windows::kOtherBillHotTraceKey,
                        .receipt = false,
                        .attachment_screen = 2902}) {
  Move(0, 0, kARPBillWidth, kARPBillHeight);
  BuildLayout(ARPBillLayout());
  bill_type_ = &Get<controls::ComboBox>("cmbBillType");
  item_class_ = &Get<controls::ComboBox>("cmbItemClass");
  currency_ = &Get<controls::ComboBox>("FCurrency");
  number_ = &Get<controls::TextBox>("FNumber");
  contract_ = &Get<controls::TextBox>("FContract");
  explanation_ = &Get<controls::TextBox>("FExplanation");
  checker_ = &Get<controls::TextBox>("FChecker");
  preparer_ = &Get<controls::TextBox>("FPreparer");
  exchange_rate_ = &Get<controls::NumberBox>("FExchangeRate");
  amount_ = &Get<controls::NumberBox>("FAmountFor");
  rate_ = &Get<controls::NumberBox>("FRate");
  date_ = &Get<controls::DatePicker>("FDate");
  fin_date_ = &Get<controls::DatePicker>("Ffindate");
  grid_ = &Get<controls::Grid>("FGrid");
  amount_label_ = &Get("lblAmount");
  amount_->SetThousandsSeparator(true);
  // F11: the calculator's value goes into the amount, or into a plan amount cell.
  SetCalculatorTargets({{"FAmountFor", {}}, {"FGrid", {kPlanAmountCol}}});
  BindEvents();
}

ARPBill::~ARPBill() = default;

std::string ARPBill::TitleText() const { return ARPBillTextsFor(arp).title; }

std::string ARPBill::Props() { return session::GetPropsString(services_); }

int32_t ARPBill::SelectedItemClass() const { return item_class_->SelectedItemData(); }

int32_t ARPBill::SelectedCurrency() const { return currency_->SelectedItemData(); }

const ARPBill::CurrencyEntry* ARPBill::SelectedCurrencyEntry() const {
  const int32_t index = currency_->list_index();
  const std::vector<CurrencyEntry>& rows = currencies_.rows();
  if (index < 0 || index >= static_cast<int32_t>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(index)];
}

bool ARPBill::FocusIfPossible(controls::Control& control) {
  if (!IsOpen() || !CanFocus(control)) return false;
  return SetFocus(control);
}

// ---- events ----

void ARPBill::BindEvents() {
  auto reference = [this](std::string_view field, std::string_view label) {
    windows::ReferenceField description;
    description.field = &Get<controls::TextBox>(field);
    description.number_holder = &Get(label);
    return description;
  };

  windows::ReferenceField customer = reference("FCustomer", "lblCustomer");
  customer.item_class = [this] { return SelectedItemClass(); };
  customer.lookup = [this] { LookupCustomer(); };
  customer.resolve = [this] {
    support::ResolveItemByNumber(services_, *customer_->field, SelectedItemClass(), false, true,
                                 customer_->number_holder, false);
    ApplyCustomerDefaults();
  };
  customer_ = &AddReferenceField(std::move(customer));

  // Department and employee: a fixed item class, looked up and resolved in it.
  department_ = &AddFixedClassField(reference("FDepartment", "lblDepartment"),
                                    services::kItemClassDepartment);
  employee_ =
      &AddFixedClassField(reference("FEmployee", "lblEmployee"), services::kItemClassEmployee);

  windows::ReferenceField account = reference("FAccount", "lblAccount");
  account.lookup = [this] { LookupAccount(); };
  account.resolve = [this] { ResolveAccount(); };
  account_ = &AddReferenceField(std::move(account));

  // The contract number is plain text: typing keeps no contract id, F7 opens the lookup.
  contract_->events().change.Connect([this] {
    contract_->SetTag("");
    MarkChanged();
  });
  contract_->events().key_down.Connect([this](int& key, int) {
    if (key == controls::kKeyF7) LookupContract();
  });

  for (int32_t i = 0; i <= 4; ++i) {
    Get("cmdLookup", i).events().click.Connect([this, i] { RunLookupButton(i); });
  }

  item_class_->events().click.Connect([this] { OnItemClassClick(); });
  bill_type_->events().click.Connect([this] { OnBillTypeClick(); });
  currency_->events().click.Connect([this] {
    if (!loading()) ApplyCurrency();
  });
  amount_->events().lost_focus.Connect([this] { OnAmountLeft(); });
  grid_->events().lost_focus.Connect([this] { OnPlanGridLeft(); });
  grid_->grid_events().change.Connect([this](int32_t, int32_t row) { OnPlanCellChange(row); });

  TrackChanges({"FNumber", "FDate", "Ffindate", "FExchangeRate", "FAmountFor", "FRate",
                "FExplanation", "cmbItemClass", "FCurrency"});
}

// ---- opening ----

void ARPBill::OnLoad() {
  PrepareBillToolbar();
  try {
    OpenWindow();
  } catch (const platform::ComError& error) {
    AbortOpening(error);
    return;
  }
  ResetNewFilter();
  try {
    ReadSaveThenNew();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void ARPBill::OpenWindow() {
  CreateNameList();
  const ARPBillTexts texts = ARPBillTextsFor(arp);
  SetCaption(texts.title);
  Get("lblCaption").SetCaption(texts.title);

  {
    // Filling the lists is no edit of the bill, and selecting a bill type here is not the
    // user's choice of one.
    GuardScope clearing(*this, Guard::kClearing);
    support::FillItemClassList(services_, *item_class_, arp, false, true);
    last_item_class_ = SelectedItemClass();
    support::SetItemClassCaption(Get("lblItemClass"));
    support::SetItemCaption(Get("lblCustomer"), false);

    controls::ApplyGridColumns(*grid_, ARPBillPlanColumns(texts));
    grid_->SetMaxRows(kPlanMinRows);
    rate_->SetValue(0);
    checker_->SetLocked(true);
    preparer_->SetLocked(true);
    exchange_rate_->SetLocked(true);

    FillBillTypes();
    FillCurrencies();
  }

  // The bill rows are the calling list's until the bill is read again.
  bill_rows_ = rs;
  LoadBill(false);
  if (WorkMode == "Edit") {
    TakeEditTask();
    SetNewBill(false);
    SetChanged(false);
  } else {
    StartNewBill(false);
  }
}

void ARPBill::FillBillTypes() {
  auto session = services_.Create<services::LedgerSession>(services::kLedgerSessionClass);
  platform::RecordsetPtr types = session->BillTypeList(arp ? kCatalogueAr : kCatalogueAp, arp);
  bill_type_->Clear();
  if (types->RecordCount() > 0) {
    for (types->MoveFirst(); !types->Eof(); types->MoveNext()) {
      bill_type_->AddItem(TextOf(*types, "FName"), IntOf(*types, "FTypeID"));
    }
  }
  services_.Ui().SelectByItemData(*bill_type_, arp ? kDefaultTypeAr : kDefaultTypeAp);
}

void ARPBill::FillCurrencies() {
  const std::vector<CurrencyEntry>& rows = currencies_.Rows();
  if (rows.empty()) return;
  currency_->Clear();
  for (const CurrencyEntry& row : rows) currency_->AddItem(row.name, row.id);
  services_.Ui().SelectByItemData(*currency_, 1);
  ApplyCurrency();
}

// ---- loading ----

void ARPBill::LoadBill(bool force) {
  try {
    if (BillID > 0 && (force || !bill_rows_)) {
      support::WaitCursor wait(services_);
      auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
      bill_rows_ = info->GetRPBill(Props(), arp, " r.FBillID=" + std::to_string(BillID));
    }
    if (BillID > 0 && bill_rows_ && bill_rows_->RecordCount() > 0) {
      const std::string criteria = "FBillID = " + std::to_string(BillID);
      if (bill_rows_->Bof()) bill_rows_->MoveFirst();
      // Forward from the current row; a bill that lies before it is still found from the
      // first row, so a list positioned past the bill does not open an empty window.
      if (!bill_rows_->Find(criteria, 0, true)) {
        bill_rows_->MoveFirst();
        bill_rows_->Find(criteria, 0, true);
      }
      FillFromRow(*bill_rows_);
      // The window shows the stored bill again: nothing in it is changed (Refresh included).
      SetChanged(false);
    }
    UpdateNavTools();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void ARPBill::ClearPlanGrid() {
  grid_->ClearRange(controls::Grid::kAll, controls::Grid::kAll, controls::Grid::kAll,
                    controls::Grid::kAll);
  grid_->SetMaxRows(kPlanMinRows);
}

void ARPBill::FillFromRow(const platform::Recordset& row) {
  if (row.Bof() || row.Eof()) return;
  GuardScope loading(*this, Guard::kLoading);
  // Each step goes on when an earlier one fails: a row that cannot be read field by field
  // fills what it can.
  auto step = [](auto&& fn) {
    try {
      fn();
    } catch (const platform::ComError&) {
    }
  };
  step([&] { ClearPlanGrid(); });
  step([&] {
    const int32_t stored = IntOf(row, "FItemClassID");
    const int32_t item_class =
        stored != 0 ? stored : (arp ? services::kItemClassCustomer : services::kItemClassSupplier);
    // A row without a class shows the side's own class in the list too: the list is what
    // the save sends, so it must not keep the class of the bill shown before.
    services_.Ui().SelectByItemData(*item_class_, item_class);
    ApplyItemClass(item_class, &row);
    last_item_class_ = item_class;
  });
  step([&] {
    SetReferenceItem(*customer_, IntOf(row, "FCustomer"), TextOf(row, "FCustomerNumber"),
                     TextOf(row, "FCustomerName"));
  });
  step([&] { number_->SetText(TextOf(row, "FNumber")); });
  step([&] { contract_->SetText(TextOf(row, "FContractNo")); });
  step([&] {
    SetReferenceItem(*account_, IntOf(row, "FAccountID"), "", TextOf(row, "FAccountName"));
  });
  step([&] { explanation_->SetText(TextOf(row, "FExplanation")); });
  step([&] { checker_->SetText(support::ShownCheckerName(TextOf(row, "FCheckerName"))); });
  step([&] { preparer_->SetText(TextOf(row, "FPreparerName")); });
  step([&] { date_->SetValue(row.Field("FDate").ToDate()); });
  step([&] { fin_date_->SetValue(row.Field("FfincDate").ToDate()); });
  step([&] { rate_->SetValue(platform::NullTo(row.Field("FInterestRate"), 0).ToDouble()); });
  step([&] {
    services_.Ui().SelectByItemData(*currency_, IntOf(row, "FCurrencyID"));
    if (currency_->list_index() >= 0) ApplyCurrency();
    exchange_rate_->SetValue(platform::NullTo(row.Field("FExchangeRate"), 0).ToDouble());
    amount_->SetValue(platform::NullTo(row.Field("FAmountFor"), 0).ToDouble());
    // An exchange adjustment keeps only the local amount.
    if (amount_->value() == 0) {
      amount_->SetValue(platform::NullTo(row.Field("FAmount"), 0).ToDouble());
    }
  });
  step([&] {
    const int32_t type = IntOf(row, "FBillType");
    if (type == 0) {
      if (bill_type_->ListCount() > 0) bill_type_->SetListIndex(0);
    } else {
      services_.Ui().SelectByItemData(*bill_type_, type);
    }
  });
  step([&] {
    auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    platform::RecordsetPtr plan = info->getrpdetail(
        Props(), services::kDetailOfOtherBill, IntOf(row, "FBillID"), std::nullopt, std::nullopt);
    const int32_t count = static_cast<int32_t>(plan->RecordCount());
    grid_->SetMaxRows(std::max(count, kPlanMinRows));
    if (count == 0) return;
    int32_t r = 1;
    for (plan->MoveFirst(); !plan->Eof(); plan->MoveNext(), ++r) {
      grid_->SetText(kPlanDateCol, r, plan->Field("FDate").ToDate().ToIso());
      grid_->SetNumber(kPlanAmountCol, r,
                       platform::NullTo(plan->Field("FAmountFor"), 0).ToCurrency().ToDouble());
    }
  });
  step([&] {
    const bool locked = IntOf(row, "FStatus") > 0 || IntOf(row, "FChecker") > 0;
    UpdateMenu(false, locked, false);
    if (IntOf(row, "FSource") == 4) UpdateMenu(false, locked, true);
  });
  step([&] { SetExchangeAdjustment(IsExchangeAdjustmentType(IntOf(row, "FBillType"))); });
}

// ---- item classes, currencies, bill types ----

void ARPBill::ApplyItemClass(int32_t item_class, const platform::Recordset* row) {
  SetReferenceItem(*customer_, 0, "", "");
  controls::Control& department_button = Get("cmdLookup", 1);
  controls::Control& employee_button = Get("cmdLookup", 2);
  const bool department_on = item_class != services::kItemClassDepartment;
  const bool employee_on = item_class != services::kItemClassEmployee;
  if (!department_on) SetReferenceItem(*department_, 0, "", "");
  if (!employee_on) SetReferenceItem(*employee_, 0, "", "");
  department_->field->SetEnabled(department_on);
  department_button.SetEnabled(department_on);
  employee_->field->SetEnabled(employee_on);
  employee_button.SetEnabled(employee_on);
  if (row == nullptr) return;
  if (employee_on) {
    SetReferenceItem(*employee_, IntOf(*row, "FEmployee"), TextOf(*row, "FEmployeeNumber"),
                     PersonName(*row, "FEmployeeName"));
  }
  if (department_on) {
    SetReferenceItem(*department_, IntOf(*row, "FDepartment"), TextOf(*row, "FDepartmentNumber"),
                     PersonName(*row, "FDepartmentName"));
  }
}

void ARPBill::OnItemClassClick() {
  if (loading()) return;
  const int32_t item_class = SelectedItemClass();
  if (item_class == last_item_class_) return;
  ApplyItemClass(item_class, nullptr);
  last_item_class_ = item_class;
}

void ARPBill::ApplyCurrency() {
  if (currency_->list_index() < 0) return;
  auto currency = currencies_.Get(SelectedCurrency());
  if (currency && currency->ScaleX > 0) {
    amount_->SetDecimalPlaces(currency->ScaleX);
    grid_->SetFloatDecimals(kPlanAmountCol, controls::Grid::kAll, currency->ScaleX);
  }
  if (const CurrencyEntry* entry = SelectedCurrencyEntry()) exchange_rate_->SetValue(entry->rate);
}

void ARPBill::OnBillTypeClick() {
  // Selecting while filling, clearing or opening is not the user's choice: the currency,
  // rate and amount shown stay as they are.
  if (loading() || clearing()) return;
  MarkChanged();
  SetExchangeAdjustment(platform::Trim(bill_type_->text()) == kAdjustmentTypeName);
  if (exchange_adjustment_) {
    currency_->SetListIndex(-1);
  } else if (currency_->ListCount() > 0) {
    currency_->SetListIndex(0);
  }
}

void ARPBill::SetExchangeAdjustment(bool on) {
  exchange_adjustment_ = on;
  amount_label_->SetCaption(on ? kAdjustmentCaption : kAmountCaption);
}

// ---- customer defaults and lookups ----

void ARPBill::ApplyCustomerDefaults() {
  const int32_t item_class = SelectedItemClass();
  if (item_class != services::kItemClassCustomer && item_class != services::kItemClassSupplier) {
    return;
  }
  const int32_t customer = support::ItemIdOf(*customer_->field);
  if (customer <= 0) return;
  platform::DictionaryPtr defaults = support::GetCustomerDefaults(services_, customer, arp);
  if (!defaults) return;
  const int32_t department = platform::NullTo(defaults->GetValue("FDepartment"), 0).ToInt32();
  if (department > 0) {
    SetReferenceItem(*department_, department, defaults->GetValue("FDepartmentNumber").ToString(),
                     defaults->GetValue("FDepartmentName").ToString());
  }
  const int32_t employee = platform::NullTo(defaults->GetValue("FEmployee"), 0).ToInt32();
  if (employee > 0) {
    SetReferenceItem(*employee_, employee, defaults->GetValue("FEmployeeNumber").ToString(),
                     defaults->GetValue("FEmployeeName").ToString());
  }
}

void ARPBill::LookupCustomer() {
  if (support::PickItem(services_, *customer_->field, SelectedItemClass(), false, true,
                        customer_->number_holder)) {
    ApplyCustomerDefaults();
  }
}

void ARPBill::LookupContract() {
  if (!ToolEnabled(windows::tool::kSave) || contract_->locked()) return;
  platform::DictionaryPtr chosen =
      services_.ArView().Lookup(8, arp, support::ItemIdOf(*customer_->field));
  if (!chosen) return;
  contract_->SetText(chosen->GetValue("FContractNo").ToString());
  contract_->SetTag(platform::NullTo(chosen->GetValue("FContractID"), 0).ToString());
  services_.Ui().SelectByItemData(*currency_,
                                  platform::NullTo(chosen->GetValue("FCurrencyID"), 0).ToInt32());
  exchange_rate_->SetValue(platform::NullTo(chosen->GetValue("FExchangerate"), 0).ToDouble());
  auto text_of = [&](const char* key) {
    return platform::NullTo(chosen->GetValue(key), "").ToString();
  };
  auto id_of = [&](const char* key) {
    return platform::NullTo(chosen->GetValue(key), 0).ToInt32();
  };
  if (platform::Trim(customer_->field->text()).empty()) {
    services_.Ui().SelectByItemData(
        *item_class_, arp ? services::kItemClassCustomer : services::kItemClassSupplier);
    SetReferenceItem(*customer_, id_of("FCustomer"), text_of("FCustomerNumber"),
                     text_of("FCustomerName"));
  }
  if (platform::Trim(department_->field->text()).empty()) {
    SetReferenceItem(*department_, id_of("FDepartment"), text_of("FDepartmentNumber"),
                     text_of("FDepartmentName"));
  }
  if (platform::Trim(employee_->field->text()).empty()) {
    SetReferenceItem(*employee_, id_of("FEmployee"), text_of("FEmployeeNumber"),
                     text_of("FEmployeeName"));
  }
  if (amount_->value() == 0) {
    amount_->SetValue(platform::NullTo(chosen->GetValue("FTotalAmountFor"), 0).ToDouble());
    OnAmountLeft();
  }
}

void ARPBill::LookupAccount() {
  auto picked = services_.GlView().accountlookup(support::ItemIdOf(*account_->field));
  if (!picked.ReturnOK || !picked.ReturnObject) return;
  SetReferenceItem(*account_, picked.ReturnObject->AccountID, picked.ReturnObject->Number,
                   picked.ReturnObject->Name);
}

void ARPBill::ResolveAccount() {
  auto account = services_.GlData().GetAccount(platform::Trim(account_->field->text()));
  if (account) {
    SetReferenceItem(*account_, account->AccountID, account->Number, account->Name);
  } else {
    SetReferenceItem(*account_, 0, "", "");
  }
}

void ARPBill::RunLookupButton(int32_t index) {
  try {
    switch (index) {
      case 0:
        RunFieldLookup(*customer_);
        break;
      case 1:
        RunFieldLookup(*department_);
        break;
      case 2:
        RunFieldLookup(*employee_);
        break;
      case 3:
        LookupContract();
        break;
      case 4:
        RunFieldLookup(*account_);
        break;
      default:
        break;
    }
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void ARPBill::LookupFocusedField() {
  controls::Control* focused = ActiveControl();
  if (focused == contract_) {
    LookupContract();
    return;
  }
  BillFamilyWindow::LookupFocusedField();
}

// ---- numbers ----

void ARPBill::GenerateNumber() {
  const std::string& number = generated_.Generate(
      services_, support::NumberingRuleId(support::NumberedBill::kOtherBill, arp));
  number_->SetText(number);
  // Kept with the field for giving the number back when the new bill is abandoned.
  number_->SetTag(SequenceText(number));
}

void ARPBill::OnWindowClosed() {
  if (!is_new_bill() || generated_.empty()) return;
  const std::string& kept = number_->tag();
  if (kept.empty()) return;
  const int32_t sequence = Variant(kept).ToInt32();
  if (sequence <= 0) return;
  try {
    auto profile = services_.Create<services::SystemProfile>(services::kSystemProfileClass);
    profile->RedrawNumber(Props(), sequence,
                          arp ? services::kRedrawOtherBillAr : services::kRedrawOtherBillAp);
  } catch (const platform::ComError&) {
    // A number that cannot be given back is only a gap in the numbering.
  }
  generated_.Clear();
}

}  // namespace pelmora::bills
