// The look-up views over the fixture ledger: what each list offers, how typing narrows it,
// Enter picks and Esc cancels, and what the answer carries.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "services/gl_view.h"
#include "suite/ledger_views.h"
#include "suite/pick_list.h"
#include "suite_world.h"
#include "testing/robot.h"
#include "testing/settlement_bills.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::suite {
namespace {

using test_support::Column;
using test_support::SuiteWorld;
using testing::Robot;

// Reads column 1 of the "spList" grid over its data rows only, through Column, which walks rows 1
// to max_rows; a list with no rows gives an empty vector, which is what
// "DeletedItemsAreNotOffered" expects.
std::vector<std::string> ShownNumbers(controls::Form& form) {
  return Column(form.Get<controls::Grid>("spList"), 1);
}

// One parameterised itemlookup run: the item class and start text passed to the call, the steps
// the window's handler performs, the numbers the list must offer just before the closing key, and
// the ItemID the answer must carry.
struct ItemCase {
  std::string name;
  int32_t item_class;
  std::string start_text;
  std::function<void(Robot&)> script;  // what the user does before the list closes
  std::vector<std::string> shown;      // the list's numbers before the closing key
  int32_t picked;                      // 0 = cancelled
  // Prints only the case name, so a failing instance is reported by its name and gtest never tries
  // to print the std::function member.
  friend void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }
};

// Holds no state of its own; each run builds its own SuiteWorld inside the test body.
class ItemLookupTest : public ::testing::TestWithParam<ItemCase> {};

// The handler runs inside itemlookup while the window is shown. It checks that focus starts in
// txtFind and runs the case's script. If the script left the form open, it presses Escape, so
// every case ends with the window closed.
TEST_P(ItemLookupTest, PicksWhatTheUserChose) {
  const ItemCase& c = GetParam();
  SuiteWorld world;
  world.ui.OnWindow([&](controls::Form& form) {
    Robot robot(form);
    EXPECT_EQ(form.ActiveControl(), &form.Get("txtFind")) << "the user types at once";
    c.script(robot);
    if (form.IsOpen()) robot.PressKey(controls::kKeyEscape);
  });
  auto view = world.Create<services::GLView>(services::kGLViewClass);
  auto result = view->itemlookup(c.item_class, c.start_text);
  // Each itemlookup call must show exactly one window, frmItemLookup, whatever keys the case
  // pressed.
  EXPECT_EQ(world.ui.windows_shown(), std::vector<std::string>{"frmItemLookup"});
  // A picked value of 0 means the case ends by cancelling, so only ReturnOK is checked and
  // ReturnObject is left alone.
  if (c.picked == 0) {
    EXPECT_FALSE(result.ReturnOK);
    return;
  }
  // ASSERT rather than EXPECT, so a run where nothing was chosen stops before ReturnObject is
  // dereferenced.
  ASSERT_TRUE(result.Chosen());
  EXPECT_EQ(result.ReturnObject->ItemID, c.picked);
}

// A case's steps end with the key that closes the list; before that key the list must
// offer exactly `shown`.
ItemCase Case(std::string name, int32_t item_class, std::string start,
              std::vector<std::function<void(Robot&)>> steps, std::vector<std::string> shown,
              int32_t picked) {
  // Wraps the steps into one script that runs them in order and compares the list with `shown`
  // just before the last one. For {Type("c0"), Down, Down, Return}, the grid must read C0, C001,
  // C002 after the second Down. With no steps at all, neither the check nor any step runs, and the
  // test's Escape closes the window.
  return {std::move(name),
          item_class,
          std::move(start),
          [steps, shown](Robot& robot) {
            for (size_t i = 0; i < steps.size(); ++i) {
              // The comparison sits before the last step because that step is the closing key,
              // after which the form may already be gone.
              if (i + 1 == steps.size()) {
                EXPECT_EQ(ShownNumbers(robot.form()), shown);
              }
              steps[i](robot);
            }
          },
          shown,
          picked};
}

// Each helper returns a closure that the Case script later calls with the window's robot. Type
// enters text into the txtFind box.
auto Type(std::string text) {
  return [text](Robot& r) { r.Type("txtFind", text); };
}
// Sends a single key to the form, for example kKeyDown to move the selection or kKeyReturn to
// pick.
auto Press(int key) {
  return [key](Robot& r) { r.PressKey(key); };
}
// Toggles the chkDetail box, which narrows the list to detail entries as the
// "DetailOnlyHidesTheGroup" case shows.
auto ClickDetailOnly() {
  return [](Robot& r) { r.Click("chkDetail"); };
}

