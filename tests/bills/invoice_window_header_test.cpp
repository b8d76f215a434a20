// Header entry and the plan of the invoice windows, typed with the robot: customers and
// suppliers with their defaults, item classes, currencies and rates, dates moving the plan,
// the project fields, and the plan rows' own rules.
#include <gtest/gtest.h>

#include <string>

#include "controls/controls.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using testing::InvoiceWorld;
using testing::Robot;

// Panel 2 of the status bar carries the windows' field messages; the tests read it after a refused
// entry.
std::string Status(InvoiceWindow& win) {
  return win.Get<controls::StatusBar>("staBar").PanelText(2);
}

TEST(InvoiceHeader, CustomerFillsBankTaxNumberPeopleAndTheFirstPlanDate) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    // Typing C001 and then moving the focus away runs the lookup. Focus returns false when the
    // field refuses to be left, so the ASSERT makes sure the customer was taken before its
    // defaults are read.
    robot.Type("txtItem(0)", "C001");
    ASSERT_TRUE(robot.Focus("txtInvNum"));
    EXPECT_EQ(win.Get<controls::TextBox>("txtItem", 0).text(), "华东商贸");
    EXPECT_EQ(win.Get("lblItemID", 0).caption(), "C001");
    // The name goes into the field's text, the code into lblItemID, and the field's tag keeps the
    // customer's id 101.
    EXPECT_EQ(win.Get<controls::TextBox>("txtItem", 0).tag(), "101");
    EXPECT_EQ(win.Get<controls::TextBox>("txtTaxID").text(), "310100");
    EXPECT_EQ(win.Get<controls::TextBox>("txtItem", 1).text(), "销售部");
    EXPECT_EQ(win.Get<controls::TextBox>("txtItem", 2).text(), "张三");
    // The customer's 30 credit days are kept on the window. With the invoice date 2024-03-15 they
    // make the first plan date 2024-04-14.
    EXPECT_EQ(win.credit_days(), 30);
    auto& plan = win.Get<controls::Grid>("spGather");
    EXPECT_EQ(plan.Value(1, 1), "2024-04-14");
    EXPECT_TRUE(win.changed());
    // A new invoice date moves the first plan date by the kept credit days.
    robot.PickDate(win.Get<controls::DatePicker>("dtInvoice"), platform::Date::FromYmd(2024, 3, 1));
    // 2024-03-01 plus the kept 30 days gives 2024-03-31, so the credit days are applied again to
    // the new date.
    EXPECT_EQ(plan.Value(1, 1), "2024-03-31");
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceHeader, GroupAndUnknownItemsKeepTheFocus) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    // C0 is refused with one message and C999 with another, and both times the cursor stays in the
    // customer field.
    robot.Type("txtItem(0)", "C0");
    EXPECT_FALSE(robot.Focus("txtInvNum"));
    EXPECT_EQ(Status(win), "请指定明细项目!");
    EXPECT_EQ(win.ActiveControl(), &win.Get("txtItem", 0));
    robot.Type("txtItem(0)", "C999");
    EXPECT_FALSE(robot.Focus("txtInvNum"));
    EXPECT_EQ(Status(win), "不存在指定的项目,请重新输入!");
    robot.Type("txtItem(0)", "");
    EXPECT_TRUE(robot.Focus("txtInvNum")) << "an empty field is always accepted";
  });
  // Runs on the VAT sales window, so these lookup rules are checked outside the ordinary window
  // too.
  w.ShowNew("InvoiceTax", true);
}

// One row per window. kind and arp pick the window through ShowNew, number is a customer or
// supplier known to it, and emptied says whether a class change clears it.
struct ClassCase {
  const char* name;
  const char* kind;
  bool arp;
  const char* number;
  bool emptied;
};

class ItemClassChange : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ItemClassChange, EmptiesTheCustomerOnlyOnTheReceivableSide) {
  const ClassCase& c = GetParam();
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    robot.Type("txtItem(0)", c.number);
    ASSERT_TRUE(robot.Focus("txtInvNum"));
    auto& classes = win.Get<controls::ComboBox>("cmbItemClass");
    // Choosing the second class writes that class's item data, as text, into the tag of
    // lblItem(0).
    robot.SelectIndex(classes, 1);
    EXPECT_EQ(win.Get("lblItem", 0).tag(), std::to_string(classes.SelectedItemData()));
    // Receivable windows clear both the customer text and its code label, while payable windows
    // keep the supplier.
    EXPECT_EQ(win.Get<controls::TextBox>("txtItem", 0).text().empty(), c.emptied);
    EXPECT_EQ(win.Get("lblItemID", 0).caption().empty(), c.emptied);
  });
  w.ShowNew(c.kind, c.arp);
}

