// InvoiceWindow: the whole-invoice validation, the invoice record (header, detail entries,
// plan entries) and saving it through the invoice service (see invoice_window.h).
//
// Amounts come from the grids as Currency (four decimals, exact); local amounts follow the
// one money rule at the local currency's places, and the plan's local amounts are split so
// that they add up to the local amount of the plan's own total.
//
// The edit task: saving lets go of it before the record is built and takes it again on every
// way out (stored, refused by the credit check, failed), so that an invoice left editable is
// never left without its task; when it cannot be had the window goes to view only.
#include <algorithm>
#include <vector>

#include "bills/invoice/invoice_window.h"
#include "credit/credit_check.h"
#include "platform/text.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "session/network_task.h"
#include "session/session_context.h"
#include "support/busy.h"
#include "support/lookups.h"
#include "support/numbering.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::Date;
using platform::Variant;

constexpr char kPersonQuestion[] = "没有录入部门或业务员信息，是否继续保存发票？";
constexpr char kNumberReplaced[] = "发票号重复，系统自动生成的发票号为:";
constexpr char kDuplicateNumber[] = "发票号码不能重复!";
constexpr char kSaved[] = "发票保存成功!";
constexpr char kSaveFailed[] = "发票保存失败!";
constexpr char kTooMany[] = "错误太多!";
constexpr size_t kTooManyLength = 60;

Date NoPlanDate() { return Date::FromYmd(9999, 1, 1); }

// What the record and the checks of one window (and payable kind) differ in.
struct InvoiceRecordRow {
  InvoiceWindowKind kind;
  PurchaseKind payable;
  int32_t type_positive;  // FType when the amount excluding tax is above 0
  int32_t type_other;     // ... when it is 0 or below
  // The amount including tax is the amount excluding tax plus the tax (VAT windows), not
  // the column sum of the amount-including-tax column.
  bool gross_is_net_plus_tax;
  // A focus in a grid moves to the explanation before the checks.
  bool leaves_grid_before_checks;
  // The receivable credit check's screen id and the spelling of its kind key.
  const char* credit_screen;
  const char* credit_kind_key;
};

constexpr InvoiceRecordRow kRecordRows[] = {
    {InvoiceWindowKind::kInvoiceAr, PurchaseKind::kOrdinary, 1, 2, false, false, "020300", "FType"},
    {InvoiceWindowKind::kVATInvoiceAr, PurchaseKind::kOrdinary, 3, 4, true, true, "020301",
     "FTYpe"},
    {InvoiceWindowKind::kInvoiceAp, PurchaseKind::kOrdinary, 1, 2, false, true, "", ""},
    {InvoiceWindowKind::kInvoiceAp, PurchaseKind::kAgricultural, 5, 6, false, true, "", ""},
    {InvoiceWindowKind::kInvoiceAp, PurchaseKind::kFreight, 7, 8, false, true, "", ""},
    {InvoiceWindowKind::kVATInvoiceAp, PurchaseKind::kOrdinary, 3, 4, true, true, "", ""},
};

const InvoiceRecordRow& RecordRowOf(InvoiceWindowKind kind, PurchaseKind payable) {
  for (const InvoiceRecordRow& row : kRecordRows) {
    if (row.kind == kind && row.payable == payable) return row;
  }
  return kRecordRows[0];
}

// "#.00": two decimals, halves away from zero.
std::string TwoDecimals(Currency value) { return value.Round(2).ToString(); }

}  // namespace

bool InvoiceWindow::ShowsInvoiceType(int32_t type) const {
  const InvoiceRecordRow& record = RecordRowOf(window_traits_.kind, payable_);
  return type == record.type_positive || type == record.type_other;
}

// ---- reading the grids ----

Currency InvoiceWindow::SignedCurrency(const controls::Grid& grid, int32_t col, int32_t row) const {
  const std::string& text = grid.Value(col, row);
  if (platform::Trim(text).empty()) return {};
  const Currency value = Currency::Parse(text);
  return CellSign(grid, col, row) < 0 ? -value : value;
}

