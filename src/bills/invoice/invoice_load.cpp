// InvoiceWindow: reading a stored invoice into the window (header, lines, plan) or setting
// up a new one (see invoice_window.h).
//
// A stored invoice comes from the invoice reading service (its header row and lines) and its
// plan from the bill reading service. The window fills itself under the loading guard, so
// that nothing it writes counts as an edit; the totals row is worked out once at the end.
// Money is read as Currency and written with its sign (red under NegativeRed).
#include <string>
#include <utility>

#include "bills/invoice/invoice_window.h"
#include "platform/text.h"
#include "services/lgsar_bill.h"
#include "services/project.h"
#include "session/session_context.h"
#include "support/busy.h"
#include "support/product_places.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::Recordset;
using platform::Variant;

constexpr char kInvoiceGone[] = "该发票可能已被其他用户删除,无法浏览或修改!";
constexpr char kUnknownCurrency[] = "发现不存在的币种.";
constexpr char kLinesLost[] = "分录数据丢失.";

// These readers return an empty string, 0 or a zero Currency when the result has no such field or
// its value is null, so a header or plan row from a service that leaves a column out still loads.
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

// Returns text only when a ComError is caught: the warnings gathered so far plus the error's
// description. A new invoice, a vanished invoice and a successful load all return an empty string.
std::string InvoiceWindow::LoadInvoice(bool keep) {
  std::string warnings;
  // The wait cursor lives for the whole load, including the early returns and the catch.
  support::WaitCursor wait(services_);
  try {
    // The loading guard covers everything written below and is released on every return or throw,
    // so no fill step counts as a user edit.
    GuardScope loading(*this, Guard::kLoading);
    SetChanged(false);
    checked_ = false;
    plan_settled_ = false;
    // EditMode 0 is a new invoice, which never starts as an import.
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
    // A null or empty header means the stored invoice is gone. The window shows the message, turns
    // into a new invoice (EditMode 0) and returns without reading lines or plan.
    if (!head || head->Eof()) {
      services_.Public().ShowMessage(kInvoiceGone);
      EditMode = 0;
      SetUpNewInvoice(kept_customer);
      return "";
    }
    // Header first: it sets IsImport, the currency decimals and EditMode. OtherPriceOf reads
    // IsImport for every line. The totals row is worked out once after lines and plan, not per
    // line.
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

// The requested mode is kept because LoadInvoice can change EditMode to 1, 2 or 0.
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
    // A lock failure is shown but does not undo the load.
    ShowCommandError(error);
  }
}

