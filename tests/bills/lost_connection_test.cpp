// A workstation that loses its connection to the ledger server while it saves a stored bill:
// each window that edits stored bills says so and offers to open the bill again. Declined,
// the window keeps what it shows, and every save asks again and stores nothing, since another
// workstation may have changed the bill meanwhile. Accepted, the bill is shown as stored,
// under its edit task again, and saves as usual. A new bill has no task to lose: its save
// only reports the error. The loss is made by the ledger's fault hook, which fails the save's
// first write as a server workstation meets it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bills/invoice/invoice_window.h"
#include "bills/other/arp_bill.h"
#include "bills/receipt/new_receive_bill.h"
#include "controls/controls.h"
#include "tests/bills/arp_bill_world.h"
#include "tests/bills/invoice_world.h"
#include "tests/bills/receive_bill_world.h"
#include "windows/tool_table.h"

namespace pelmora::bills {
namespace {

using platform::MsgAnswer;
using testing::Robot;
using testing::ScriptedUi;

constexpr char kReopenQuestion[] =
    "与账套服务器的连接已断开,本次操作没有完成,其他工作站可能已修改该单据。\n"
    "是否重新打开该单据?(未保存的修改将放弃;选择否则该单据不能再保存)";

// One window's part: where its explanation is typed, and the explanation stored.
struct Shown {
  windows::BillWindow& window;
  Robot& robot;
  const char* explanation_field;
  std::function<std::string()> stored;
  // The save's first write of the bill: the invoice window gives its edit task back before
  // it saves, which on a ledger file is two writes (the unit's BEGIN IMMEDIATE, the row).
  int first_write = 1;
};

// The walk every window takes, from a changed stored bill whose save is about to lose the
// connection.
void LoseTheConnectionWhileSaving(Shown s, ScriptedUi& ui, store::Ledger& ledger) {
  const std::string before = s.stored();
  auto shown = [&] { return s.window.Get<controls::TextBox>(s.explanation_field).text(); };
  s.robot.Type(s.explanation_field, "断线前的修改");
  ledger.db().FailAtWrite(s.first_write, true);
  ui.Answer(MsgAnswer::kNo);
  s.robot.ClickTool("Save");
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, kReopenQuestion);
  EXPECT_TRUE(s.window.connection_lost());
  EXPECT_EQ(shown(), "断线前的修改") << "declined, the window keeps what it shows";
  EXPECT_EQ(s.stored(), before);

  // Saved again (the connection is back): asked again, nothing stored.
  ui.Answer(MsgAnswer::kNo);
  s.robot.ClickTool("Save");
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[1].text, kReopenQuestion);
  EXPECT_EQ(s.stored(), before);

  // Accepted: the bill as stored, under its edit task, unchanged.
  ui.Answer(MsgAnswer::kYes);
  s.robot.ClickTool("Save");
  EXPECT_FALSE(s.window.connection_lost());
  EXPECT_TRUE(s.window.edit_lock().held());
  EXPECT_FALSE(s.window.changed());
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(s.stored(), before);
  ASSERT_EQ(ui.boxes().size(), 3u) << ui.boxes().back().text;

  // And it saves as usual.
  s.robot.Type(s.explanation_field, "重新打开后的修改");
  s.robot.ClickTool("Save");
  EXPECT_EQ(s.stored(), "重新打开后的修改");
}

std::string StoredText(store::Ledger& ledger, const char* sql, int32_t id) {
  return ledger.Scalar(sql, {id}).ToString();
}

// A stored payable bill (a receivable one of the fixture's customer meets her credit
// warning at every save).
int32_t StorePayableBill(testing::ARPBillWorld& w) {
  auto record = w.fx.NewOtherBill("QF-0001");
  record->SetValue("FRP", 0);
  record->SetValue("FBillType", 992);
  record->SetValue("FItemClassID", 8);
  record->SetValue("FCustomer", testing::FixtureLedger::kSupplier);
  auto plan = w.fx.PlanOf({{"2024-03-20", 1000}});
  auto result = platform::Dictionary::Create();
  return w.fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
      ->SaveRPBill(w.fx.props, record, plan, result);
}

