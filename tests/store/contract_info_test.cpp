// Contracts on the fixture ledger: the pick list of a side narrowed by its filter (never by
// pasting the typed number into the query), and a contract with its lines as the contract
// import reads them.
#include <gtest/gtest.h>

#include "services/lgsar_customer.h"
#include "testing/fixture_ledger.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;

// One row of the list test: the side flag, an optional narrowing key with its value, and the
// contract numbers GetList must answer, in the order the cursor yields them.
struct ListCase {
  const char* name;
  bool arp;
  const char* key;  // nullptr: no narrowing key
  // Read only when key is set; in the unnarrowed cases the empty Variant never reaches the filter.
  platform::Variant value;
  std::vector<std::string> numbers;
};

class ContractList : public ::testing::TestWithParam<ListCase> {
 protected:
  // The parameterised fixture is made afresh for each case, so every case reads the same fixture
  // ledger.
  FixtureLedger fx;
};

// The filter always carries the side and NeedEntry false, and the case's key only when given; the
// whole list of FContractNo values is compared, so an extra, missing or reordered contract fails
// as surely as a wrong one.
TEST_P(ContractList, AnswersTheSidesContractsTheFilterAllows) {
  const ListCase& c = GetParam();
  auto filter = platform::Dictionary::Create();
  filter->SetValue("arp", c.arp);
  filter->SetValue("NeedEntry", false);
  if (c.key) filter->SetValue(c.key, c.value);
  auto rows = fx.Create<services::RPContractInfo>(services::kRPContractInfoClass)
                  ->GetList(fx.props, filter);
  std::vector<std::string> numbers;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    numbers.push_back(rows->Field("FContractNo").ToString());
  }
  EXPECT_EQ(numbers, c.numbers);
}

// QuoteInNumber expects no rows: its quoted text must narrow like any other number prefix instead
// of widening the answer to every contract of the side.
INSTANTIATE_TEST_SUITE_P(
    Filters, ContractList,
    ::testing::Values(
        ListCase{"SalesSide", true, nullptr, {}, {"XS-HT-001"}},
        ListCase{"PurchaseSide", false, nullptr, {}, {"CG-HT-001"}},
        ListCase{
            "CustomerOfTheContract", true, "CustomerID", FixtureLedger::kCustomer2, {"XS-HT-001"}},
        ListCase{"OtherCustomer", true, "CustomerID", FixtureLedger::kCustomer, {}},
        ListCase{"Department", true, "DepartmentID", FixtureLedger::kDepartment, {"XS-HT-001"}},
        ListCase{"OtherCurrency", true, "CurrencyID", 2, {}},
        ListCase{"NumberStart", true, "ContractNo", "XS-", {"XS-HT-001"}},
        ListCase{"NumberOfTheOtherSide", true, "ContractNo", "CG", {}},
        ListCase{"QuoteInNumber", true, "ContractNo", "X' OR '1'='1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContractImport, ContractWithLinesInTheImportsShape) {
  FixtureLedger fx;
  auto service = fx.Create<services::RPContractInfo>(services::kRPContractInfoClass);
  auto answer = service->GetContract(fx.props, FixtureLedger::kSalesContract, true);
  // The answer is a two-item collection indexed from 1: the header dictionary first, the line
  // vector second.
  ASSERT_EQ(answer->Count(), 2u);
  auto head = answer->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(head->GetValue("FContractNo").ToString(), "XS-HT-001");
  EXPECT_EQ(head->GetValue("FCustomer").ToInt32(), FixtureLedger::kCustomer2);
  EXPECT_EQ(head->GetValue("FDepartment").ToInt32(), FixtureLedger::kDepartment);
  EXPECT_EQ(head->GetValue("FCurrencyID").ToInt32(), 1);
  auto lines = answer->Item(2).As<platform::Vector>();
  ASSERT_EQ(lines->Count(), 2u);
  auto first = lines->Item(1).As<platform::Dictionary>();
  EXPECT_DOUBLE_EQ(first->GetValue("FTaxRate").ToDouble(), 0.13);
  // The first line's figures agree with each other: 5000 before tax at the 0.13 rate comes to 5650
  // with tax.
  EXPECT_DOUBLE_EQ(first->GetValue("FTaxPriceFor").ToDouble(), 565);
  EXPECT_EQ(first->GetValue("FAmountFor").ToCurrency(), Currency::FromInt(5000));
  EXPECT_EQ(first->GetValue("FAmountIncludeTaxFor").ToCurrency(), Currency::FromInt(5650));
  EXPECT_EQ(first->GetValue("FExplanation").ToString(), "首批");
  EXPECT_EQ(lines->Item(2).As<platform::Dictionary>()->GetValue("FProductID").ToInt32(),
            FixtureLedger::kProduct + 1);
  // The other side's contract is no answer.
  EXPECT_EQ(service->GetContract(fx.props, FixtureLedger::kPurchaseContract, true)->Count(), 0u);
  // With the side flag false the purchase contract answers in the same shape, and its first line
  // carries the 0.05 business discount rate.
  auto purchase = service->GetContract(fx.props, FixtureLedger::kPurchaseContract, false);
  ASSERT_EQ(purchase->Count(), 2u);
  EXPECT_DOUBLE_EQ(purchase->Item(2)
                       .As<platform::Vector>()
                       ->Item(1)
                       .As<platform::Dictionary>()
                       ->GetValue("FBusinessDiscountRate")
                       .ToDouble(),
                   0.05);
}

}  // namespace
}  // namespace pelmora::store