Currency InvoiceWindow::ToLocal(Currency amount_for) {
  return support::ToLocalCurrency(services_, amount_for, currency_operator_,
                                  exchange_rate_->value());
}

// ---- validation ----

std::string InvoiceWindow::ValidateInvoice(bool stop) {
  const InvoiceRecordRow& record = RecordRowOf(window_traits_.kind, payable_);
  const std::string side = arp ? "收" : "付";
  if (record.leaves_grid_before_checks && (GridHasFocus(*detail_) || GridHasFocus(*plan_))) {
    if (CanFocus(*explanation_)) SetFocus(*explanation_);
    services_.ui().DoEvents();
  }
  std::string text;
  bool stopped = false;
  // Appends the message; in stop mode puts the focus on the control (and cell) and stops.
  auto fail = [&](const std::string& message, controls::Control* focus, int32_t col = 0,
                  int32_t row = 0) {
    text += message;
    if (!stop) return;
    if (focus != nullptr && CanFocus(*focus)) SetFocus(*focus);
    if (col > 0) static_cast<controls::Grid*>(focus)->SetActiveCell(col, row);
    stopped = true;
  };
  // A control that cannot be read adds the failure's description and the checks go on.
  auto check = [&](auto&& body) {
    if (stopped) return;
    try {
      body();
    } catch (const platform::ComError& error) {
      text += error.description();
    }
  };
  check([&] {
    if (platform::Trim(Get("lblItemID", 0).caption()).empty()) fail("缺少客户.", items_[0]->field);
  });
  check([&] {
    if (platform::Trim(number_->text()).empty()) fail("缺少发票号.", number_);
  });
  check([&] {
    if (platform::Trim(Get("lblCyTypeID").caption()).empty()) fail("缺少币种.", currency_);
  });
  check([&] {
    if (exchange_rate_->value() <= 0) fail("汇率必须大于0.", exchange_rate_);
  });
  check([&] {
    if (support::ItemIdOf(*currency_) == 1 && exchange_rate_->value() != 1) {
      fail("本位币汇率必须等于1.", exchange_rate_);
    }
  });
  check([&] {
    const std::string message = CheckHeaderFreeItems(stop);
    text += message;
    if (stop && !message.empty()) stopped = true;
  });
  if (stopped) return text;
  // Lines: in stop mode the first failing row's own message is the answer.
  int32_t lines_passed = 0;
  int32_t lines_failed = 0;
  for (int32_t row = 1; row <= detail_rows_ && !stopped; ++row) {
    check([&] {
      const std::string message = ValidateDetailRow(row, stop);
      detail_->SetRowData(row, message.empty() ? 1 : 0);
      if (message.empty()) {
        ++lines_passed;
      } else if (stop) {
        text = message;
        stopped = true;
      } else {
        ++lines_failed;
      }
    });
  }
  if (stopped) return text;
  check([&] {
    if (lines_passed == 0) fail("缺少分录.", detail_, 1, 1);
  });
  if (stopped) return text;
  if (lines_failed > 0) text += "分录数据有错.";
  int32_t plan_passed = 0;
  int32_t plan_failed = 0;
  for (int32_t row = 1; row <= plan_rows_ && !stopped; ++row) {
    check([&] {
      const std::string message = ValidatePlanRow(row, stop);
      if (message.empty()) {
        ++plan_passed;
      } else if (stop) {
        text = message;
        stopped = true;
      } else {
        ++plan_failed;
      }
    });
  }
  if (stopped) return text;
  check([&] {
    if (plan_passed == 0) fail("缺少" + side + "款计划.", plan_, 1, 1);
  });
  if (stopped) return text;
  if (plan_failed > 0) text += side + "款计划数据错.";
  check([&] {
    if (!PlanSignsAgree(plan_rows_)) fail(side + "款金额正负必须一致.", plan_, 2, 1);
  });
  if (stopped) return text;
  check([&] {
    const Currency plan_total = SumColumn(*plan_, kInvoicePlanAmountCol, plan_rows_);
    if (TwoDecimals(InvoiceCheckTotal()) != TwoDecimals(plan_total)) {
      fail(window_traits_.plan_reference == PlanReference::kTotalCost
               ? "总成本额与付款计划总额不等."
               : "发票总额与收款计划总额不等.",
           nullptr);
    }
  });
  if (platform::CharCount(text) > kTooManyLength) text = kTooMany + text;
  return text;
}

