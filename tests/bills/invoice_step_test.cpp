// Stepping through the invoice list a sales invoice window was opened from: the steps reach
// the list's invoices this window shows (a VAT invoice in between is left to its own
// window), each opened as the list opens it, the tools follow the place in the list, a
// changed invoice asks first, and an invoice another workstation edits is not taken.
#include <gtest/gtest.h>

#include <string>

#include "component/bill.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using platform::MsgAnswer;
using testing::FixtureLedger;
using testing::InvoiceWorld;
using testing::Robot;

// The host's invoice list: XSFP000001, a VAT invoice, XSFP000002 (checked), XS-0003.
platform::RecordsetPtr ListRows() {
  // Each row carries FInterID, FType and FImport. Row 2 has type 3, unlike the three type-1 rows,
  // and the steps pass over it.
  auto rows = platform::Recordset::Create({"FInterID", "FType", "FImport", "FNumber"});
  rows->AddRow({FixtureLedger::kOpenInvoice, 1, 0, "XSFP000001"});
  rows->AddRow({77, 3, 0, "ZZ-VAT"});
  rows->AddRow({FixtureLedger::kVoucherInvoice, 1, 0, "XSFP000002"});
  rows->AddRow({FixtureLedger::kCustomer2Invoice, 1, 0, "XS-0003"});
  return rows;
}

// Opens the invoice on list row `position` with the list's rows.
void OpenFromList(InvoiceWorld& w, platform::RecordsetPtr rows, long position) {
  // The position is set before Show because the id handed to Show is read from the current row, so
  // the window starts where the list points. Here row 1 is XSFP000001 and row 4 is XS-0003.
  rows->SetAbsolutePosition(position);
  component::ShowOptions options;
  options.bImport = platform::Variant(false);
  // The window gets the list only through rec. Without it the step tools stay off, as the last
  // test shows.
  options.rec = &rows;
  w.bill.Show("Invoice", true, 1, rows->Field("FInterID").ToInt32(), 0, "", options);
}

// "First Previous Next Last", each 1 when enabled.
std::string StepTools(InvoiceWindow& win) {
  // Builds a four-character mask in the order First, Previous, Next, Last. For example, "0011" on
  // the list's first invoice: nothing before it, something after.
  std::string out;
  for (const char* key : {"First", "Previous", "Next", "Last"}) {
    out += win.ToolEnabled(key) ? '1' : '0';
  }
  return out;
}

std::string Number(InvoiceWindow& win) { return win.Get<controls::TextBox>("txtInvNum").text(); }

TEST(InvoiceStep, ReachesTheListsInvoicesOfThisWindowEachOpenedAsTheListWould) {
  InvoiceWorld w;
  bool ran = false;
  // The checks run inside the callback while the window is shown. ran proves the callback ran at
  // all, since a window that never opened would otherwise pass silently.
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    EXPECT_EQ(Number(win), "XSFP000001");
    EXPECT_EQ(StepTools(win), "0011");

    // From row 1, Next lands on row 3 and not row 2, because row 2 has type 3.
    robot.ClickTool("Next");  // over the VAT invoice
    EXPECT_EQ(win.InvoiceID, FixtureLedger::kVoucherInvoice);
    EXPECT_EQ(Number(win), "XSFP000002");
    // The checked invoice gets EditMode 2 and takes no AR0202 task. The count of 0 also shows that
    // the task held for XSFP000001 was given up on stepping away.
    EXPECT_EQ(win.EditMode, 2) << "checked: read only";
    EXPECT_EQ(w.TaskCount("AR0202"), 0) << "neither the old invoice's task nor one for a checked";
    // On row 3 of four, every step tool is on.
    EXPECT_EQ(StepTools(win), "1111");

    robot.ClickTool("Last");
    EXPECT_EQ(Number(win), "XS-0003");
    // XS-0003 is not checked, so the window takes EditMode 1 and its edit caption, loads its one
    // detail line, holds one AR0202 task and enables the date.
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_EQ(win.caption(), "应收 - 普通发票 <编辑>");
    EXPECT_EQ(win.DetailRowCount(), 1);
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
    // On the last row only First and Previous stay on.
    EXPECT_EQ(StepTools(win), "1100");
    EXPECT_TRUE(win.Get("dtInvoice").enabled());

    robot.ClickTool("Previous");
    EXPECT_EQ(Number(win), "XSFP000002");
    robot.ClickTool("First");
    EXPECT_EQ(Number(win), "XSFP000001");
    // After stepping back twice exactly one task is held, so each step gives up the previous
    // invoice's task before taking the next. No box was raised because nothing was changed.
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
    EXPECT_TRUE(w.ui.boxes().empty());
  });
  OpenFromList(w, ListRows(), 1);
  EXPECT_TRUE(ran);
}

