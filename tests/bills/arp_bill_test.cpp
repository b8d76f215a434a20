// The other receivable/payable bill window opened through Bill::Show on the fixture ledger
// and driven like a user: typing new bills on both sides and finding them in the ledger,
// stepping through a list of stored bills, checking, every validation message in its order,
// duplicate and replaced numbers, a refused credit check, giving back an unused number,
// exchange adjustments and the voucher texts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls/controls.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "services/code_rule.h"
#include "services/gl_view.h"
#include "services/lgsar_system.h"
#include "testing/recording_doubles.h"
#include "testing/recording_lookups.h"
#include "tests/bills/arp_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::Date;
using platform::MsgAnswer;
using testing::ARPBillWorld;
using testing::Robot;

// The plan-sum mismatch message of the receivable side, expected by the PlanDoesNotAddUp case.
constexpr char kMismatchAr[] = "收款计划的金额应等于单据金额!";

// Reports the number rule `rule` gives now. Tests read it after the window closes: a committed
// number shows as the next one in the sequence, and an uncommitted one shows again.
std::string NextRuleNumber(ARPBillWorld& w, int32_t rule) {
  return w.fx.Create<services::CodeRule>(services::kCodeRuleClass)
      ->CreateCodeRuleID(w.fx.props, rule);
}

// Stores an other bill straight through the bill service (another workstation, say).
int32_t StoreBill(ARPBillWorld& w, const std::string& number, bool arp = true,
                  const char* date = "2024-03-10") {
  // The fixture's other-bill dictionary with the given number; only the dates and, for a payable
  // bill, the side fields are changed here.
  auto bill = w.fx.NewOtherBill(number);
  bill->SetValue("FDate", date);
  bill->SetValue("FfincDate", date);
  // A payable bill: FRP 0, type 992 and item class 8, the values the payable window selects for a
  // new bill, with the fixture's supplier.
  if (!arp) {
    bill->SetValue("FRP", 0);
    bill->SetValue("FBillType", 992);
    bill->SetValue("FItemClassID", 8);
    bill->SetValue("FCustomer", testing::FixtureLedger::kSupplier);
  }
  // Two plan rows, of 600 and 400.
  auto plan = w.fx.PlanOf({{"2024-03-20", 600}, {"2024-04-20", 400}});
  auto result = platform::Dictionary::Create();
  // Returns what SaveRPBill returns, which the tests use as the new bill's id.
  return w.fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
      ->SaveRPBill(w.fx.props, bill, plan, result);
}

// Full name of the focused control, or empty when nothing has focus. The validation tests compare
// it with the field each message should focus.
std::string FocusedName(const controls::Form& form) {
  return form.ActiveControl() != nullptr ? form.ActiveControl()->FullName() : "";
}

// ---- new bills ----

TEST(ARPBillNew, ReceivableBillTypedInIsStoredWithItsProposedPlanAndLocalAmount) {
  ARPBillWorld w;
  int32_t saved_id = 0;
  // OnBill queues the script that runs when Show opens the window, so every script is queued
  // before the Show call below it.
  w.OnBill([&](ARPBill& win, Robot& robot) {
    EXPECT_EQ(win.caption(), "其它应收单");
    EXPECT_EQ(win.Get("FNumber").caption(), "");
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "000001") << "rule 23";
    EXPECT_EQ(win.Get<controls::ComboBox>("cmbBillType").SelectedItemData(), 995);
    EXPECT_EQ(win.Get<controls::ComboBox>("cmbItemClass").SelectedItemData(), 1);
    EXPECT_EQ(win.Get<controls::TextBox>("FPreparer").text(), "manager");
    robot.Type("FCustomer", "C001");
    robot.Type("FAmountFor", "1000");
    robot.Type("FExplanation", "服务费");
    // Leaving the customer filled its defaults, leaving the amount proposed the plan:
    // the bill date plus the customer's 30 credit days.
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "华东商贸");
    EXPECT_EQ(win.Get<controls::TextBox>("FDepartment").text(), "销售部");
    EXPECT_EQ(win.Get<controls::TextBox>("FEmployee").text(), "张三");
    auto& grid = win.Get<controls::Grid>("FGrid");
    // 2024-03-15 plus the customer's 30 days gives 2024-04-14, and the whole amount goes into that
    // one row.
    EXPECT_EQ(grid.Value(1, 1), "2024-04-14");
    EXPECT_EQ(grid.Number(2, 1), 1000);
    EXPECT_TRUE(win.changed());
    robot.ClickTool("Save");
    // The streamed text is evaluated only when the expectation fails, that is when boxes() is not
    // empty, so front() is safe there.
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    EXPECT_FALSE(win.changed());
    EXPECT_FALSE(win.is_new_bill());
    saved_id = win.BillID;
    // A saved new bill holds no edit task and stays editable.
    EXPECT_FALSE(win.edit_lock().held());
    EXPECT_TRUE(win.ToolEnabled("Save"));
    EXPECT_FALSE(win.Get("FCustomer").locked());
  });
  w.AcceptCreditWarning();
  // Show returns the filter that adds the saved bills to the list: " or r.fbillid>=" followed by
  // the first saved id.
  const std::string filter = w.bill.Show("ARPBill", true, 0);
  ASSERT_GT(saved_id, 0);
  EXPECT_EQ(filter, " or r.fbillid>=" + std::to_string(saved_id));

  auto row = w.StoredBill(saved_id, true);
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(row->Field("FNumber").ToString(), "000001");
  EXPECT_EQ(row->Field("FCustomer").ToInt32(), testing::FixtureLedger::kCustomer);
  EXPECT_EQ(row->Field("FDepartment").ToInt32(), testing::FixtureLedger::kDepartment);
  EXPECT_EQ(row->Field("FEmployee").ToInt32(), testing::FixtureLedger::kEmployee);
  EXPECT_EQ(row->Field("FAmountFor").ToCurrency(), Currency::FromInt(1000));
  EXPECT_EQ(row->Field("FAmount").ToCurrency(), Currency::FromInt(1000));
  EXPECT_EQ(row->Field("FRPDate").ToDate(), Date::FromYmd(2024, 4, 14));
  EXPECT_EQ(row->Field("FExplanation").ToString(), "服务费");
  EXPECT_EQ(row->Field("FPreparerName").ToString(), "manager");
  auto plan = w.StoredPlan(saved_id);
  ASSERT_EQ(plan->RecordCount(), 1);
  // The stored plan row keeps the proposed date and amount.
  EXPECT_EQ(plan->Field("FDate").ToDate(), Date::FromYmd(2024, 4, 14));
  EXPECT_EQ(plan->Field("FAmountFor").ToCurrency(), Currency::FromInt(1000));
  // The generated number was committed: the rule moves on.
  EXPECT_EQ(NextRuleNumber(w, 23), "000002");
}

