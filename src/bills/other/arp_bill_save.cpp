// ARPBill: the plan grid, the validation of the whole bill, the bill record and saving.
//
// The plan splits the bill's amount over due dates. A plan row is valid when its date cell
// holds a date, its amount is not 0 and no other valid row has the same date; the valid rows
// must add up to the bill's amount. Amounts are summed as Currency (four decimals, exact);
// local amounts follow the one money rule (platform/money.h) at the local currency's places,
// and the plan's local amounts are split so that they add up to the bill's.
//
// The bill record keys, in the order of building: FRP, FBillType, FDate, FfincDate,
// FNumber, FItemClassID, FCustomer, FDepartment, FEmployee (each only with a value),
// FAccountID, FContractID, FContractNo, FRPDate, FCurrencyID, FExchangeRate, FAmountFor,
// FAmount, FInterestRate, FExplanation, FBillID and, for a new bill, FPreparer.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "bills/other/arp_bill.h"
#include "credit/credit_check.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "services/lgsar_bill.h"
#include "session/session_context.h"
#include "support/lookups.h"
#include "support/numbering.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::Date;
using platform::Variant;

constexpr char kNumberReplaced[] = "单据号重复，系统自动生成的单据号为:";
constexpr char kCreditScreen[] = "020300";

Date NoPlanDate() { return Date::FromYmd(9999, 1, 1); }

}  // namespace

// ---- plan grid ----

Currency ARPBill::PlanAmount(int32_t row) const {
  return Currency::FromDouble(grid_->Number(kPlanAmountCol, row));
}

std::vector<ARPBill::PlanRow> ARPBill::ReadPlanRows(bool warn) {
  // Each row's cells are read once. A row that holds a date and an amount is a candidate;
  // `holders` keeps, per date, the candidate rows that still hold it, so the duplicate rule
  // below costs a lookup instead of a scan of the grid.
  const int32_t rows = grid_->max_rows();
  std::vector<std::optional<PlanRow>> candidates(static_cast<size_t>(rows) + 1);
  std::map<int32_t, std::set<int32_t>> holders;
  for (int32_t r = 1; r <= rows; ++r) {
    const std::optional<Date> date = grid_->CellDate(kPlanDateCol, r);
    if (!date) continue;
    const Currency amount = PlanAmount(r);
    if (amount == Currency()) continue;
    candidates[static_cast<size_t>(r)] = PlanRow{r, *date, amount};
    holders[date->serial()].insert(r);
  }
  // In row order, as ValidatePlanRow would run on each: a row whose date another candidate
  // still holds empties the first such other row's date (which then holds nothing) and is not
  // valid this time; the rows that are left keep their dates.
  std::vector<PlanRow> valid;
  for (int32_t r = 1; r <= rows; ++r) {
    const std::optional<PlanRow>& row = candidates[static_cast<size_t>(r)];
    if (!row) continue;
    std::set<int32_t>& same_date = holders[row->date.serial()];
    if (!same_date.contains(r)) continue;
    if (same_date.size() > 1) {
      const int32_t other = *same_date.begin() != r ? *same_date.begin() : *++same_date.begin();
      if (warn) services_.Public().ShowMessage(ARPBillTextsFor(arp).duplicate_date);
      grid_->SetText(kPlanDateCol, other, "");
      same_date.erase(other);
      continue;
    }
    valid.push_back(*row);
  }
  if (!valid.empty() && valid.back().row == grid_->max_rows()) {
    grid_->SetMaxRows(grid_->max_rows() + 1);
  }
  return valid;
}

bool ARPBill::ValidatePlanRow(int32_t row, bool warn) {
  const std::optional<Date> date = grid_->CellDate(kPlanDateCol, row);
  if (!date || PlanAmount(row) == Currency()) return false;
  for (int32_t i = 1; i <= grid_->max_rows(); ++i) {
    if (i == row) continue;
    const std::optional<Date> other = grid_->CellDate(kPlanDateCol, i);
    if (!other || PlanAmount(i) == Currency()) continue;
    if (*other == *date) {
      if (warn) services_.Public().ShowMessage(ARPBillTextsFor(arp).duplicate_date);
      grid_->SetText(kPlanDateCol, i, "");
      return false;
    }
  }
  if (row == grid_->max_rows()) grid_->SetMaxRows(grid_->max_rows() + 1);
  return true;
}

Currency ARPBill::PlanTotal(bool warn) {
  Currency total;
  for (const PlanRow& row : ReadPlanRows(warn)) total += row.amount_for;
  return total;
}

Date ARPBill::EarliestPlanDate() {
  Date earliest = NoPlanDate();
  for (const PlanRow& row : ReadPlanRows(true)) earliest = std::min(earliest, row.date);
  return earliest;
}