TEST(InvoiceStep, AnImportedInvoiceIsOpenedImportedFromACheckedOne) {
  InvoiceWorld w;
  // The ledger marks the open invoice as imported, matching the FImport of 1 on its list row. The
  // window starts on row 1, the checked invoice.
  w.fx.ledger->Run("UPDATE t_rp_invoice SET FImport = 1 WHERE FInvoiceID = ?",
                   {FixtureLedger::kOpenInvoice});
  auto rows = platform::Recordset::Create({"FInterID", "FType", "FImport"});
  rows->AddRow({FixtureLedger::kVoucherInvoice, 1, 0});
  rows->AddRow({FixtureLedger::kOpenInvoice, 1, 1});
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // The checked invoice shows with its date disabled. ASSERT ends the callback here if it is
    // not.
    ASSERT_FALSE(win.Get("dtInvoice").enabled());
    robot.ClickTool("Next");
    EXPECT_EQ(Number(win), "XSFP000001");
    // After Next the imported invoice opens as imported. The caption gives its plan as changeable,
    // while the date and the customer field stay closed and the explanation stays open.
    EXPECT_TRUE(win.IsImport);
    EXPECT_EQ(win.caption(), "应收 - 普通发票 <可修改收款计划>");
    EXPECT_FALSE(win.Get("dtInvoice").enabled());
    EXPECT_TRUE(win.Find("txtItem(0)")->locked());
    EXPECT_FALSE(win.Find("txtExp")->locked());
  });
  OpenFromList(w, rows, 1);
  EXPECT_TRUE(ran);
}

TEST(InvoiceStep, AChangedInvoiceAsksFirstCancelStaysNoGivesTheChangeUp) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // Typing into the explanation marks the invoice changed, so the next step has to ask first.
    robot.Type("txtExp", "改过");
    // The answer is queued before the click because the box is raised inside ClickTool. Cancel
    // keeps the window on XS-0003 with the change still pending.
    w.ui.Answer(MsgAnswer::kCancel);
    robot.ClickTool("Previous");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes().back().text, "数据已经更改,是否保存?");
    EXPECT_EQ(Number(win), "XS-0003");
    EXPECT_TRUE(win.changed());

    // No drops the change and steps from row 4 to row 3. Loading XSFP000002 clears changed().
    w.ui.Answer(MsgAnswer::kNo);
    robot.ClickTool("Previous");
    EXPECT_EQ(Number(win), "XSFP000002");
    EXPECT_FALSE(win.changed());
  });
  OpenFromList(w, ListRows(), 4);
  EXPECT_TRUE(ran);
  // After the window closed, the ledger still holds an empty explanation for XS-0003, so the No
  // answer wrote nothing.
  EXPECT_EQ(w.fx.ledger
                ->Scalar("SELECT FExplanation FROM t_rp_invoice WHERE FInvoiceID = ?",
                         {FixtureLedger::kCustomer2Invoice})
                .ToString(),
            "");
}

TEST(InvoiceStep, AnInvoiceEditedElsewhereIsNotTakenAndTheWindowKeepsItsOwn) {
  InvoiceWorld w;
  // An AR0202 task on kOpenInvoice from another computer, host and process; FBillID is bound to
  // that invoice's id.
  w.fx.ledger->Run(
      "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FYear, FPeriod, "
      "FBillID, FUserID) VALUES (5, 'AR0202', 'WS-OTHER', 'other-host', 4242, 2024, 3, ?, 2)",
      {FixtureLedger::kOpenInvoice});
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    ASSERT_EQ(Number(win), "XS-0003");
    // The refusal raises one box, answered with Ok. The window stays on XS-0003 and keeps its own
    // task, so both tasks, the foreign one and this window's, remain.
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("First");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(Number(win), "XS-0003");
    EXPECT_EQ(win.InvoiceID, FixtureLedger::kCustomer2Invoice);
    EXPECT_TRUE(win.edit_lock().held()) << "the invoice shown keeps its task";
    EXPECT_EQ(w.TaskCount("AR0202"), 2);
    robot.ClickTool("Previous");  // the list's place was kept: one step back still works
    EXPECT_EQ(Number(win), "XSFP000002");
  });
  OpenFromList(w, ListRows(), 4);
  EXPECT_TRUE(ran);
}

TEST(InvoiceStep, WithoutAListTheStepToolsAreOff) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    ran = true;
    // With no list in the options every step tool is off, whichever invoice is shown.
    EXPECT_EQ(StepTools(win), "0000");
  });
  component::ShowOptions options;
  options.bImport = platform::Variant(false);
  // The invoice id goes straight to Show, and rec is left unset.
  w.bill.Show("Invoice", true, 1, FixtureLedger::kOpenInvoice, 0, "", options);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pelmora::bills
