// lgsarCustomer.RPContractInfo on the ledger: contracts by number, the contract pick list of
// a side, and one contract with its lines in the shape the contract import reads.
//
// A contract belongs to one side (FRP): a sales contract is no answer to a payable invoice or
// a payment, so every read is narrowed by side.
#include <string>
#include <vector>

#include "services/lgsar_customer.h"
#include "store/sqlite/record_fields.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

constexpr const char* kSource = services::kRPContractInfoClass;

constexpr char kListSelect[] =
    "SELECT k.FContractID, k.FContractNo, k.FRP, k.FCustomer, c.FNumber AS FCustomerNumber, "
    "c.FName AS FCustomerName, k.FDepartment, k.FEmployee, k.FCurrencyID, "
    "y.FName AS FCurrencyName, k.FExchangeRate, k.FDate, k.FTotalAmountFor, k.FTotalAmount "
    "FROM t_rPcontract k LEFT JOIN t_item c ON c.FItemID = k.FCustomer "
    "LEFT JOIN t_currency y ON y.FCurrencyID = k.FCurrencyID WHERE k.FRP = ?";

// The filter keys that narrow the list by an id, with their column.
struct IdFilter {
  const char* key;
  const char* clause;
};
constexpr IdFilter kIdFilters[] = {
    {"CustomerID", " AND k.FCustomer = ?"},
    {"DepartmentID", " AND k.FDepartment = ?"},
    {"EmployeeID", " AND k.FEmployee = ?"},
    {"CurrencyID", " AND k.FCurrencyID = ?"},
};

class RPContractInfoImpl : public services::RPContractInfo {
 public:
  explicit RPContractInfoImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  int32_t ExistenceCheck(const std::string&, const std::string& contract_no, bool arp) override {
    return WithSource(kSource, [&] {
      return ledger_
          ->Scalar("SELECT FContractID FROM t_rPcontract WHERE FContractNo = ? AND FRP = ?",
                   {contract_no, arp ? 1 : 0}, 0)
          .ToInt32();
    });
  }

  platform::RecordsetPtr GetList(const std::string&, platform::DictionaryPtr& filter) override {
    if (!filter) Fail(kSource, "没有传入合同的查询条件");
    RecordReader in(kSource, *filter, "合同查询条件");
    const bool arp = in.Int("arp", 1) != 0;
    std::string sql = kListSelect;
    std::vector<platform::Variant> params = {arp ? 1 : 0};
    for (const IdFilter& f : kIdFilters) {
      if (!in.Has(f.key)) continue;
      sql += f.clause;
      params.emplace_back(in.Int(f.key));
    }
    const std::string number = in.Text("ContractNo");
    if (!number.empty()) {
      // The typed text is the start of the number: compared, never pasted into the query.
      sql += " AND substr(k.FContractNo, 1, ?) = ?";
      params.emplace_back(static_cast<int32_t>(number.size()));
      params.emplace_back(number);
    }
    sql += " ORDER BY k.FContractNo";
    return WithSource(kSource, [&] { return ledger_->Query(sql, params); });
  }

  platform::VectorPtr GetContract(const std::string&, int32_t contract_id, bool arp) override {
    return WithSource(kSource, [&] {
      auto answer = platform::Vector::Create();
      Database& db = ledger_->db();
      Statement head(db,
                     "SELECT FContractNo, FContractID, FCustomer, FDepartment, FEmployee, "
                     "FCurrencyID, FExchangeRate FROM t_rPcontract WHERE FContractID = ? AND "
                     "FRP = ?");
      head.Bind(1, contract_id).Bind(2, arp ? 1 : 0);
      if (!head.Step()) return answer;
      answer->Add(RowAsDictionary(head));
      Statement lines(db,
                      "SELECT FEntryID, FProductID, FUnitID, FQuantity, FTaxRate, FTaxPriceFor, "
                      "FPriceFor, FBusinessDiscountRate, FAmountFor, FAmountIncludeTaxFor, "
                      "FExplanation FROM t_rPcontractEntry WHERE FContractID = ? ORDER BY "
                      "FEntryID");
      lines.Bind(1, contract_id);
      auto rows = platform::Vector::Create();
      while (lines.Step()) rows->Add(RowAsDictionary(lines));
      answer->Add(rows);
      return answer;
    });
  }

 private:
  static platform::DictionaryPtr RowAsDictionary(Statement& row) {
    auto d = platform::Dictionary::Create();
    for (int i = 0; i < row.ColumnCount(); ++i) d->SetValue(row.ColumnName(i), row.Value(i));
    return d;
  }

  LedgerPtr ledger_;
};

}  // namespace

platform::ObjectPtr MakeRPContractInfo(LedgerPtr ledger) {
  return std::make_shared<RPContractInfoImpl>(std::move(ledger));
}

}  // namespace pelmora::store