// What the plan must add up to: the lines' amount including tax, and on the payable side
// the expense with it (what the total-cost field means). Summed from the lines themselves,
// so that neither the totals row nor the cost field can make a wrong plan pass.
Currency InvoiceWindow::InvoiceCheckTotal() const {
  Currency total = SumColumn(*detail_, design().columns.gross, std::max(detail_rows_, 1));
  if (detail_rows_ == 0) total = Currency();
  if (window_traits_.plan_reference == PlanReference::kTotalCost && total_expense_ != nullptr) {
    total += Currency::FromDouble(total_expense_->value());
  }
  return total;
}

// ---- the record ----

Date InvoiceWindow::EarliestPlanDate() {
  Date earliest = NoPlanDate();
  for (int32_t row = 1; row <= plan_->max_rows(); ++row) {
    if (IsRowEmpty(*plan_, row) || !ValidatePlanRow(row, false).empty()) continue;
    const std::optional<Date> date = plan_->CellDate(kInvoicePlanDateCol, row);
    if (date) earliest = std::min(earliest, *date);
  }
  return earliest;
}

platform::VectorPtr InvoiceWindow::GetPlan(double rate) {
  (void)rate;  // the local amounts follow the currency's rate and operator (ToLocal)
  std::vector<Date> dates;
  std::vector<Currency> rows_for;
  for (int32_t row = 1; row <= plan_rows_; ++row) {
    if (!ValidatePlanRow(row, false).empty()) continue;
    const std::optional<Date> date = plan_->CellDate(kInvoicePlanDateCol, row);
    if (!date) continue;
    dates.push_back(*date);
    rows_for.push_back(SignedCurrency(*plan_, kInvoicePlanAmountCol, row));
  }
  Currency total;
  for (Currency amount : rows_for) total += amount;
  const std::vector<Currency> local = support::SplitLocalCurrency(
      services_, rows_for, total, currency_operator_, exchange_rate_->value());
  auto plan = platform::Vector::Create();
  for (size_t i = 0; i < rows_for.size(); ++i) {
    auto entry = platform::Dictionary::Create();
    entry->SetValue("FDate", dates[i]);
    entry->SetValue("FAmountFor", rows_for[i]);
    entry->SetValue("FAmount", local[i]);
    entry->SetValue("FRemainAmountFor", rows_for[i]);
    entry->SetValue("FRemainAmount", local[i]);
    plan->Add(entry);
  }
  return plan;
}

platform::VectorPtr InvoiceWindow::BuildDetailEntries(double rate) {
  const InvoiceDesign d = design();
  const DetailColumns& c = d.columns;
  auto details = platform::Vector::Create();
  for (int32_t row = 1; row <= detail_rows_; ++row) {
    if (detail_->RowData(row) == 0) continue;
    auto entry = platform::Dictionary::Create();
    auto number = [&](int32_t col) { return detail_->Number(col, row); };
    auto money = [&](const char* key, Currency amount_for) {
      entry->SetValue(std::string(key) + "For", amount_for);
      entry->SetValue(key, ToLocal(amount_for));
    };
    if (window_traits_.formulas != LineFormulas::kVat) entry->SetValue("IsValid", true);
    entry->SetValue("FProductID", number(c.item_id));
    entry->SetValue("FModel", detail_->Value(c.model, row));
    if (arp) {
      entry->SetValue("FProductName", detail_->Value(c.item_name, row));
      entry->SetValue("FProductNumber", detail_->Value(c.item_number, row));
    }
    entry->SetValue("FUnitID", number(c.unit_id));
    const double quantity = SignedValue(*detail_, c.quantity, row);
    const double price_for = SignedValue(*detail_, c.price, row);
    entry->SetValue("FQuantity", quantity);
    entry->SetValue("FPriceFor", price_for);
    entry->SetValue("FPrice", price_for * rate);
    const double discount_rate = number(c.discount) / 100;
    entry->SetValue("FBusinessDiscountRate", discount_rate);
    money("FBusinessDiscount", Currency::FromDouble(discount_rate * price_for * quantity));
    money("FAmount", SignedCurrency(*detail_, c.net, row));
    entry->SetValue("FTaxRate", number(c.tax_rate) / 100);
    money("FTax", SignedCurrency(*detail_, c.tax, row));
    money("FAmountIncludeTax", SignedCurrency(*detail_, c.gross, row));
    if (d.surcharge()) money("FAddCost", SignedCurrency(*detail_, c.surcharge, row));
    entry->SetValue("FExplanation", detail_->Value(c.remark, row));
    entry->SetValue("FBatchNo", detail_->Value(c.batch, row));
    StoreLineFreeItems(*entry, row);
    details->Add(entry);
  }
  return details;
}