// Class 1 items used here are C0 (ID 100), C001 (101) and C002 (102). Typing "c0" in lower case
// still offers all three, so matching ignores case. The selection starts on the first row: two
// Downs from C0 reach C002, giving 102, and Up on C0 stays there, giving 100. With start text
// "C003" the list is empty, so Enter leaves the window open and Escape cancels. The name generator
// gives each instance its case name.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemLookupTest,
    ::testing::Values(
        Case("StartTextNarrowsAndEnterPicksTheFirst", 1, "C00", {Press(controls::kKeyReturn)},
             {"C001", "C002"}, 101),
        Case("TypingNarrowsAndDownMovesTheSelection", 1, "",
             {Type("c0"), Press(controls::kKeyDown), Press(controls::kKeyDown),
              Press(controls::kKeyReturn)},
             {"C0", "C001", "C002"}, 102),
        Case("UpStopsAtTheFirstEntry", 1, "",
             {Press(controls::kKeyUp), Press(controls::kKeyReturn)}, {"C0", "C001", "C002"}, 100),
        Case("PartOfTheNameFindsTheItem", 1, "", {Type("实业"), Press(controls::kKeyReturn)},
             {"C002"}, 102),
        Case("DetailOnlyHidesTheGroup", 1, "C0", {ClickDetailOnly(), Press(controls::kKeyReturn)},
             {"C001", "C002"}, 101),
        Case("DeletedItemsAreNotOffered", 1, "C003",
             {Press(controls::kKeyReturn), Press(controls::kKeyEscape)}, {}, 0),
        Case("EscapeCancels", 1, "C001", {Press(controls::kKeyEscape)}, {"C001"}, 0),
        Case("OtherClassesListTheirOwnItems", 8, "", {Press(controls::kKeyReturn)}, {"S001"}, 201)),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return info.param.name; });

// The start text is empty, so typing "C001" does the narrowing. The answer carries more than the
// ID: number, name, a nonzero Detail for a leaf item, and a Properties dictionary holding FTaxNum.
TEST(ItemLookup, AnswersNumberNameDetailAndProperties) {
  SuiteWorld world;
  world.ui.OnWindow([](controls::Form& form) {
    Robot robot(form);
    robot.Type("txtFind", "C001");
    robot.PressKey(controls::kKeyReturn);
  });
  auto result = world.Create<services::GLView>(services::kGLViewClass)->itemlookup(1, "");
  ASSERT_TRUE(result.Chosen());
  EXPECT_EQ(result.ReturnObject->Number, "C001");
  EXPECT_EQ(result.ReturnObject->Name, "华东商贸");
  EXPECT_NE(result.ReturnObject->Detail, 0);
  EXPECT_EQ(result.ReturnObject->Properties->GetValue("FTaxNum").ToString(), "310100");
}

// With empty start text, class 1 lists C0, C001 and C002. Double-clicking column 1 of row 3
// therefore picks C002, which is ItemID 102, without any key press.
TEST(ItemLookup, DoubleClickOnARowPicksIt) {
  SuiteWorld world;
  world.ui.OnWindow(
      [](controls::Form& form) { form.Get<controls::Grid>("spList").UserDblClickCell(1, 3); });
  auto result = world.Create<services::GLView>(services::kGLViewClass)->itemlookup(1, "");
  ASSERT_TRUE(result.Chosen());
  EXPECT_EQ(result.ReturnObject->ItemID, 102);
}

// accountlookup(3) opens with the given account already selected in row 6, so Enter alone answers
// AccountID 3 with its number and name.
TEST(OtherLookups, AccountListOpensOnTheGivenAccount) {
  SuiteWorld world;
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(form.Get<controls::Grid>("spList").active_row(), 6)
        << "6051 is the sixth, after the bank and tax accounts";
    Robot(form).PressKey(controls::kKeyReturn);
  });
  auto result = world.Create<services::GLView>(services::kGLViewClass)->accountlookup(3);
  ASSERT_TRUE(result.Chosen());
  EXPECT_EQ(result.ReturnObject->AccountID, 3);
  EXPECT_EQ(result.ReturnObject->Number, "6051");
  EXPECT_EQ(result.ReturnObject->Name, "其他业务收入");
}

