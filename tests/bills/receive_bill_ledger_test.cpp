// The receipt window end to end on the fixture ledger, as a bookkeeper works it: the real
// store services behind it, the suite's pick lists and voucher windows in front of the
// ledger, the Robot at the keyboard. Each case ends in the ledger itself: what the settled
// bills still have open, what the receipt stored, and the bill opened again as it was saved.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bills/receipt/new_receive_bill.h"
#include "suite/registration.h"
#include "suite/store_books.h"
#include "testing/settlement_bills.h"
#include "tests/bills/receive_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::MsgAnswer;
using testing::FixtureLedger;
using testing::ReceiveBillWorld;
using testing::Robot;

// The receipt world with the suite's windows over the ledger (the pick lists, the voucher
// maker and viewer) and customer 102's opening balance and other bill QT-0004 added.
struct LedgerWorld : ReceiveBillWorld {
  // The constructor adds customer 102's opening balance and bill QT-0004 to the fixture ledger,
  // hands the fixture's props to the board under this process, and registers the suite windows
  // over StoreBooks of that same ledger, so the pick lists read the very rows the tests check
  // afterwards.
  LedgerWorld() {
    testing::AddCustomer2OpenBills(*fx.ledger);
    fx.board->SetProperty(ui.ProcessId(), "PropsString", fx.props);
    suite::RegisterSuiteWindows(fx.registry, ui, suite::StoreBooks(fx.ledger));
  }

  // One row of a query as "a|b|c" texts, rows joined by "; ".
  std::string Rows(const std::string& sql, std::vector<platform::Variant> params) {
    // Runs the query with its positional parameters against the fixture ledger; the result is
    // walked once from the first record.
    auto rows = fx.ledger->Query(sql, params);
    std::string out;
    // A query with no rows gives "", which is what callers compare against, e.g. the empty voucher
    // check further down.
    if (rows->RecordCount() == 0) return out;
    // Each record becomes one "a|b|c" row; the "; " separator goes in only before the second and
    // later rows.
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      if (!out.empty()) out += "; ";
      const auto columns = rows->Columns();
      for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) out += "|";
        // Fields are read by column name in the recordset's column order, so the SELECT list fixes
        // the order of the texts.
        const platform::Variant v = rows->Field(columns[i]);
        // A NULL field is written as the text null, so it cannot be confused with an empty string.
        out += v.IsNull() ? "null" : v.ToString();
      }
    }
    return out;
  }

  // The open balance of a bill (contact type 1 invoice, 3 other bill): its journal row and
  // its plan rows, in the bill's currency and local, as "remain_for/remain".
  std::string Open(int contact_type, int32_t id) {
    // The journal row of the bill: amounts are stored scaled by 10,000, so a stored 8,000,000
    // prints as 800.00; the result looks like 800.00/800.00.
    const std::string journal = Rows(
        "SELECT printf('%.2f/%.2f', FRemainAmountFor / 10000.0, FRemainAmount / 10000.0) FROM "
        "t_rp_contact WHERE FType = ? AND FBillID = ?",
        {contact_type, id});
    // Invoices (type 1) keep their plan rows in t_rp_invoice_plan keyed by FInvoiceID, and other
    // types in t_rp_plan keyed by FBillID; rows are ordered by date and then entry, so earliest
    // first.
    const std::string plan = Rows(
        contact_type == 1
            ? "SELECT printf('%.2f/%.2f', FRemainAmountFor / 10000.0, FRemainAmount / 10000.0) "
              "FROM t_rp_invoice_plan WHERE FInvoiceID = ? ORDER BY FDate, FEntryID"
            : "SELECT printf('%.2f/%.2f', FRemainAmountFor / 10000.0, FRemainAmount / 10000.0) "
              "FROM t_rp_plan WHERE FBillID = ? ORDER BY FDate, FEntryID",
        {id});
    // A bill with two plan rows reads e.g. "600.00/600.00 plan 300.00/300.00; 300.00/300.00".
    return journal + " plan " + plan;
  }

  // Every open balance of the ledger's bills: journal rows and plan rows.
  std::string Balances() {
    // Three sorted, unscaled snapshots joined by " / ", compared whole before and after an action
    // to prove that no open balance moved anywhere in the ledger.
    return Rows(
               "SELECT FType, FBillID, FRemainAmountFor, FRemainAmount FROM t_rp_contact WHERE "
               "FType IN (1, 3) ORDER BY FType, FBillID",
               {}) +
           " / " +
           Rows(
               "SELECT FBillID, FEntryID, FRemainAmountFor, FRemainAmount FROM t_rp_plan ORDER "
               "BY FBillID, FEntryID",
               {}) +
           " / " +
           Rows(
               "SELECT FInvoiceID, FEntryID, FRemainAmountFor, FRemainAmount FROM "
               "t_rp_invoice_plan ORDER BY FInvoiceID, FEntryID",
               {});
  }

  // Takes the highest receipt id, so it names the receipt just saved only while no other receipt
  // with a higher id is stored after it.
  int32_t LastReceipt() {
    return fx.ledger->Scalar("SELECT max(FBillID) FROM t_rp_receive", {}).ToInt32();
  }
};

