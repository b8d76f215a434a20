// InvoiceWindow: header entry — the customer (supplier) and the person fields, the item
// class, the currency with its rate and the hidden multiplier, the dates, the project task
// and resource, and the payable windows' cost fields (see invoice_window.h).
//
// A reference field txtItem(i) keeps its item's id in its tag, number and name in the hidden
// labels lblItemID(i) and lblItemName(i); the item class is the tag of lblItem(i). Only a
// change of the number label marks the invoice changed, not the text typed.
#include <cmath>

#include "bills/invoice/invoice_window.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "services/project.h"
#include "support/focus.h"
#include "support/lookups.h"

namespace pelmora::bills {

namespace {

// Refusal messages for status pane 2: kUnknownItem and kNeedDetailItem are used when an item field
// is left, and kUnknownCurrency when the currency field is left.
constexpr char kUnknownItem[] = "不存在指定的项目,请重新输入!";
constexpr char kNeedDetailItem[] = "请指定明细项目!";
constexpr char kUnknownCurrency[] = "不存在指定的币种,请重新输入!";

// Reads the item class that is stored as text in a label's tag. An empty tag, an all-blank tag or
// a tag that is not a number gives 0. Example: the tag " 8 " trims to "8" and gives 8, while "abc"
// makes std::stoi throw and gives 0.
int32_t ClassOf(const controls::Control& label) {
  const std::string tag = platform::Trim(label.tag());
  if (tag.empty()) return 0;
  try {
    return std::stoi(tag);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Return becomes a move to the next control, or to the previous one when bit 0 of shift (Shift) is
// set. Setting key to 0 stops the control from handling the Return as well.
void InvoiceWindow::BindMoveKeys(controls::Control& control) {
  // Enter moves on in tab order (the arrows are the family's focus movement).
  control.events().key_down.Connect([this](int& key, int shift) {
    if (key != controls::kKeyReturn) return;
    support::MoveFocus(*this, controls::kKeyReturn, shift & 1);
    key = 0;
  });
}

// Wires every header control once. The lookup, change and validate handlers reach their fields
// through items_, currency_field_ and the indices captured here, so this must run before any of
// those events can fire.
void InvoiceWindow::BindHeader() {
  // Field 0 is the customer or supplier, whose class comes from the class selector. Fields 1 and 2
  // get fixed classes below. Field 3 exists only when has_invoicer is set.
  const int32_t fields = window_traits_.has_invoicer ? 4 : 3;
  for (int32_t i = 0; i < fields; ++i) {
    windows::ReferenceField description;
    description.field = &Get<controls::TextBox>("txtItem", i);
    description.number_holder = &Get("lblItemID", i);
    description.name_holder = &Get("lblItemName", i);
    // The class is read from the lblItem tag each time it is needed. A later change to
    // lblItem(0)'s tag by OnItemClassClick therefore takes effect without binding again.
    description.item_class = [this, i] { return ClassOf(Get("lblItem", i)); };
    description.lookup = [this, i] { LookupItem(i); };
    description.prompt = windows::kItemFieldPrompt;
    items_[i] = &AddReferenceField(std::move(description));
    items_[i]->field->events().change.Connect([this, i] { OnItemTextChange(i); });
    // Setting cancel keeps focus in the field while the typed number does not resolve to a detail
    // item.
    items_[i]->field->events().validate.Connect([this, i](bool& cancel) {
      if (!ValidateItemField(i)) cancel = true;
    });
    BindMoveKeys(*items_[i]->field);
    TrackChanges(Get("lblItemID", i));
  }
  // The department and employee fields get fixed classes here. Field 0 gets its class tag only
  // from OnItemClassClick.
  Get("lblItem", 1).SetTag(std::to_string(services::kItemClassDepartment));
  Get("lblItem", 2).SetTag(std::to_string(services::kItemClassEmployee));
  if (window_traits_.has_invoicer) {
    Get("lblItem", 3).SetTag(std::to_string(services::kItemClassEmployee));
  }

  // The currency field uses the currency name list instead of an item class. Its accepted number
  // and name go to lblCyTypeID and lblCyTypeName.
  windows::ReferenceField currency;
  currency.field = currency_;
  currency.list_kind = services::kNameListCurrency;
  currency.number_holder = &Get("lblCyTypeID");
  currency.name_holder = &Get("lblCyTypeName");
  currency.lookup = [this] { LookupCurrency(); };
  currency.prompt = windows::kCurrencyFieldPrompt;
  currency_field_ = &AddReferenceField(std::move(currency));
  currency_->events().change.Connect([this] { OnCurrencyTextChange(); });
  currency_->events().validate.Connect([this](bool& cancel) {
    if (!ValidateCurrency()) cancel = true;
  });
  BindMoveKeys(*currency_);
  TrackChanges(Get("lblCyTypeID"));

  item_class_->events().click.Connect([this] { OnItemClassClick(); });
  exchange_rate_->events().change.Connect([this] { OnExchangeRateChange(); });
  date_->events().change.Connect([this] { OnInvoiceDateChange(); });
  // These header fields are tracked by control name rather than through a hidden label.
  TrackChanges({"txtInvNum", "txtExp", "fltInterestRate", "FFincdate", "fltExchRate"});
  for (controls::Control* control :
       {static_cast<controls::Control*>(number_), static_cast<controls::Control*>(explanation_),
        static_cast<controls::Control*>(date_), static_cast<controls::Control*>(fin_date_),
        static_cast<controls::Control*>(item_class_),
        static_cast<controls::Control*>(exchange_rate_), &Get("fltInterestRate")}) {
    BindMoveKeys(*control);
  }
  // Only bank_ is tested. tax_id_ is used wherever bank_ is set, here and in FillBankAndTax,
  // ValidateItemField and OnItemClassClick.
  if (bank_ != nullptr) {
    BindMoveKeys(*bank_);
    BindMoveKeys(*tax_id_);
  }
  // The interest rate may not go below 0 and has no upper bound.
  Get<controls::NumberBox>("fltInterestRate").SetRange(0, std::nullopt);
  BindProjectField(*task_, true);
  BindProjectField(*resource_, false);
  // Help buttons 4 and 5 open the task and resource lookups. Both test task_'s lock, so a locked
  // task field also blocks the resource lookup.
  Get("cmdHelp", 4).events().click.Connect([this] {
    if (!task_->locked()) LookupProject(*task_, true);
  });
  Get("cmdHelp", 5).events().click.Connect([this] {
    if (!task_->locked()) LookupProject(*resource_, false);
  });

  // On windows with cost fields, a change in expense recomputes the total cost, and a change in
  // total cost is passed on to the payment plan.
  if (window_traits_.has_cost_fields) {
    total_expense_->events().change.Connect([this] { OnTotalExpenseChange(); });
    total_cost_->events().change.Connect([this] { OnTotalCostChange(); });
    TrackChanges({"fltOffsetTax", "fltTotalCost", "fltTotalExpense"});
    for (controls::NumberBox* field : {total_expense_, offset_tax_, total_cost_}) {
      field->SetThousandsSeparator(true);
      BindMoveKeys(*field);
    }
  }
}

// ---- customer, supplier and people ----

void InvoiceWindow::FillBankAndTax(const services::GLItem& item, std::string_view bank_key) {
  // Windows without bank and tax fields do nothing here. A missing property becomes an empty
  // string, and bank_key chooses which item property fills the bank box.
  if (bank_ == nullptr) return;
  bank_->SetText(platform::NullTo(item.Properties->GetValue(bank_key), "").ToString());
  tax_id_->SetText(platform::NullTo(item.Properties->GetValue("FTaxNum"), "").ToString());
}

// Gives a preview while the user types. It looks up the typed number and shows "number-name" in
// status pane 1, without touching the tag or the hidden labels. When no item is found, or the
// lookup throws a ComError, the pane is cleared.
void InvoiceWindow::OnItemTextChange(int32_t index) {
  if (loading()) return;
  windows::ReferenceField& field = *items_[index];
  const int32_t item_class = ClassOf(Get("lblItem", index));
  std::shared_ptr<services::GLItem> item;
  try {
    item =
        services_.GlData().GetItem(item_class, std::nullopt, platform::Trim(field.field->text()));
  } catch (const platform::ComError&) {
    item = nullptr;
  }
  if (item == nullptr) {
    SetStatusText(1, "");
    return;
  }
  SetStatusText(1, item->Number + "-" + item->Name);
  // While typing, bank and tax are filled only for field 0 with the customer class; a supplier
  // leaves them unchanged.
  if (index == 0 && item_class == services::kItemClassCustomer) FillBankAndTax(*item, "FAccount");
}

// Runs when the field is left. Empty text clears the id tag and the hidden labels (and bank and
// tax for field 0), and is accepted. Otherwise the number must match an item with Detail not equal
// to 0. Example: the number of a summary item (Detail 0) beeps, shows kNeedDetailItem, selects the
// text and returns false.
bool InvoiceWindow::ValidateItemField(int32_t index) {
  windows::ReferenceField& field = *items_[index];
  const std::string text = platform::Trim(field.field->text());
  if (text.empty()) {
    field.field->SetTag("");
    Get("lblItemID", index).SetCaption("");
    Get("lblItemName", index).SetCaption("");
    if (index == 0 && bank_ != nullptr) {
      bank_->SetText("");
      tax_id_->SetText("");
    }
    return true;
  }
  const int32_t item_class = ClassOf(Get("lblItem", index));
  std::shared_ptr<services::GLItem> item =
      services_.GlData().GetItem(item_class, std::nullopt, text);
  // An empty refusal means the item was accepted.
  const char* refusal = item == nullptr ? kUnknownItem : item->Detail == 0 ? kNeedDetailItem : "";
  if (*refusal != '\0') {
    services_.ui().Beep();
    SetStatusText(2, refusal);
    services_.Ui().SelectAllText(*field.field);
    return false;
  }
  // lblItemID receives the trimmed typed text. LookupItem instead stores the item's own Number.
  field.field->SetTag(std::to_string(item->ItemID));
  Get("lblItemID", index).SetCaption(text);
  Get("lblItemName", index).SetCaption(item->Name);
  if (index == 0 && item_class == services::kItemClassCustomer) FillBankAndTax(*item, "FAccount");
  // ApplyCustomerDefaults is called for field 0 whatever the class; it returns early itself unless
  // the class is customer or supplier.
  if (index == 0) ApplyCustomerDefaults(item->ItemID);
  return true;
}

// Opens the item lookup, prefilled with the typed text. A cancelled pick, or a pick with Detail 0,
// changes nothing. Unlike leaving the field, a pick does not apply customer defaults.
void InvoiceWindow::LookupItem(int32_t index) {
  windows::ReferenceField& field = *items_[index];
  if (field.field->locked()) return;
  const int32_t item_class = ClassOf(Get("lblItem", index));
  services::LookupResult<services::GLItem> result =
      services_.GlView().itemlookup(item_class, platform::Trim(field.field->text()));
  if (!result.Chosen() || result.ReturnObject->Detail == 0) return;
  const services::GLItem& item = *result.ReturnObject;
  field.field->SetText(item.Number);
  field.field->SetTag(std::to_string(item.ItemID));
  Get("lblItemID", index).SetCaption(item.Number);
  Get("lblItemName", index).SetCaption(item.Name);
  services_.Ui().SelectAllText(*field.field);
  SetStatusText(1, item.Number + "-" + item.Name);
  // The pick fills the bank from "fbank"; leaving the field fills it again from "FAccount".
  if (index == 0 && item_class == services::kItemClassCustomer) FillBankAndTax(item, "fbank");
}

// Fills the department and employee from the partner's stored defaults. While the payment plan has
// at most one row and its first amount is 0, it also sets credit_days_ and the first plan date.
// Example: FMaxDebtDays 30 and an invoice date D give D+30; a negative value counts as 0.
void InvoiceWindow::ApplyCustomerDefaults(int32_t customer_id) {
  const int32_t item_class = ClassOf(Get("lblItem", 0));
  if (item_class != services::kItemClassCustomer && item_class != services::kItemClassSupplier) {
    return;
  }
  platform::DictionaryPtr defaults = support::GetCustomerDefaults(services_, customer_id, arp);
  // A null or empty defaults dictionary leaves every field unchanged.
  if (defaults == nullptr || defaults->Count() == 0) return;
  auto int_of = [&](std::string_view key) {
    return platform::NullTo(defaults->GetValue(key), 0).ToInt32();
  };
  auto text_of = [&](std::string_view key) {
    return platform::NullTo(defaults->GetValue(key), "").ToString();
  };
  // An id of 0, or a missing id, keeps the current department; the number and name come from the
  // same dictionary.
  if (int_of("FDepartment") > 0) {
    SetReferenceItem(*items_[1], int_of("FDepartment"), text_of("FDepartmentNumber"),
                     text_of("FDepartmentName"));
  }
  if (int_of("FEmployee") > 0) {
    SetReferenceItem(*items_[2], int_of("FEmployee"), text_of("FEmployeeNumber"),
                     text_of("FEmployeeName"));
  }
  // A plan with more than one row, or with an amount already in row 1, keeps its dates and the
  // current credit_days_.
  if (plan_rows_ > 1 || SignedValue(*plan_, kInvoicePlanAmountCol, 1) != 0) return;
  credit_days_ = std::max(0, int_of("FMaxDebtDays"));
  // Without an invoice date, today's clock date is the base.
  SetFirstPlanDate(date_->value().value_or(services_.env().clock.Today()).AddDays(credit_days_));
}

// Stores the selected class in lblItem(0)'s tag, which field 0 reads at each lookup. Only windows
// with class_change_empties_customer, and only a class different from last_item_class_, clear the
// customer field, its labels and bank and tax. last_item_class_ is updated only on that path.
void InvoiceWindow::OnItemClassClick() {
  const int32_t item_class = item_class_->SelectedItemData();
  Get("lblItem", 0).SetTag(std::to_string(item_class));
  if (!window_traits_.class_change_empties_customer || item_class == last_item_class_) return;
  items_[0]->field->SetText("");
  items_[0]->field->SetTag("");
  for (const char* label : {"lblItemID", "lblItemName"}) {
    controls::Control& holder = Get(label, 0);
    // A hidden label whose caption equals its own control name is left as it is; any other caption
    // is cleared.
    if (holder.caption() != label) holder.SetCaption("");
  }
  if (bank_ != nullptr) {
    bank_->SetText("");
    tax_id_->SetText("");
  }
  last_item_class_ = item_class;
}

// ---- currency ----

void InvoiceWindow::ApplyCurrencyRecord(const services::GLCurrency& currency) {
  // currency_operator_ is kept for OnExchangeRateChange. Here the multiplier is taken from the
  // record, not derived from the rate. A ScaleX of 0 or less keeps the current decimals.
  currency_operator_ = currency.Operator;
  exchange_rate_->SetValue(currency.ExchangeRate);
  mul_rate_->SetValue(currency.MulExchangeRate);
  if (currency.ScaleX > 0) ApplyCurrencyDecimals(currency.ScaleX);
}

// The amount columns of the lines and totals, the plan's amounts and the cost fields take
// the currency's decimals.
void InvoiceWindow::ApplyCurrencyDecimals(int32_t decimals) {
  const InvoiceDesign d = design();
  plan_->SetFloatDecimals(kInvoicePlanAmountCol, controls::Grid::kAll, decimals);
  // Detail columns are changed only if listed in currency_detail_columns, and totals columns only
  // if the design marks them as totals. Example: the receivable ordinary invoice lists {9}, so
  // only its gross line column changes.
  for (int32_t col = 1; col <= detail_->max_cols(); ++col) {
    if (window_traits_.currency_detail_columns.Has(col)) {
      detail_->SetFloatDecimals(col, controls::Grid::kAll, decimals);
    }
    if (d.IsTotalColumn(col)) totals_->SetFloatDecimals(col, controls::Grid::kAll, decimals);
  }
  if (window_traits_.has_cost_fields) {
    for (controls::NumberBox* field : {total_expense_, offset_tax_, total_cost_}) {
      // These boxes are capped at kMaxDecimals, while the grid columns above take the full count.
      field->SetDecimalPlaces(std::min(decimals, controls::NumberBox::kMaxDecimals));
    }
  }
}

// The same typing preview as OnItemTextChange, but a found currency also applies its rate,
// multiplier and decimals at once.
void InvoiceWindow::OnCurrencyTextChange() {
  if (loading()) return;
  std::shared_ptr<services::GLCurrency> currency;
  try {
    currency = services_.GlData().GetCurrency(platform::Trim(currency_->text()));
  } catch (const platform::ComError&) {
    currency = nullptr;
  }
  if (currency == nullptr) {
    SetStatusText(1, "");
    return;
  }
  SetStatusText(1, currency->Number + "-" + currency->Name);
  ApplyCurrencyRecord(*currency);
}

// Empty text clears only the tag; lblCyTypeID and lblCyTypeName keep their last captions. A failed
// match beeps, shows kUnknownCurrency in pane 2 and returns false, so focus stays in the field.
bool InvoiceWindow::ValidateCurrency() {
  const std::string text = platform::Trim(currency_->text());
  if (text.empty()) {
    currency_->SetTag("");
    return true;
  }
  std::shared_ptr<services::GLCurrency> currency = services_.GlData().GetCurrency(text);
  if (currency == nullptr) {
    services_.ui().Beep();
    SetStatusText(2, kUnknownCurrency);
    services_.Ui().SelectAllText(*currency_);
    return false;
  }
  currency_->SetTag(std::to_string(currency->CurrencyID));
  Get("lblCyTypeID").SetCaption(text);
  Get("lblCyTypeName").SetCaption(currency->Name);
  ApplyCurrencyRecord(*currency);
  return true;
}

// A cancelled lookup changes nothing. A pick sets the text, tag, labels and currency data
// together, the way ValidateCurrency does.
void InvoiceWindow::LookupCurrency() {
  if (currency_->locked()) return;
  services::LookupResult<services::GLCurrency> result =
      services_.GlView().CurrencyLookup(platform::Trim(currency_->text()));
  if (!result.Chosen()) return;
  const services::GLCurrency& currency = *result.ReturnObject;
  currency_->SetText(currency.Number);
  currency_->SetTag(std::to_string(currency.CurrencyID));
  Get("lblCyTypeID").SetCaption(currency.Number);
  Get("lblCyTypeName").SetCaption(currency.Name);
  ApplyCurrencyRecord(currency);
  services_.Ui().SelectAllText(*currency_);
}

// Acts only once a currency has been accepted (its tag is set) and only for a nonzero rate, so the
// division never sees 0. Example: with operator "*" a rate of 6.5 gives a multiplier of 6.5; any
// other operator gives 1/6.5, about 0.1538.
void InvoiceWindow::OnExchangeRateChange() {
  if (platform::Trim(currency_->tag()).empty()) return;
  const double rate = exchange_rate_->value();
  if (rate == 0) return;
  mul_rate_->SetValue(currency_operator_ == "*" ? rate : 1.0 / rate);
}

// ---- dates ----

void InvoiceWindow::OnInvoiceDateChange() {
  if (loading()) return;
  MarkChanged();
  // With at most one plan row, the first plan date follows the invoice date plus credit_days_. If
  // that row then validates with no message, plan_rows_ is raised to at least 1.
  if (plan_rows_ > 1 || !date_->value()) return;
  SetFirstPlanDate(date_->value()->AddDays(credit_days_));
  if (ValidatePlanRow(1, false).empty()) plan_rows_ = std::max(plan_rows_, 1);
}

// ---- project task and resource ----

void InvoiceWindow::BindProjectField(controls::TextBox& field, bool task) {
  // Filled by lookup only: typed characters are dropped.
  field.events().key_press.Connect([](int& key_ascii) {
    // Printable characters (code 32 and above) are dropped, while control keys such as Backspace
    // still pass.
    if (key_ascii >= 32) key_ascii = 0;
  });
  field.events().key_down.Connect([this, &field, task](int& key, int) {
    if (key == controls::kKeyF7 && !task_->locked()) {
      key = 0;
      LookupProject(field, task);
    }
  });
  field.events().got_focus.Connect([this, &field] {
    if (!field.locked()) SetToolEnabled(windows::tool::kCode, true);
  });
  field.events().lost_focus.Connect([this, &field, task] {
    SetToolEnabled(windows::tool::kCode, false);
    ResolveProject(field, task);
  });
  // Any change outside loading clears the id. Because of this, LookupProject and ResolveProject
  // must set the text before the tag; the other order would wipe the new id at once.
  field.events().change.Connect([this, &field] {
    if (loading()) return;
    field.SetTag("");
    MarkChanged();
  });
  BindMoveKeys(field);
}

// Only picks with Detail 1 or -1 are taken. A ComError raised by creating the view or by the
// lookup is shown, not thrown on.
void InvoiceWindow::LookupProject(controls::TextBox& field, bool task) {
  try {
    auto view = services_.Create<services::TqGlView>(services::kTqGlViewClass);
    services::LookupResult<services::ProjectEntry> result =
        task ? view->TaskLookup() : view->ResourceLookup();
    if (!result.Chosen()) return;
    const services::ProjectEntry& entry = *result.ReturnObject;
    if (entry.Detail != 1 && entry.Detail != -1) return;
    field.SetText(entry.Name);
    field.SetTag(std::to_string(task ? entry.TaskID : entry.ResourceID));
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

// On leaving, resolves typed text that has no id yet; a field that already has a positive id is
// skipped. Text that matches nothing is cleared. Example: a valid task number is replaced by its
// name, and its id goes into the tag.
void InvoiceWindow::ResolveProject(controls::TextBox& field, bool task) {
  const std::string text = platform::Trim(field.text());
  if (text.empty() || support::ItemIdOf(field) > 0) return;
  try {
    const std::string props = Props();
    int32_t id = 0;
    std::string name;
    if (task) {
      auto info = services_.Create<services::TaskInfo>(services::kTaskInfoClass);
      id = info->ExistenceCheck(props, text);
      if (id > 0) name = info->GetNameByID(props, id);
    } else {
      auto info = services_.Create<services::ResourceInfo>(services::kResourceInfoClass);
      id = info->ExistenceCheck(props, text);
      if (id > 0) name = info->GetNameByID(props, id);
    }
    if (id <= 0) {
      field.SetText("");
      return;
    }
    field.SetText(name);
    field.SetTag(std::to_string(id));
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

// ---- payable cost fields ----

void InvoiceWindow::OnTotalExpenseChange() {
  // Total cost is the gross of totals row 1 plus the expense, summed as Currency to avoid
  // floating-point drift. Example: 1000.10 + 20.05 gives 1020.15.
  if (loading()) return;
  const platform::Currency gross =
      platform::Currency::FromDouble(SignedValue(*totals_, design().columns.gross, 1));
  total_cost_->SetValue(
      (gross + platform::Currency::FromDouble(total_expense_->value())).ToDouble());
}

void InvoiceWindow::OnTotalCostChange() {
  // A red total cost counts as negative. Example: 500 shown in red passes -500 to PlanFollows.
  // Plans with more than one row are not changed.
  if (loading() || plan_rows_ > 1) return;
  const double sign = total_cost_->fore_color() == controls::kRed ? -1 : 1;
  PlanFollows(platform::Currency::FromDouble(total_cost_->value() * sign));
}

}  // namespace pelmora::bills
