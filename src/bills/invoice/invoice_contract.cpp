// InvoiceWindow: the contract number field and contract import (see invoice_window.h).
//
// F7 in the contract field (or leaving it with a number typed and no contract picked) opens
// the common contract lookup, narrowed by the invoice's customer, department, salesman and
// currency, and by the typed number when Shift is held or the field is being left. The
// chosen contract's customer, department, salesman, currency and rate go into the header and
// its lines into the detail grid from row 1 on. The typed number only ever travels as a value
// of the filter; the contract service compares it as a bound value.
//
// The rate is the contract's; the multiplier that turns its amounts into local currency is
// derived from that rate with the currency's operator, never taken from the currency's
// master rate, so that the local amounts follow the rate the invoice shows.
#include <string>

#include "bills/invoice/invoice_window.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "support/focus.h"
#include "support/lookups.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::Variant;

constexpr char kContractPrompt[] = "请输入合同号,或者按F7查找.";

double NumberOf(const platform::Dictionary& d, const char* key) {
  return d.Exists(key) ? platform::NullTo(d.GetValue(key), 0).ToDouble() : 0;
}
int32_t IdOf(const platform::Dictionary& d, const char* key) {
  return d.Exists(key) ? platform::NullTo(d.GetValue(key), 0).ToInt32() : 0;
}
std::string TextOf(const platform::Dictionary& d, const char* key) {
  return d.Exists(key) ? platform::NullTo(d.GetValue(key), "").ToString() : "";
}

}  // namespace

int32_t InvoiceWindow::held_contract_id() const {
  const std::string tag = platform::Trim(contract_->tag());
  return tag.empty() ? 0 : std::atoi(tag.c_str());
}

void InvoiceWindow::BindContract() {
  contract_ = &Get<controls::TextBox>("txtContractNo");
  contract_->events().key_down.Connect([this](int& key, int shift) {
    if (contract_->locked()) return;
    if (key == controls::kKeyF7) {
      key = 0;
      ImportContract((shift & 1) != 0);
    }
  });
  BindMoveKeys(*contract_);
  contract_->events().got_focus.Connect([this] {
    if (contract_->locked()) return;
    SetStatusText(2, kContractPrompt);
    SetToolEnabled(windows::tool::kCode, true);
  });
  contract_->events().lost_focus.Connect([this] {
    SetStatusText(2, "");
    SetToolEnabled(windows::tool::kCode, false);
    if (contract_->locked() || loading()) return;
    // The typed number is looked up once: a picked contract stops it until the text changes.
    if (!platform::Trim(contract_->text()).empty() && held_contract_id() == 0) {
      ImportContract(true);
    }
  });
  contract_->events().change.Connect([this] {
    contract_->SetTag("");
    if (!loading()) MarkChanged();
  });
}

platform::DictionaryPtr InvoiceWindow::ContractFilter(bool by_number) {
  auto filter = platform::Dictionary::Create();
  filter->SetValue("arp", arp);
  const struct {
    int32_t index;
    const char* key;
  } people[] = {{0, "CustomerID"}, {1, "DepartmentID"}, {2, "EmployeeID"}};
  for (const auto& person : people) {
    const controls::TextBox& field = *items_[person.index]->field;
    if (!platform::Trim(field.text()).empty()) {
      filter->SetValue(person.key, support::ItemIdOf(field));
    }
  }
  if (support::ItemIdOf(*currency_) > 0) {
    filter->SetValue("CurrencyID", support::ItemIdOf(*currency_));
  }
  const std::string number = platform::Trim(contract_->text());
  if (by_number && !number.empty()) filter->SetValue("ContractNo", number);
  filter->SetValue("NeedEntry", false);
  return filter;
}

