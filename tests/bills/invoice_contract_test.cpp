// Contract import into the invoice windows: the contract lookup's filter, the header and the
// lines a contract fills in, the rate and its multiplier, and the lookup on leaving the
// contract field.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "controls/controls.h"
#include "platform/currency.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "services/lgsar_customer.h"
#include "testing/recording_lookups.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::Variant;
using testing::FixtureLedger;
using testing::InvoiceWorld;
using testing::RecordingARView;
using testing::Robot;

// The invoice world with the contract lookup replaced by a recording one.
struct ContractWorld : InvoiceWorld {
  // Registers the recording view under the AR view class in the fixture's registry. The window's
  // contract lookups are then answered from this view's queue and logged, so the filter checks can
  // read them.
  ContractWorld() { fx.registry.RegisterInstance(services::kARViewClass, view); }
  // The lookup answers the ledger's contract `id` of the side, as the contract service reads it.
  void PickStored(int32_t id, bool arp) {
    // The stored contract is read through the contract service itself. The queued answer therefore
    // has the same shape and values the window gets from a real lookup of contract `id` on that
    // side.
    auto contracts = fx.Create<services::RPContractInfo>(services::kRPContractInfoClass);
    // Answers are queued before the window is shown, because F7 or leaving the field calls the
    // lookup at once; each queued answer serves one call.
    view->log().QueueAnswer("LookupContract", contracts->GetContract(fx.props, id, arp));
  }
  // Builds the two-part answer the lookup returns: item 1 is the contract head and item 2 is a
  // vector of its lines in the given order.
  void Pick(platform::DictionaryPtr head, std::vector<platform::DictionaryPtr> lines) {
    auto answer = platform::Vector::Create();
    answer->Add(head);
    auto rows = platform::Vector::Create();
    for (auto& line : lines) rows->Add(line);
    answer->Add(rows);
    view->log().QueueAnswer("LookupContract", answer);
  }
  // The filter is the first argument of the most recent LookupContract call, so this only has
  // meaning after a lookup has been triggered in the test.
  platform::DictionaryPtr LastFilter() {
    return view->log().LastCall("LookupContract").args.at(0).As<platform::Dictionary>();
  }
  // The default member initializer creates the view before the constructor body runs, so the
  // instance registered there is this one.
  std::shared_ptr<RecordingARView> view = std::make_shared<RecordingARView>();
};

// The detail grid shows an amount's magnitude as text, while the window keeps its sign per cell.
// For example, text 585 with a negative CellSign reads as -585.
Currency Signed(InvoiceWindow& win, int32_t col, int32_t row) {
  auto& grid = win.Get<controls::Grid>("spDetail");
  const std::string& text = grid.Value(col, row);
  // An empty cell reads as zero instead of being parsed.
  const Currency value = text.empty() ? Currency() : Currency::Parse(text);
  return win.CellSign(grid, col, row) < 0 ? -value : value;
}

// One imported contract per window kind and side, with what the window must show after importing
// it.
struct ImportCase {
  const char* name;
  const char* kind;
  bool arp;
  int32_t contract;
  const char* customer;  // the name the customer field holds afterwards
  int32_t lines;
  const char* gross1;  // amount including tax of line 1
};

class InvoiceContractImport : public ::testing::TestWithParam<ImportCase> {};