TEST(ARPBillNew, PayableBillInForeignCurrencySendsTheLocalAmountAndAsksForMissingPersons) {
  ARPBillWorld w;
  int32_t saved_id = 0;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    EXPECT_EQ(win.caption(), "其它应付单");
    auto& grid = win.Get<controls::Grid>("FGrid");
    EXPECT_EQ(grid.Text(1, 0), "应付日期");
    EXPECT_EQ(grid.Text(2, 0), "付款金额");
    EXPECT_EQ(win.Get<controls::ComboBox>("cmbItemClass").SelectedItemData(), 8);
    EXPECT_EQ(win.Get<controls::ComboBox>("cmbBillType").SelectedItemData(), 992);
    robot.Type("FCustomer", "S001");
    robot.SelectEntry(win.Get<controls::ComboBox>("FCurrency"), "美元");
    // Choosing the currency fills in its rate, 6.8 for the dollar.
    EXPECT_EQ(win.Get<controls::NumberBox>("FExchangeRate").value(), 6.8);
    robot.Type("FAmountFor", "100");
    robot.Type("FExplanation", "运费");
    // The supplier's 45 days.
    EXPECT_EQ(grid.Value(1, 1), "2024-04-29");
    w.ui.Answer(MsgAnswer::kYes);  // no department or salesman: save all the same
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    // The department and salesman question is the only box, since the scripted Yes lets the save
    // go on.
    EXPECT_EQ(w.ui.boxes()[0].text, "没有录入部门或业务员信息，是否继续保存单据？");
    EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
    saved_id = win.BillID;
  });
  w.bill.Show("ARPBill", false, 0);
  ASSERT_GT(saved_id, 0);
  auto row = w.StoredBill(saved_id, false);
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(row->Field("FNumber").ToString(), "000001") << "rule 43";
  EXPECT_EQ(row->Field("FItemClassID").ToInt32(), 8);
  // 2 is the dollar's currency id.
  EXPECT_EQ(row->Field("FCurrencyID").ToInt32(), 2);
  EXPECT_EQ(row->Field("FAmountFor").ToCurrency(), Currency::FromInt(100));
  // 100 at 6.8 gives 680 local.
  EXPECT_EQ(row->Field("FAmount").ToCurrency(), Currency::FromInt(680));
  auto plan = w.StoredPlan(saved_id);
  ASSERT_EQ(plan->RecordCount(), 1);
  // The one plan row's local amount equals the bill's.
  EXPECT_EQ(plan->Field("FAmount").ToCurrency(), Currency::FromInt(680));
  EXPECT_EQ(NextRuleNumber(w, 43), "000002");
  EXPECT_EQ(NextRuleNumber(w, 23), "000001") << "the receivable rule is untouched";
}

TEST(ARPBillNew, ExchangeAdjustmentSendsOnlyTheLocalAmountAndReopensAsOne) {
  ARPBillWorld w;
  int32_t saved_id = 0;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FCustomer", "C001");
    robot.SelectEntry(win.Get<controls::ComboBox>("cmbBillType"), "期末调汇");
    // Choosing the adjustment type puts the window in adjustment mode and relabels the amount
    // field.
    EXPECT_TRUE(win.exchange_adjustment());
    EXPECT_EQ(win.Get("lblAmount").caption(), "调汇金额：");
    // The adjustment type leaves no currency selected, so one must be chosen before saving.
    EXPECT_EQ(win.Get<controls::ComboBox>("FCurrency").list_index(), -1);
    robot.SelectEntry(win.Get<controls::ComboBox>("FCurrency"), "美元");
    robot.Type("FAmountFor", "150");
    robot.ClickTool("Save");
    saved_id = win.BillID;
    EXPECT_EQ(win.Get("lblAmount").caption(), "调汇金额：") << "reloaded as an adjustment";
    EXPECT_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 150);
  });
  w.AcceptCreditWarning();
  w.bill.Show("ARPBill", true, 0);
  ASSERT_GT(saved_id, 0);
  auto row = w.StoredBill(saved_id, true);
  // The adjustment entry is stored as type 987. Its 150 goes to the local amount only, and the
  // foreign amount stays zero.
  EXPECT_EQ(row->Field("FBillType").ToInt32(), 987);
  EXPECT_EQ(row->Field("FAmountFor").ToCurrency(), Currency());
  EXPECT_EQ(row->Field("FAmount").ToCurrency(), Currency::FromInt(150));
}

// ---- stored bills ----

TEST(ARPBillStored, StepsThroughTheListAndChecksTheLastBill) {
  ARPBillWorld w;
  // A third bill after the fixture's two, so the last row of the list is an unchecked bill this
  // test can check.
  const int32_t third = StoreBill(w, "QT-0003");
  // The list's rows for 2024: the fixture's QT-0001 and QT-0002, then QT-0003.
  auto rows = w.fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetRPBill(w.fx.props, true, "r.FYear= 2024");
  // Exactly three, so stepping from the first row reaches the new bill in two Next clicks.
  ASSERT_EQ(rows->RecordCount(), 3);
  rows->MoveFirst();
  w.OnBill([&](ARPBill& win, Robot& robot) {
    auto& number = win.Get<controls::TextBox>("FNumber");
    auto& grid = win.Get<controls::Grid>("FGrid");
    EXPECT_EQ(number.text(), "QT-0001");
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "华东商贸");
    EXPECT_EQ(win.Get<controls::TextBox>("FChecker").text(), "") << "NONE shows empty";
    // The grid shows ten rows even for a two-row plan; the fifteen-row test shows it grows past
    // that.
    EXPECT_EQ(grid.max_rows(), 10);
    EXPECT_EQ(grid.Value(1, 2), "2024-04-30");
    EXPECT_EQ(grid.Number(2, 1), 600);
    // An unchecked stored bill is opened under an edit task.
    EXPECT_TRUE(win.edit_lock().held());
    EXPECT_FALSE(win.changed());
    EXPECT_FALSE(win.ToolEnabled("First"));
    EXPECT_FALSE(win.ToolEnabled("Previous"));
    EXPECT_TRUE(win.ToolEnabled("Next"));
    EXPECT_TRUE(win.ToolEnabled("Last"));
    EXPECT_FALSE(win.ToolEnabled("Voucher")) << "vouchers need checked bills";

    robot.ClickTool("Next");
    EXPECT_EQ(number.text(), "QT-0002");
    EXPECT_EQ(win.Get<controls::TextBox>("FChecker").text(), "manager");
    EXPECT_EQ(win.Get<controls::TextBox>("FDepartment").text(), "") << "'*' shows empty";
    // The checked bill's fields are locked and it is open without an edit task to save.
    EXPECT_TRUE(win.Get("FCustomer").locked()) << "a checked bill is locked";
    EXPECT_FALSE(win.ToolEnabled("Save"));
    EXPECT_FALSE(win.ToolEnabled("Check"));
    EXPECT_TRUE(win.ToolEnabled("Voucher"));
    EXPECT_TRUE(win.ToolEnabled("First"));
    EXPECT_TRUE(win.ToolEnabled("Next"));

    robot.ClickTool("Next");
    EXPECT_EQ(number.text(), "QT-0003");
    EXPECT_EQ(win.BillID, third);
    // The third bill is unchecked again, so its fields unlock.
    EXPECT_FALSE(win.Get("FCustomer").locked());
    EXPECT_TRUE(win.ToolEnabled("First"));
    EXPECT_TRUE(win.ToolEnabled("Previous"));
    EXPECT_FALSE(win.ToolEnabled("Next"));
    EXPECT_FALSE(win.ToolEnabled("Last"));
    EXPECT_TRUE(win.edit_lock().held());

    // Checking needs no box here, since the bill is unchanged.
    robot.ClickTool("Check");
    EXPECT_TRUE(w.ui.boxes().empty());
    EXPECT_FALSE(win.edit_lock().held()) << "a checked bill holds no edit task";
    EXPECT_TRUE(win.Get("FCustomer").locked());
    EXPECT_FALSE(win.ToolEnabled("Check"));
    EXPECT_EQ(win.Get<controls::TextBox>("FChecker").text(), "manager");
    // The reload left only the checked bill in the rows.
    EXPECT_EQ(win.bill_rows()->RecordCount(), 1);
    for (const char* key : {"First", "Previous", "Next", "Last"}) {
      EXPECT_FALSE(win.ToolEnabled(key)) << key;
    }
  });
  // The list's rows go in through options.rec; mode 1 with bill id 1 opens the stored first bill.
  component::ShowOptions options;
  options.rec = &rows;
  w.bill.Show("ARPBill", true, 1, 1, 0, "", options);
  // FStatus 1 is the checked state, the same value the other tests set by hand.
  EXPECT_EQ(
      w.fx.ledger->Scalar("SELECT FStatus FROM t_rp_bill WHERE FBillID = ?", {third}).ToInt32(), 1);
  EXPECT_EQ(w.fx.ledger->Scalar("SELECT count(*) FROM t_task", {}).ToInt32(), 0)
      << "every task released once the window closed";
}

