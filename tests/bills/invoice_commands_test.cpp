// The invoice commands on stored invoices of the fixture ledger: the controls locked by the
// invoice's state, a stored invoice taken through check, a refused uncheck (its voucher),
// uncheck and delete with its tasks; New and Copy with the rights check and the save prompt.
#include <gtest/gtest.h>

#include <string>

#include "component/bill.h"
#include "controls/controls.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using testing::FixtureLedger;
using testing::InvoiceWorld;
using testing::Robot;

// Opens a stored invoice by id with bImport set to false, so it loads as an ordinary invoice; the
// imported-invoice test passes true instead.
void OpenStored(InvoiceWorld& w, int32_t id) {
  component::ShowOptions options;
  options.bImport = platform::Variant(false);
  w.bill.Show("Invoice", true, 1, id, 0, "", options);
}

// Counts every invoice row in the ledger, so the copy test can check that saving adds exactly one.
int32_t Invoices(InvoiceWorld& w) {
  return w.fx.ledger->Scalar("SELECT count(*) FROM t_rp_invoice", {}).ToInt32();
}

// Whether the fields a user types into are locked (and the dates disabled).
void ExpectFieldsLocked(InvoiceWindow& win, bool locked) {
  // Each of these header controls must follow the lock flag; "txtItem(0)" is looked up through
  // Find under exactly that name.
  for (const char* name : {"txtExp", "txtInvNum", "txtItem(0)", "txtCyType", "fltExchRate",
                           "txtContractNo", "fltInterestRate", "cmbItemClass"}) {
    EXPECT_EQ(win.Find(name)->locked(), locked) << name;
  }
  EXPECT_EQ(win.Get("dtInvoice").enabled(), !locked);
  EXPECT_EQ(win.Get("FFincdate").enabled(), !locked);
  // Grid cells are addressed as (column, row); columns 5 and 15 follow the flag, while columns 3
  // and 7 must be locked in both states.
  auto& detail = win.Get<controls::Grid>("spDetail");
  EXPECT_EQ(detail.CellLocked(5, 1), locked) << "quantity";
  EXPECT_EQ(detail.CellLocked(15, 1), locked) << "line free item";
  EXPECT_TRUE(detail.CellLocked(3, 1)) << "the model is never typed";
  EXPECT_TRUE(detail.CellLocked(7, 1)) << "the worked-out price is never typed";
  EXPECT_EQ(win.Get<controls::Grid>("spGather").CellLocked(2, 1), locked);
  EXPECT_EQ(win.Get<controls::Grid>("vaFreeItem", 0).CellLocked(1, 1), locked);
  EXPECT_TRUE(win.Get("txtBank").locked()) << "filled from the customer, always locked";
}

TEST(InvoiceStoredLifecycle, CheckedRefusedUncheckWithAVoucherUncheckedAndDeleted) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    EXPECT_EQ(win.caption(), "应收 - 普通发票 <编辑>");
    EXPECT_DOUBLE_EQ(win.Get<controls::Grid>("spDetail").Number(10, 1), 13)
        << "the stored fraction shown as a percentage";
    ExpectFieldsLocked(win, false);
    // The edit task AR0202 is counted once while the stored invoice is editable, and drops to zero
    // once it is checked.
    EXPECT_EQ(w.TaskCount("AR0202"), 1);

    robot.ClickTool("Check");
    ASSERT_TRUE(win.checked());
    EXPECT_EQ(win.caption(), "应收 - 普通发票 <只读>");
    ExpectFieldsLocked(win, true);
    EXPECT_EQ(w.TaskCount("AR0202"), 0);

    // A voucher is made for it meanwhile: unchecking is refused and changes nothing.
    w.fx.ledger->Run("UPDATE t_rp_invoice SET FVoucherID = 1, FStatus = 3 WHERE FInvoiceID = ?",
                     {FixtureLedger::kOpenInvoice});
    robot.ClickTool("Refresh");
    EXPECT_EQ(win.voucher_id(), 1);
    // The Ok answer is queued before the click because the refusal box comes up during Check; its
    // text is then read back from ui.boxes().
    w.ui.Answer(platform::MsgAnswer::kOk);
    robot.ClickTool("Check");
    ASSERT_FALSE(w.ui.boxes().empty());
    EXPECT_EQ(w.ui.boxes().back().text, "该发票已生成凭证,不能取消审核!");
    EXPECT_TRUE(win.checked());
    // While the invoice stays checked, EditMode stays 2; it becomes 1 once unchecked and 0 after
    // the delete, when the caption shows the new-invoice form.
    EXPECT_EQ(win.EditMode, 2);
    ExpectFieldsLocked(win, true);
    EXPECT_EQ(w.TaskCount("AR0202"), 0);

    // The voucher is taken back: unchecking gives the edit task and the fields back.
    w.fx.ledger->Run("UPDATE t_rp_invoice SET FVoucherID = 0, FStatus = 1 WHERE FInvoiceID = ?",
                     {FixtureLedger::kOpenInvoice});
    robot.ClickTool("Refresh");
    robot.ClickTool("Check");
    EXPECT_FALSE(win.checked());
    EXPECT_EQ(win.EditMode, 1);
    ExpectFieldsLocked(win, false);
    EXPECT_EQ(w.TaskCount("AR0202"), 1);

    // Yes answers the delete confirmation: the ledger row is gone, the window is in new mode, and
    // the add task AR0201 takes the place of AR0202.
    w.ui.Answer(platform::MsgAnswer::kYes);
    robot.ClickTool("Delete");
    EXPECT_EQ(w.fx.ledger
                  ->Scalar("SELECT count(*) FROM t_rp_invoice WHERE FInvoiceID = ?",
                           {FixtureLedger::kOpenInvoice})
                  .ToInt32(),
              0);
    EXPECT_EQ(win.EditMode, 0);
    EXPECT_EQ(win.caption(), "应收 - 普通发票 <新增>");
    EXPECT_EQ(w.TaskCount("AR0202"), 0);
    EXPECT_EQ(w.TaskCount("AR0201"), 1);
    ExpectFieldsLocked(win, false);
  });
  OpenStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