// The callback runs inside ShowNew while the window is open, and `ran` proves it ran. An ASSERT
// inside the lambda returns from the lambda only, so the checks after it are skipped while `ran`
// stays set.
TEST_P(InvoiceContractImport, FillsHeaderAndLines) {
  const ImportCase& c = GetParam();
  ContractWorld w;
  // Queued before ShowNew, since the lookup answer must already be waiting when F7 is pressed.
  w.PickStored(c.contract, c.arp);
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    ASSERT_TRUE(robot.Focus("txtContractNo"));
    EXPECT_EQ(win.Get<controls::StatusBar>("staBar").PanelText(2), "请输入合同号,或者按F7查找.");
    EXPECT_TRUE(win.ToolEnabled("Code"));
    // F7 runs the lookup synchronously, so the filter and every filled field can be read straight
    // after.
    robot.PressKey(controls::kKeyF7);
    platform::DictionaryPtr filter = w.LastFilter();
    EXPECT_EQ(filter->GetValue("arp").ToBool(), c.arp);
    EXPECT_FALSE(filter->GetValue("NeedEntry").ToBool());
    EXPECT_FALSE(filter->Exists("ContractNo")) << "F7 without Shift looks up every contract";
    EXPECT_FALSE(filter->Exists("CustomerID")) << "no customer typed yet";
    EXPECT_EQ(filter->GetValue("CurrencyID").ToInt32(), 1) << "the local currency is held";

    // The expected numbers and names come from the fixture ledger's sales and purchase contracts.
    // Department and employee are checked only on the sales side.
    EXPECT_EQ(win.Get<controls::TextBox>("txtContractNo").text(),
              c.arp ? "XS-HT-001" : "CG-HT-001");
    EXPECT_EQ(win.held_contract_id(), c.contract);
    EXPECT_EQ(win.Get("lblItemName", 0).caption(), c.customer);
    if (c.arp) {
      EXPECT_EQ(win.Get("lblItemName", 1).caption(), "销售部") << "the contract's department";
      EXPECT_EQ(win.Get("lblItemName", 2).caption(), "张三");
    }
    EXPECT_EQ(win.Get("lblCyTypeName").caption(), "人民币");
    EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("fltExchRate").value(), 1);
    // Column indexes differ between window kinds: gross is column 9 in the sales window and 12 in
    // the VAT one. They are therefore taken from the window's design rather than written out.
    const DetailColumns& col = win.design().columns;
    auto& detail = win.Get<controls::Grid>("spDetail");
    EXPECT_EQ(win.DetailRowCount(), c.lines);
    EXPECT_EQ(detail.Value(col.item_name, 1), "钢板");
    EXPECT_EQ(detail.Value(col.unit, 1), "公斤");
    EXPECT_DOUBLE_EQ(detail.Number(col.tax_rate, 1), 13);
    EXPECT_EQ(Signed(win, col.gross, 1), Currency::Parse(c.gross1));
    Currency gross;
    // Detail rows start at 1, and row 0 holds the column headings.
    for (int32_t row = 1; row <= c.lines; ++row) {
      EXPECT_EQ(detail.RowData(row), 1) << "line " << row << " passed its checks";
      // Only designs with a surcharge column add it. Elsewhere it counts as zero, so the same sum
      // holds for every window.
      const Currency surcharge =
          win.design().surcharge() ? Signed(win, col.surcharge, row) : Currency();
      EXPECT_EQ(Signed(win, col.net, row) + Signed(win, col.tax, row) + surcharge,
                Signed(win, col.gross, row))
          << "line " << row;
      gross += Signed(win, col.gross, row);
    }
    if (c.arp) {
      EXPECT_EQ(detail.Value(col.remark, 1), "首批");
    }
    // The first row of the totals grid must equal the sum of the signed line amounts.
    EXPECT_EQ(Currency::Parse(win.Get<controls::Grid>("spTotal").Value(col.gross, 1)), gross);
    EXPECT_TRUE(win.changed());
  });
  // Opens a new invoice of kind `kind` on the given side and runs the callback registered above.
  w.ShowNew(c.kind, c.arp);
  EXPECT_TRUE(ran);
}