// The lambda names each instance after its case, for example
// Windows/ItemClassChange.EmptiesTheCustomerOnlyOnTheReceivableSide/VATSales.
INSTANTIATE_TEST_SUITE_P(
    Windows, ItemClassChange,
    ::testing::Values(ClassCase{"OrdinarySales", "Invoice", true, "C001", true},
                      ClassCase{"VATSales", "InvoiceTax", true, "C001", true},
                      ClassCase{"OrdinaryPurchase", "Invoice", false, "S001", false},
                      ClassCase{"VATPurchase", "InvoiceTax", false, "S001", false}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

TEST(InvoiceHeader, CurrencyGivesRatesMultiplierAndDecimals) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    robot.Type("txtCyType", "JPY");
    ASSERT_TRUE(robot.Focus("txtInvNum"));
    EXPECT_EQ(win.Get<controls::TextBox>("txtCyType").text(), "日元");
    // The yen rate of 20 gives a multiplier of 1/20 = 0.05. Typing 8 as the rate gives 1/8 =
    // 0.125, so the multiplier is kept as the reciprocal of the rate.
    EXPECT_EQ(win.Get<controls::NumberBox>("fltExchRate").value(), 20);
    EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("fltMulExchRate").value(), 0.05);
    auto& g = win.Get<controls::Grid>("spDetail");
    // Only a currency with decimals gives them to the amounts: yen keeps the design's.
    EXPECT_EQ(g.FloatDecimals(9, 1), 2);
    robot.Type("fltExchRate", "8");
    EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("fltMulExchRate").value(), 0.125);
    // An unknown currency code is refused like an unknown item: the focus stays and the status
    // gives the currency message.
    robot.Type("txtCyType", "XXX");
    EXPECT_FALSE(robot.Focus("txtInvNum"));
    EXPECT_EQ(Status(win), "不存在指定的币种,请重新输入!");
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceHeader, ProjectFieldsTakeNoTypedText) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    // The project field takes the focus and the keys, yet its text stays empty, so typing never
    // fills it.
    robot.Focus("FTaskID");
    robot.TypeKeys("T01");
    EXPECT_EQ(win.Get<controls::TextBox>("FTaskID").text(), "");
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceHeader, PayableExplanationStopsAtEightyCharacters) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    // The payable window's explanation holds at most 80 characters (receivable windows allow 255,
    // as the open test checks), so 100 typed characters keep 80.
    robot.Type("txtExp", std::string(100, 'x'));
    EXPECT_EQ(win.Get<controls::TextBox>("txtExp").text().size(), 80u);
  });
  w.ShowNew("InvoiceYF", false);
}

// ---- the plan ----

TEST(InvoicePlan, DuplicateDatesZeroAmountsAndTheRemainderKey) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = win.Get<controls::Grid>("spDetail");
    // W02 at quantity 10 makes 1170. Moving to row 2 counts the line, and the plan's single row
    // takes the whole 1170.
    ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "10"));
    ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
    auto& plan = win.Get<controls::Grid>("spGather");
    ASSERT_EQ(plan.Value(2, 1), "1170.00");
    // The 1170 is split: 500 on plan row 1, then a row 2 on 2024-03-15, the same date as row 1,
    // with the other 670.
    ASSERT_TRUE(robot.TypeCell(plan, 2, 1, "500"));
    ASSERT_TRUE(robot.TypeCell(plan, 1, 2, "2024-03-15"));
    ASSERT_TRUE(robot.TypeCell(plan, 2, 2, "670"));
    // The duplicate row may be left, but the status gives the duplicate-date message and RowData
    // of row 2 stays 0 while the row is invalid.
    EXPECT_TRUE(robot.MoveToCell(plan, 1, 1)) << "an invalid plan row may be left";
    EXPECT_EQ(Status(win), "收款日期不能重复.");
    EXPECT_EQ(plan.RowData(2), 0);
    ASSERT_TRUE(robot.TypeCell(plan, 1, 2, "2024-04-15"));
    // Going from row 2 to row 4 would leave row 3 empty between plan rows, so it is refused. Row 3
    // can be reached, and the count is then 2.
    EXPECT_FALSE(robot.MoveToCell(plan, 1, 4)) << "no empty plan row may be skipped";
    ASSERT_TRUE(robot.MoveToCell(plan, 1, 3));
    EXPECT_EQ(win.PlanRowCount(), 2);
    // The remainder key writes what the plan lacks, and nothing when it lacks nothing.
    ASSERT_TRUE(robot.TypeCell(plan, 2, 2, "600"));
    ASSERT_TRUE(robot.MoveToCell(plan, 2, 2));
    // With row 2 at 600 the plan lacks 1170 − 500 − 600 = 70, so F5 writes 670. A second F5 finds
    // nothing lacking and leaves 670.
    robot.PressKey(controls::kKeyF5);
    EXPECT_EQ(plan.Value(2, 2), "670.00");
    robot.PressKey(controls::kKeyF5);
    EXPECT_EQ(plan.Value(2, 2), "670.00");
    // A receivable plan row of 0 is valid on an invoice with lines.
    ASSERT_TRUE(robot.TypeCell(plan, 1, 3, "2024-05-15"));
    // A third row dated 2024-05-15 with no amount validates with an empty message. The signs of
    // 500, 670 and 0 agree.
    EXPECT_EQ(win.ValidatePlanRow(3, false), "");
    EXPECT_TRUE(win.PlanSignsAgree(win.PlanRowCount()));
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoicePlan, PayableZeroAmountIsRefusedAndSignsMustAgree) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& plan = win.Get<controls::Grid>("spGather");
    ASSERT_TRUE(robot.TypeCell(plan, 1, 1, "2024-03-20"));
    // On the VAT purchase window a dated row with no amount is refused with kAmountNotZero, unlike
    // the receivable case above.
    EXPECT_EQ(win.ValidatePlanRow(1, false), kAmountNotZero);
    ASSERT_TRUE(robot.TypeCell(plan, 2, 1, "100"));
    ASSERT_TRUE(robot.TypeCell(plan, 1, 2, "2024-04-20"));
    ASSERT_TRUE(robot.TypeCell(plan, 2, 2, "-50"));
    // -50 is shown as 50 in red. Against row 1's 100 the signs no longer agree.
    EXPECT_EQ(plan.Value(2, 2), "50.00");
    EXPECT_EQ(plan.CellForeColor(2, 2), controls::kRed);
    ASSERT_TRUE(robot.MoveToCell(plan, 1, 3));
    EXPECT_EQ(win.PlanRowCount(), 2);
    EXPECT_FALSE(win.PlanSignsAgree(win.PlanRowCount()));
  });
  w.ShowNew("InvoiceTax", false);
}

}  // namespace
}  // namespace pelmora::bills
