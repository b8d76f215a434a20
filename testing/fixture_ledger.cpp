// The fixture ledger: the store's seed at the fast password strength, and helpers.
#include "testing/fixture_ledger.h"

#include <sstream>

#include "platform/currency.h"
#include "store/sqlite/seed.h"

namespace pelmora::testing {

void FixtureLedger::Seed(store::Ledger& ledger) {
  store::SeedLedger(ledger, store::HashStrength::kFast);
}

FixtureLedger::FixtureLedger(const std::string& path) : ledger(store::Ledger::Open(path)) {
  Seed(*ledger);
  store::RegisterLedgerServices(registry, ledger, board, nullptr);
  props = store::Login(ledger, *board, {.user = "manager"});
}

std::string FixtureLedger::Dump() {
  std::ostringstream out;
  store::Statement tables(ledger->db(),
                          "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                          "'sqlite_%' ORDER BY name");
  std::vector<std::string> names;
  while (tables.Step()) names.push_back(tables.Text(0));
  for (const std::string& name : names) {
    out << "[" << name << "]\n";
    // Table names come from sqlite_master itself, never from outside.
    store::Statement rows(ledger->db(), "SELECT * FROM \"" + name + "\" ORDER BY 1, 2");
    while (rows.Step()) {
      for (int i = 0; i < rows.ColumnCount(); ++i) {
        out << (rows.IsNull(i) ? std::string("NULL") : rows.Text(i)) << '|';
      }
      out << '\n';
    }
  }
  return out.str();
}

platform::DictionaryPtr FixtureLedger::NewOtherBill(const std::string& number) {
  auto bill = platform::Dictionary::Create();
  bill->SetValue("FRP", 1);
  bill->SetValue("FBillType", 995);
  bill->SetValue("FDate", "2024-03-10");
  bill->SetValue("FfincDate", "2024-03-10");
  bill->SetValue("FNumber", number);
  bill->SetValue("FItemClassID", 1);
  bill->SetValue("FCustomer", kCustomer);
  bill->SetValue("FDepartment", kDepartment);
  bill->SetValue("FEmployee", kEmployee);
  bill->SetValue("FAccountID", 0);
  bill->SetValue("FContractID", 0);
  bill->SetValue("FContractNo", "");
  bill->SetValue("FRPDate", platform::Date::FromYmd(2024, 3, 20));
  bill->SetValue("FCurrencyID", 1);
  bill->SetValue("FExchangeRate", 1.0);
  bill->SetValue("FAmountFor", platform::Currency::FromInt(1000));
  bill->SetValue("FAmount", platform::Currency::FromInt(1000));
  bill->SetValue("FInterestRate", 0.0);
  bill->SetValue("FExplanation", "测试");
  bill->SetValue("FBillID", 0);
  bill->SetValue("FPreparer", kManager);
  return bill;
}

platform::VectorPtr FixtureLedger::PlanOf(std::initializer_list<std::pair<const char*, int>> rows) {
  auto plan = platform::Vector::Create();
  for (const auto& [date, amount] : rows) {
    auto row = platform::Dictionary::Create();
    row->SetValue("FDate", date);
    row->SetValue("FAmountFor", platform::Currency::FromInt(amount));
    row->SetValue("FRemainAmountFor", platform::Currency::FromInt(amount));
    plan->Add(row);
  }
  return plan;
}

}  // namespace pelmora::testing