void InvoiceWindow::BuildInvoiceRecord() {
  if (EditMode == 2 && !IsImport) return;
  const InvoiceRecordRow& record = RecordRowOf(window_traits_.kind, payable_);
  const DetailColumns& c = design().columns;
  const double mul_rate = mul_rate_->value();
  auto person = [&](int32_t index) {
    const int32_t id = support::ItemIdOf(*items_[index]->field);
    return id > 0 ? id : -2;
  };
  header_ = platform::Dictionary::Create();
  platform::Dictionary& h = *header_;
  h.SetValue("FRP", arp);
  h.SetValue("FImport", IsImport);
  h.SetValue("OldInvoiceNo", "old" + loaded_number_);
  h.SetValue("FItemClassID", item_class_->SelectedItemData());
  h.SetValue(arp ? "FSaleType" : "FPurType", 0);
  h.SetValue("FRPDate", EarliestPlanDate());
  h.SetValue("FInvoiceID", EditMode == 0 ? 0 : InvoiceID);
  h.SetValue(arp ? "FCustomer" : "FVendor", support::ItemIdOf(*items_[0]->field));
  h.SetValue("FDate", date_->value().value_or(services_.env().clock.Today()));
  h.SetValue("FFincdate", fin_date_->value().value_or(services_.env().clock.Today()));
  h.SetValue("FNumber", platform::Trim(number_->text()));
  h.SetValue("FCurrencyID", support::ItemIdOf(*currency_));
  h.SetValue("FExchangeRate", exchange_rate_->value());
  h.SetValue("FInterestRate", Get<controls::NumberBox>("fltInterestRate").value());
  h.SetValue(std::string(window_traits_.contract_key),
             platform::Trim(Get<controls::TextBox>("txtContractNo").text()));
  if (window_traits_.has_bank_and_tax) {
    h.SetValue("FBank", platform::Trim(bank_->text()));
    h.SetValue("FTaxID", platform::Trim(tax_id_->text()));
  }
  h.SetValue("FExplanation", platform::Trim(explanation_->text()));
  h.SetValue("FDepartment", person(1));
  h.SetValue(std::string(window_traits_.person_field_key), person(2));
  if (window_traits_.has_invoicer) h.SetValue("FInvoicer", person(3));
  h.SetValue("FTaskID", static_cast<double>(support::ItemIdOf(*task_)));
  h.SetValue("FResourceID", static_cast<double>(support::ItemIdOf(*resource_)));
  const int32_t n = std::max(detail_rows_, 1);
  auto column_sum = [&](int32_t col) {
    return detail_rows_ == 0 ? Currency() : SumColumn(*detail_, col, n);
  };
  const Currency net = column_sum(c.net);
  const Currency tax = column_sum(c.tax);
  const Currency gross = record.gross_is_net_plus_tax ? net + tax : column_sum(c.gross);
  h.SetValue("FAmountFor", net);
  h.SetValue("FType", net > Currency() ? record.type_positive : record.type_other);
  h.SetValue("FAmount", ToLocal(net));
  h.SetValue("FTaxFor", tax);
  h.SetValue("FTax", ToLocal(tax));
  const std::string gross_key = arp ? "FAmountIncludeTax" : "FTotalAmount";
  h.SetValue(gross_key + "For", gross);
  // The VAT windows' local total is the sum of the two local amounts.
  h.SetValue(gross_key,
             record.gross_is_net_plus_tax ? ToLocal(net) + ToLocal(tax) : ToLocal(gross));
  if (window_traits_.has_cost_fields) {
    const auto pair = [&](const char* key, const controls::NumberBox& field) {
      const Currency value_for = Currency::FromDouble(field.value());
      h.SetValue(std::string(key) + "For", value_for);
      h.SetValue(key, ToLocal(value_for));
    };
    pair("FTotalExpense", *total_expense_);
    pair("FOffsetTax", *offset_tax_);
    pair("FTotalCost", *total_cost_);
  }
  StoreHeaderFreeItems(h);
  if (EditMode == 0) {
    h.SetValue("FPreparer", services_.Public().CurrentUserID());
    h.SetValue("FChecker", -2);
  }
  plan_entries_ = GetPlan(mul_rate);
  detail_entries_ = BuildDetailEntries(mul_rate);
}