void InvoiceWindow::FillHeader(const Recordset& rs, std::string& warnings) {
  // arp selects the customer or vendor column prefix, which the reference lambda extends with
  // "Name" and "Number".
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
  // An empty date leaves the control's current value.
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
    // An unknown currency id adds a warning and keeps the previous operator and decimals. A known
    // one with ScaleX 0 keeps the previous decimals.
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
  // Set from the stored row, overriding the flag that was passed to the reading services.
  IsImport = IdOf(rs, "FImport") != 0;
  Get<controls::NumberBox>("fltInterestRate").SetValue(NumberOf(rs, "FInterestRate"));
  if (window_traits_.has_cost_fields) {
    // Imported invoices under the GY account type show no expense.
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
  // The checker names "NONE" and "Users" show as a blank caption.
  Get("lblChecker").SetCaption(checker == "NONE" || checker == "Users" ? "" : checker);
  Get("lblPreparer").SetCaption(TextOf(rs, "FPreparerName"));
  const std::string props = Props();
  // Task and resource names come from their own services by id, so each costs a service call.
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
  // A checker id above 0 marks the invoice as checked, giving EditMode 2 (read only). Otherwise
  // EditMode is 1.
  checked_ = IdOf(rs, "FChecker") > 0;
  EditMode = checked_ ? 2 : 1;
  voucher_id_ = IdOf(rs, "FVoucherID");
}

// The price of column 7 from the stored price and tax rate (a fraction).
double InvoiceWindow::OtherPriceOf(double price, double rate) const {
  // The rate is a fraction. Sales take tax out: 113 / 1.13 = 100. VAT adds it: 100 × 1.13 = 113.
  // Purchase kinds other than ordinary, and imports, use 113 × (1 - 0.13) = 98.31. The result is
  // unrounded.
  switch (window_traits_.formulas) {
    case LineFormulas::kSales:
      return price / (1 + rate);
    case LineFormulas::kVat:
      return price * (1 + rate);
    case LineFormulas::kPurchase:
      return payable_ != PurchaseKind::kOrdinary || IsImport ? price * (1 - rate)
                                                             : price / (1 + rate);
  }
  // Reached only for a formulas value outside the enum.
  return price;
}

namespace {

// The line fields a load reads, each column looked up once: a long invoice would otherwise
// look every name up again on every line.
class LineReader {
 public:
  // Holds a reference only, so the recordset must outlive the reader.
  explicit LineReader(const Recordset& rs) : rs_(rs) {}

  // The column of `field`, -1 when the result has none.
  int Column(std::string_view field) const { return rs_.FieldIndex(field); }

  // The row is a zero-based stored index, read directly without moving the recordset's cursor.
  void SetRow(size_t row) { row_ = row; }
  const Variant& Value(int column) const {
    // A column of -1 reads this empty Variant, so a field the result lacks reads as empty text or
    // 0.
    static const Variant kNone;
    return column < 0 ? kNone : rs_.StoredValue(row_, static_cast<size_t>(column));
  }
  std::string Text(int column) const {
    const Variant& v = Value(column);
    return v.IsNull() || v.IsEmpty() ? std::string() : v.ToString();
  }
  int32_t Id(int column) const {
    const Variant& v = Value(column);
    return v.IsNull() || v.IsEmpty() ? 0 : v.ToInt32();
  }
  double Number(int column) const {
    const Variant& v = Value(column);
    return v.IsNull() || v.IsEmpty() ? 0 : v.ToDouble();
  }
  Currency Money(int column) const {
    const Variant& v = Value(column);
    return v.IsNull() || v.IsEmpty() ? Currency() : v.ToCurrency();
  }

 private:
  const Recordset& rs_;
  size_t row_ = 0;
};

}  // namespace

void InvoiceWindow::FillLines(Recordset& rs, std::string& warnings) {
  const InvoiceDesign d = design();
  const DetailColumns& c = d.columns;
  // Every stored line of the invoice, as the store answered them (the result is not
  // filtered).
  const size_t count = rs.StoredRowCount();
  // With no stored lines the loop below writes nothing and only this warning remains.
  if (count == 0) warnings += kLinesLost;
  // The quantity and price decimals of each product, read once per load.
  support::ProductPlacesCache products(stock_, Props());
  LineReader line(rs);
  const int product_number = line.Column("FProductNumber");
  const int product_name = line.Column("FProductName");
  const int product_id = line.Column("FProductID");
  const int model = line.Column("FProductModel");
  const int unit_name = line.Column("FUnitName");
  const int unit_id = line.Column("FUnitID");
  const int unit_number = line.Column("FUnitNumber");
  const int unit_group = line.Column("FUnitGroupID");
  const int tax_rate = line.Column("FTaxRate");
  const int quantity = line.Column("FQuantity");
  const int price_for = line.Column("FPriceFor");
  const int discount = line.Column("FBusinessDiscountRate");
  const int amount = line.Column("FAmountFor");
  const int tax = line.Column("FTaxFor");
  const int gross = line.Column("FAmountIncludeTaxFor");
  const int surcharge = line.Column("FAddCostFor");
  const int remark = line.Column("FExplanation");
  const int batch = line.Column("FBatchNo");
  const int free_item[2] = {line.Column("FFreeItem1"), line.Column("FFreeItem2")};
  // The grid keeps one empty row after the lines; growing it once spares a long invoice
  // a grid resize per line.
  const auto rows = static_cast<int32_t>(count);
  // Grows the grid once: 30 lines in a 20-row grid make 31 rows, keeping the one empty row after
  // the lines.
  if (rows >= detail_->max_rows()) detail_->SetMaxRows(rows + 1);
  for (int32_t row = 1; row <= rows; ++row) {
    // Grid rows are 1-based and stored rows are 0-based.
    line.SetRow(static_cast<size_t>(row - 1));
    const std::string number = line.Text(product_number);
    const std::string name = line.Text(product_name);
    // Number and name each go into a visible column and a hidden one.
    detail_->SetText(c.code, row, number);
    detail_->SetText(c.item_number, row, number);
    detail_->SetText(c.product, row, name);
    detail_->SetText(c.item_name, row, name);
    const int32_t product = line.Id(product_id);
    detail_->SetText(c.item_id, row, std::to_string(product));
    const support::ProductPlaces places = products.Of(product);
    // The row's decimals are set before any of its numbers are written.
    SetLineDecimals(row, places.quantity, places.price);
    detail_->SetText(c.model, row, line.Text(model));
    const std::string unit = line.Text(unit_name);
    detail_->SetText(c.unit, row, unit);
    detail_->SetText(c.unit_name, row, unit);
    detail_->SetText(c.unit_id, row, std::to_string(line.Id(unit_id)));
    detail_->SetText(c.unit_number, row, line.Text(unit_number));
    detail_->SetText(c.unit_group, row, std::to_string(line.Id(unit_group)));
    const double rate = line.Number(tax_rate);
    // The stored fraction shows as a percent: 0.13 becomes 13.
    detail_->SetNumber(c.tax_rate, row, rate * 100);
    // Converted to Currency so that WriteSigned can show a negative quantity in red.
    WriteSigned(*detail_, c.quantity, row, Currency::FromDouble(line.Number(quantity)));
    const double price = line.Number(price_for);
    detail_->SetNumber(c.price, row, price);
    detail_->SetNumber(c.other_price, row, OtherPriceOf(price, rate));
    // A missing or null discount leaves the cell unwritten rather than writing 0.
    if (discount >= 0 && !line.Value(discount).IsNull()) {
      detail_->SetNumber(c.discount, row, line.Number(discount) * 100);
    }
    WriteSigned(*detail_, c.net, row, line.Money(amount));
    WriteSigned(*detail_, c.tax, row, line.Money(tax));
    WriteSigned(*detail_, c.gross, row, line.Money(gross));
    // Only designs with a surcharge column write it.
    if (d.surcharge()) WriteSigned(*detail_, c.surcharge, row, line.Money(surcharge));
    detail_->SetText(c.remark, row, line.Text(remark));
    detail_->SetText(c.batch, row, line.Text(batch));
    for (int32_t n = 1; n <= 2; ++n) {
      // A free item whose column the result lacks is skipped.
      if (free_item[n - 1] < 0) continue;
      ShowFreeItem(n, false, *detail_, FreeItemColumn(n), row, line.Value(free_item[n - 1]));
    }
  }
  // Row data is set only after every line is filled: 1 where ValidateDetailRow returns no message,
  // 0 otherwise.
  detail_rows_ = rows;
  for (int32_t r = 1; r <= rows; ++r) {
    detail_->SetRowData(r, ValidateDetailRow(r, false).empty() ? 1 : 0);
  }
}

void InvoiceWindow::FillPlan(Recordset& rs, std::string& warnings) {
  // Unlike the lines, the plan is read by moving the cursor, so it must start at the first row.
  if (rs.Eof()) warnings += arp ? "收款计划数据丢失." : "付款计划数据丢失.";
  int32_t row = 0;
  for (; !rs.Eof(); rs.MoveNext()) {
    ++row;
    if (row >= plan_->max_rows()) plan_->SetMaxRows(row + 1);
    // Any row whose amount differs from its remaining amount marks the plan as settled. The
    // comparison uses FAmount, while the grid shows FAmountFor.
    if (MoneyOf(rs, "FAmount") != MoneyOf(rs, "FRemainAmount")) plan_settled_ = true;
    // The date is written as MM/DD/YYYY text, with no null check on FDate.
    plan_->SetText(kInvoicePlanDateCol, row, rs.Field("FDate").ToDate().ToMMDDYYYY());
    WriteSigned(*plan_, kInvoicePlanAmountCol, row, MoneyOf(rs, "FAmountFor"));
  }
  plan_rows_ = row;
  // Plan rows are marked like the lines, 1 where ValidatePlanRow returns no message.
  for (int32_t r = 1; r <= row; ++r) {
    plan_->SetRowData(r, ValidatePlanRow(r, false).empty() ? 1 : 0);
  }
}

}  // namespace pelmora::bills