// Sales windows import the sales contract with two lines, the first 5650 including tax. Purchase
// windows import the purchase contract with one line of 254.25. The case name becomes the test's
// name suffix.
INSTANTIATE_TEST_SUITE_P(
    EveryWindowAndVariant, InvoiceContractImport,
    ::testing::Values(ImportCase{"OrdinarySales", "Invoice", true, FixtureLedger::kSalesContract,
                                 "北方实业", 2, "5650"},
                      ImportCase{"VATSales", "InvoiceTax", true, FixtureLedger::kSalesContract,
                                 "北方实业", 2, "5650"},
                      ImportCase{"OrdinaryPurchase", "Invoice", false,
                                 FixtureLedger::kPurchaseContract, "江南材料", 1, "254.25"},
                      ImportCase{"Agricultural", "InvoiceNL", false,
                                 FixtureLedger::kPurchaseContract, "江南材料", 1, "254.25"},
                      ImportCase{"Freight", "InvoiceYF", false, FixtureLedger::kPurchaseContract,
                                 "江南材料", 1, "254.25"},
                      ImportCase{"VATPurchase", "InvoiceTax", false,
                                 FixtureLedger::kPurchaseContract, "江南材料", 1, "254.25"}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

// A contract head numbered HT-9 with ID 9, for customer 102, with department and employee 0; only
// currency and rate vary between tests.
platform::DictionaryPtr Head(int32_t currency, double rate) {
  auto head = platform::Dictionary::Create();
  head->SetValue("FContractNo", "HT-9");
  head->SetValue("FContractID", 9);
  head->SetValue("FCustomer", 102);
  head->SetValue("FDepartment", 0);
  head->SetValue("FEmployee", 0);
  head->SetValue("FCurrencyID", currency);
  head->SetValue("FExchangeRate", rate);
  return head;
}

// `rate` is a fraction and `price` includes tax. The price excluding tax is derived from them,
// e.g. 117 / (1 + 0.17) = 100.
platform::DictionaryPtr Line(int32_t product, double quantity, double rate, double price,
                             const char* amount, const char* gross) {
  auto line = platform::Dictionary::Create();
  line->SetValue("FProductID", product);
  line->SetValue("FUnitID", 1);
  line->SetValue("FQuantity", quantity);
  line->SetValue("FTaxRate", rate);
  line->SetValue("FTaxPriceFor", price);
  line->SetValue("FPriceFor", price / (1 + rate));
  // The null discount and null explanation let the import's handling of null fields be checked.
  line->SetValue("FBusinessDiscountRate", Variant(platform::kNull));
  line->SetValue("FAmountFor", Currency::Parse(amount));
  line->SetValue("FAmountIncludeTaxFor", Currency::Parse(gross));
  line->SetValue("FExplanation", Variant(platform::kNull));
  return line;
}

// Uses the sales window's literal column numbers: 7 price excluding tax, 8 discount, 9 including
// tax, 10 rate, 11 tax, 12 excluding tax, 13 remark.
TEST(InvoiceContractImportLine, OrdinarySalesLineAtSeventeenPercent) {
  ContractWorld w;
  // 10 units at 117 including tax give 1170; with 1000 excluding tax, that leaves 170 of tax.
  w.Pick(Head(1, 1), {Line(552, 10, 0.17, 117, "1000", "1170")});
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ASSERT_TRUE(robot.Focus("txtContractNo"));
    robot.PressKey(controls::kKeyF7);
    auto& detail = win.Get<controls::Grid>("spDetail");
    // The contract's fraction 0.17 is shown as the percentage 17.
    EXPECT_DOUBLE_EQ(detail.Number(10, 1), 17);
    EXPECT_DOUBLE_EQ(detail.Number(7, 1), 100);
    EXPECT_DOUBLE_EQ(detail.Number(12, 1), 1000);
    EXPECT_DOUBLE_EQ(detail.Number(11, 1), 170);
    EXPECT_DOUBLE_EQ(detail.Number(9, 1), 1170);
    EXPECT_EQ(detail.Value(13, 1), "") << "a null remark is empty";
    EXPECT_EQ(detail.Value(8, 1), "") << "a null discount leaves the cell alone";
  });
  w.ShowNew("Invoice", true);
}

// A contract in currency `currency` at exchange rate `rate`, and the multiplier the window must
// derive from it.
struct RateCase {
  const char* name;
  int32_t currency;
  double rate;
  double multiplier;
};

class InvoiceContractRate : public ::testing::TestWithParam<RateCase> {};

