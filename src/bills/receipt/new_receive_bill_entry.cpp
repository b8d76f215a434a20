// NewReceiveBill: how the header fields behave while the user fills them in - change
// marking, the reference fields (accounting item, department, salesman) with their name
// list, customer defaults, the supplier's prepayment balance, contract, bank, item class,
// currency, bill type and the multi-currency switch (see new_receive_bill.h).
#include <functional>

#include "bills/receipt/new_receive_bill.h"
#include "bills/receipt/receive_record.h"
#include "platform/format.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_customer.h"
#include "services/lgsar_system.h"
#include "session/session_context.h"
#include "support/lookups.h"

namespace pelmora::bills {

namespace {

namespace tool = windows::tool;

constexpr char kAmountCaption[] = "金额：";
constexpr char kAdjustmentCaption[] = "调汇金额：";
constexpr char kAdjustmentTypeName[] = "期末调汇";
// Lookup kinds of the bank list: 110 in an account set of type "GY", 413 otherwise.
constexpr int32_t kBankLookupGY = 110;
constexpr int32_t kBankLookup = 413;
constexpr int16_t kContractLookup = 8;
// Kept with the refunded-bills label while its text was typed and not yet resolved.
constexpr char kTypedChange[] = "Change";
// The prepayment balance as shown after leaving the item field and after its lookup.
constexpr char kBalanceLeftPattern[] = ".00##";
constexpr char kBalanceLookupPattern[] = "0.00##";

}  // namespace

int32_t NewReceiveBill::SelectedItemClass() const { return item_class_->SelectedItemData(); }

// Gives 0 when no currency is selected (list index -1, as after choosing the adjustment bill
// type), so callers read no currency instead of an entry that is not there.
int32_t NewReceiveBill::SelectedCurrency() const {
  return currency_->list_index() >= 0 ? currency_->SelectedItemData() : 0;
}

// ---- events ----

void NewReceiveBill::BindEntryEvents() {
  // Builds the shared part of a reference field: the text box the user types into and the label
  // passed as number_holder.
  auto reference = [this](std::string_view field, std::string_view label) {
    windows::ReferenceField description;
    description.field = &Get<controls::TextBox>(field);
    description.number_holder = &Get(label);
    // F9 selects nothing in this window.
    description.f9_selects_all = false;
    return description;
  };

  // Unlike the department and employee fields, the customer's item class is read from the item
  // class list at each lookup. Its lookup and resolve run this window's own methods, so customer
  // defaults and the prepayment balance follow a choice.
  windows::ReferenceField customer = reference("FCustomer", "lblCustomer");
  customer.item_class = [this] { return SelectedItemClass(); };
  customer.lookup = [this] { LookupCustomer(); };
  customer.resolve = [this] { ResolveCustomer(); };
  customer_ = &AddReferenceField(std::move(customer));

  // Department and employee always look up in their fixed item classes, whatever the item class
  // list shows.
  department_ = &AddFixedClassField(reference("FDepartment", "lblDepartment"),
                                    services::kItemClassDepartment);
  employee_ =
      &AddFixedClassField(reference("FEmployee", "lblEmployee"), services::kItemClassEmployee);

  // Contract, bank and refunded bills: plain text fields with a lookup on F7 and "Code".
  auto lookup_field = [this](controls::TextBox& field, std::function<void()> lookup,
                             std::function<void()> left) {
    // The Code tool is offered only for an unlocked field and is switched off again when the field
    // is left.
    field.events().got_focus.Connect([this, &field] {
      if (!field.locked()) SetToolEnabled(tool::kCode, true);
    });
    // F7 uses the same gate as the lookup buttons and LookupFocusedField: nothing runs unless Save
    // is enabled.
    field.events().key_down.Connect([this, lookup](int& key, int) {
      if (key != controls::kKeyF7) return;
      try {
        if (ToolEnabled(tool::kSave)) lookup();
      } catch (const platform::ComError&) {
        // Errors of the lookup dialogs are passed over.
      }
    });
    field.events().lost_focus.Connect([this, left] {
      SetToolEnabled(tool::kCode, false);
      // The left handler may be null, as it is for the bank, whose typed text is kept as it
      // stands.
      if (left) left();
    });
  };
  lookup_field(
      *contract_, [this] { LookupContract(); }, [this] { ResolveContract(); });
  lookup_field(
      *bank_, [this] { LookupBank(); }, nullptr);
  lookup_field(
      *refunded_, [this] { LookupRefundedBills(); }, [this] { ResolveRefundedBills(); });
  // The marker tag tells ResolveRefundedBills that the user typed the text. Writes made while
  // loading or clearing do not set it, so a stored number is not queried again when the field is
  // left.
  refunded_->events().change.Connect([this] {
    // Typed: the numbers are resolved when the field is left.
    if (!loading() && !clearing()) Get("lblRPBillNo").SetTag(kTypedChange);
  });
  // The tag holds the contract id found by a lookup or by ResolveContract; after an edit that id
  // would no longer match the text.
  contract_->events().change.Connect([this] {
    // The typed number no longer names the contract found before.
    contract_->SetTag("");
    MarkChanged();
  });

  // Buttons 0 to 5 map to customer, department, employee, contract, refunded bills and bank in
  // RunLookupButton.
  for (int32_t i = 0; i <= 5; ++i) {
    Get("cmdHelp", i).events().click.Connect([this, i] { RunLookupButton(i); });
  }

  item_class_->events().click.Connect([this] { OnItemClassClick(); });
  currency_->events().click.Connect([this] { ApplyCurrency(); });
  bill_type_->events().click.Connect([this] { OnBillTypeClick(); });
  mul_cy_->events().click.Connect([this] { OnMultiCurrencyClick(); });

  // FContract is not in this list; its own change handler above calls MarkChanged.
  TrackChanges({"FNumber", "FCurrency", "FExchangeRate", "FAmountFor", "FCashDiscount",
                "FExplanation", "FSettleNo", "FSettle", "FBank", "FBankAcct", "FDate", "FFincDate",
                "FARNumber"});
}

// ---- item class ----

void NewReceiveBill::OnItemClassClick() {
  const int32_t item_class = SelectedItemClass();
  // Clicking the class already chosen returns here, so the customer picked for it is not cleared.
  if (item_class == last_item_class_) return;
  ApplyItemClass(item_class, nullptr);
  last_item_class_ = item_class;
}

void NewReceiveBill::ApplyItemClass(int32_t item_class, const platform::Recordset* row) {
  // The customer is always cleared, because its id belongs to the class chosen before.
  SetReferenceItem(*customer_, 0, "", "");
  // When the item class itself is department or employee, that field is cleared and disabled along
  // with its lookup button, since the customer field now takes its place.
  const bool department_on = item_class != services::kItemClassDepartment;
  const bool employee_on = item_class != services::kItemClassEmployee;
  if (!department_on) SetReferenceItem(*department_, 0, "", "");
  if (!employee_on) SetReferenceItem(*employee_, 0, "", "");
  department_->field->SetEnabled(department_on);
  Get("cmdHelp", 1).SetEnabled(department_on);
  employee_->field->SetEnabled(employee_on);
  Get("cmdHelp", 2).SetEnabled(employee_on);
  // A click passes no row and only clears; a stored bill's row refills the fields that stay
  // enabled.
  if (row == nullptr) return;
  if (employee_on) {
    SetReferenceItem(*employee_, record::Int(*row, "FEmployee"),
                     record::Text(*row, "FEmployeeNumber"), record::Name(*row, "FEmployeeName"));
  }
  if (department_on) {
    SetReferenceItem(*department_, record::Int(*row, "FDepartment"),
                     record::Text(*row, "FDepartmentNumber"),
                     record::Name(*row, "FDepartmentName"));
  }
}

// ---- currency, bill type, multi-currency ----

void NewReceiveBill::ApplyCurrency() {
  const int32_t id = SelectedCurrency();
  if (currency_->list_index() < 0) return;
  auto currency = currencies_.Get(id);
  // Decimal places change only for a known currency with a positive scale; otherwise the previous
  // setting stays.
  if (currency && currency->ScaleX > 0) {
    amount_->SetDecimalPlaces(currency->ScaleX);
    discount_->SetDecimalPlaces(currency->ScaleX);
  }
  const std::vector<support::CurrencyRow>& rows = currencies_.rows();
  const int32_t index = currency_->list_index();
  // The list index is used as an index into currencies_.rows(). An index past the end leaves the
  // exchange rate unchanged.
  if (index < static_cast<int32_t>(rows.size())) {
    exchange_rate_->SetValue(rows[static_cast<size_t>(index)].rate);
  }
}

void NewReceiveBill::OnBillTypeClick() {
  // While loading, ShowReceiveBill sets the caption and the multi-currency box from the stored
  // type itself.
  if (loading()) return;
  try {
    MarkChanged();
    adjustment_ = platform::Trim(bill_type_->text()) == kAdjustmentTypeName;
    if (adjustment_) {
      amount_label_->SetCaption(kAdjustmentCaption);
      // With no currency selected, SelectedCurrency and SettleCurrencyId (single-currency case)
      // return 0.
      currency_->SetListIndex(-1);
      // Clearing a ticked box is a click on it: the single-currency layout follows.
      mul_cy_->SetValue(0);
      mul_cy_->SetEnabled(false);
    } else {
      amount_label_->SetCaption(kAmountCaption);
      // Other bill types select the first currency, if the list has any, and allow multi-currency
      // again.
      if (currency_->ListCount() > 0) currency_->SetListIndex(0);
      mul_cy_->SetEnabled(true);
    }
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void NewReceiveBill::OnMultiCurrencyClick() {
  const bool ticked = mul_cy_->value() == 1;
  SetChanged(true);
  // Inserting and deleting grid rows follows the tick only for kinds other than kReceipt and only
  // while the number is not locked.
  if (kind() != ReceiveKind::kReceipt && !number_->locked()) {
    SetToolEnabled(tool::kInsertRecord, ticked);
    SetToolEnabled(tool::kDeleteRecord, ticked);
  }
  ApplyReceiveLayout(ticked);
}

// ---- accounting item ----

bool NewReceiveBill::ShowsPrepaymentBalance() const {
  // The balance is shown only on a new bill, when BillType is not negative and arp is false.
  return is_new_bill() && BillType >= 0 && !arp;
}

// The pattern decides how amounts below one look: 0.5 shows as ".50" with kBalanceLeftPattern and
// as "0.50" with kBalanceLookupPattern.
void NewReceiveBill::ShowPrepaymentBalance(std::string_view pattern) {
  if (!ShowsPrepaymentBalance()) return;
  const int32_t item = support::ItemIdOf(*customer_->field);
  // Without a customer nothing is queried and the old text stays; callers clear it themselves.
  if (item <= 0) return;
  auto info = services_.Create<services::ItemInfo>(services::kItemInfoClass);
  const platform::Currency balance =
      info->GetPro(Props(), arp, SelectedItemClass(), std::to_string(item));
  balance_->SetText(platform::Format(platform::Variant(balance), pattern));
}

void NewReceiveBill::ApplyCustomerDefaults() {
  const int32_t item_class = SelectedItemClass();
  // Defaults exist only for customer and supplier items; other classes keep the department and
  // employee as they are.
  if (item_class != services::kItemClassCustomer && item_class != services::kItemClassSupplier) {
    return;
  }
  const int32_t customer = support::ItemIdOf(*customer_->field);
  if (customer <= 0) return;
  platform::DictionaryPtr defaults = support::GetCustomerDefaults(services_, customer, arp);
  if (!defaults) return;
  // Null values read as 0 and "". Each default is applied only when its id is positive, so a
  // missing default never clears a field already filled.
  const int32_t department = platform::NullTo(defaults->GetValue("FDepartment"), 0).ToInt32();
  if (department > 0) {
    SetReferenceItem(*department_, department,
                     platform::NullTo(defaults->GetValue("FDepartmentNumber"), "").ToString(),
                     platform::NullTo(defaults->GetValue("FDepartmentName"), "").ToString());
  }
  const int32_t employee = platform::NullTo(defaults->GetValue("FEmployee"), 0).ToInt32();
  if (employee > 0) {
    SetReferenceItem(*employee_, employee,
                     platform::NullTo(defaults->GetValue("FEmployeeNumber"), "").ToString(),
                     platform::NullTo(defaults->GetValue("FEmployeeName"), "").ToString());
  }
}

void NewReceiveBill::LookupCustomer() {
  // Errors inside a lookup are passed over, those of the balance after it too.
  try {
    if (support::PickItem(services_, *customer_->field, SelectedItemClass(), false, true,
                          customer_->number_holder)) {
      ApplyCustomerDefaults();
      ShowPrepaymentBalance(kBalanceLookupPattern);
    }
  } catch (const platform::ComError&) {
  }
  // This runs even after a caught error, so an empty customer never keeps an old balance.
  if (support::ItemIdOf(*customer_->field) <= 0) balance_->SetText("");
}

void NewReceiveBill::ResolveCustomer() {
  support::ResolveItemByNumber(services_, *customer_->field, SelectedItemClass(), false, true,
                               customer_->number_holder, false);
  if (support::ItemIdOf(*customer_->field) <= 0) {
    // No such item, or a group: the field stays empty, without a message.
    balance_->SetText("");
    return;
  }
  // The same steps as after a lookup, but with the pattern used when the field is left.
  ApplyCustomerDefaults();
  ShowPrepaymentBalance(kBalanceLeftPattern);
}

// ---- contract, bank ----

void NewReceiveBill::LookupContract() {
  if (contract_->locked()) return;
  platform::DictionaryPtr chosen =
      services_.ArView().Lookup(kContractLookup, arp, support::ItemIdOf(*customer_->field));
  if (!chosen) return;
  // The id is written after the text, so it stays even if writing the text runs the change handler
  // that clears the tag.
  contract_->SetText(platform::NullTo(chosen->GetValue("FContractNo"), "").ToString());
  contract_->SetTag(platform::NullTo(chosen->GetValue("FContractID"), 0).ToString());
}

void NewReceiveBill::ResolveContract() {
  const std::string text = platform::Trim(contract_->text());
  // An empty field is skipped, and so is a contract that already has its id from a lookup.
  if (text.empty() || support::ItemIdOf(*contract_) > 0) return;
  try {
    auto contracts = services_.Create<services::RPContractInfo>(services::kRPContractInfoClass);
    const int32_t id = contracts->ExistenceCheck(Props(), text, arp);
    // A number the contract service does not know keeps its text without an id.
    if (id > 0) contract_->SetTag(std::to_string(id));
  } catch (const platform::ComError& error) {
    // Unlike lookup errors, errors here are shown to the user.
    ShowCommandError(error);
  }
}

void NewReceiveBill::LookupBank() {
  if (bank_->locked()) return;
  auto picked = services_.GlView().SubMesLookup(session::IsAcctTypeGY(services_) ? kBankLookupGY
                                                                                 : kBankLookup);
  // Only the chosen name is written; the bank field has no id tag.
  if (picked.Chosen()) bank_->SetText(picked.ReturnObject->Name);
}

// ---- refunded bills ----

int32_t NewReceiveBill::SettleCurrencyId(bool first) const {
  // In single-currency mode both ends are the header currency. In multi-currency mode the first
  // end is row 1's settle currency and the last end is the last row's exchange currency.
  if (mul_cy_->value() != 1) return SelectedCurrency();
  const int32_t row = first ? 1 : grid_->max_rows();
  // An empty grid (max_rows 0) gives 0 for either end.
  if (row < 1 || row > grid_->max_rows()) return 0;
  const std::string& name = grid_->Value(first ? xg::kSettleCy : xg::kExchangeCy, row);
  for (const support::CurrencyRow& currency : currencies_.rows()) {
    // Currencies are matched by name; an empty or unknown name gives 0.
    if (!name.empty() && currency.name == name) return currency.id;
  }
  return 0;
}

void NewReceiveBill::LookupRefundedBills() {
  if (refunded_->locked()) return;
  const int32_t item = support::ItemIdOf(*customer_->field);
  // A customer is required, and so is a currency when the currency list is visible.
  if (item <= 0 || (currency_->visible() && currency_->list_index() < 0)) return;
  platform::VectorPtr chosen =
      services_.ArView().LookUpARBillForRP(arp, item, SettleCurrencyId(true), true);
  if (!chosen || chosen->Count() == 0) return;
  std::string numbers;
  platform::Currency balance;
  // The vector is indexed from 1. Numbers are joined with ";" and their remaining amounts summed,
  // so bills A (-100) and B (-50) give the text "A;B" and the tag "-150".
  for (size_t i = 1; i <= chosen->Count(); ++i) {
    auto bill = chosen->Item(i).As<platform::Dictionary>();
    if (!bill) continue;
    if (!numbers.empty()) numbers += ";";
    numbers += platform::NullTo(bill->GetValue("FNumber"), "").ToString();
    balance += platform::NullTo(bill->GetValue("FRemainAmountFor"), 0).ToCurrency();
  }
  refunded_->SetText(numbers);
  refunded_->SetTag(balance.ToString());
  // The amount is filled only while it is still zero, and then with the absolute value: a sum of
  // -150 fills 150.
  if (amount_->value() == 0) {
    amount_->SetValue((balance < platform::Currency() ? -balance : balance).ToDouble());
  }
  // Clears the typed marker that writing the text may have set, so leaving the field does not
  // query the joined numbers again.
  Get("lblRPBillNo").SetTag("");
}

void NewReceiveBill::ResolveRefundedBills() {
  controls::Control& marker = Get("lblRPBillNo");
  const std::string text = platform::Trim(refunded_->text());
  // Runs only for typed, non-empty text; lookups and loads leave the marker empty.
  if (marker.tag() != kTypedChange || text.empty()) return;
  try {
    const int32_t item = support::ItemIdOf(*customer_->field);
    // Without a customer, or with a visible currency list and no currency selected, typed numbers
    // cannot be checked and are dropped.
    if (item <= 0 || (currency_->visible() && currency_->list_index() < 0)) {
      refunded_->SetText("");
    } else if (text.find(';') == std::string::npos) {
      // Several numbers, as the lookup writes them, are taken as they are.
      auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
      platform::RecordsetPtr found =
          info->GetARBillForRP(Props(), arp, SettleCurrencyId(true), item, true, text);
      // An unknown number is dropped. A known one puts the first record's remaining amount in the
      // tag and, as in LookupRefundedBills, fills a zero amount with its absolute value.
      if (found->RecordCount() == 0) {
        refunded_->SetText("");
      } else {
        found->MoveFirst();
        const platform::Currency balance =
            platform::NullTo(found->Field("FRemainAmountFor"), 0).ToCurrency();
        refunded_->SetTag(balance.ToString());
        if (amount_->value() == 0) {
          amount_->SetValue((balance < platform::Currency() ? -balance : balance).ToDouble());
        }
      }
    }
    // The marker is cleared on every path that does not throw, including text that holds ";".
    marker.SetTag("");
  } catch (const platform::ComError& error) {
    // On failure the text, the amount tag and the marker are all reset, so no unchecked number
    // stays.
    ShowCommandError(error);
    refunded_->SetText("");
    refunded_->SetTag("");
    marker.SetTag("");
  }
}

void NewReceiveBill::RunLookupButton(int32_t index) {
  // Lookups run only while the bill may be saved; their errors are passed over.
  if (!ToolEnabled(tool::kSave)) return;
  try {
    // The button index is not in field order: 4 is refunded bills and 5 is the bank.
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
      case 5:
        LookupBank();
        break;
      case 4:
        LookupRefundedBills();
        break;
      default:
        break;
    }
  } catch (const platform::ComError&) {
  }
}

void NewReceiveBill::LookupFocusedField() {
  // Only the contract and the bank are handled here; any other focused control goes to the base
  // class.
  controls::Control* focused = ActiveControl();
  if (!ToolEnabled(tool::kSave)) return;
  try {
    if (focused == contract_) {
      LookupContract();
      return;
    }
    if (focused == bank_) {
      LookupBank();
      return;
    }

  } catch (const platform::ComError&) {
    // A failed contract or bank lookup ends here and does not fall through to the base class
    // lookup.
    return;
  }
  BillFamilyWindow::LookupFocusedField();
}

}  // namespace pelmora::bills