// Reads column col of rows 1 to max_rows as raw cell values, not the formatted Text.
std::vector<std::string> Column(const controls::Grid& grid, int32_t col) {
  std::vector<std::string> out;
  for (int32_t r = 1; r <= grid.max_rows(); ++r) out.push_back(grid.Value(col, r));
  return out;
}

// Ticks the pick list's rows `rows` (1-based, ascending) with Space and answers with Enter.
void TickAndTake(controls::Form& form, std::vector<int32_t> rows) {
  // The Robot drives the pick list form itself, not the receipt window.
  Robot robot(form);
  // The cursor is taken to start on row 1; it only moves down, which is why rows must be
  // ascending; a lower row after a higher one gets no Down presses.
  int32_t at = 1;
  for (int32_t row : rows) {
    // For {1, 2, 3}, row 1 gets Space at once, then one Down and Space for row 2, and one Down and
    // Space for row 3.
    for (; at < row; ++at) robot.PressKey(controls::kKeyDown);
    robot.PressKey(controls::kKeySpace);
  }
  // Enter closes the list with the ticked rows taken into the receipt.
  robot.PressKey(controls::kKeyReturn);
}

// ---- a receipt settling three open bills ----

// The open balances of customer 102's three bills before any receipt of the test.
constexpr char kOpeningBefore[] = "800.00/800.00 plan 800.00/800.00";
// QT-0004 owes 600 in total, split over two plan rows of 300 each.
constexpr char kQt4Before[] = "600.00/600.00 plan 300.00/300.00; 300.00/300.00";
// The invoice XS-0003 owes 752.50 on a single plan row.
constexpr char kXs3Before[] = "752.50/752.50 plan 752.50/752.50";

// Customer C002, the three open bills picked, 10 of cash discount on the invoice, 2,000
// received: the allocation leaves 800 + 600 + 600 (+ 10 discount) settled.
void EnterThreeBillReceipt(LedgerWorld& w, NewReceiveBill& win, Robot& robot) {
  // Typing the customer code C002 selects customer 102, whose bills the pick list then offers.
  robot.Type("FCustomer", "C002");
  robot.Type("FDepartment", "D01");
  robot.Type("FEmployee", "E01");
  robot.Type("FExplanation", "收回货款");
  // ldg is the settlement-lines grid that the picked bills land in.
  auto& ldg = win.Get<controls::Grid>("ldg");
  // The handler has to be set before the click, because the pick list opens while ClickCell runs.
  w.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(form.name(), "frmBillLookup");
    TickAndTake(form, {1, 2, 3});
  });
  robot.ClickCell(ldg, ldg::kPick, 1);
  // ASSERT stops here on a wrong row count, so the Column checks below cannot read missing rows.
  ASSERT_EQ(ldg.max_rows(), 3);
  EXPECT_EQ(Column(ldg, ldg::kKindName),
            (std::vector<std::string>{"其它应收单", "其它应收单", "销售发票"}));
  // An opening balance is picked without its number.
  EXPECT_EQ(Column(ldg, ldg::kNumber), (std::vector<std::string>{"", "QT-0004", "XS-0003"}));
  // As picked, each line settles its whole open amount: 800 + 600 + 752.50 = 2,152.50.
  EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor),
            (std::vector<std::string>{"800.00", "600.00", "752.50"}));
  // Lowering the invoice to 742.50 and giving it 10 of discount still covers its 752.50 exactly.
  robot.TypeCell(ldg, ldg::kSettleAmountFor, 3, "742.50");
  robot.TypeCell(ldg, ldg::kDiscountFor, 3, "10");
  // Moving focus away commits the cell edit; the header's cash discount then holds the lines'
  // discount total of 10.
  robot.Focus("FExplanation");
  EXPECT_EQ(win.Get<controls::NumberBox>("FCashDiscount").value(), 10);
  // 2,000 received is less than 800 + 600 + 742.50 = 2,142.50, so the allocation fills the lines
  // in order: 800, then 600, and the remaining 600 goes to the invoice, while its discount stays
  // at 10.
  robot.Type("FAmountFor", "2000");
  robot.Focus("FExplanation");
  EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor),
            (std::vector<std::string>{"800.00", "600.00", "600.00"}));
  EXPECT_EQ(Column(ldg, ldg::kDiscountFor), (std::vector<std::string>{"0.00", "0.00", "10.00"}));
  // spTotal is the totals row under the lines; it shows the formatted text with thousands
  // separators.
  const auto& total = win.Get<controls::Grid>("spTotal");
  EXPECT_EQ(total.Text(ldg::kTotalSettle, 1), "2,000.00");
  EXPECT_EQ(total.Text(ldg::kTotalDiscount, 1), "10.00");
  // Checks that what the grids display agrees with the window's own model after all these edits.
  ReceiveBillWorld::ExpectGridsShowModel(win);
}