// The contract's rate is shown and its multiplier follows from it with the currency's
// operator, whatever the currency's master rate is (USD 6.8, JPY 20 in the ledger).
TEST_P(InvoiceContractRate, TheMultiplierFollowsTheContractsRate) {
  const RateCase& c = GetParam();
  ContractWorld w;
  // The line is the same in both cases, so only the head's currency and rate differ.
  w.Pick(Head(c.currency, c.rate), {Line(501, 2, 0.13, 565, "1000", "1130")});
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ASSERT_TRUE(robot.Focus("txtContractNo"));
    robot.PressKey(controls::kKeyF7);
    EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("fltExchRate").value(), c.rate);
    // Compared within 1e-9 because 1/21 has no exact double.
    EXPECT_NEAR(win.Get<controls::NumberBox>("fltMulExchRate").value(), c.multiplier, 1e-9);
    // The currency's ID is held as the text box's tag, and trimming it first means padding around
    // the ID does not matter.
    EXPECT_EQ(platform::Trim(win.Get<controls::TextBox>("txtCyType").tag()),
              std::to_string(c.currency));
  });
  w.ShowNew("Invoice", true);
}

// Currency 2 multiplies, so rate 6.5 gives multiplier 6.5. Currency 3 divides, so rate 21 gives
// 1/21, about 0.0476. Both rates differ from the master rates.
INSTANTIATE_TEST_SUITE_P(Currencies, InvoiceContractRate,
                         ::testing::Values(RateCase{"MultipliedUSD", 2, 6.5, 6.5},
                                           RateCase{"DividedJPY", 3, 21, 1.0 / 21}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                           return std::string(info.param.name);
                         });

// Leaving the contract field looks up the typed number once. Leaving again with the same text
// makes no call, and a new text makes a new one.
TEST(InvoiceContractField, TypedNumberIsLookedUpOnLeavingOnceUntilTheTextChanges) {
  ContractWorld w;
  w.Pick(Head(1, 1), {Line(501, 2, 0.13, 565, "1000", "1130")});
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    // A department already chosen is kept.
    robot.Type("txtItem(1)", "D01");
    // The number holds a quote. The filter carries it unchanged, and the picked head then replaces
    // the text with HT-9.
    robot.Type("txtContractNo", "HT-'9");
    // Leaving the field is what triggers the lookup.
    robot.Focus("txtExp");
    ASSERT_EQ(w.view->log().CountOf("LookupContract"), 1u);
    platform::DictionaryPtr filter = w.LastFilter();
    EXPECT_EQ(filter->GetValue("ContractNo").ToString(), "HT-'9") << "a value of the filter";
    // 301 is the department typed as D01 before. It goes into the filter, and the head's
    // department 0 does not clear it, so its caption stays.
    EXPECT_EQ(filter->GetValue("DepartmentID").ToInt32(), 301);
    EXPECT_EQ(win.Get<controls::TextBox>("txtContractNo").text(), "HT-9");
    EXPECT_EQ(win.held_contract_id(), 9);
    EXPECT_EQ(win.Get("lblItemName", 1).caption(), "销售部");
    EXPECT_EQ(win.Get<controls::StatusBar>("staBar").PanelText(2), "就绪");
    // Entering and leaving again without editing the text must not look up again.
    robot.Focus("txtContractNo");
    robot.Focus("txtExp");
    EXPECT_EQ(w.view->log().CountOf("LookupContract"), 1u) << "the picked contract is held";
    // Pick queued a single answer, so this second lookup picks nothing and the held contract drops
    // to 0.
    robot.Type("txtContractNo", "HT-1");
    robot.Focus("txtExp");
    EXPECT_EQ(w.view->log().CountOf("LookupContract"), 2u) << "a changed number is looked up";
    // The customer filled in by the first pick now narrows the second lookup.
    EXPECT_EQ(w.LastFilter()->GetValue("CustomerID").ToInt32(), 102);
    EXPECT_EQ(win.held_contract_id(), 0) << "nothing picked the second time";
  });
  w.ShowNew("Invoice", true);
}

}  // namespace
}  // namespace pelmora::bills
