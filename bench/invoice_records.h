// The sales invoice the invoice benchmarks save, as the window hands it to the invoice
// service: a header of the fixture's customer, `count` equal lines and one plan row; and
// new invoices of it saved through the service.
#pragma once

#include <memory>
#include <string>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/dictionary.h"
#include "platform/vector.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"

namespace pelmora::bench {

// Every line: 12 kg of the 13% product at 25.50, so 306.00 + 39.78 = 345.78.
inline const platform::Currency kLineNet = platform::Currency::Parse("306.00");
inline const platform::Currency kLineTax = platform::Currency::Parse("39.78");
inline const platform::Currency kLineGross = kLineNet + kLineTax;

inline platform::DictionaryPtr InvoiceHeader(const std::string& number) {
  using testing::FixtureLedger;
  auto h = platform::Dictionary::Create();
  h->SetValue("FRP", true);
  h->SetValue("FImport", false);
  h->SetValue("FType", 1);
  h->SetValue("FInvoiceID", 0);
  h->SetValue("FCustomer", FixtureLedger::kCustomer);
  h->SetValue("FItemClassID", 1);
  h->SetValue("FDate", platform::Date::FromYmd(2024, 3, 10));
  h->SetValue("FFincdate", platform::Date::FromYmd(2024, 3, 10));
  h->SetValue("FNumber", number);
  h->SetValue("FCurrencyID", 1);
  h->SetValue("FExchangeRate", 1.0);
  h->SetValue("FDepartment", FixtureLedger::kDepartment);
  h->SetValue("FSalerGroup", FixtureLedger::kEmployee);
  h->SetValue("FPreparer", FixtureLedger::kManager);
  h->SetValue("FChecker", -2);
  return h;
}

inline platform::VectorPtr InvoiceLines(int count) {
  using testing::FixtureLedger;
  auto lines = platform::Vector::Create();
  for (int i = 0; i < count; ++i) {
    auto line = platform::Dictionary::Create();
    line->SetValue("IsValid", true);
    line->SetValue("FProductID", FixtureLedger::kProduct);
    line->SetValue("FUnitID", FixtureLedger::kUnitKg);
    line->SetValue("FQuantity", 12.0);
    line->SetValue("FPriceFor", 25.5);
    line->SetValue("FTaxRate", 0.13);
    line->SetValue("FAmountFor", kLineNet);
    line->SetValue("FTaxFor", kLineTax);
    line->SetValue("FAmountIncludeTaxFor", kLineGross);
    line->SetValue("FExplanation", "备注");
    lines->Add(line);
  }
  return lines;
}

// The one plan row of an invoice of `lines` lines.
inline platform::VectorPtr OnePlanRow(int lines) {
  auto plan = platform::Vector::Create();
  auto row = platform::Dictionary::Create();
  row->SetValue("FDate", platform::Date::FromYmd(2024, 4, 10));
  row->SetValue("FAmountFor", kLineGross * lines);
  plan->Add(row);
  return plan;
}

// Saves new invoices of `lines` lines through the service, on a fixture ledger at `location`
// of its own; the records are built by Prepare, outside what is timed.
class InvoiceServiceSave {
 public:
  explicit InvoiceServiceSave(int lines, const std::string& location = ":memory:")
      : lines_(lines),
        fx_(location),
        service_(fx_.Create<services::RPInvoice>(services::kRPInvoiceClass)) {}

  // The last invoice's records are released here too: they are the window's.
  void Prepare() {
    header_ = InvoiceHeader("BENCH" + std::to_string(++n_));
    details_ = InvoiceLines(lines_);
    plan_ = OnePlanRow(lines_);
    result_ = platform::Dictionary::Create();
  }
  bool Save() { return service_->Save(fx_.props, header_, details_, plan_, result_) > 0; }

 private:
  int lines_;
  testing::FixtureLedger fx_;
  std::shared_ptr<services::RPInvoice> service_;
  int n_ = 0;
  platform::DictionaryPtr header_, result_;
  platform::VectorPtr details_, plan_;
};

}  // namespace pelmora::bench