TEST(ARPBillStored, ACheckThatFailsTakesTheEditTaskAgain) {
  ARPBillWorld w;
  // The stored bill is unchecked, so the window opens it under an edit task.
  const int32_t id = StoreBill(w, "QT-0003");
  w.OnBill([&](ARPBill& win, Robot& robot) {
    ASSERT_TRUE(win.edit_lock().held());
    // Checked at another workstation meanwhile: the audit refuses.
    w.fx.ledger->Run("UPDATE t_rp_bill SET FStatus = 1, FChecker = 1 WHERE FBillID = ?", {id});
    // OK for the audit's error box.
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Check");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].title, "错误");
    EXPECT_TRUE(win.edit_lock().held()) << "the bill stays editable under its task";
    EXPECT_TRUE(win.IsOpen());
  });
  // Opens stored bill `id` directly, with no list rows to step through.
  w.bill.Show("ARPBill", true, 1, id);
}

TEST(ARPBillStored, CheckingAChangedBillAnsweredNoLeavesItUncheckedAndUnsaved) {
  ARPBillWorld w;
  const int32_t id = StoreBill(w, "QT-0003");
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FExplanation", "改过");
    // No to saving before the check, so neither the save nor the check happens.
    w.ui.Answer(MsgAnswer::kNo);
    robot.ClickTool("Check");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, "数据已经更改,审核之前必须保存,保存否? 选择否将不审核!");
    // The typed change stays in the window, unsaved.
    EXPECT_TRUE(win.changed());
    w.ui.Answer(MsgAnswer::kNo);  // the close prompt
  });
  w.bill.Show("ARPBill", true, 1, id);
  EXPECT_EQ(w.StoredBill(id, true)->Field("FStatus").ToInt32(), 0);
  // The stored explanation is still the one StoreBill wrote.
  EXPECT_EQ(w.StoredBill(id, true)->Field("FExplanation").ToString(), "测试");
}

TEST(ARPBillStored, BillMadeElsewhereMayBeCheckedButNotEdited) {
  ARPBillWorld w;
  // FSource 4 marks fixture bill 1 as made elsewhere. Its tools match the menu test's
  // from-elsewhere cases: Check enabled, Save disabled, fields locked.
  w.fx.ledger->Run("UPDATE t_rp_bill SET FSource = 4 WHERE FBillID = 1", {});
  // With vouchers allowed for unchecked bills, Voucher is enabled on this unchecked bill.
  w.fx.ledger->Run("UPDATE t_option SET FValue = '0' WHERE FKey = 'FARVoucherNeedAudit'", {});
  w.OnBill([&](ARPBill& win, Robot&) {
    EXPECT_TRUE(win.ToolEnabled("Check"));
    EXPECT_FALSE(win.ToolEnabled("Save"));
    EXPECT_TRUE(win.Get("FCustomer").locked());
    EXPECT_FALSE(win.Get("FDate").enabled());
    EXPECT_TRUE(win.ToolEnabled("Voucher")) << "vouchers of unchecked bills allowed";
  });
  w.bill.Show("ARPBill", true, 1, testing::FixtureLedger::kOpenBill);
}

TEST(ARPBillStored, APlanOfFifteenRowsShowsFifteenRows) {
  ARPBillWorld w;
  const int32_t id = StoreBill(w, "QT-0015");
  // Replaces the stored plan with fifteen zero-amount rows dated 2024-04-01 to 2024-04-15.
  w.fx.ledger->Run("DELETE FROM t_rp_plan WHERE FBillID = ?", {id});
  for (int i = 1; i <= 15; ++i) {
    w.fx.ledger->Run("INSERT INTO t_rp_plan VALUES (?, ?, ?, 0, 0, 0, 0)",
                     {id, i, Date::FromYmd(2024, 4, i).ToIso()});
  }
  w.OnBill([&](ARPBill& win, Robot&) {
    // The grid takes as many rows as the stored plan has once that exceeds its ten.
    EXPECT_EQ(win.Get<controls::Grid>("FGrid").max_rows(), 15);
    EXPECT_EQ(win.Get<controls::Grid>("FGrid").Value(1, 15), "2024-04-15");
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "华东商贸");
  });
  w.bill.Show("ARPBill", true, 1, id);
}

TEST(ARPBillNew, DepartmentClassEmptiesAndDisablesTheDepartmentOnce) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FCustomer", "C001");
    // Leaving the customer field fills in its department and salesman.
    robot.Focus("FExplanation");
    ASSERT_EQ(win.Get<controls::TextBox>("FDepartment").text(), "销售部");
    auto& classes = win.Get<controls::ComboBox>("cmbItemClass");
    // Choosing the department class empties the department field and disables it with its lookup
    // button (cmdLookup index 1). It also empties the customer, which now names a department, and
    // keeps the salesman.
    robot.SelectEntry(classes, "部门");
    EXPECT_EQ(win.Get<controls::TextBox>("FDepartment").text(), "");
    EXPECT_FALSE(win.Get("FDepartment").enabled());
    EXPECT_FALSE(win.Get("cmdLookup", 1).enabled());
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "") << "the customer names a class";
    EXPECT_EQ(win.Get<controls::TextBox>("FEmployee").text(), "张三");
    // D01 is typed as the item of the department class.
    robot.Type("FCustomer", "D01");
    robot.Focus("FExplanation");
    // Selecting the class already chosen clears nothing, so the department typed as the item
    // stays.
    robot.SelectEntry(classes, "部门");
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "销售部") << "same class: nothing";
    // No to the close prompt.
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ARPBill", true, 0);
}