TEST(LostConnection, OtherBillWindowOffersToOpenTheBillAgain) {
  testing::ARPBillWorld w;
  const int32_t id = StorePayableBill(w);
  w.OnBill([&](ARPBill& win, Robot& robot) {
    LoseTheConnectionWhileSaving({win, robot, "FExplanation",
                                  [&] {
                                    return StoredText(
                                        *w.fx.ledger,
                                        "SELECT FExplanation FROM t_rp_bill WHERE FBillID = ?", id);
                                  }},
                                 w.ui, *w.fx.ledger);
  });
  w.bill.Show("ARPBill", false, 1, id);
}

TEST(LostConnection, InvoiceWindowOffersToOpenTheInvoiceAgain) {
  testing::InvoiceWorld w;
  // Free to change: not settled, and its department and salesman filled, so no question
  // about them comes before the save; no credit check writes before it either.
  w.fx.ledger->Run("UPDATE t_profile SET FValue = '0' WHERE FKey = 'CMNeeded'", {});
  w.fx.ledger->Run("DELETE FROM t_rp_receive_settle WHERE FID = ?",
                   {testing::FixtureLedger::kCustomer2Invoice});
  w.fx.ledger->Run("UPDATE t_rp_invoice SET FDepartment = ?, FEmployee = ? WHERE FInvoiceID = ?",
                   {testing::FixtureLedger::kDepartment, testing::FixtureLedger::kEmployee,
                    testing::FixtureLedger::kCustomer2Invoice});
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    LoseTheConnectionWhileSaving({win, robot, "txtExp",
                                  [&] {
                                    return StoredText(
                                        *w.fx.ledger,
                                        "SELECT coalesce(FExplanation, '') FROM t_rp_invoice WHERE "
                                        "FInvoiceID = ?",
                                        testing::FixtureLedger::kCustomer2Invoice);
                                  },
                                  3},
                                 w.ui, *w.fx.ledger);
  });
  component::ShowOptions options;
  options.bImport = platform::Variant(false);
  w.bill.Show("Invoice", true, 1, testing::FixtureLedger::kCustomer2Invoice, 0, "", options);
}

TEST(LostConnection, ReceiptWindowOffersToOpenTheReceiptAgain) {
  testing::ReceiveBillWorld w;
  constexpr int32_t kReceipt = 11;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    LoseTheConnectionWhileSaving(
        {win, robot, "FExplanation",
         [&] {
           return StoredText(*w.fx.ledger,
                             "SELECT FExplanation FROM t_rp_receive WHERE FBillID = ?", kReceipt);
         }},
        w.ui, *w.fx.ledger);
  });
  w.bill.Show("ReceiveBill", true, 1, kReceipt, 0);
}

TEST(LostConnection, ANewBillOnlyReportsTheError) {
  testing::ARPBillWorld w;
  const int32_t id = StorePayableBill(w);
  w.OnBill([&](ARPBill& win, Robot& robot) {
    robot.ClickTool(windows::tool::kCopy);
    ASSERT_TRUE(win.is_new_bill());
    robot.Type("FExplanation", "新单据");
    w.fx.ledger->db().FailAtWrite(1, true);
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_FALSE(w.ui.boxes().empty());
    EXPECT_EQ(w.ui.boxes().back().title, "错误");
    EXPECT_NE(w.ui.boxes().back().text.find("与账套服务器的连接已断开"), std::string::npos);
    EXPECT_FALSE(win.connection_lost());
    EXPECT_TRUE(win.changed()) << "what was typed stays, to be saved again";
    win.SetChanged(false);
  });
  w.bill.Show("ARPBill", false, 1, id);
}

}  // namespace
}  // namespace pelmora::bills