// Saves the three-bill receipt, checks what the ledger took from each bill and what it stored,
// then opens the receipt again.
TEST(ReceiveLedger, ThreeBillsPickedDiscountedAllocatedSavedAndOpenedAgain) {
  LedgerWorld w;
  // ASSERT on the starting balances, so the expected numbers below rest on a known ledger.
  ASSERT_EQ(w.Open(3, FixtureLedger::kOpeningBalance), kOpeningBefore);
  ASSERT_EQ(w.Open(3, FixtureLedger::kCustomer2Bill), kQt4Before);
  ASSERT_EQ(w.Open(1, FixtureLedger::kCustomer2Invoice), kXs3Before);
  // OnBill registers the steps that run inside the receipt window once the Show below opens it.
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    EnterThreeBillReceipt(w, win, robot);
    robot.ClickTool("Save");
    // The streamed text is printed only when the check fails, and then names the first unexpected
    // message box.
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    EXPECT_FALSE(win.changed());
    // A successful save gives the window a positive BillID.
    EXPECT_GT(win.BillID, 0);
  });
  // Opened as a new bill (0, 0); the second argument is the same arp flag the delete cases pass
  // for receipts.
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
  // Read after Show returns, so the save inside the window has already happened.
  const int32_t id = w.LastReceipt();

  // Each bill gave exactly its settled amount plus discount, plan rows earliest first.
  EXPECT_EQ(w.Open(3, FixtureLedger::kOpeningBalance), "0.00/0.00 plan 0.00/0.00");
  // Both 300 plan rows of QT-0004 are closed by its 600 line.
  EXPECT_EQ(w.Open(3, FixtureLedger::kCustomer2Bill), "0.00/0.00 plan 0.00/0.00; 0.00/0.00");
  // 752.50 − 600 settled − 10 discount = 142.50 left, on the journal row and on the one plan row.
  EXPECT_EQ(w.Open(1, FixtureLedger::kCustomer2Invoice), "142.50/142.50 plan 142.50/142.50");

  // The header and the lines as typed.
  EXPECT_EQ(w.Rows("SELECT FNumber, FRP, FPre, FCustomer, FDepartment, FEmployee, FCurrencyID, "
                   "FMulCy, FAmountFor, FAmount, FSettleAmountFor, FSettleDiscountFor, "
                   "FCheckType, FExplanation, FDate FROM t_rp_receive WHERE FBillID = ?",
                   {id}),
            "SK000004|1|0|102|301|401|1|0|2010|2010|2000|10|3|收回货款|2024-03-15");
  // On the invoice line FCheckAmountFor 610 = 600 received + 10 discount; the two other lines have
  // no discount, so 800 and 600 pass through unchanged.
  EXPECT_EQ(w.Rows("SELECT FEntryID, FType, FID, FNumber, FSettleAmountFor, FDiscountFor, "
                   "FReceiveAmountFor, FCheckAmountFor, FCheckAmount FROM t_rp_receive_settle "
                   "WHERE FBillID = ? ORDER BY FEntryID",
                   {id}),
            "1|11|3|arapBal-102|800|0|800|800|800; 2|1|4|QT-0004|600|0|600|600|600; "
            "3|3|21|XS-0003|600|10|600|610|610");
  // The receipt's own journal row, FType 6, carries 2,010 = 2,000 + 10, all of it still open.
  EXPECT_EQ(w.Rows("SELECT FType, FAmountFor, FRemainAmountFor FROM t_rp_contact WHERE FBillID = "
                   "? AND FType = 6",
                   {id}),
            "6|2010|2010");

  // Opened again from the list: the same lines and totals.
  w.OnBill([&](NewReceiveBill& win, Robot&) {
    // The stored bill is opened with id, and the window carries it as its BillID.
    EXPECT_EQ(win.BillID, id);
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "SK000004");
    // The customer box shows the customer's name, not the code C002 that was typed.
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "北方实业");
    EXPECT_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 2000);
    EXPECT_EQ(win.Get<controls::NumberBox>("FCashDiscount").value(), 10);
    const auto& ldg = win.Get<controls::Grid>("ldg");
    // Opened again, each line shows the number the ledger keeps for it.
    EXPECT_EQ(Column(ldg, ldg::kNumber),
              (std::vector<std::string>{"arapBal-102", "QT-0004", "XS-0003"}));
    // The allocation is read back as it was saved, not run again on the reopened bill.
    EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor),
              (std::vector<std::string>{"800.00", "600.00", "600.00"}));
    EXPECT_EQ(Column(ldg, ldg::kDiscountFor), (std::vector<std::string>{"0.00", "0.00", "10.00"}));
    const auto& total = win.Get<controls::Grid>("spTotal");
    EXPECT_EQ(total.Text(ldg::kTotalSettle, 1), "2,000.00");
    EXPECT_EQ(total.Text(ldg::kTotalDiscount, 1), "10.00");
    ReceiveBillWorld::ExpectGridsShowModel(win);
    // Loading a stored bill leaves it unchanged, so closing it raises no save prompt.
    EXPECT_FALSE(win.changed());
  });
  // Arguments 1 and id open the stored receipt.
  w.bill.Show("ReceiveBill", true, 1, id, 0);
  // Loading and closing the reopened receipt raised no message box.
  EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
}