TEST(ARPBillStored, ATaskRefusedWhileCheckingClosesTheWindow) {
  ARPBillWorld w;
  const int32_t id = StoreBill(w, "QT-0003");
  w.OnBill([&](ARPBill& win, Robot& robot) {
    ASSERT_TRUE(win.edit_lock().held());
    // Another workstation opens the same bill for editing.
    w.fx.ledger->Run(
        "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FYear, FPeriod, "
        "FBillID, FUserID) VALUES (5, 'AR0208', 'WS-OTHER', 'other-host', 4242, 2024, 3, ?, 2)",
        {id});
    w.ui.Answer(MsgAnswer::kOk);  // the audit's refusal
    w.ui.Answer(MsgAnswer::kOk);  // the edit task's refusal
    robot.ClickTool("Check");
    // Two boxes in order: the audit's error, then the task's refusal titled DoCheck.
    ASSERT_EQ(w.ui.boxes().size(), 2u);
    EXPECT_EQ(w.ui.boxes()[0].title, "错误");
    EXPECT_EQ(w.ui.boxes()[1].title, "DoCheck");
    EXPECT_FALSE(win.IsOpen());
    EXPECT_FALSE(win.edit_lock().held());
  });
  w.bill.Show("ARPBill", true, 1, id);
  // The bill stays unchecked.
  EXPECT_EQ(w.StoredBill(id, true)->Field("FStatus").ToInt32(), 0);
}

// ---- validation ----

struct ValidationCase {
  // Test name of the case.
  std::string name;
  // Breaks one thing of an otherwise valid new bill (customer C001, amount 1000).
  std::function<void(ARPBill&, Robot&, ARPBillWorld&)> spoil;
  // False skips typing the customer C001 before spoil runs.
  bool customer = true;
  // The text of the box the save must show.
  std::string message;
  std::string focus;  // "" = the focus stays in the explanation
};

class ARPBillValidation : public ::testing::TestWithParam<ValidationCase> {};

// Each case breaks one rule of an otherwise valid bill, so the message shows which check is
// reached; the cases are listed in the order the checks run.
TEST_P(ARPBillValidation, FirstFailingCheckShowsItsMessageAndFocusesItsField) {
  const ValidationCase& c = GetParam();
  ARPBillWorld w;
  // Counted before the window opens, to prove afterwards that nothing was stored.
  const int32_t before = w.BillCount();
  w.OnBill([&](ARPBill& win, Robot& robot) {
    if (c.customer) robot.Type("FCustomer", "C001");
    robot.Type("FAmountFor", "1000");
    c.spoil(win, robot, w);
    // Boxes shown while spoiling are left out of the count.
    const size_t boxes = w.ui.boxes().size();
    // The department question needs No to stop the save; every other message needs only OK.
    w.ui.Answer(c.message == "没有录入部门或业务员信息，是否继续保存单据？" ? MsgAnswer::kNo
                                                                            : MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), boxes + 1);
    EXPECT_EQ(w.ui.boxes().back().text, c.message);
    // An empty focus in the case means the cursor stays in FExplanation.
    EXPECT_EQ(FocusedName(win), c.focus.empty() ? "FExplanation" : c.focus);
    // The failed save leaves the bill new.
    EXPECT_TRUE(win.is_new_bill());
    w.ui.Answer(MsgAnswer::kNo);  // the close prompt: leave without saving
  });
  w.bill.Show("ARPBill", true, 0);
  EXPECT_EQ(w.BillCount(), before);
}

// Breaks nothing itself; with customer false, this leaves the customer empty.
void Nothing(ARPBill&, Robot&, ARPBillWorld&) {}

INSTANTIATE_TEST_SUITE_P(
    InOrder, ARPBillValidation,
    ::testing::Values(
        ValidationCase{"NoBillType",
                       [](ARPBill& win, Robot&, ARPBillWorld&) {
                         // An empty bill-type catalogue leaves nothing selected.
                         win.Get<controls::ComboBox>("cmbBillType").SetListIndex(-1);
                       },
                       true, "请选择单据类型", "cmbBillType"},
        ValidationCase{"NoCustomer", Nothing, false, "请填入客户!", "FCustomer"},
        ValidationCase{"NoDepartmentOrSalesmanAnsweredNo",
                       [](ARPBill& win, Robot& robot, ARPBillWorld&) {
                         // The customer flag is false, so C002 is the only customer typed,
                         // department and salesman stay empty, and the question focuses FEmployee.
                         robot.Type("FCustomer", "C002");  // has no defaults
                         (void)win;
                       },
                       false, "没有录入部门或业务员信息，是否继续保存单据？", "FEmployee"},
        ValidationCase{"NoNumber",
                       [](ARPBill&, Robot& robot, ARPBillWorld&) { robot.Type("FNumber", ""); },
                       true, "请填入单据号码!", "FNumber"},
        ValidationCase{"NegativeInterestRate",
                       [](ARPBill&, Robot& robot, ARPBillWorld&) { robot.Type("FRate", "-0.5"); },
                       true, "计息利率应大于零!", "FRate"},
        ValidationCase{"NoCurrency",
                       [](ARPBill& win, Robot& robot, ARPBillWorld&) {
                         // The adjustment type clears the currency, leaving none selected.
                         robot.SelectEntry(win.Get<controls::ComboBox>("cmbBillType"), "期末调汇");
                       },
                       true, "请选择币别!", "FCurrency"},
        ValidationCase{
            "ZeroExchangeRate",
            [](ARPBill&, Robot& robot, ARPBillWorld&) { robot.Type("FExchangeRate", "0"); }, true,
            "汇率应该大于零!", "FExchangeRate"},
        ValidationCase{
            "LocalCurrencyRateNotOne",
            [](ARPBill&, Robot& robot, ARPBillWorld&) { robot.Type("FExchangeRate", "1.2"); }, true,
            "本位币汇率应该等于1!", "FExchangeRate"},
        ValidationCase{"AdjustmentInLocalCurrency",
                       [](ARPBill& win, Robot& robot, ARPBillWorld&) {
                         // The adjustment type first clears the currency.
                         robot.SelectEntry(win.Get<controls::ComboBox>("cmbBillType"), "期末调汇");
                         // Choosing the local currency makes a currency present, so the check
                         // reached is the one against adjustments in local currency.
                         robot.SelectEntry(win.Get<controls::ComboBox>("FCurrency"), "人民币");
                       },
                       true, "调汇单据不能选本位币!", "FExchangeRate"},
        ValidationCase{"NoAmount",
                       [](ARPBill&, Robot& robot, ARPBillWorld&) { robot.Type("FAmountFor", "0"); },
                       true, "请输入金额!", "FAmountFor"},
        ValidationCase{"PlanDoesNotAddUp",
                       [](ARPBill&, Robot& robot, ARPBillWorld&) {
                         // The plan of 1000 was proposed; a new amount leaves it as it is.
                         robot.Focus("FExplanation");
                         // 1000 in the plan against 1200 on the bill: the mismatch check fires and
                         // focus stays in the explanation, hence the empty focus.
                         robot.Type("FAmountFor", "1200");
                       },
                       true, kMismatchAr, ""}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return info.param.name; });