// Start text "us" narrows the list to USD alone, again ignoring case. The answer carries the whole
// currency record: ID 2, rate 6.8 and operator "*". The second call closes its window with
// cmdCancel, and the same view then answers ReturnOK false.
TEST(OtherLookups, CurrencyAnswersTheWholeCurrency) {
  SuiteWorld world;
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(ShownNumbers(form), std::vector<std::string>{"USD"});
    Robot(form).PressKey(controls::kKeyReturn);
  });
  auto view = world.Create<services::GLView>(services::kGLViewClass);
  auto result = view->CurrencyLookup("us");
  ASSERT_TRUE(result.Chosen());
  EXPECT_EQ(result.ReturnObject->CurrencyID, 2);
  EXPECT_DOUBLE_EQ(result.ReturnObject->ExchangeRate, 6.8);
  EXPECT_EQ(result.ReturnObject->Operator, "*");

  world.ui.OnWindow([](controls::Form& form) { Robot(form).Click("cmdCancel"); });
  EXPECT_FALSE(view->CurrencyLookup("").ReturnOK);
}

// unitlookup(1, "T") lists only units of group 1 matching "T", and the answer carries the unit's
// ID, name and group.
TEST(OtherLookups, UnitsOfTheGroup) {
  SuiteWorld world;
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(ShownNumbers(form), (std::vector<std::string>{"T"}));
    Robot(form).PressKey(controls::kKeyReturn);
  });
  auto result = world.Create<services::GLView>(services::kGLViewClass)->unitlookup(1, "T");
  ASSERT_TRUE(result.Chosen());
  EXPECT_EQ(result.ReturnObject->MeasureUnitID, 2);
  EXPECT_EQ(result.ReturnObject->Name, "吨");
  EXPECT_EQ(result.ReturnObject->UnitGroupID, 1);
}

// The profile keys are set with _2 before _1, yet the list shows _1 first, so entries come in
// number order, not in the order they were written. Down then Enter therefore picks the _2 entry.
// The SubMes413 entry belongs to another kind and is not offered for kind 110.
TEST(OtherLookups, SubMessagesComeFromTheLedgerProfileInNumberOrder) {
  SuiteWorld world;
  world.fx.ledger->SetProfile("Base", "SubMes110_2", "建设银行");
  world.fx.ledger->SetProfile("Base", "SubMes110_1", "工商银行");
  world.fx.ledger->SetProfile("Base", "SubMes413_1", "其他");
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(Column(form.Get<controls::Grid>("spList"), 2),
              (std::vector<std::string>{"工商银行", "建设银行"}));
    Robot robot(form);
    robot.PressKey(controls::kKeyDown);
    robot.PressKey(controls::kKeyReturn);
  });
  auto view = world.Create<services::GLView>(services::kGLViewClass);
  auto result = view->SubMesLookup(110);
  ASSERT_TRUE(result.Chosen());
  EXPECT_EQ(result.ReturnObject->Name, "建设银行");

  // Kind 11 is not a prefix of kind 110's entries.
  world.ui.OnWindow([](controls::Form& form) {
    // "SubMes11" is a prefix of the kind-110 keys, yet kind 11 gets an empty grid, so the kind
    // must match as a whole number. Escape then gives ReturnOK false.
    EXPECT_EQ(form.Get<controls::Grid>("spList").max_rows(), 0);
    Robot(form).PressKey(controls::kKeyEscape);
  });
  EXPECT_FALSE(view->SubMesLookup(11).ReturnOK);
}

// The list starts with an extra "old" item, but after filling its count equals the size of the
// standard table, so filling replaces the contents rather than appending. After FSettType12 and
// FSettType3 are set, the list holds just those two, ordered 3 then 12. That is numeric order,
// since as text "12" would sort before "3".
TEST(OtherLookups, SettlementMethodsFromTheLedgerOrTheStandardOnes) {
  SuiteWorld world;
  controls::ComboBox list("cmbSettle");
  list.AddItem("old", 99);
  auto view = world.Create<services::GLView>(services::kGLViewClass);
  view->FillSettTypeList(list);
  ASSERT_EQ(list.ListCount(), static_cast<int32_t>(std::size(kStandardSettlementMethods)));
  EXPECT_EQ(list.ItemText(0), "现金");
  EXPECT_EQ(list.ItemData(3), 4);

  world.fx.ledger->SetProfile("Base", "FSettType12", "承兑汇票");
  world.fx.ledger->SetProfile("Base", "FSettType3", "支票");
  view->FillSettTypeList(list);
  ASSERT_EQ(list.ListCount(), 2);
  EXPECT_EQ(list.ItemText(0), "支票");
  EXPECT_EQ(list.ItemData(0), 3);
  EXPECT_EQ(list.ItemData(1), 12);
}