TEST(InvoiceCopy, KeepsHeaderAndLinesUnderANewNumberAndSavesAsANewInvoice) {
  InvoiceWorld w;
  const int32_t before = Invoices(w);
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // Copy must be enabled on the stored invoice; afterwards EditMode 0 and InvoiceID 0 mark an
    // unsaved bill, with its own number, the same customer and lines, and the checker cleared.
    ASSERT_TRUE(win.ToolEnabled("FCopy"));
    robot.ClickTool("FCopy");
    EXPECT_EQ(win.EditMode, 0);
    EXPECT_EQ(win.InvoiceID, 0);
    EXPECT_EQ(win.Get<controls::TextBox>("txtInvNum").text(), "XSFP000003");
    EXPECT_EQ(win.Get("lblItemName", 0).caption(), "北方实业");
    EXPECT_EQ(win.DetailRowCount(), 1);
    EXPECT_EQ(win.Get<controls::Grid>("spDetail").Value(2, 1), "精密轴承");
    EXPECT_EQ(win.Get("lblChecker").caption(), "");
    EXPECT_TRUE(win.changed()) << "a copy is unsaved";
    EXPECT_EQ(win.caption(), "应收 - 普通发票 <新增>");
    EXPECT_EQ(w.TaskCount("AR0201"), 1);
    EXPECT_EQ(w.TaskCount("AR0202"), 0);
    w.ui.Answer(platform::MsgAnswer::kYes);  // no department or salesman: save anyway
    robot.ClickTool("Save");
    ASSERT_EQ(win.EditMode, 1);
    // The saved copy has an id other than the source's, and its tax-included amount, 1462.5, is
    // read back from its own row.
    EXPECT_NE(win.InvoiceID, FixtureLedger::kCustomer2Invoice);
    EXPECT_EQ(w.fx.ledger
                  ->Scalar("SELECT FAmountIncludeTaxFor FROM t_rp_invoice WHERE FInvoiceID = ?",
                           {win.InvoiceID})
                  .ToCurrency(),
              platform::Currency::Parse("1462.5"));
  });
  OpenStored(w, FixtureLedger::kCustomer2Invoice);
  EXPECT_TRUE(ran);
  // Checked after the window script returns: the ledger holds exactly one invoice more than before
  // the copy.
  EXPECT_EQ(Invoices(w), before + 1);
}