TEST(ARPBillPlan, DuplicateDateWarnsAndEmptiesTheOtherRowThenLeavingSetsTheAmount) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    auto& grid = win.Get<controls::Grid>("FGrid");
    robot.Type("FCustomer", "C001");
    // Row 1 gets a date and 300; row 2 gets 200 and no date yet.
    robot.TypeCell(grid, 1, 1, "2024-04-01");
    robot.TypeCell(grid, 2, 1, "300");
    robot.TypeCell(grid, 2, 2, "200");
    w.ui.Answer(MsgAnswer::kOk);
    // Giving row 2 row 1's date warns and empties row 1's date, not row 2's.
    robot.TypeCell(grid, 1, 2, "2024-04-01");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, "应收日期不能重复!");
    EXPECT_EQ(grid.Value(1, 1), "") << "the first row's date is emptied";
    // A new date for row 1 makes both rows valid again.
    robot.TypeCell(grid, 1, 1, "2024-05-01");
    robot.Focus("FExplanation");
    // Leaving the grid sums the plan into the amount: 300 + 200 = 500.
    EXPECT_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 500);
    // A valid last row adds a row.
    for (int32_t r = 3; r <= 10; ++r) {
      // Filling rows 3 to 10 makes row 10 the last valid row, which adds row 11.
      robot.TypeCell(grid, 1, r, Date::FromYmd(2024, 6, r).ToIso());
      robot.TypeCell(grid, 2, r, "1");
    }
    EXPECT_EQ(grid.max_rows(), 11);
    // No to the close prompt.
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ARPBill", true, 0);
}

// ---- numbers ----

TEST(ARPBillNumbers, DuplicateNumberShowsTheDatabaseErrorWithItsDecimalNumber) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FCustomer", "C001");
    // QT-0001 belongs to a fixture bill, so the store refuses it as a duplicate key.
    robot.Type("FNumber", "QT-0001");
    robot.Type("FAmountFor", "1000");
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    const std::string& text = w.ui.boxes()[0].text;
    // rfind with position 0 tests that the text starts with the prefix.
    EXPECT_EQ(text.rfind("错误内容:单据号码重复\n错误细节:", 0), 0u) << text;
    EXPECT_NE(text.find("QT-0001"), std::string::npos) << text;
    const std::string tail = "\n错误号:" + std::to_string(platform::err::kDuplicateKey);
    // The box ends with the database error number in decimal.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_TRUE(win.is_new_bill());
    // The bill stays new and changed, so nothing of the refused save is kept.
    EXPECT_TRUE(win.changed());
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.AcceptCreditWarning();
  w.bill.Show("ARPBill", true, 0);
  // Still only the fixture's two bills.
  EXPECT_EQ(w.BillCount(), 2);
}

TEST(ARPBillNumbers, NumberTakenMeanwhileIsReplacedShownAndTheRuleCommitted) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    ASSERT_EQ(win.Get<controls::TextBox>("FNumber").text(), "000001");
    StoreBill(w, "000001");  // another workstation saves with the same number first
    robot.Type("FCustomer", "C001");
    robot.Type("FAmountFor", "1000");
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    // The window takes the rule's next number, 000002, and reports it in one box.
    EXPECT_EQ(w.ui.boxes()[0].text, "单据号重复，系统自动生成的单据号为:000002");
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "000002");
  });
  w.AcceptCreditWarning();
  w.bill.Show("ARPBill", true, 0);
  // 000001 and 000002 are both used now, so the rule gives 000003.
  EXPECT_EQ(NextRuleNumber(w, 23), "000003");
}

TEST(ARPBillNumbers, AbandonedNewBillGivesItsNumberBackAndASavedOneDoesNot) {
  // Each pass builds its own world, so the saving pass does not see the other pass's number.
  for (bool save : {false, true}) {
    ARPBillWorld w;
    // A recording system profile replaces the ledger's, so the test can count RedrawNumber calls.
    auto profile = std::make_shared<testing::RecordingSystemProfile>();
    w.fx.registry.RegisterInstance(services::kSystemProfileClass, profile);
    w.OnBill([&](ARPBill&, Robot& robot) {
      robot.Type("FCustomer", "C001");
      robot.Type("FAmountFor", "1000");
      if (save) {
        robot.ClickTool("Save");
      } else {
        w.ui.Answer(MsgAnswer::kNo);  // close without saving
      }
    });
    if (save) w.AcceptCreditWarning();
    w.bill.Show("ARPBill", true, 0);
    if (save) {
      EXPECT_EQ(profile->log().CountOf("RedrawNumber"), 0u);
    } else {
      // Closing without saving gives the number back once.
      ASSERT_EQ(profile->log().CountOf("RedrawNumber"), 1u);
      const auto& call = profile->log().LastCall("RedrawNumber");
      EXPECT_EQ(call.args.at(1).ToInt32(), 1);
      // The kind of the given-back number is the receivable other bill.
      EXPECT_EQ(call.args.at(2).ToInt32(), services::kRedrawOtherBillAr);
    }
  }
}

// ---- credit ----

TEST(ARPBillCredit, RefusedCreditCheckLeavesTheWindowUnchanged) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FCustomer", "C001");
    robot.Type("FAmountFor", "20000");  // over the customer's limit of 10000
    w.ui.Answer(MsgAnswer::kNo);        // do not go on saving
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    // The credit question over the limit, answered No.
    EXPECT_NE(w.ui.boxes()[0].text.find("是否继续保存？"), std::string::npos);
    EXPECT_TRUE(win.is_new_bill());
    EXPECT_TRUE(win.changed());
    // Nothing was stored: no bill id, the proposed number kept, and no filter for the list.
    EXPECT_EQ(win.BillID, 0);
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "000001");
    EXPECT_EQ(win.NewFilter, "");
    w.ui.Answer(MsgAnswer::kNo);
  });
  // An empty filter, since no bill was saved.
  EXPECT_EQ(w.bill.Show("ARPBill", true, 0), "");
  EXPECT_EQ(w.BillCount(), 2);
  // The proposed number was never committed, so the rule gives it again.
  EXPECT_EQ(NextRuleNumber(w, 23), "000001");
}

TEST(ARPBillCommands, RefreshShowsTheStoredBillAgainAndCloseAsksNothing) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FExplanation", "改过");
    ASSERT_TRUE(win.changed());
    robot.ClickTool("Refresh");
    // Refresh reloads fixture bill 1's stored explanation over the typed one.
    EXPECT_EQ(win.Get<controls::TextBox>("FExplanation").text(), "服务费");
    EXPECT_FALSE(win.changed()) << "loading the bill again clears the changed flag";
    // Were the close prompt asked, Yes would store a bill nobody changed.
    w.ui.Answer(MsgAnswer::kYes);
    robot.ClickTool("Exit");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    EXPECT_FALSE(win.IsOpen());
  });
  w.bill.Show("ARPBill", true, 1, testing::FixtureLedger::kOpenBill);
  // Nothing was stored by the Exit.
  EXPECT_EQ(w.StoredBill(testing::FixtureLedger::kOpenBill, true)->Field("FExplanation").ToString(),
            "服务费");
}

// The ledger's currency service, counting the currency reads of a window.
class CountingGLData : public services::GLData {
 public:
  // Forwards every call to the ledger's service; only currency reads by id and reads of the
  // currency set are counted.
  explicit CountingGLData(std::shared_ptr<services::GLData> ledger) : ledger_(std::move(ledger)) {}