// Once t_settletype has rows, they replace the profile's FSettType3 entry. The list gives ID 5
// before ID 7, which matches both their FNumber and ID order. For submessages, B01 (ID 9) comes
// before B02 (ID 4), so those follow FNumber, not ID. The profile entry and the kind-413 row are
// left out, and Enter picks ItemID 9.
TEST(OtherLookups, TheLedgersOwnListsOfMethodsAndBanksComeFirst) {
  SuiteWorld world;
  world.fx.ledger->SetProfile("Base", "FSettType3", "支票");
  world.fx.ledger->SetProfile("Base", "SubMes110_1", "工商银行");
  world.fx.ledger->Run(
      "INSERT INTO t_settletype (FSettleID, FNumber, FName) VALUES (7, '02', '电汇'), "
      "(5, '01', '现金')",
      {});
  world.fx.ledger->Run(
      "INSERT INTO t_submessage (FTypeID, FID, FNumber, FName) VALUES (110, 4, 'B02', "
      "'招商银行'), (110, 9, 'B01', '中国银行'), (413, 1, 'B01', '其他银行')",
      {});
  auto view = world.Create<services::GLView>(services::kGLViewClass);
  controls::ComboBox list("cmbSettle");
  view->FillSettTypeList(list);
  ASSERT_EQ(list.ListCount(), 2);
  EXPECT_EQ(list.ItemText(0), "现金");
  EXPECT_EQ(list.ItemData(0), 5);
  EXPECT_EQ(list.ItemData(1), 7);

  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(Column(form.Get<controls::Grid>("spList"), 2),
              (std::vector<std::string>{"中国银行", "招商银行"}));
    Robot(form).PressKey(controls::kKeyReturn);
  });
  auto result = view->SubMesLookup(110);
  ASSERT_TRUE(result.Chosen());
  EXPECT_EQ(result.ReturnObject->Name, "中国银行");
  EXPECT_EQ(result.ReturnObject->ItemID, 9);
}

// Seeds four contracts. IDs 7 and 8 have FRP 1 and customer 101, ID 9 belongs to customer 102, and
// ID 10 has FRP 0 and customer 101, so each filter in the tests drops a different row.
class ContractLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.fx.ledger->Run(
        "INSERT INTO t_rPcontract (FContractID, FContractNo, FRP, FCustomer, FCurrencyID, "
        "FExchangeRate, FDate, FTotalAmountFor, FTotalAmount) VALUES "
        "(7, 'HT-01', 1, 101, 2, 6.8, '2024-03-01', 1000000, 6800000), "
        "(8, 'HT-02', 1, 101, 1, 1, '2024-03-02', 500000, 500000), "
        "(9, 'HT-03', 1, 102, 1, 1, '2024-03-03', 0, 0), "
        "(10, 'CG-01', 0, 101, 1, 1, '2024-03-04', 0, 0)",
        {});
  }
  // A member, so it is constructed before SetUp runs and its ledger already exists when the rows
  // are inserted.
  SuiteWorld world;
};

// Lookup(8, true, 101) offers only HT-01 and HT-02: HT-03 has another customer and CG-01 is on the
// other side. Enter picks the first row, and the answer is contract 7's record with its own
// currency 2 and rate 6.8.
TEST_F(ContractLookupTest, ListsTheCustomersContractsOfTheSideAndAnswersTheChosenOne) {
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(ShownNumbers(form), (std::vector<std::string>{"HT-01", "HT-02"}));
    Robot(form).PressKey(controls::kKeyReturn);
  });
  auto contract = world.Create<services::ARView>(services::kARViewClass)->Lookup(8, true, 101);
  ASSERT_NE(contract, nullptr);
  EXPECT_EQ(contract->GetValue("FContractID").ToInt32(), 7);
  EXPECT_EQ(contract->GetValue("FContractNo").ToString(), "HT-01");
  EXPECT_EQ(contract->GetValue("FCurrencyID").ToInt32(), 2);
  EXPECT_DOUBLE_EQ(contract->GetValue("FExchangerate").ToDouble(), 6.8);
  EXPECT_EQ(contract->GetValue("FCustomer").ToInt32(), 101);
}