// Saves the three-bill receipt of EnterThreeBillReceipt; answers its id.
int32_t SaveThreeBillReceipt(LedgerWorld& w) {
  // Same entry and Save as the first test, kept so that the other tests start from a stored
  // receipt.
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    EnterThreeBillReceipt(w, win, robot);
    robot.ClickTool("Save");
    EXPECT_FALSE(win.changed());
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
  // The id comes from the ledger after the window has closed.
  return w.LastReceipt();
}

// What the voucher window's entry grid shows: "account|debit|credit" per row.
std::vector<std::string> VoucherEntries(controls::Form& form) {
  // spEntries is the entry grid of both the voucher maker and the voucher viewer, so one reader
  // serves both windows.
  const auto& grid = form.Get<controls::Grid>("spEntries");
  std::vector<std::string> rows;
  for (int32_t row = 1; row <= grid.max_rows(); ++row) {
    // Columns 2, 4 and 5 give account, debit and credit; an empty cell gives an empty part, e.g.
    // "1122||2,010.00".
    rows.push_back(grid.Text(2, row) + "|" + grid.Text(4, row) + "|" + grid.Text(5, row));
  }
  return rows;
}

// Checks the stored receipt, makes its voucher, views it, and confirms that unchecking and
// deleting are both refused.
TEST(ReceiveLedger, CheckedReceiptGetsItsVoucherMadeAndShownAndIsThenNotTakenBack) {
  LedgerWorld w;
  const int32_t id = SaveThreeBillReceipt(w);
  std::vector<std::string> proposed;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    // Check runs before Voucher; the voucher is made here only for a checked receipt.
    robot.ClickTool("Check");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    EXPECT_EQ(win.tool_state(), ReceiveState::kChecked);
    // The first Voucher click opens the maker; its proposed entries are recorded and then accepted
    // with OK.
    w.ui.OnWindow([&](controls::Form& form) {
      EXPECT_EQ(form.name(), "frmVoucherMake");
      proposed = VoucherEntries(form);
      Robot(form).Click("cmdOK");
    });
    // The answer is queued before the click that raises the box, and is used up by that box.
    w.ui.Answer(MsgAnswer::kOk);  // "凭证已生成：记-n"
    robot.ClickTool("Voucher");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    // rfind at position 0 checks that the message starts with the given text, whatever voucher
    // number follows it.
    EXPECT_EQ(w.ui.boxes()[0].text.rfind("凭证已生成：记-", 0), 0u) << w.ui.boxes()[0].text;
    // The voucher made is the one shown from now on.
    std::vector<std::string> shown;
    // Once a voucher exists, the same tool button opens the viewer instead of the maker.
    w.ui.OnWindow([&](controls::Form& form) {
      EXPECT_EQ(form.name(), "frmVoucherView");
      shown = VoucherEntries(form);
      // Escape closes the viewer without changing anything.
      Robot(form).PressKey(controls::kKeyEscape);
    });
    robot.ClickTool("Voucher");
    // The viewer shows exactly the entries the maker proposed and saved.
    EXPECT_EQ(shown, proposed);
    // A receipt with its voucher is neither unchecked nor deleted.
    w.ui.Answer(MsgAnswer::kOk);
    // Each refusal raises one box, answered by the Ok queued just before it.
    win.UncheckReceiveBill();
    EXPECT_EQ(w.ui.boxes().back().text, "该单据已生成凭证,不能反审核!");
    w.ui.Answer(MsgAnswer::kOk);
    // The delete is refused for the checked state, shown by the message read on the next line.
    win.DeleteReceiveBill();
    EXPECT_EQ(w.ui.boxes().back().text, "该单据已经审核，不能删除!");
  });
  w.bill.Show("ReceiveBill", true, 1, id, 0);
  // Money received and the discount against the customer's receivable: 2,000 + 10 = 2,010.
  EXPECT_EQ(proposed, (std::vector<std::string>{"1002|2,000.00|", "6603|10.00|", "1122||2,010.00",
                                                "|2,010.00|2,010.00"}));
  // The voucher is looked up by its source kind 0 and the receipt's id.
  const std::string voucher =
      w.Rows("SELECT FVoucherID FROM t_voucher WHERE FSourceKind = 0 AND FSourceID = ?", {id});
  ASSERT_FALSE(voucher.empty());
  // The receipt stores the voucher's id, and both low bits of FStatus are set once it is checked
  // and has its voucher.
  EXPECT_EQ(w.Rows("SELECT FVoucherID, FStatus & 3 FROM t_rp_receive WHERE FBillID = ?", {id}),
            voucher + "|3");
  // Checking and making the voucher leave the invoice's open 142.50 unchanged.
  EXPECT_EQ(w.Open(1, FixtureLedger::kCustomer2Invoice), "142.50/142.50 plan 142.50/142.50");
}