void InvoiceWindow::ImportContract(bool by_number) {
  if (contract_->locked()) return;
  try {
    platform::DictionaryPtr filter = ContractFilter(by_number);
    platform::VectorPtr answer = services_.ArView().LookupContract(filter);
    if (!answer || answer->Count() == 0) return;
    platform::DictionaryPtr head = answer->Item(1).As<platform::Dictionary>();
    if (!head) return;
    ImportContractHeader(*head);
    platform::VectorPtr lines;
    if (answer->Count() >= 2) lines = answer->Item(2).As<platform::Vector>();
    if (!lines) return;
    const int32_t count = static_cast<int32_t>(lines->Count());
    for (int32_t row = 1; row <= count; ++row) {
      platform::DictionaryPtr line = lines->Item(row).As<platform::Dictionary>();
      if (line) ImportContractLine(*line, row);
    }
    // Rows below the contract's lines keep what they held but are no longer lines.
    detail_rows_ = count;
    RebuildTotals();
    MarkChanged();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void InvoiceWindow::ImportContractHeader(const platform::Dictionary& head) {
  contract_->SetText(TextOf(head, "FContractNo"));
  contract_->SetTag(std::to_string(IdOf(head, "FContractID")));
  services::GLData& data = services_.GlData();
  const int32_t customer = IdOf(head, "FCustomer");
  if (customer > 0) {
    const std::string tag = platform::Trim(Get("lblItem", 0).tag());
    const int32_t item_class = tag.empty() ? window_traits_.customer_class : std::atoi(tag.c_str());
    if (auto item = data.GetItem(item_class, customer, std::nullopt)) {
      SetReferenceItem(*items_[0], customer, item->Number, item->Name);
      if (bank_ != nullptr && item_class == services::kItemClassCustomer) {
        FillBankAndTax(*item, "FAccount");
      }
      ApplyCustomerDefaults(customer);
    }
  }
  // Department and salesman only where the invoice has none yet.
  const struct {
    int32_t index;
    const char* key;
    int32_t item_class;
  } people[] = {{1, "FDepartment", services::kItemClassDepartment},
                {2, "FEmployee", services::kItemClassEmployee}};
  for (const auto& person : people) {
    const int32_t id = IdOf(head, person.key);
    if (id == 0 || !platform::Trim(items_[person.index]->field->text()).empty()) continue;
    if (auto item = data.GetItem(person.item_class, id, std::nullopt)) {
      SetReferenceItem(*items_[person.index], id, item->Number, item->Name);
    }
  }
  const int32_t currency_id = IdOf(head, "FCurrencyID");
  if (currency_id == 0) return;
  std::shared_ptr<services::GLCurrency> currency = data.GetCurrency(currency_id);
  if (!currency) return;
  SetReferenceItem(*currency_field_, currency_id, currency->Number, currency->Name);
  currency_operator_ = currency->Operator;
  const double rate = NumberOf(head, "FExchangeRate");
  exchange_rate_->SetValue(rate);
  // The multiplier follows the contract's rate with the currency's operator.
  if (rate != 0) mul_rate_->SetValue(currency_operator_ == "*" ? rate : 1.0 / rate);
  if (currency->ScaleX > 0) ApplyCurrencyDecimals(currency->ScaleX);
}

void InvoiceWindow::ImportContractLine(const platform::Dictionary& line, int32_t row) {
  const InvoiceDesign d = design();
  const DetailColumns& c = d.columns;
  const bool purchase = window_traits_.formulas == LineFormulas::kPurchase;
  const bool vat = window_traits_.formulas == LineFormulas::kVat;
  if (row >= detail_->max_rows()) detail_->SetMaxRows(row + 1);
  const int32_t product = IdOf(line, "FProductID");
  platform::RecordsetPtr detail = stock_->GetDetail(Props(), product);
  if (detail && detail->RecordCount() > 0) {
    detail->MoveFirst();
    FillLineFromProduct(*detail, row);
    detail_->SetNumber(c.tax_rate, row, remembered_rate_);
  }
  ShowLineUnit(row, IdOf(line, "FUnitID"));
  const Currency quantity = Currency::FromDouble(NumberOf(line, "FQuantity"));
  WriteSigned(*detail_, c.quantity, row, quantity);
  RunChain(c.quantity, row);
  const double rate = NumberOf(line, "FTaxRate");
  detail_->SetNumber(c.tax_rate, row, 100 * rate);
  const double price = NumberOf(line, vat ? "FPriceFor" : "FTaxPriceFor");
  WriteSigned(*detail_, c.price, row, Currency::FromDouble(price));
  double other_price = price / (1 + rate);
  if (vat) {
    other_price = price * (1 + rate);
  } else if (purchase && payable_ != PurchaseKind::kOrdinary) {
    other_price = price * (1 - rate);
  }
  if (purchase) RunChain(c.price, row);
  WriteSigned(*detail_, c.other_price, row, Currency::FromDouble(other_price));
  if (!purchase) RunChain(c.price, row);
  if (line.Exists("FBusinessDiscountRate") && !line.GetValue("FBusinessDiscountRate").IsNull()) {
    detail_->SetNumber(c.discount, row, 100 * NumberOf(line, "FBusinessDiscountRate"));
  }
  const Currency amount = line.Exists("FAmountFor")
                              ? platform::NullTo(line.GetValue("FAmountFor"), 0).ToCurrency()
                              : Currency();
  const Currency gross =
      line.Exists("FAmountIncludeTaxFor")
          ? platform::NullTo(line.GetValue("FAmountIncludeTaxFor"), 0).ToCurrency()
          : Currency();
  WriteSigned(*detail_, c.net, row, amount);
  RunChain(c.net, row);
  WriteSigned(*detail_, c.tax, row, gross - amount);
  RunChain(c.tax, row);
  WriteSigned(*detail_, c.gross, row, gross);
  RunChain(c.gross, row);
  detail_->SetText(c.remark, row, TextOf(line, "FExplanation"));
  if (purchase && AutoCalc()) {
    WriteSigned(*detail_, c.quantity, row, quantity);
    static constexpr LineStep kFromGross[] = {{LineField::kNet, LineField::kGross},
                                              {LineField::kTax, LineField::kGross},
                                              {LineField::kPrice, LineField::kGross}};
    RunSteps(row, kFromGross);
  }
  detail_->SetRowData(row, ValidateDetailRow(row, false).empty() ? 1 : 0);
}

}  // namespace pelmora::bills