// An invoice imported from the business system: only its plan (and the explanation, interest
// rate, contract and free items) may be changed until receipts are set against the plan;
// then it is read only.
TEST(InvoiceImported, OnlyThePlanAndItsNotesStayOpenUntilThePlanIsSettled) {
  InvoiceWorld w;
  // The invoice is flagged as imported in the ledger before it is opened, and the Show below also
  // passes bImport true.
  w.fx.ledger->Run("UPDATE t_rp_invoice SET FImport = 1 WHERE FInvoiceID = ?",
                   {FixtureLedger::kOpenInvoice});
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    EXPECT_EQ(win.caption(), "应收 - 普通发票 <可修改收款计划>");
    EXPECT_TRUE(win.ToolEnabled("Save"));
    // Save stays on so that plan and note changes can be stored, while Delete is off for an
    // imported invoice.
    EXPECT_FALSE(win.ToolEnabled("Delete"));
    for (const char* name : {"txtExp", "fltInterestRate", "txtContractNo"}) {
      EXPECT_FALSE(win.Find(name)->locked()) << name;
    }
    for (const char* name : {"txtInvNum", "txtItem(0)", "txtCyType", "fltExchRate"}) {
      EXPECT_TRUE(win.Find(name)->locked()) << name;
    }
    EXPECT_FALSE(win.Get("dtInvoice").enabled());
    auto& detail = win.Get<controls::Grid>("spDetail");
    EXPECT_TRUE(detail.CellLocked(5, 1)) << "quantity";
    EXPECT_FALSE(detail.CellLocked(15, 1)) << "line free item";
    EXPECT_FALSE(win.Get<controls::Grid>("spGather").CellLocked(2, 1)) << "the plan";
    EXPECT_FALSE(win.Get<controls::Grid>("vaFreeItem", 0).CellLocked(1, 1));

    // A receipt settles part of the plan meanwhile.
    w.fx.ledger->Run(
        "UPDATE t_rp_invoice_plan SET FRemainAmountFor = 1000000, FRemainAmount = 1000000 "
        "WHERE FInvoiceID = ?",
        {FixtureLedger::kOpenInvoice});
    robot.ClickTool("Refresh");
    EXPECT_TRUE(win.plan_settled());
    EXPECT_EQ(win.caption(), "应收 - 普通发票 <只读>");
    EXPECT_FALSE(win.ToolEnabled("Save"));
    EXPECT_TRUE(win.Find("txtExp")->locked());
    EXPECT_TRUE(win.Find("txtContractNo")->locked());
  });
  component::ShowOptions options;
  options.bImport = platform::Variant(true);
  w.bill.Show("Invoice", true, 1, FixtureLedger::kOpenInvoice, 0, "", options);
  EXPECT_TRUE(ran);
}

TEST(InvoiceNew, AChangedInvoiceAsksFirstAndCancelKeepsIt) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // Typing into the explanation marks the window changed, so New has to ask about saving first.
    robot.Type("txtExp", "改过");
    ASSERT_TRUE(win.changed());
    // Cancel on the save prompt stops New: the mode and id stay those of the stored invoice.
    w.ui.Answer(platform::MsgAnswer::kCancel);
    robot.ClickTool("New");
    ASSERT_FALSE(w.ui.boxes().empty());
    EXPECT_EQ(w.ui.boxes().back().text, "数据已经更改,是否保存?");
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_EQ(win.InvoiceID, FixtureLedger::kCustomer2Invoice);
    // No throws away the typed text and lets New go ahead: the lines are cleared, but the customer
    // stays.
    w.ui.Answer(platform::MsgAnswer::kNo);
    robot.ClickTool("New");
    EXPECT_EQ(win.EditMode, 0);
    EXPECT_EQ(win.DetailRowCount(), 0);
    EXPECT_EQ(win.Get("lblItemName", 0).caption(), "北方实业") << "the customer is kept";
    EXPECT_EQ(w.TaskCount("AR0201"), 1);
    EXPECT_EQ(w.TaskCount("AR0202"), 0);
  });
  OpenStored(w, FixtureLedger::kCustomer2Invoice);
  EXPECT_TRUE(ran);
  // Read after the window is gone: the explanation in the ledger is still empty, so the No answer
  // stored nothing.
  EXPECT_EQ(w.fx.ledger
                ->Scalar("SELECT FExplanation FROM t_rp_invoice WHERE FInvoiceID = ?",
                         {FixtureLedger::kCustomer2Invoice})
                .ToString(),
            "")
      << "No saved nothing";
}

TEST(InvoiceNew, WithoutTheRightToAddTheWindowKeepsItsInvoice) {
  InvoiceWorld w;
  // May open and change invoices, not add them.
  w.fx.ledger->Run("UPDATE t_right SET FAccess = 1048576 WHERE FUserID = 1 AND FObjectType = 1",
                   {});
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // Ok answers the box shown when the copy is refused; the window keeps the stored invoice, its
    // edit mode and the edit task.
    w.ui.Answer(platform::MsgAnswer::kOk);
    robot.ClickTool("FCopy");
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_EQ(win.InvoiceID, FixtureLedger::kCustomer2Invoice);
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
    EXPECT_EQ(w.TaskCount("AR0201"), 0);
  });
  OpenStored(w, FixtureLedger::kCustomer2Invoice);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pelmora::bills