platform::VectorPtr ARPBill::GetPlan(const std::string& op, double rate) {
  const std::vector<PlanRow> rows = ReadPlanRows(true);
  std::vector<Currency> rows_for;
  rows_for.reserve(rows.size());
  for (const PlanRow& row : rows) rows_for.push_back(row.amount_for);
  // The plan's local amounts add up to the bill's own local amount. An exchange adjustment's
  // amounts are local already.
  const Currency entered = Currency::FromDouble(amount_->value());
  const std::vector<Currency> local =
      exchange_adjustment_ ? support::SplitLocalCurrency(services_, rows_for, entered, "*", 1)
                           : support::SplitLocalCurrency(services_, rows_for, entered, op, rate);
  auto plan = platform::Vector::Create();
  for (size_t i = 0; i < rows.size(); ++i) {
    auto row = platform::Dictionary::Create();
    row->SetValue("FDate", rows[i].date.ToIso());
    row->SetValue("FAmountFor", rows[i].amount_for);
    row->SetValue("FRemainAmountFor", rows[i].amount_for);
    row->SetValue("FAmount", local[i]);
    row->SetValue("FRemainAmount", local[i]);
    plan->Add(row);
  }
  return plan;
}

void ARPBill::OnPlanCellChange(int32_t row) {
  MarkChanged();
  ValidatePlanRow(row, true);
}

void ARPBill::OnPlanGridLeft() {
  if (fields_locked_) return;
  const Currency total = PlanTotal(false);
  if (total != Currency::FromDouble(amount_->value())) amount_->SetValue(total.ToDouble());
}

void ARPBill::OnAmountLeft() {
  if (amount_->locked() || amount_->value() == 0) return;
  if (PlanTotal(false) != Currency()) return;
  // One row due after the customer's credit days (never before the bill date).
  int32_t days = 0;
  const int32_t item_class = SelectedItemClass();
  if (item_class == services::kItemClassCustomer || item_class == services::kItemClassSupplier) {
    platform::DictionaryPtr defaults =
        support::GetCustomerDefaults(services_, support::ItemIdOf(*customer_->field), true);
    if (defaults) {
      days = std::max(0, platform::NullTo(defaults->GetValue("FMaxDebtDays"), 0).ToInt32());
    }
  }
  const Date bill_date = date_->value().value_or(services_.env().clock.Today());
  grid_->SetText(kPlanDateCol, 1, bill_date.AddDays(days).ToIso());
  grid_->SetNumber(kPlanAmountCol, 1, amount_->value());
}

// ---- validation ----

bool ARPBill::ValidateBill() {
  auto fail = [this](const std::string& message, controls::Control* focus) {
    services_.Public().ShowMessage(message);
    if (focus != nullptr) FocusIfPossible(*focus);
    return false;
  };
  const ARPBillTexts texts = ARPBillTextsFor(arp);
  if (bill_type_->list_index() < 0) return fail("请选择单据类型", bill_type_);
  if (support::ItemIdOf(*customer_->field) <= 0) {
    return fail(texts.need_customer, customer_->field);
  }
  if (!PeopleMissingAccepted(*department_, *employee_)) return false;
  if (platform::Trim(number_->text()).empty()) return fail("请填入单据号码!", number_);
  // A rate of 0 passes, though the message asks for one above zero.
  if (rate_->value() < 0) return fail("计息利率应大于零!", rate_);
  if (currency_->list_index() < 0) return fail("请选择币别!", currency_);
  if (exchange_rate_->value() <= 0) return fail("汇率应该大于零!", exchange_rate_);
  const bool local_currency = SelectedCurrency() == 1;
  if (local_currency && exchange_rate_->value() != 1) {
    return fail("本位币汇率应该等于1!", exchange_rate_);
  }
  if (exchange_adjustment_ && local_currency) return fail("调汇单据不能选本位币!", exchange_rate_);
  if (amount_->value() == 0) return fail("请输入金额!", amount_);
  if (PlanTotal(false) != Currency::FromDouble(amount_->value())) {
    return fail(texts.plan_mismatch, nullptr);
  }
  return true;
}

// ---- the record ----