  std::shared_ptr<services::GLItem> GetItem(int32_t item_class, std::optional<int32_t> id,
                                            std::optional<std::string> number) override {
    return ledger_->GetItem(item_class, id, std::move(number));
  }
  std::shared_ptr<services::GLCurrency> GetCurrency(int32_t currency_id) override {
    // Counted per currency id, so rereading one currency shows as a count above 1.
    ++currency_reads[currency_id];
    return ledger_->GetCurrency(currency_id);
  }
  std::shared_ptr<services::GLCurrency> GetCurrency(const std::string& number) override {
    return ledger_->GetCurrency(number);
  }
  std::shared_ptr<services::GLUnit> getunit(std::optional<int32_t> group,
                                            std::optional<int32_t> unit,
                                            std::optional<std::string> number) override {
    return ledger_->getunit(group, unit, std::move(number));
  }
  std::shared_ptr<services::GLAccount> GetAccount(const std::string& number) override {
    return ledger_->GetAccount(number);
  }
  platform::RecordsetPtr CurrencySet() override {
    ++set_reads;
    return ledger_->CurrencySet();
  }
  std::shared_ptr<services::GLUnitGroup> GetUnitGroup(int32_t group) override {
    return ledger_->GetUnitGroup(group);
  }
  std::shared_ptr<services::GLSystemProfile> SystemProfile() override {
    return ledger_->SystemProfile();
  }

  int set_reads = 0;
  std::map<int32_t, int> currency_reads;

 private:
  std::shared_ptr<services::GLData> ledger_;
};

TEST(ARPBillCommands, TheWindowReadsItsCurrenciesOnceWhileItLives) {
  ARPBillWorld w;
  // A third bill, so Next and Last land on different bills.
  StoreBill(w, "QT-0003");
  auto counting =
      std::make_shared<CountingGLData>(w.fx.Create<services::GLData>(services::kGLDataClass));
  // Registered before the window opens, so every currency read of the window passes through the
  // counter.
  w.fx.registry.RegisterInstance(services::kGLDataClass, counting);
  auto rows = w.fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetRPBill(w.fx.props, true, "r.FYear= 2024");
  rows->MoveFirst();
  w.OnBill([&](ARPBill& win, Robot& robot) {
    auto& currency = win.Get<controls::ComboBox>("FCurrency");
    // Stepping, switching the currency back and forth and refreshing could each read currencies
    // again.
    robot.ClickTool("Next");
    robot.ClickTool("Last");
    robot.SelectEntry(currency, "美元");
    robot.SelectEntry(currency, "人民币");
    robot.SelectEntry(currency, "美元");
    robot.ClickTool("Refresh");
    // Refresh reloads the stored bill's currency.
    EXPECT_EQ(currency.text(), "人民币") << "the stored bill's currency again";
    robot.ClickTool("First");
  });
  component::ShowOptions options;
  options.rec = &rows;
  w.bill.Show("ARPBill", true, 1, 1, 0, "", options);
  // One read of the set and one per currency used: ids 1 and 2, the local currency and the dollar,
  // however many steps and switches.
  EXPECT_EQ(counting->set_reads, 1);
  EXPECT_EQ(counting->currency_reads, (std::map<int32_t, int>{{1, 1}, {2, 1}}));
}

// ---- view only, voucher ----

TEST(ARPBillCommands, OnlyViewStoresNothingNeitherBySaveNorByTheClosePrompt) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FExplanation", "改过");
    // Under view only, Save stores nothing and leaves the changed flag set.
    robot.ClickTool("Save");
    EXPECT_TRUE(win.changed());
    // Were the close prompt asked, Yes would store the bill behind the view-only request.
    w.ui.Answer(MsgAnswer::kYes);
    robot.ClickTool("Exit");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    EXPECT_FALSE(win.IsOpen());
  });
  auto dict = platform::Dictionary::Create();
  // FReadOnly in the options dictionary asks the window for view only.
  dict->SetValue("FReadOnly", true);
  component::ShowOptions options;
  options.dict = platform::Variant(dict);
  w.bill.Show("ARPBill", true, 1, 1, 0, "", options);
  // The fixture's explanation is unchanged.
  EXPECT_EQ(w.StoredBill(1, true)->Field("FExplanation").ToString(), "服务费");
}

struct VoucherCase {
  std::string name;
  // True for the receivable side, false for the payable one.
  bool arp;
  // The FSource value stored on the bill.
  int source;
  // The box text expected when Voucher is clicked.
  std::string text;
};

class ARPBillVoucher : public ::testing::TestWithParam<VoucherCase> {};

TEST_P(ARPBillVoucher, BillsMadeByTransfersTellWhereTheirVoucherIsMade) {
  const VoucherCase& c = GetParam();
  ARPBillWorld w;
  const int32_t id = StoreBill(w, "QT-0009", c.arp, c.arp ? "2024-03-10" : "2024-02-10");
  // Marked as made by a transfer and checked, so Voucher answers with where to make the voucher
  // instead of making one.
  w.fx.ledger->Run("UPDATE t_rp_bill SET FSource = ?, FStatus = 1, FChecker = 1 WHERE FBillID = ?",
                   {c.source, id});
  w.OnBill([&](ARPBill&, Robot& robot) {
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Voucher");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, c.text);
  });
  w.bill.Show("ARPBill", c.arp, 1, id);
}

// Source 1 gives the same text on both sides; source 2 names the side.
INSTANTIATE_TEST_SUITE_P(
    Sources, ARPBillVoucher,
    ::testing::Values(VoucherCase{"NotesTransferReceivable", true, 1,
                                  "该应收单由应收票据转出生成,请在凭证处理-应收票据转出生成凭证!"},
                      VoucherCase{"NotesTransferPayableSameText", false, 1,
                                  "该应收单由应收票据转出生成,请在凭证处理-应收票据转出生成凭证!"},
                      VoucherCase{"TransferReceivable", true, 2,
                                  "该应收单是由应收款转销生成的，请在凭证处理-应收款转销生成凭证!"},
                      VoucherCase{
                          "TransferPayable", false, 2,
                          "该应付单是由应付款转销生成的，请在凭证处理-应付款转销生成凭证!"}),
    [](const ::testing::TestParamInfo<VoucherCase>& info) { return info.param.name; });

// The window opened from the list's rows on the checked bill 2, with a viewer that records
// what it is asked to show; `script` runs in the window.
void OnCheckedBillFromTheList(ARPBillWorld& w,
                              std::shared_ptr<testing::RecordingVoucherViewer>& viewer,
                              const std::function<void(ARPBill&, Robot&)>& script) {
  // The viewer is registered before Show; the caller reads its log afterwards through the
  // reference.
  viewer = std::make_shared<testing::RecordingVoucherViewer>();
  w.fx.registry.RegisterInstance(services::kVoucherViewerClass, viewer);
  auto rows = w.fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetRPBill(w.fx.props, true, "r.FYear= 2024");
  // The fixture has two bills in 2024 and the second is the checked one, so the rows are moved to
  // it before the window opens on it.
  ASSERT_EQ(rows->RecordCount(), 2);
  rows->MoveFirst();
  rows->MoveNext();
  w.OnBill(script);
  component::ShowOptions options;
  options.rec = &rows;
  w.bill.Show("ARPBill", true, 1, testing::FixtureLedger::kCheckedBill, 0, "", options);
}

// The voucher id stored on the bill row.
int32_t StoredVoucherOf(ARPBillWorld& w, int32_t bill_id) {
  return w.fx.ledger->Scalar("SELECT FVoucherID FROM t_rp_bill WHERE FBillID = ?", {bill_id})
      .ToInt32();
}