platform::DictionaryPtr InvoiceWindow::BuildCreditCheck() const {
  const InvoiceRecordRow& record = RecordRowOf(window_traits_.kind, payable_);
  const platform::Dictionary& h = *header_;
  auto credit = platform::Dictionary::Create();
  auto or_zero = [&](const char* key) { return h.Exists(key) ? h.GetValue(key) : Variant(0); };
  credit->SetValue("FDate", h.GetValue("FRPDate"));
  credit->SetValue("FAmountFor", h.GetValue("FAmountIncludeTaxFor"));
  for (const char* key : {"FCurrencyID", "FExchangeRate", "FRPDate", "FCustomer"}) {
    credit->SetValue(key, h.GetValue(key));
  }
  credit->SetValue("FEmployee", or_zero("FSalerGroup"));
  credit->SetValue("FDepartment", or_zero("FDepartment"));
  credit->SetValue("FBillType", h.GetValue("FType"));
  credit->SetValue("FPreparer", or_zero("FPreparer"));
  credit->SetValue(record.credit_kind_key, 2);
  credit->SetValue("SCreenID", record.credit_screen);
  credit->SetValue("Entry", detail_entries_);
  return credit;
}

// ---- saving ----

// Holds the invoice's edit task again: the edit task of a stored invoice, the new-invoice
// task of one not stored yet. Refused: the refusal is shown and the window goes to view only.
void InvoiceWindow::RetakeEditTask() {
  if (OnlyView || EditMode == 2) return;
  try {
    if (InvoiceID > 0) {
      edit_lock().Take(arp, session::TaskOp::kEditInvoice, InvoiceID);
    } else {
      edit_lock().Take(arp, session::TaskOp::kNewInvoice);
    }
  } catch (const platform::ComError& error) {
    ShowCommandError(error, windows::kErrorTitle);
    edit_lock().Release();
    EditMode = 2;
    UpdateMenu();
  }
}

bool InvoiceWindow::SaveInvoice() {
  if (saving_) return false;
  if (SaveRefusedAfterLostConnection()) return false;
  saving_ = true;
  bool saved = false;
  bool released = false;
  try {
    saved = StoreInvoice(released);
  } catch (const platform::ComError& error) {
    saved = stored_in_this_call_;
    if (error.number() == platform::err::kDuplicateKey) {
      services_.Public().ShowError(error, kDuplicateNumber, "");
      if (CanFocus(*number_)) SetFocus(*number_);
      SetStatusText(2, kSaveFailed);
    } else if (error.number() == platform::err::kTaskRefused) {
      ShowCommandError(error, windows::kErrorTitle);
      edit_lock().Release();
      EditMode = 2;
      UpdateMenu();
      released = false;
    } else {
      ShowCommandError(error, windows::kErrorTitle);
      SetStatusText(2, kSaveFailed);
    }
  }
  if (released && !edit_lock().held()) RetakeEditTask();
  stored_in_this_call_ = false;
  saving_ = false;
  return saved;
}