platform::DictionaryPtr ARPBill::BuildRecord() {
  auto bill = platform::Dictionary::Create();
  const int32_t item_class = SelectedItemClass();
  const int32_t customer = support::ItemIdOf(*customer_->field);
  const int32_t department = support::ItemIdOf(*department_->field);
  const int32_t employee = support::ItemIdOf(*employee_->field);
  const CurrencyEntry* currency = SelectedCurrencyEntry();
  const std::string op = currency != nullptr ? currency->op : "*";
  const double rate = exchange_rate_->value();
  const Currency entered = Currency::FromDouble(amount_->value());

  bill->SetValue("FRP", arp ? 1 : 0);
  bill->SetValue("FBillType", bill_type_->SelectedItemData());
  bill->SetValue("FDate", date_->Text());
  bill->SetValue("FfincDate", fin_date_->Text());
  bill->SetValue("FNumber", platform::Trim(number_->text()));
  bill->SetValue("FItemClassID", item_class);
  bill->SetValue("FCustomer", customer);
  if (item_class == services::kItemClassDepartment) {
    bill->SetValue("FDepartment", customer);
    if (employee > 0) bill->SetValue("FEmployee", employee);
  } else if (item_class == services::kItemClassEmployee) {
    if (department > 0) bill->SetValue("FDepartment", department);
    bill->SetValue("FEmployee", customer);
  } else {
    if (department > 0) bill->SetValue("FDepartment", department);
    if (employee > 0) bill->SetValue("FEmployee", employee);
  }
  bill->SetValue("FAccountID", support::ItemIdOf(*account_->field));
  bill->SetValue("FContractID", support::ItemIdOf(*contract_));
  bill->SetValue("FContractNo", platform::Trim(contract_->text()));
  bill->SetValue("FRPDate", EarliestPlanDate());
  bill->SetValue("FCurrencyID", SelectedCurrency());
  bill->SetValue("FExchangeRate", rate);
  if (exchange_adjustment_) {
    // An exchange adjustment is a local-currency amount only.
    bill->SetValue("FAmountFor", Currency());
    bill->SetValue("FAmount",
                   support::RoundToLocalCurrency(services_, Variant(entered)).ToCurrency());
  } else {
    bill->SetValue("FAmountFor", entered);
    bill->SetValue("FAmount", support::ToLocalCurrency(services_, entered, op, rate));
  }
  bill->SetValue("FInterestRate", rate_->value());
  bill->SetValue("FExplanation", explanation_->text());
  bill->SetValue("FBillID", is_new_bill() ? 0 : BillID);
  if (is_new_bill()) bill->SetValue("FPreparer", services_.Public().CurrentUserID());
  return bill;
}

platform::DictionaryPtr ARPBill::BuildCreditBill(const platform::Dictionary& record) const {
  auto credit = platform::Dictionary::Create();
  auto copy = [&](const char* key) { credit->SetValue(key, record.GetValue(key)); };
  auto copy_or_zero = [&](const char* key) {
    credit->SetValue(key, record.Exists(key) ? record.GetValue(key) : Variant(0));
  };
  copy("FDate");
  copy("FAmountFor");
  copy("FCurrencyID");
  copy("FExchangeRate");
  copy("FRPDate");
  copy_or_zero("FEmployee");
  copy("FCustomer");
  copy_or_zero("FDepartment");
  copy("FBillType");
  copy_or_zero("FPreparer");
  credit->SetValue("FType", 2);
  credit->SetValue("SCreenID", kCreditScreen);
  return credit;
}

// ---- saving ----

bool ARPBill::SaveBill(bool reload) {
  // The field being left finishes its own rules first (item resolution, plan proposal).
  FocusIfPossible(*explanation_);
  services_.ui().DoEvents();
  if (SaveRefusedAfterLostConnection()) return false;
  if (!ValidateBill() || !changed()) return false;
  bool saved = false;
  try {
    saved = StoreBill(reload);
  } catch (const platform::ComError& error) {
    if (error.number() == platform::err::kDuplicateKey) {
      services_.Public().ShowMessage("错误内容:单据号码重复\n错误细节:" + error.description() +
                                     "\n错误号:" + std::to_string(error.number()));
    } else {
      ShowCommandError(error);
    }
    // The bill may already be stored when a later step failed.
    saved = saved_in_this_call_;
  }
  saved_in_this_call_ = false;
  return saved;
}

bool ARPBill::StoreBill(bool reload) {
  saved_in_this_call_ = false;
  platform::DictionaryPtr record = BuildRecord();
  const CurrencyEntry* currency = SelectedCurrencyEntry();
  platform::VectorPtr plan =
      GetPlan(currency != nullptr ? currency->op : "*", exchange_rate_->value());
  if (arp && credit::CheckCredit(services_, BuildCreditBill(*record))) return false;

  auto update = services_.Create<services::NewBillUpdate>(services::kNewBillUpdateClass);
  platform::DictionaryPtr result = platform::Dictionary::Create();
  BillID = update->SaveRPBill(session::GetPropsString(services_), record, plan, result);
  update.reset();
  const bool replaced = result && result->Exists("NewBillNo");
  const std::string new_number = replaced ? result->GetValue("NewBillNo").ToString() : "";
  if (replaced) {
    services_.ui().MessageBox(kNumberReplaced + new_number, windows::kPromptTitle,
                              platform::MsgIcon::kInformation, platform::MsgButtons::kOk);
  }
  saved_in_this_call_ = true;
  const bool was_new = is_new_bill();
  if (was_new) generated_.CommitIfShown(services_, number_->text());
  if (replaced) number_->SetText(new_number);
  if (was_new) RecordFirstSave(" or r.fbillid>=" + std::to_string(BillID));
  SetNewBill(false);
  SetChanged(false);
  UpdateMenu(false, false, false);
  // Only the Save command goes on to the next bill: a save the check or step prompt asked
  // for keeps the bill that is about to be checked or left, read again from the ledger.
  if (save_then_new() && in_save_command()) {
    StartNewBill(false);
  } else if (reload) {
    LoadBill(true);
  }
  return true;
}

}  // namespace pelmora::bills
