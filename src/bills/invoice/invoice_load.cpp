// InvoiceWindow: reading a stored invoice into the window (header, lines, plan) or setting
// up a new one (see invoice_window.h).
//
// A stored invoice comes from the invoice reading service (its header row and lines) and its
// plan from the bill reading service. The window fills itself under the loading guard, so
// that nothing it writes counts as an edit; the totals row is worked out once at the end.
// Money is read as Currency and written with its sign (red under NegativeRed).
#include <map>
#include <string>
#include <utility>

#include "bills/invoice/invoice_window.h"
#include "platform/text.h"
#include "services/lgsar_bill.h"
#include "services/project.h"
#include "session/session_context.h"
#include "support/busy.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::Recordset;
using platform::Variant;

constexpr char kInvoiceGone[] = "该发票可能已被其他用户删除,无法浏览或修改!";
constexpr char kUnknownCurrency[] = "发现不存在的币种.";
constexpr char kLinesLost[] = "分录数据丢失.";

std::string TextOf(const Recordset& rs, std::string_view field) {
  if (!rs.HasField(field)) return "";
  return platform::NullTo(rs.Field(field), "").ToString();
}
int32_t IdOf(const Recordset& rs, std::string_view field) {
  if (!rs.HasField(field)) return 0;
  return platform::NullTo(rs.Field(field), 0).ToInt32();
}
double NumberOf(const Recordset& rs, std::string_view field) {
  if (!rs.HasField(field)) return 0;
  return platform::NullTo(rs.Field(field), 0).ToDouble();
}
Currency MoneyOf(const Recordset& rs, std::string_view field) {
  if (!rs.HasField(field)) return {};
  return platform::NullTo(rs.Field(field), 0).ToCurrency();
}

}  // namespace

std::string InvoiceWindow::LoadInvoice(bool keep) {
  std::string warnings;
  support::WaitCursor wait(services_);
  try {
    GuardScope loading(*this, Guard::kLoading);
    SetChanged(false);
    checked_ = false;
    plan_settled_ = false;
    if (EditMode == 0) IsImport = false;
    // A new invoice keeps the customer shown before.
    const std::string kept_customer = Get("lblItemID", 0).caption();
    if (!keep) ClearWindow();
    if (EditMode == 0) {
      SetUpNewInvoice(kept_customer);
      return "";
    }
    const std::string props = Props();
    auto info = services_.Create<services::RPInvoiceInfo>(services::kRPInvoiceInfoClass);
    platform::RecordsetPtr head = info->GetList(props, arp, InvoiceID, std::nullopt, IsImport);
    if (!head || head->Eof()) {
      services_.Public().ShowMessage(kInvoiceGone);
      EditMode = 0;
      SetUpNewInvoice(kept_customer);
      return "";
    }
    FillHeader(*head, warnings);
    FillLines(*info->GetDetail(props, arp, InvoiceID, IsImport), warnings);
    auto bills = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    FillPlan(*bills->getrpdetail(props, services::kDetailOfInvoice, InvoiceID, arp, IsImport),
             warnings);
    RebuildTotals();
    SetChanged(false);
  } catch (const platform::ComError& error) {
    services_.Public().ShowMessage(error.description());
    return warnings + "错误:" + error.description();
  }
  return "";
}