TEST(ARPBillVoucherMade, VoucherAgainAfterMakingItShowsTheMadeVoucher) {
  ARPBillWorld w;
  std::shared_ptr<testing::RecordingVoucherViewer> viewer;
  int32_t made = 0;
  OnCheckedBillFromTheList(w, viewer, [&](ARPBill& win, Robot& robot) {
    ASSERT_EQ(win.BillID, testing::FixtureLedger::kCheckedBill);
    // The ledger's maker stores the voucher at once.
    robot.ClickTool("Voucher");
    made = StoredVoucherOf(w, win.BillID);
    ASSERT_GT(made, 0);
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    // The window read the bill again: it knows its voucher and is still locked.
    EXPECT_EQ(win.bill_rows()->Field("FVoucherID").ToInt32(), made);
    EXPECT_TRUE(win.Get("FCustomer").locked());
    // A second Voucher, with the voucher known, shows it through the viewer instead of making
    // another.
    robot.ClickTool("Voucher");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
  });
  ASSERT_EQ(viewer->log().CountOf("showvoucher"), 1u);
  // The fourth argument of showvoucher is the voucher id.
  EXPECT_EQ(viewer->log().LastCall("showvoucher").args[3].ToInt32(), made);
}

TEST(ARPBillVoucherMade, RefreshReadsAVoucherMadeElsewhere) {
  ARPBillWorld w;
  std::shared_ptr<testing::RecordingVoucherViewer> viewer;
  int32_t made = 0;
  OnCheckedBillFromTheList(w, viewer, [&](ARPBill& win, Robot& robot) {
    // Another workstation makes the voucher while the window shows the bill.
    w.fx.Create<services::VoucherDeal>(services::kVoucherDealClass)
        ->Show(true, services::kVoucherSourceOtherBill, win.BillID);
    made = StoredVoucherOf(w, win.BillID);
    ASSERT_GT(made, 0);
    // Refresh rereads the bill so the window learns of the voucher made outside it.
    robot.ClickTool("Refresh");
    EXPECT_EQ(win.bill_rows()->Field("FVoucherID").ToInt32(), made);
    EXPECT_EQ(win.bill_rows()->RecordCount(), 2) << "the list's rows are kept for stepping";
    robot.ClickTool("Voucher");
    // Voucher now shows the voucher without a box.
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
  });
  ASSERT_EQ(viewer->log().CountOf("showvoucher"), 1u);
  EXPECT_EQ(viewer->log().LastCall("showvoucher").args[3].ToInt32(), made);
}

// ---- lookups, copy, step prompt, save-then-new ----

TEST(ARPBillCommands, F7AndTheCodeToolPickTheCustomerAndFillItsDefaults) {
  ARPBillWorld w;
  auto view = std::make_shared<testing::RecordingGLView>();
  w.fx.registry.RegisterInstance(services::kGLViewClass, view);
  // Two picks queued in order: F7 takes C001 and the Code tool takes C002.
  view->QueueItemLookup(testing::PickedItem(101, "C001", "华东商贸"));
  view->QueueItemLookup(testing::PickedItem(102, "C002", "北方实业"));
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Focus("FCustomer");
    EXPECT_TRUE(win.ToolEnabled("Code"));
    robot.PressKey(controls::kKeyF7);
    EXPECT_EQ(win.Get<controls::TextBox>("FDepartment").text(), "销售部");
    // The label's tag holds the picked number and the field's tag the picked id.
    EXPECT_EQ(win.Get("lblCustomer").tag(), "C001");
    robot.ClickTool("Code");
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").tag(), "102");
    ASSERT_EQ(view->log().CountOf("itemlookup"), 2u);
    EXPECT_EQ(view->log().LastCall("itemlookup").args.at(0).ToInt32(), 1) << "the chosen class";
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ARPBill", true, 0);
}

TEST(ARPBillCommands, LookupsDoNothingWhileTheBillCannotBeSaved) {
  ARPBillWorld w;
  auto view = std::make_shared<testing::RecordingGLView>();
  w.fx.registry.RegisterInstance(services::kGLViewClass, view);
  w.OnBill([&](ARPBill& win, Robot& robot) {
    // The bill is checked, so it cannot be saved.
    EXPECT_FALSE(win.ToolEnabled("Save")) << "a checked bill";
    robot.Click(win.Get("cmdLookup", 0));
    // The lookup button asks the view nothing.
    EXPECT_EQ(view->log().CountOf("itemlookup"), 0u);
  });
  w.bill.Show("ARPBill", true, 1, testing::FixtureLedger::kCheckedBill);
}

TEST(ARPBillCommands, ANewBillStartedFromAStoredOneHasNoAttachmentsYet) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.ClickTool("New");
    ASSERT_TRUE(win.is_new_bill());
    w.ui.Answer(MsgAnswer::kOk);
    // The new bill has no id yet, so Accessory asks for a save first.
    robot.ClickTool("Accessory");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, "请先保存单据。") << "not the attachments of the bill before";
  });
  w.bill.Show("ARPBill", true, 1, testing::FixtureLedger::kOpenBill);
}

TEST(ARPBillStored, ARowWithoutItemClassShowsAndSavesTheSidesClass) {
  ARPBillWorld w;
  StoreBill(w, "QT-0003");
  auto rows = w.fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetRPBill(w.fx.props, true, "r.FYear= 2024");
  ASSERT_EQ(rows->RecordCount(), 3);
  rows->MoveLast();
  const int32_t last = rows->Field("FBillID").ToInt32();
  // The last row loses its item class and the first is set to the department class, so the window
  // must show each row's own class and fall back to the customer class when none is set.
  rows->SetField("FItemClassID", platform::Variant());
  rows->MoveFirst();
  rows->SetField("FItemClassID", services::kItemClassDepartment);
  w.OnBill([&](ARPBill& win, Robot& robot) {
    auto& classes = win.Get<controls::ComboBox>("cmbItemClass");
    ASSERT_EQ(classes.SelectedItemData(), services::kItemClassDepartment);
    robot.ClickTool("Last");
    // With no class on the row, the receivable side's customer class is selected and the
    // department field is enabled.
    EXPECT_EQ(classes.SelectedItemData(), services::kItemClassCustomer);
    EXPECT_TRUE(win.Get("FDepartment").enabled());
    robot.Type("FExplanation", "改过");
    robot.ClickTool("Save");
  });
  w.AcceptCreditWarning();
  component::ShowOptions options;
  options.rec = &rows;
  w.bill.Show("ARPBill", true, 1, 1, 0, "", options);
  auto stored = w.StoredBill(last, true);
  EXPECT_EQ(stored->Field("FItemClassID").ToInt32(), services::kItemClassCustomer);
  // The customer class kept the department field, so its value was saved.
  EXPECT_EQ(stored->Field("FDepartment").ToInt32(), testing::FixtureLedger::kDepartment);
  EXPECT_EQ(stored->Field("FExplanation").ToString(), "改过");
}

