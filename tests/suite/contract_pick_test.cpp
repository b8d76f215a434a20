// The contract pick list of contract import: narrowed by the invoice's filter (the typed
// number compared as a value), the chosen contract answered with its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/gl_view.h"
#include "suite_world.h"
#include "testing/robot.h"

namespace pelmora::suite {
namespace {

using test_support::Column;
using test_support::SuiteWorld;
using testing::FixtureLedger;
using testing::Robot;

// These are the contract numbers in column 1 of the pick list. Blank cells are skipped, so empty
// rows of the grid are not counted.
std::vector<std::string> Shown(controls::Form& form) {
  std::vector<std::string> numbers;
  for (const std::string& text : Column(form.Get<controls::Grid>("spList"), 1)) {
    if (!text.empty()) numbers.push_back(text);
  }
  return numbers;
}

// With arp true, the list shown is the sales contracts, captioned 销售合同. Each test adds its own
// narrowing key to this dictionary.
platform::DictionaryPtr FilterOf(bool arp) {
  auto filter = platform::Dictionary::Create();
  filter->SetValue("arp", arp);
  filter->SetValue("NeedEntry", false);
  return filter;
}

TEST(ContractPick, AnswersTheChosenContractWithItsLines) {
  SuiteWorld world;
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(form.caption(), "销售合同");
    EXPECT_EQ(Shown(form), (std::vector<std::string>{"XS-HT-001"})) << "sales contracts only";
    // Enter takes the highlighted row, here the only contract offered.
    Robot(form).PressKey(controls::kKeyReturn);
  });
  auto filter = FilterOf(true);
  auto answer = world.Create<services::ARView>(services::kARViewClass)->LookupContract(filter);
  ASSERT_NE(answer, nullptr);
  // The answer has two items, addressed from 1: item 1 is the contract head as a Dictionary, and
  // item 2 is its lines as a Vector of Dictionaries.
  ASSERT_EQ(answer->Count(), 2u);
  auto head = answer->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(head->GetValue("FContractNo").ToString(), "XS-HT-001");
  EXPECT_EQ(head->GetValue("FContractID").ToInt32(), FixtureLedger::kSalesContract);
  EXPECT_EQ(head->GetValue("FCustomer").ToInt32(), 102);
  auto lines = answer->Item(2).As<platform::Vector>();
  ASSERT_EQ(lines->Count(), 2u);
  auto first = lines->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(first->GetValue("FProductID").ToInt32(), 501);
  // The tax rate comes back as a double, so it is compared with DOUBLE_EQ rather than exactly.
  EXPECT_DOUBLE_EQ(first->GetValue("FTaxRate").ToDouble(), 0.13);
  EXPECT_EQ(first->GetValue("FExplanation").ToString(), "首批");
}

struct NarrowCase {
  const char* name;
  const char* key;
  platform::Variant value;
  bool listed;  // the sales contract XS-HT-001 (customer 102, department 301) is offered
};

class ContractPickNarrowed : public ::testing::TestWithParam<NarrowCase> {};

// When no contract matches, no window opens and the answer is nullptr. When one does, Esc cancels
// it and the answer is also nullptr, so `shown` is what tells the two cases apart.
TEST_P(ContractPickNarrowed, ByTheFilterOfTheInvoice) {
  const NarrowCase& c = GetParam();
  SuiteWorld world;
  bool shown = false;
  world.ui.OnWindow([&](controls::Form& form) {
    shown = true;
    Robot(form).PressKey(controls::kKeyEscape);
  });
  auto filter = FilterOf(true);
  filter->SetValue(c.key, c.value);
  auto answer = world.Create<services::ARView>(services::kARViewClass)->LookupContract(filter);
  EXPECT_EQ(answer, nullptr) << "cancelled, or nothing to pick";
  EXPECT_EQ(shown, c.listed);
}

// ContractNo is matched against the start of the number, so "XS-HT" finds XS-HT-001. The quoted
// text is compared only as a value and matches no number. CurrencyID 2 rules the contract out.
INSTANTIATE_TEST_SUITE_P(
    Filters, ContractPickNarrowed,
    ::testing::Values(NarrowCase{"TheCustomer", "CustomerID", 102, true},
                      NarrowCase{"AnotherCustomer", "CustomerID", 101, false},
                      NarrowCase{"TheDepartment", "DepartmentID", 301, true},
                      NarrowCase{"TheStartOfTheNumber", "ContractNo", "XS-HT", true},
                      NarrowCase{"AnotherNumber", "ContractNo", "CG-HT", false},
                      NarrowCase{"QuotedTextIsOnlyAValue", "ContractNo", "' OR '1'='1", false},
                      NarrowCase{"AnotherCurrency", "CurrencyID", 2, false}),
    [](const ::testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::suite