void InvoiceWindow::LoadAndReport(bool keep) {
  const int32_t asked = EditMode;
  const std::string result = LoadInvoice(keep);
  if (!result.empty()) services_.Public().ShowMessage("读入发票数据时发生错误!\n" + result);
  // A checked invoice is shown read only and holds no edit task; one deleted meanwhile
  // became a new invoice, which holds the new-invoice task.
  try {
    if (EditMode == 2) {
      edit_lock().Release();
    } else if (EditMode == 0 && (asked != 0 || !edit_lock().held())) {
      edit_lock().Take(arp, session::TaskOp::kNewInvoice);
    }
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void InvoiceWindow::FillHeader(const Recordset& rs, std::string& warnings) {
  const std::string side_key = arp ? "FCustomer" : "FVendor";
  services_.Ui().SelectByItemData(*item_class_, IdOf(rs, "FItemClassID"));
  last_item_class_ = item_class_->SelectedItemData();
  ShowHeaderFreeItems(rs);
  // A reference field: the name shown, the id kept, number and name in its labels.
  auto reference = [&](int32_t index, const std::string& key) {
    const int32_t id = IdOf(rs, key);
    if (id <= 0 || items_[index] == nullptr) return;
    items_[index]->field->SetText(TextOf(rs, key + "Name"));
    items_[index]->field->SetTag(std::to_string(id));
    Get("lblItemID", index).SetCaption(TextOf(rs, key + "Number"));
    Get("lblItemName", index).SetCaption(TextOf(rs, key + "Name"));
  };
  reference(0, side_key);
  if (auto date = platform::NullTo(rs.Field("FDate"), Variant()); !date.IsEmpty()) {
    date_->SetValue(date.ToDate());
  }
  if (auto date = platform::NullTo(rs.Field("FFincdate"), Variant()); !date.IsEmpty()) {
    fin_date_->SetValue(date.ToDate());
  }
  number_->SetText(TextOf(rs, "FNumber"));
  Get<controls::TextBox>("txtContractNo").SetText(TextOf(rs, window_traits_.contract_key));
  if (window_traits_.has_bank_and_tax) {
    bank_->SetText(TextOf(rs, "FBank"));
    tax_id_->SetText(TextOf(rs, "FTaxID"));
  }
  const int32_t currency_id = IdOf(rs, "FCurrencyID");
  const double rate = NumberOf(rs, "FExchangeRate");
  if (currency_id > 0) {
    currency_->SetText(TextOf(rs, "FCurrencyName"));
    currency_->SetTag(std::to_string(currency_id));
    Get("lblCyTypeID").SetCaption(TextOf(rs, "FCurrencyNumber"));
    Get("lblCyTypeName").SetCaption(TextOf(rs, "FCurrencyName"));
    if (auto currency = services_.GlData().GetCurrency(currency_id)) {
      currency_operator_ = currency->Operator;
      if (currency->ScaleX > 0) ApplyCurrencyDecimals(currency->ScaleX);
    } else {
      warnings += kUnknownCurrency;
    }
  }
  exchange_rate_->SetValue(rate);
  // The multiplier follows the stored rate with the currency's operator.
  if (rate != 0) mul_rate_->SetValue(currency_operator_ == "*" ? rate : 1.0 / rate);
  IsImport = IdOf(rs, "FImport") != 0;
  Get<controls::NumberBox>("fltInterestRate").SetValue(NumberOf(rs, "FInterestRate"));
  if (window_traits_.has_cost_fields) {
    const Currency expense =
        IsImport && session::IsAcctTypeGY(services_) ? Currency() : MoneyOf(rs, "FTotalExpenseFor");
    total_expense_->SetValue(expense.ToDouble());
    offset_tax_->SetValue(MoneyOf(rs, "FOffsetTaxFor").ToDouble());
    total_cost_->SetValue(
        (MoneyOf(rs, "FTotalAmountFor") + MoneyOf(rs, "FTotalExpenseFor")).ToDouble());
  }
  explanation_->SetText(TextOf(rs, "FExplanation"));
  reference(1, "FDepartment");
  reference(2, std::string(window_traits_.person_field_key));
  if (window_traits_.has_invoicer) reference(3, "FInvoicer");
  const std::string checker = TextOf(rs, "FCheckerName");
  Get("lblChecker").SetCaption(checker == "NONE" || checker == "Users" ? "" : checker);
  Get("lblPreparer").SetCaption(TextOf(rs, "FPreparerName"));
  const std::string props = Props();
  if (const int32_t task = IdOf(rs, "FTaskID"); task > 0) {
    auto tasks = services_.Create<services::TaskInfo>(services::kTaskInfoClass);
    task_->SetText(tasks->GetNameByID(props, task));
    task_->SetTag(std::to_string(task));
  }
  if (const int32_t resource = IdOf(rs, "FResourceID"); resource > 0) {
    auto resources = services_.Create<services::ResourceInfo>(services::kResourceInfoClass);
    resource_->SetText(resources->GetNameByID(props, resource));
    resource_->SetTag(std::to_string(resource));
  }
  checked_ = IdOf(rs, "FChecker") > 0;
  EditMode = checked_ ? 2 : 1;
  voucher_id_ = IdOf(rs, "FVoucherID");
}

// The price of column 7 from the stored price and tax rate (a fraction).
double InvoiceWindow::OtherPriceOf(double price, double rate) const {
  switch (window_traits_.formulas) {
    case LineFormulas::kSales:
      return price / (1 + rate);
    case LineFormulas::kVat:
      return price * (1 + rate);
    case LineFormulas::kPurchase:
      return payable_ != PurchaseKind::kOrdinary || IsImport ? price * (1 - rate)
                                                             : price / (1 + rate);
  }
  return price;
}

void InvoiceWindow::FillLines(Recordset& rs, std::string& warnings) {
  const InvoiceDesign d = design();
  const DetailColumns& c = d.columns;
  if (rs.Eof()) warnings += kLinesLost;
  // The quantity and price decimals of each product, read once per load.
  std::map<int32_t, std::pair<int32_t, int32_t>> product_decimals;
  const std::string props = Props();
  auto decimals_of = [&](int32_t product) {
    auto found = product_decimals.find(product);
    if (found != product_decimals.end()) return found->second;
    std::pair<int32_t, int32_t> decimals{2, 2};
    platform::RecordsetPtr detail = product > 0 ? stock_->GetDetail(props, product) : nullptr;
    if (detail && detail->RecordCount() > 0) {
      detail->MoveFirst();
      decimals = {IdOf(*detail, "FQtyDecimal"), IdOf(*detail, "FPriceDecimal")};
    }
    product_decimals.emplace(product, decimals);
    return decimals;
  };
  int32_t row = 0;
  for (; !rs.Eof(); rs.MoveNext()) {
    ++row;
    if (row >= detail_->max_rows()) detail_->SetMaxRows(row + 1);
    const std::string product_number = TextOf(rs, "FProductNumber");
    const std::string product_name = TextOf(rs, "FProductName");
    detail_->SetText(c.code, row, product_number);
    detail_->SetText(c.item_number, row, product_number);
    detail_->SetText(c.product, row, product_name);
    detail_->SetText(c.item_name, row, product_name);
    detail_->SetText(c.item_id, row, std::to_string(IdOf(rs, "FProductID")));
    const auto [qty_decimals, price_decimals] = decimals_of(IdOf(rs, "FProductID"));
    SetLineDecimals(row, qty_decimals, price_decimals);
    detail_->SetText(c.model, row, TextOf(rs, "FProductModel"));
    detail_->SetText(c.unit, row, TextOf(rs, "FUnitName"));
    detail_->SetText(c.unit_name, row, TextOf(rs, "FUnitName"));
    detail_->SetText(c.unit_id, row, std::to_string(IdOf(rs, "FUnitID")));
    detail_->SetText(c.unit_number, row, TextOf(rs, "FUnitNumber"));
    detail_->SetText(c.unit_group, row, std::to_string(IdOf(rs, "FUnitGroupID")));
    const double rate = NumberOf(rs, "FTaxRate");
    detail_->SetNumber(c.tax_rate, row, rate * 100);
    WriteSigned(*detail_, c.quantity, row, Currency::FromDouble(NumberOf(rs, "FQuantity")));
    const double price = NumberOf(rs, "FPriceFor");
    detail_->SetNumber(c.price, row, price);
    detail_->SetNumber(c.other_price, row, OtherPriceOf(price, rate));
    if (rs.HasField("FBusinessDiscountRate") && !rs.Field("FBusinessDiscountRate").IsNull()) {
      detail_->SetNumber(c.discount, row, NumberOf(rs, "FBusinessDiscountRate") * 100);
    }
    WriteSigned(*detail_, c.net, row, MoneyOf(rs, "FAmountFor"));
    WriteSigned(*detail_, c.tax, row, MoneyOf(rs, "FTaxFor"));
    WriteSigned(*detail_, c.gross, row, MoneyOf(rs, "FAmountIncludeTaxFor"));
    if (d.surcharge()) WriteSigned(*detail_, c.surcharge, row, MoneyOf(rs, "FAddCostFor"));
    detail_->SetText(c.remark, row, TextOf(rs, "FExplanation"));
    detail_->SetText(c.batch, row, TextOf(rs, "FBatchNo"));
    ShowLineFreeItems(rs, row);
  }
  detail_rows_ = row;
  for (int32_t r = 1; r <= row; ++r) {
    detail_->SetRowData(r, ValidateDetailRow(r, false).empty() ? 1 : 0);
  }
}

void InvoiceWindow::FillPlan(Recordset& rs, std::string& warnings) {
  if (rs.Eof()) warnings += arp ? "收款计划数据丢失." : "付款计划数据丢失.";
  int32_t row = 0;
  for (; !rs.Eof(); rs.MoveNext()) {
    ++row;
    if (row >= plan_->max_rows()) plan_->SetMaxRows(row + 1);
    if (MoneyOf(rs, "FAmount") != MoneyOf(rs, "FRemainAmount")) plan_settled_ = true;
    plan_->SetText(kInvoicePlanDateCol, row, rs.Field("FDate").ToDate().ToMMDDYYYY());
    WriteSigned(*plan_, kInvoicePlanAmountCol, row, MoneyOf(rs, "FAmountFor"));
  }
  plan_rows_ = row;
  for (int32_t r = 1; r <= row; ++r) {
    plan_->SetRowData(r, ValidatePlanRow(r, false).empty() ? 1 : 0);
  }
}

}  // namespace pelmora::bills