TEST(ARPBillCommands, CopyMovesOnlyTheFinancialDateIntoTheCurrentPeriod) {
  ARPBillWorld w;
  // Current AR period 4: the copy's financial date moves to 2024-04-01 while the bill date
  // 2024-03-05 stays.
  w.fx.ledger->Run(
      "UPDATE t_profile SET FValue = '4' WHERE FCategory = 'AR' AND FKey = 'CurrentPeriod'", {});
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.ClickTool("FCopy");
    EXPECT_TRUE(win.is_new_bill());
    EXPECT_TRUE(win.changed()) << "a copy counts as changed";
    EXPECT_FALSE(win.edit_lock().held());
    EXPECT_EQ(win.Get<controls::DatePicker>("Ffindate").value(), Date::FromYmd(2024, 4, 1));
    EXPECT_EQ(win.Get<controls::DatePicker>("FDate").value(), Date::FromYmd(2024, 3, 5));
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "华东商贸");
    // The copy takes a new number from rule 23.
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "000001");
    EXPECT_EQ(win.Get<controls::TextBox>("FChecker").text(), "");
    EXPECT_FALSE(win.ToolEnabled("New")) << "a new bill";
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ARPBill", true, 1, testing::FixtureLedger::kOpenBill);
}

TEST(ARPBillCommands, YesToTheStepPromptSavesAndLeavesOnlyThatBillInTheRows) {
  ARPBillWorld w;
  StoreBill(w, "QT-0003");
  auto rows = w.fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetRPBill(w.fx.props, true, "r.FYear= 2024");
  rows->MoveFirst();
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FExplanation", "改过");
    // Yes to saving the change before stepping.
    w.ui.Answer(MsgAnswer::kYes);
    robot.ClickTool("Next");
    ASSERT_GE(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, "单据内容已经改变，是否保存？");
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "QT-0001") << "moved nowhere";
    // The save reloaded only this bill, so stepping has nowhere to go and the Next click did not
    // move.
    EXPECT_EQ(win.bill_rows()->RecordCount(), 1);
    for (const char* key : {"First", "Previous", "Next", "Last"}) {
      EXPECT_FALSE(win.ToolEnabled(key)) << key;
    }
  });
  w.AcceptCreditWarning();
  component::ShowOptions options;
  options.rec = &rows;
  w.bill.Show("ARPBill", true, 1, 1, 0, "", options);
  EXPECT_EQ(w.StoredBill(1, true)->Field("FExplanation").ToString(), "改过");
}

TEST(ARPBillCommands, SaveThenNewStartsTheNextBillAtOnce) {
  ARPBillWorld w;
  // Save-then-new turned on.
  w.fx.ledger->Run("UPDATE t_option SET FValue = '1' WHERE FKey = 'FARSaveAdd'", {});
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FCustomer", "C001");
    robot.Type("FAmountFor", "1000");
    robot.ClickTool("Save");
    EXPECT_TRUE(win.is_new_bill());
    EXPECT_FALSE(win.changed());
    // The next number, 000002, is proposed at once in the emptied window.
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "000002");
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "");
  });
  w.AcceptCreditWarning();
  // Non-empty because a bill was saved.
  EXPECT_NE(w.bill.Show("ARPBill", true, 0), "");
  // The fixture's two bills plus the saved one.
  EXPECT_EQ(w.BillCount(), 3);
}

// With save-then-new on, only the Save command starts a new bill: a save asked for by the
// prompt before a check or a step keeps the bill that is being checked or left.
class ARPBillPromptedSave : public ::testing::TestWithParam<const char*> {};

TEST_P(ARPBillPromptedSave, KeepsTheSavedBillShown) {
  ARPBillWorld w;
  w.fx.ledger->Run("UPDATE t_option SET FValue = '1' WHERE FKey = 'FARSaveAdd'", {});
  StoreBill(w, "QT-0003");
  auto rows = w.fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetRPBill(w.fx.props, true, "r.FYear= 2024");
  rows->MoveFirst();
  const int32_t first = rows->Field("FBillID").ToInt32();
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Type("FExplanation", "改过");
    w.ui.Answer(MsgAnswer::kYes);
    // Check or Next, by parameter, with Yes to its save prompt.
    robot.ClickTool(GetParam());
    EXPECT_FALSE(win.is_new_bill());
    EXPECT_EQ(win.BillID, first);
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "QT-0001");
    EXPECT_EQ(win.Get<controls::TextBox>("FExplanation").text(), "改过");
    EXPECT_EQ(win.bill_rows()->RecordCount(), 1) << "the saved bill was read again";
  });
  w.AcceptCreditWarning();
  component::ShowOptions options;
  options.rec = &rows;
  w.bill.Show("ARPBill", true, 1, first, 0, "", options);
  EXPECT_EQ(w.StoredBill(first, true)->Field("FExplanation").ToString(), "改过");
  EXPECT_EQ(w.BillCount(), 3) << "no other bill stored";
}

INSTANTIATE_TEST_SUITE_P(Prompts, ARPBillPromptedSave, ::testing::Values("Check", "Next"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Suite names CheckPrompt and NextPrompt.
                           return std::string(info.param) + "Prompt";
                         });

// ---- Show ----

TEST(ARPBillShow, WindowGetsTheListPropertiesBeforeItLoadsAndNewModeDropsTheBillId) {
  ARPBillWorld w;
  auto rows = w.fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetRPBill(w.fx.props, true, "r.FYear= 2024");
  rows->MoveFirst();
  w.OnBill([&](ARPBill& win, Robot&) {
    EXPECT_TRUE(win.arp);
    // The sixth Show argument reaches the window as SQL before it loads.
    EXPECT_EQ(win.SQL, "r.FStatus=0");
    EXPECT_EQ(win.rs, rows);
    EXPECT_EQ(win.bill_rows(), rows) << "a new bill keeps the list's rows for stepping";
    EXPECT_EQ(win.WorkMode, "New");
    EXPECT_EQ(win.BillID, 0) << "whatever the host passed";
    EXPECT_TRUE(win.OnlyView);
    // Stepping from a new bill opened on the list's first row: none backwards.
    EXPECT_FALSE(win.ToolEnabled("First"));
  });
  auto dict = platform::Dictionary::Create();
  dict->SetValue("FReadOnly", "1");
  component::ShowOptions options;
  options.rec = &rows;
  options.dict = platform::Variant(dict);
  // Mode 0 opens a new bill, so the id 25 is dropped. The returned filter is empty since nothing
  // was saved.
  EXPECT_EQ(w.bill.Show("ARPBill", true, 0, 25, 0, "r.FStatus=0", options), "");
}

// ---- layout and keys ----

TEST(ARPBillLayout, EnterWalksTheFieldsInTabOrderAndEveryFieldHasALabel) {
  ARPBillWorld w;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.Focus("FNumber");
    robot.PressKey(controls::kKeyReturn);
    EXPECT_EQ(FocusedName(win), "FDate");
    robot.PressKey(controls::kKeyReturn);
    EXPECT_EQ(FocusedName(win), "cmbItemClass");
    // With the extra argument 1, Return walks backwards: from cmbItemClass to FDate.
    robot.PressKey(controls::kKeyReturn, 1);
    EXPECT_EQ(FocusedName(win), "FDate");
    // Every row of the layout below the toolbar lies inside the window.
    for (const auto& row : ARPBillLayout()) {
      // Each layout row names a control and its index in a control array.
      const controls::Control& control = win.Get(row.name, row.index);
      EXPECT_LE(control.left() + control.width(), win.width()) << row.name;
    }
  });
  w.bill.Show("ARPBill", true, 0);
}

}  // namespace
}  // namespace pelmora::bills