// Escape gives nullptr. Kind 3 raises kInvalidCall, and since only one window was shown in total,
// the refused call opened none.
TEST_F(ContractLookupTest, CancelAnswersNothingAndOtherKindsAreRefused) {
  world.ui.OnWindow([](controls::Form& form) { Robot(form).PressKey(controls::kKeyEscape); });
  auto view = world.Create<services::ARView>(services::kARViewClass);
  EXPECT_EQ(view->Lookup(8, true, 101), nullptr);
  EXPECT_COM_ERROR(view->Lookup(3, true, 101), platform::err::kInvalidCall);
  EXPECT_EQ(world.ui.windows_shown().size(), 1u);
}

// The settlement pick list: the customer's open bills in the currency; Space ticks several,
// Enter answers them in list order with what a settlement line needs.
TEST(SettlementLookup, TicksSeveralOpenBillsAndAnswersThemInListOrder) {
  // Customer 102 in currency 1 has three open bills once AddCustomer2OpenBills has run. Two Downs
  // reach XS-0003 and Space ticks it. Two Ups return to arapBal-102, and Space ticks that too.
  // Ticked rows gain a "√ " prefix in the number column. Enter answers both bills in list order,
  // not tick order.
  SuiteWorld world;
  pelmora::testing::AddCustomer2OpenBills(*world.fx.ledger);
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(ShownNumbers(form), (std::vector<std::string>{"arapBal-102", "QT-0004", "XS-0003"}));
    Robot robot(form);
    robot.PressKey(controls::kKeyDown);
    robot.PressKey(controls::kKeyDown);
    robot.PressKey(controls::kKeySpace);
    robot.PressKey(controls::kKeyUp);
    robot.PressKey(controls::kKeyUp);
    robot.PressKey(controls::kKeySpace);
    EXPECT_EQ(ShownNumbers(form),
              (std::vector<std::string>{"√ arapBal-102", "QT-0004", "√ XS-0003"}));
    robot.PressKey(controls::kKeyReturn);
  });
  auto bills = world.Create<services::ARView>(services::kARViewClass)
                   ->LookUpARBillForRP(true, 102, 1, std::nullopt);
  ASSERT_NE(bills, nullptr);
  ASSERT_EQ(bills->Count(), 2u);
  // The collection is 1-based. Item 1 is the opening-balance entry, marked by FType 11 and FIsInit
  // 1. Item 2 is invoice 21 with its remaining amount.
  auto opening = bills->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(opening->GetValue("FNumber").ToString(), "arapBal-102");
  EXPECT_EQ(opening->GetValue("FType").ToInt32(), 11);
  EXPECT_EQ(opening->GetValue("FIsInit").ToInt32(), 1);
  auto invoice = bills->Item(2).As<platform::Dictionary>();
  EXPECT_EQ(invoice->GetValue("FID").ToInt32(), 21);
  EXPECT_EQ(invoice->GetValue("FType").ToInt32(), 3);
  EXPECT_EQ(invoice->GetValue("FRemainAmountFor").ToCurrency(), platform::Currency::Parse("752.5"));
}

// Without any ticks, Enter answers the selected row, the first one, as a one-bill collection. Here
// that is CGFP-0031 on the payable side for 201 in currency 2. Escape answers nullptr.
TEST(SettlementLookup, EnterWithoutTicksAnswersTheSelectedBillAndCancelNothing) {
  SuiteWorld world;
  auto view = world.Create<services::ARView>(services::kARViewClass);
  world.ui.OnWindow([](controls::Form& form) { Robot(form).PressKey(controls::kKeyReturn); });
  auto bills = view->LookUpARBillForRP(false, 201, 2, std::nullopt);
  ASSERT_NE(bills, nullptr);
  ASSERT_EQ(bills->Count(), 1u);
  EXPECT_EQ(bills->Item(1).As<platform::Dictionary>()->GetValue("FNumber").ToString(), "CGFP-0031");
  world.ui.OnWindow([](controls::Form& form) { Robot(form).PressKey(controls::kKeyEscape); });
  EXPECT_EQ(view->LookUpARBillForRP(true, 102, 1, true), nullptr);
}

}  // namespace
}  // namespace pelmora::suite