TEST(ReceiveLedger, ReceiptMadeElsewhereIsNeitherDeletedNorUnchecked) {
  LedgerWorld w;
  const int32_t id = SaveThreeBillReceipt(w);
  // The netting that made it wrote its source on it (checked, as nettings leave them).
  w.fx.ledger->Run(
      "UPDATE t_rp_receive SET FSource = 4, FStatus = 1, FChecker = 1 WHERE FBillID = ?", {id});
  // A snapshot of every balance, so the end of the test can show that nothing was given back.
  const std::string balances = w.Balances();
  w.OnBill([&](NewReceiveBill& win, Robot&) {
    w.ui.Answer(MsgAnswer::kOk);
    // Unchecking is refused because of the source, and the bill stays checked.
    win.UncheckReceiveBill();
    EXPECT_EQ(w.ui.boxes().back().text, "该单据由其它业务生成,不能反审核!");
    EXPECT_EQ(win.tool_state(), ReceiveState::kChecked);
  });
  w.bill.Show("ReceiveBill", true, 1, id, 0);
  // The status is cleared in storage so that the delete below reaches the source test; a checked
  // receipt is refused earlier with the checked message seen in the previous test.
  w.fx.ledger->Run("UPDATE t_rp_receive SET FStatus = 0, FChecker = 0 WHERE FBillID = ?", {id});
  w.OnBill([&](NewReceiveBill& win, Robot&) {
    w.ui.Answer(MsgAnswer::kOk);
    win.DeleteReceiveBill();
    EXPECT_EQ(w.ui.boxes().back().text, "该单据由其它业务生成，不能删除!");
    // The window still holds the same bill after the refused delete.
    EXPECT_EQ(win.BillID, id);
  });
  w.bill.Show("ReceiveBill", true, 1, id, 0);
  // Nothing was given back to the settled bills.
  EXPECT_EQ(w.Balances(), balances);
  // The receipt row is still there with the status of 0 written above.
  EXPECT_EQ(w.Rows("SELECT FStatus FROM t_rp_receive WHERE FBillID = ?", {id}), "0");
}

// Two bills of different kinds share id 1, and a single receipt has to settle both.
TEST(ReceiveLedger, AnInvoiceAndAnOtherBillSharingAnIdAreBothSettled) {
  LedgerWorld w;
  // Customer 101 owes invoice 1 (XSFP000001) and other bill 1 (QT-0001), and invoice 2.
  const std::string invoice_before = w.Open(1, FixtureLedger::kOpenInvoice);
  const std::string bill_before = w.Open(3, FixtureLedger::kOpenBill);
  std::vector<std::string> offered;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FCustomer", "C001");
    robot.Focus("FExplanation");
    auto& ldg = win.Get<controls::Grid>("ldg");
    w.ui.OnWindow([&](controls::Form& form) {
      // Column 1 of spList holds the bill numbers, in the order the list offers them.
      offered = Column(form.Get<controls::Grid>("spList"), 1);
      std::vector<int32_t> all;
      // Builds 1..n so that every offered row is ticked.
      for (size_t i = 1; i <= offered.size(); ++i) all.push_back(static_cast<int32_t>(i));
      TickAndTake(form, all);
    });
    robot.ClickCell(ldg, ldg::kPick, 1);
    // The lines keep the list's order.
    EXPECT_EQ(Column(ldg, ldg::kNumber), offered);
    // No amount is typed, so each line keeps its full open amount when saved.
    robot.ClickTool("Save");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
  // The invoice and the other bill both have id 1; Open tells them apart by their contact type.
  ASSERT_EQ(offered, (std::vector<std::string>{"XSFP000002", "QT-0001", "XSFP000001"}));
  EXPECT_EQ(w.Open(1, FixtureLedger::kOpenInvoice), "0.00/0.00 plan 0.00/0.00");
  EXPECT_EQ(w.Open(3, FixtureLedger::kOpenBill), "0.00/0.00 plan 0.00/0.00; 0.00/0.00");
  // Proves the before-snapshots were not already zero, so the zero results above come from the
  // save.
  EXPECT_NE(invoice_before, w.Open(1, FixtureLedger::kOpenInvoice));
  EXPECT_NE(bill_before, w.Open(3, FixtureLedger::kOpenBill));
}