bool InvoiceWindow::StoreInvoice(bool& released) {
  stored_in_this_call_ = false;
  // A reference typed but not confirmed is resolved first.
  controls::Control* focused = ActiveControl();
  for (int32_t i = 0; i < 4; ++i) {
    if (items_[i] != nullptr && focused == items_[i]->field) ValidateItemField(i);
  }
  if (focused == currency_) ValidateCurrency();
  // A pending grid edit finishes and its change handling runs.
  if (CanFocus(*explanation_)) SetFocus(*explanation_);
  services_.ui().DoEvents();
  const std::string problems = ValidateInvoice(!DetailError());
  if (!problems.empty()) {
    services_.ui().MessageBox(problems, windows::kPromptTitle, platform::MsgIcon::kInformation,
                              platform::MsgButtons::kOk);
    SetStatusText(2, problems);
    return false;
  }
  if (platform::Trim(Get("lblItemID", 1).caption()).empty() ||
      platform::Trim(Get("lblItemID", 2).caption()).empty()) {
    const platform::MsgAnswer answer =
        services_.ui().MessageBox(kPersonQuestion, windows::kPromptTitle,
                                  platform::MsgIcon::kExclamation, platform::MsgButtons::kYesNo);
    if (answer != platform::MsgAnswer::kYes) {
      if (CanFocus(*items_[1]->field)) SetFocus(*items_[1]->field);
      return false;
    }
  }
  if (edit_lock().held()) edit_lock().Release();
  released = true;
  support::WaitCursor wait(services_);
  BuildInvoiceRecord();
  if (arp && credit::CheckCredit(services_, BuildCreditCheck())) return false;

  platform::DictionaryPtr result = platform::Dictionary::Create();
  int32_t id = 0;
  {
    std::shared_ptr<services::RPInvoice> service =
        invoice_service_ ? invoice_service_
                         : services_.Create<services::RPInvoice>(services::kRPInvoiceClass);
    // The payable windows keep the service for as long as they are open.
    if (!arp) invoice_service_ = service;
    id = service->Save(Props(), header_, detail_entries_, plan_entries_, result);
  }
  // Only a stored invoice changes the window's id: a failed save of a stored invoice keeps
  // its own, so that the next save, the edit task and Delete still aim at it.
  if (id <= 0) return false;
  stored_in_this_call_ = true;
  const bool was_new = EditMode == 0;
  InvoiceID = id;
  const bool replaced = result && result->Exists("NewBillNo");
  const std::string new_number = replaced ? result->GetValue("NewBillNo").ToString() : "";
  if (replaced) {
    services_.ui().MessageBox(kNumberReplaced + new_number, windows::kPromptTitle,
                              platform::MsgIcon::kInformation, platform::MsgButtons::kOk);
  }
  // The saved state first; then the generated number, whose failure is only a warning.
  const std::string shown = number_->text();
  if (replaced) number_->SetText(new_number);
  if (was_new) RecordFirstSave(" or ( a.FImport=0 and a.FInvoiceID>=" + std::to_string(id) + ")");
  EditMode = 1;
  SetChanged(false);
  SetStatusText(2, kSaved);
  if (was_new) {
    try {
      generated_.CommitIfShown(services_, shown);
    } catch (const platform::ComError& error) {
      ShowCommandError(error, windows::kErrorTitle);
    }
  }
  edit_lock().Take(arp, session::TaskOp::kEditInvoice, InvoiceID);
  released = false;
  return true;
}

void InvoiceWindow::SaveCommand() {
  if (!SaveInvoice()) return;
  if (save_then_new()) {
    NewInvoice(false);
  } else {
    EditMode = 1;
    UpdateMenu();
  }
}

}  // namespace pelmora::bills