TEST(ReceiveLedger, F7InTheSettlementLinesOpensThePickList) {
  LedgerWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FCustomer", "C002");
    robot.Focus("FExplanation");
    auto& ldg = win.Get<controls::Grid>("ldg");
    // The cursor must be in the settlement lines for F7 to open the pick list.
    robot.MoveToCell(ldg, ldg::kKindName, 1);
    w.ui.OnWindow([](controls::Form& form) {
      EXPECT_EQ(form.name(), "frmBillLookup");
      TickAndTake(form, {1});
    });
    robot.PressKey(controls::kKeyF7);
    // One ticked row gives one line, and its kBillId is 3.
    EXPECT_EQ(Column(ldg, ldg::kBillId), std::vector<std::string>{"3"});
    // Queued so that the prompt raised on closing the window is answered No.
    w.ui.Answer(MsgAnswer::kNo);  // closed without saving
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// ---- a payment through a three-row exchange chain ----

// Supplier S001, its USD invoice CGFP-0031 picked in a multi-currency payment of USD 437.37
// paid in RMB through RMB -> JPY -> RMB with expenses.
void EnterChainPayment(LedgerWorld& w, NewReceiveBill& win, Robot& robot) {
  // S001 is a supplier, so this runs as a payment (the window is shown with arp false).
  robot.Type("FCustomer", "S001");
  robot.Type("FDepartment", "D01");
  robot.Type("FEmployee", "E01");
  robot.Focus("FExplanation");
  // Ticking the multi-currency box is what brings the exchange grid into use.
  robot.Click("chkMulCy");
  // grid is the exchange chain; ldg is the settlement lines.
  auto& grid = win.Get<controls::Grid>("grid");
  auto& ldg = win.Get<controls::Grid>("ldg");
  // The settle currency is set before picking, and the invoice line comes out in it (USD 437.37
  // below).
  robot.TypeCell(grid, xg::kSettleCy, 1, "美元");
  w.ui.OnWindow([](controls::Form& form) { TickAndTake(form, {1}); });
  // Pick list with one row ticked: the USD invoice.
  robot.ClickCell(ldg, ldg::kPick, 1);
  ASSERT_EQ(ldg.max_rows(), 1);
  robot.TypeCell(grid, xg::kExchangeCy, 1, "人民币");
  robot.TypeCell(grid, xg::kSettleAmountFor, 1, "437.37");
  robot.TypeCell(grid, xg::kExpenseFor, 1, "1.5");
  // Pressing A in the expense cell is what gives the chain its next row here; rows 2 and 3 are
  // filled only after it.
  robot.MoveToCell(grid, xg::kExpenseFor, 1);
  robot.PressKey('A');
  // Row 2's settle currency is not typed; it comes out as row 1's exchange currency, as checked
  // below.
  robot.TypeCell(grid, xg::kExchangeCy, 2, "日元");
  robot.TypeCell(grid, xg::kExpenseFor, 2, "10");
  robot.MoveToCell(grid, xg::kExpenseFor, 2);
  robot.PressKey('A');
  robot.TypeCell(grid, xg::kExchangeCy, 3, "人民币");
  // Moving focus commits the last cell, and the chain is worked out again from the top.
  robot.Focus("FExplanation");
  // USD 437.37 x 6.8 = RMB 2,974.116 -> 2,974.12, + 1.50 expense; RMB 2,975.62 x 20 =
  // JPY 59,512.4 -> 59,512 (no decimals), + 10; JPY 59,522 x 0.05 = RMB 2,976.10 paid.
  EXPECT_EQ(Column(grid, xg::kSettleAmountFor),
            (std::vector<std::string>{"437.37", "2975.62", "59522"}));
  EXPECT_EQ(Column(grid, xg::kSettleCy), (std::vector<std::string>{"美元", "人民币", "日元"}));
  EXPECT_EQ(Column(grid, xg::kExchangeCy), (std::vector<std::string>{"人民币", "日元", "人民币"}));
  EXPECT_EQ(Column(grid, xg::kRate),
            (std::vector<std::string>{"6.800000", "20.000000", "0.050000"}));
  // Each row's exchange amount is rounded to the decimals of its own currency.
  EXPECT_EQ(Column(grid, xg::kExchangeAmountFor),
            (std::vector<std::string>{"2974.12", "59512", "2976.10"}));
  EXPECT_EQ(Column(grid, xg::kExpenseFor), (std::vector<std::string>{"1.50", "10", "0.00"}));
  EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor), std::vector<std::string>{"437.37"});
  EXPECT_EQ(Column(ldg, ldg::kReceiveCyName), std::vector<std::string>{"人民币"});
  // The line receives in the chain's last currency, RMB, the amount that ends the chain.
  EXPECT_EQ(Column(ldg, ldg::kReceiveAmountFor), std::vector<std::string>{"2976.10"});
  ReceiveBillWorld::ExpectGridsShowModel(win);
}

// Saves the chain payment and checks every stored amount against the chain's rounding.
TEST(ReceiveLedger, PaymentThroughAThreeRowChainIsExactToEachCurrencysDecimals) {
  LedgerWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    EnterChainPayment(w, win, robot);
    robot.ClickTool("Save");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
  });
  // false opens the payment side.
  w.bill.Show("ReceiveBill", false, 0, 0, 0);
  const int32_t id = w.LastReceipt();

  // The invoice gave USD 437.37 and its share of the local amount: 3,400 x 437.37 / 500.
  EXPECT_EQ(w.Open(1, FixtureLedger::kUsdPayableInvoice), "62.63/425.88 plan 62.63/425.88");
  EXPECT_EQ(w.Rows("SELECT FNumber, FMulCy, FCurrencyID, FExchangeRate, FAmountFor, FAmount, "
                   "FSettleCyID, FSettleAmountFor, FSettleAmount, FReceiveCyID, "
                   "FReceiveAmountFor, FReceiveAmount, FDiscountAmountFor, FDiscountAmount "
                   "FROM t_rp_receive WHERE FBillID = ?",
                   {id}),
            "FK000002|1|2|6.8|437.37|2974.12|2|437.37|2974.12|1|2976.1|2976.1|-1.98|-1.98");
  // Row 2's local values agree with rate 0.05: 59,512 × 0.05 = 2,975.60 and the expense 10 × 0.05
  // = 0.50.
  EXPECT_EQ(w.Rows("SELECT FEntryID, FSettleCyID, FSettleAmountFor, FExchangeCyID, FExchangeRate, "
                   "FExchangeAmountFor, FExchangeAmount, FExchangeExpenseFor, FExchangeExpense "
                   "FROM t_rp_receive_exchange WHERE FBillID = ? ORDER BY FEntryID",
                   {id}),
            "1|2|437.37|1|6.8|2974.12|2974.12|1.5|1.5; "
            "2|1|2975.62|3|20|59512|2975.6|10|0.5; "
            "3|3|59522|1|0.05|2976.1|2976.1|0|0");
  // The settlement line checks USD 437.37 against the invoice at 2,974.12 local, while 2,976.10
  // RMB was paid.
  EXPECT_EQ(w.Rows("SELECT FType, FID, FSettleCyID, FSettleAmountFor, FSettleAmount, "
                   "FReceiveCyID, FReceiveAmountFor, FReceiveAmount, FCheckAmountFor, "
                   "FCheckAmount FROM t_rp_receive_settle WHERE FBillID = ?",
                   {id}),
            "4|31|2|437.37|2974.12|1|2976.1|2976.1|437.37|2974.12");

  // Opened again: the same chain and line.
  w.OnBill([&](NewReceiveBill& win, Robot&) {
    const auto& grid = win.Get<controls::Grid>("grid");
    EXPECT_EQ(Column(grid, xg::kSettleAmountFor),
              (std::vector<std::string>{"437.37", "2975.62", "59522"}));
    EXPECT_EQ(Column(grid, xg::kExchangeAmountFor),
              (std::vector<std::string>{"2974.12", "59512", "2976.10"}));
    const auto& ldg = win.Get<controls::Grid>("ldg");
    EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor), std::vector<std::string>{"437.37"});
    EXPECT_EQ(Column(ldg, ldg::kReceiveAmountFor), std::vector<std::string>{"2976.10"});
    ReceiveBillWorld::ExpectGridsShowModel(win);
    EXPECT_FALSE(win.changed());
  });
  // Opened again as a stored payment with the same arp flag.
  w.bill.Show("ReceiveBill", false, 1, id, 0);
}

// ---- deleting a stored bill ----

struct DeleteCase {
  // Used as the test name suffix.
  const char* name;
  // Passed on to Show: true for receipts, false for payments.
  bool arp;
  // Fills a new window before its Save.
  void (*enter)(LedgerWorld&, NewReceiveBill&, Robot&);
};

class ReceiveLedgerDeleteTest : public ::testing::TestWithParam<DeleteCase> {};

// Saves a case's bill, deletes it again, and checks that every balance returns to its snapshot.
TEST_P(ReceiveLedgerDeleteTest, GivesEverySettledBillItsBalanceBackExactly) {
  const DeleteCase& c = GetParam();
  LedgerWorld w;
  // The balances before the save; the delete has to restore exactly these.
  const std::string balances_before = w.Balances();
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    c.enter(w, win, robot);
    robot.ClickTool("Save");
    EXPECT_FALSE(win.changed());
  });
  w.bill.Show("ReceiveBill", c.arp, 0, 0, 0);
  const int32_t id = w.LastReceipt();
  // Guards that the save took something, otherwise the final comparison would prove nothing.
  ASSERT_NE(w.Balances(), balances_before) << "the save took from the bills";
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    EXPECT_TRUE(win.ToolEnabled("Delete"));
    // Two queued answers in order: Yes to the confirm box, then Ok to the box that follows it.
    w.ui.Answer(MsgAnswer::kYes);  // "确定删除该张单据吗?"
    w.ui.Answer(MsgAnswer::kOk);   // deleted
    robot.ClickTool("Delete");
    // After the delete the window shows a new, empty bill.
    EXPECT_TRUE(win.is_new_bill());
    robot.Close();
  });
  // The box count is taken before the Show, so the boxes[boxes] index is the first box this Show
  // raises.
  const size_t boxes = w.ui.boxes().size();
  w.bill.Show("ReceiveBill", c.arp, 1, id, 0);
  // ASSERT first, so the index read on the next line exists.
  ASSERT_GE(w.ui.boxes().size(), boxes + 2);
  EXPECT_EQ(w.ui.boxes()[boxes].text, "确定删除该张单据吗?");
  EXPECT_EQ(w.Balances(), balances_before);
  // The receipt's header, settlement and exchange rows are all gone.
  for (const char* table : {"t_rp_receive", "t_rp_receive_settle", "t_rp_receive_exchange"}) {
    EXPECT_EQ(w.Rows(std::string("SELECT count(*) FROM ") + table + " WHERE FBillID = ?", {id}),
              "0")
        << table;
  }
  // The receipt's own journal rows are gone too.
  EXPECT_EQ(
      w.Rows("SELECT count(*) FROM t_rp_contact WHERE FType IN (5, 6, 16) AND FBillID = ?", {id}),
      "0");
}

// The fourth argument names each instance from DeleteCase::name.
INSTANTIATE_TEST_SUITE_P(
    StoredBills, ReceiveLedgerDeleteTest,
    ::testing::Values(DeleteCase{"ThreeBillReceipt", true, EnterThreeBillReceipt},
                      DeleteCase{"ChainPayment", false, EnterChainPayment}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// ---- a refund against two bills ----

TEST(ReceiveLedger, RefundAgainstTwoReceivedBillsWithinWhatTheyHold) {
  // A refund is linked to two earlier bills of the customer and limited by what those bills hold.
  LedgerWorld w;
  // A snapshot of every balance, compared at the end because a refund settles nothing.
  const std::string balances_before = w.Balances();
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FCustomer", "C002");
    robot.Type("FDepartment", "D01");
    robot.Type("FEmployee", "E01");
    // F7 pressed in FARNumber opens the list of bills to refund.
    robot.Focus("FARNumber");
    w.ui.OnWindow([](controls::Form& form) {
      EXPECT_EQ(form.caption(), "退款单据");
      const auto& list = form.Get<controls::Grid>("spList");
      // The list offers three bills; the first two are ticked.
      ASSERT_EQ(list.max_rows(), 3);
      EXPECT_EQ(list.Text(1, 1), "YS000001");
      EXPECT_EQ(list.Text(1, 2), "SK000001");
      TickAndTake(form, {1, 2});
    });
    robot.PressKey(controls::kKeyF7);
    // The numbers of the ticked bills are joined with ";".
    EXPECT_EQ(win.Get<controls::TextBox>("FARNumber").text(), "YS000001;SK000001");
    // Both bills' balances: 300 + 1,000.
    EXPECT_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 1300);
    // 0.01 over the 1,300 the two bills hold, so the save is refused.
    robot.Type("FAmountFor", "1300.01");
    robot.Focus("FExplanation");
    // Queued for the refusal box that Save raises.
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, "退款单金额应该小于等于应收单余额!");
    // The refused save left the bill unsaved and still new.
    EXPECT_TRUE(win.is_new_bill());
    // 250.5 lies within 1,300, so this save goes through.
    robot.Type("FAmountFor", "250.5");
    robot.Focus("FExplanation");
    robot.ClickTool("Save");
    // No box was added: the count is still the one from the refusal.
    EXPECT_EQ(w.ui.boxes().size(), 1u) << w.ui.boxes().back().text;
    EXPECT_FALSE(win.is_new_bill());
  });
  // The last argument −1 opens the refund, matching the FPre −1 stored below.
  w.bill.Show("ReceiveBill", true, 0, 0, -1);
  const int32_t id = w.LastReceipt();
  EXPECT_EQ(w.Rows("SELECT FNumber, FPre, FARNumber, FAmountFor, FAmount, FSettleAmountFor, "
                   "FCheckType FROM t_rp_receive WHERE FBillID = ?",
                   {id}),
            "TK000002|-1|YS000001;SK000001|-250.5|-250.5|250.5|0");
  // The refund's own journal row, FType 5, is stored negative and fully open.
  EXPECT_EQ(w.Rows("SELECT FAmountFor, FAmount, FRemainAmountFor FROM t_rp_contact WHERE "
                   "FBillID = ? AND FType = 5",
                   {id}),
            "-250.5|-250.5|-250.5");
  // A refund settles no bill: no open balance moved.
  EXPECT_EQ(w.Balances(), balances_before);

  w.OnBill([&](NewReceiveBill& win, Robot&) {
    EXPECT_EQ(win.Get<controls::TextBox>("FARNumber").text(), "YS000001;SK000001");
    // The reopened refund shows the amount as entered, 250.5, not the stored −250.5.
    EXPECT_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 250.5);
    EXPECT_FALSE(win.changed());
  });
  // Stored refunds are opened with 1, id and −1.
  w.bill.Show("ReceiveBill", true, 1, id, -1);
}

}  // namespace
}  // namespace pelmora::bills
