// The receipt window's settlement lines and exchange chain driven with the Robot on the
// fixture ledger, the open bills coming from a pick-list double: three bills picked, a
// discount taken, less received than the total and allocated, to the cent; a payment in
// yen through a three-row chain with expenses; the cell rules of both grids; inserting and
// deleting rows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bills/receipt/dlg_item_check.h"
#include "bills/receipt/new_receive_bill.h"
#include "testing/recording_credit.h"
#include "testing/recording_doubles.h"
#include "tests/bills/item_check_doubles.h"
#include "tests/bills/receive_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::MsgAnswer;
using testing::ReceiveBillWorld;
using testing::Robot;

// Parses decimal text to Currency, so amounts in the expectations read as written.
Currency C(const char* text) { return Currency::Parse(text); }

// One open bill the picker answers. remain fills both the bill-currency and home-currency
// remainders, and check_type 2 marks write-off by goods.
struct OpenBill {
  int32_t id;
  int16_t type;
  const char* number;
  int32_t currency;
  const char* remain;
  int16_t check_type = 3;  // the bill's write-off method; 2 = by goods
};

// The open bills the pick list answers as chosen.
class OpenBillPicker : public services::ARView, public testing::Recording {
 public:
  platform::VectorPtr LookupContract(platform::DictionaryPtr&) override { return nullptr; }
  // Logs the side, item, currency and whether a refund flag was given, then answers every bill in
  // bills whatever those arguments say. Currency 3 gets rate 20 and all others get 1; a type-3
  // bill carries its own id as invoice id; every bill shares one date and one contract number.
  platform::VectorPtr LookUpARBillForRP(bool arp, int32_t item_id, int32_t currency_id,
                                        std::optional<bool> refund) override {
    log_.Record("LookUpARBillForRP", {arp, item_id, currency_id, refund.has_value()});
    auto chosen = platform::Vector::Create();
    for (const OpenBill& b : bills) {
      auto bill = platform::Dictionary::Create();
      bill->SetValue("FID", b.id);
      bill->SetValue("FType", static_cast<int32_t>(b.type));
      bill->SetValue("FNumber", std::string(b.number));
      bill->SetValue("FCurrencyID", b.currency);
      bill->SetValue("FRemainAmountFor", C(b.remain));
      bill->SetValue("FRemainAmount", C(b.remain));
      bill->SetValue("FExchangeRate", b.currency == 3 ? 20.0 : 1.0);
      bill->SetValue("FCheckType", static_cast<int32_t>(b.check_type));
      bill->SetValue("FDate", platform::Date::FromYmd(2024, 2, 14));
      bill->SetValue("FInvoiceID", b.type == 3 ? b.id : 0);
      bill->SetValue("FContractNo", std::string("HT-2024-001"));
      chosen->Add(platform::Variant(bill));
    }
    return chosen;
  }
  platform::DictionaryPtr Lookup(int16_t, bool, int32_t) override { return nullptr; }
  std::vector<OpenBill> bills;
};

class ReceiveSettlementTest : public ::testing::Test {
 protected:
  // Registering the picker under the ARView class makes the window's pick button receive these
  // bills.
  ReceiveSettlementTest() { w.fx.registry.RegisterInstance(services::kARViewClass, picker); }

  // Grid rows are 1-based, so this collects rows 1 to max_rows of one column as shown text.
  static std::vector<std::string> Column(const controls::Grid& grid, int32_t col) {
    std::vector<std::string> out;
    for (int32_t r = 1; r <= grid.max_rows(); ++r) out.push_back(grid.Value(col, r));
    return out;
  }
  // A customer (receivable side) or a supplier (payable side).
  static void ChooseCustomer(Robot& robot, const char* number = "C001") {
    // Focus then moves off the box, as a user would after typing the number.
    robot.Type("FCustomer", number);
    robot.Focus("FExplanation");
  }

  ReceiveBillWorld w;
  std::shared_ptr<OpenBillPicker> picker = std::make_shared<OpenBillPicker>();
};

// All three are in currency 1 with 1000, 500 and 250 open, 1750 in all. Bill 11 is a type-3
// invoice and the others are type 1.
const std::vector<OpenBill> kThreeBills = {{11, 3, "XSFP000007", 1, "1000"},
                                           {12, 1, "QTYS000003", 1, "500"},
                                           {13, 1, "arapBal000101", 1, "250"}};

TEST_F(ReceiveSettlementTest, ThreeBillsWithADiscountAndLessReceivedAreAllocated) {
  picker->bills = kThreeBills;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ChooseCustomer(robot);
    auto& ldg = win.Get<controls::Grid>("ldg");
    // A click in the pick column of row 1 fills one line per bill the picker answers.
    robot.ClickCell(ldg, ldg::kPick, 1);
    ASSERT_EQ(ldg.max_rows(), 3);
    EXPECT_EQ(Column(ldg, ldg::kKindName),
              (std::vector<std::string>{"销售发票", "其它应收单", "其它应收单"}));
    // The third bill's number cell stays blank while the other two show their numbers.
    EXPECT_EQ(Column(ldg, ldg::kNumber),
              (std::vector<std::string>{"XSFP000007", "QTYS000003", ""}));
    EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor),
              (std::vector<std::string>{"1000.00", "500.00", "250.00"}));
    // The contract box takes the picked bills' FContractNo, and the lookup asked for currency 1.
    EXPECT_EQ(win.Get<controls::TextBox>("FContract").text(), "HT-2024-001");
    EXPECT_EQ(picker->log().LastCall("LookUpARBillForRP").args.at(2).ToInt32(), 1);

    robot.TypeCell(ldg, ldg::kSettleAmountFor, 1, "980");
    robot.TypeCell(ldg, ldg::kDiscountFor, 1, "20");
    EXPECT_EQ(win.Get<controls::NumberBox>("FCashDiscount").value(), 20);
    robot.Type("FAmountFor", "1600");
    robot.Focus("FExplanation");
    EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor),
              (std::vector<std::string>{"980.00", "500.00", "120.00"}));
    const auto& total = win.Get<controls::Grid>("spTotal");
    EXPECT_EQ(total.Text(ldg::kTotalSettle, 1), "1,600.00");
    EXPECT_EQ(total.Text(ldg::kTotalDiscount, 1), "20.00");
    ReceiveBillWorld::ExpectGridsShowModel(win);

    // The check is valid and its settled total equals the 1600 received.
    const LinesCheck check = win.CheckSettlementLines(false);
    EXPECT_TRUE(check.valid) << check.line_error;
    EXPECT_EQ(check.settled, C("1600"));
    EXPECT_EQ(win.settlement_lines()[0].discount_for, C("20"));
    EXPECT_TRUE(win.changed());
    EXPECT_TRUE(w.ui.boxes().empty());

    // Picking the same bills again adds none.
    robot.ClickCell(ldg, ldg::kPick, 3);
    EXPECT_EQ(ldg.max_rows(), 3);
    // No is queued as the answer to the next message box the window raises.
    w.ui.Answer(MsgAnswer::kNo);
  });
  // true puts the window on the receivable side, with mode 0 and bill 0.
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

TEST_F(ReceiveSettlementTest, APaymentInYenThroughAThreeRowChainWithExpenses) {
  // Two payable bills in currency 3, at rate 20 from the picker, with 12000 and 10000 open.
  picker->bills = {{21, 4, "CGFP000021", 3, "12000"}, {22, 2, "QTYF000022", 3, "10000"}};
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ChooseCustomer(robot, "S001");
    // The multi-currency box turns on the exchange grid. Row 1's settle currency is set before the
    // pick, so the lookup asks for currency 3.
    robot.Click("chkMulCy");
    auto& grid = win.Get<controls::Grid>("grid");
    auto& ldg = win.Get<controls::Grid>("ldg");
    robot.TypeCell(grid, xg::kSettleCy, 1, "日元");
    robot.ClickCell(ldg, ldg::kPick, 1);
    ASSERT_EQ(ldg.max_rows(), 2);
    EXPECT_EQ(picker->log().LastCall("LookUpARBillForRP").args.at(2).ToInt32(), 3);

    robot.TypeCell(grid, xg::kExchangeCy, 1, "人民币");
    robot.TypeCell(grid, xg::kSettleAmountFor, 1, "20000");
    // The chain's first amount is what the lines may settle: 12,000 and the rest 8,000.
    EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor), (std::vector<std::string>{"12000", "8000"}));
    // Row 1 turns 20000 yen at rate 20 into 1000.00; its expense of 3.5 makes row 2 settle
    // 1003.50.
    robot.TypeCell(grid, xg::kExpenseFor, 1, "3.5");
    robot.MoveToCell(grid, xg::kExpenseFor, 1);
    robot.PressKey('A');  // a key at the end of the chain adds a row
    ASSERT_EQ(grid.max_rows(), 2);
    // Row 2 turns 1003.50 into 147.57 at its rate of 0.147059. Its expense of 0.38 makes row 3
    // settle 147.95, which becomes 20121 yen.
    robot.TypeCell(grid, xg::kExchangeCy, 2, "美元");
    robot.TypeCell(grid, xg::kExpenseFor, 2, "0.38");
    robot.MoveToCell(grid, xg::kExpenseFor, 2);
    robot.PressKey('A');
    robot.TypeCell(grid, xg::kExchangeCy, 3, "日元");
    robot.TypeCell(grid, xg::kExpenseFor, 3, "79");
    robot.Focus("FExplanation");

    // Yen amounts show no decimals and the others show two. The received total is the last row's
    // 20121 plus its expense of 79, which is 20200, while FAmountFor keeps row 1's 20000.
    EXPECT_EQ(Column(grid, xg::kOrder), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(grid, xg::kSettleAmountFor),
              (std::vector<std::string>{"20000", "1003.50", "147.95"}));
    EXPECT_EQ(Column(grid, xg::kSettleCy), (std::vector<std::string>{"日元", "人民币", "美元"}));
    EXPECT_EQ(Column(grid, xg::kExchangeAmountFor),
              (std::vector<std::string>{"1000.00", "147.57", "20121"}));
    EXPECT_EQ(win.exchange_rows()[1].rate, 0.147059);
    EXPECT_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 20000);
    EXPECT_EQ(win.ReceivedTotal(), C("20200"));
    // Leaving the chain put its currencies into the lines.
    EXPECT_EQ(Column(ldg, ldg::kReceiveCyName), (std::vector<std::string>{"日元", "日元"}));

    robot.TypeCell(ldg, ldg::kSettleAmountFor, 2, "7000");
    // 20,200 yen in proportion 12,000 : 7,000 is 12,757.89 and 7,442.11: whole yen, the
    // remainder on the last line.
    EXPECT_EQ(Column(ldg, ldg::kReceiveAmountFor), (std::vector<std::string>{"12758", "7442"}));
    // The check sets 20200 received against 19000 settled (12000 + 7000) and finds the lines
    // valid.
    const LinesCheck check = win.CheckSettlementLines(false);
    EXPECT_TRUE(check.valid) << check.line_error;
    EXPECT_EQ(check.received, C("20200"));
    EXPECT_EQ(check.settled, C("19000"));
    EXPECT_TRUE(win.CheckReceiveRatesAgree());
    ReceiveBillWorld::ExpectGridsShowModel(win);
    EXPECT_TRUE(w.ui.boxes().empty());
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", false, 0, 0, 0);
}

TEST_F(ReceiveSettlementTest, ASettledAmountAboveTheOpenBalanceIsRefusedWithAWarning) {
  picker->bills = kThreeBills;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ChooseCustomer(robot);
    auto& ldg = win.Get<controls::Grid>("ldg");
    robot.ClickCell(ldg, ldg::kPick, 1);
    // OK is queued before typing because the warning appears while the cell is being typed.
    w.ui.Answer(MsgAnswer::kOk);
    robot.TypeCell(ldg, ldg::kSettleAmountFor, 2, "500.01");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, "该应收单据结算金额应小于等于该单据余额!");
    EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
    // The refused cell is reset to 0.00, leaving 1000 + 250 = 1250. That zero then fails the line
    // check with the no-settled-amount message.
    EXPECT_EQ(ldg.Value(ldg::kSettleAmountFor, 2), "0.00");
    EXPECT_EQ(win.Get<controls::Grid>("spTotal").Text(ldg::kTotalSettle, 1), "1,250.00");
    EXPECT_EQ(win.CheckSettlementLines(false).valid, false);
    EXPECT_EQ(win.line_error(), "未填入结算金额");
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// Return in the discount column of the last line appends an empty line to both the grid and the
// model.
TEST_F(ReceiveSettlementTest, EnterAddsALineThatWaitsForAPick) {
  picker->bills = {kThreeBills[0]};
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ChooseCustomer(robot);
    auto& ldg = win.Get<controls::Grid>("ldg");
    robot.ClickCell(ldg, ldg::kPick, 1);
    ASSERT_EQ(ldg.max_rows(), 1);
    robot.MoveToCell(ldg, ldg::kDiscountFor, 1);
    robot.PressKey(controls::kKeyReturn);
    ASSERT_EQ(ldg.max_rows(), 2);
    EXPECT_EQ(win.settlement_lines().size(), 2u);
    // A line starts with a pick: its amount cells send the user to the pick button.
    EXPECT_FALSE(robot.TypeCell(ldg, ldg::kSettleAmountFor, 2, "5"));
    EXPECT_EQ(ldg.active_col(), ldg::kPick);
    EXPECT_EQ(ldg.Value(ldg::kSettleAmountFor, 2), "");
    EXPECT_TRUE(win.CheckSettlementLines(false).valid) << "an empty line is not checked";
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

TEST_F(ReceiveSettlementTest, DeletingALineTakesItOutOfTheTotals) {
  picker->bills = kThreeBills;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ChooseCustomer(robot);
    auto& ldg = win.Get<controls::Grid>("ldg");
    robot.ClickCell(ldg, ldg::kPick, 1);
    robot.MoveToCell(ldg, ldg::kSettleAmountFor, 2);
    robot.ClickTool("DeleteRecord");
    EXPECT_EQ(Column(ldg, ldg::kBillId), (std::vector<std::string>{"11", "13"}));
    EXPECT_EQ(win.Get<controls::Grid>("spTotal").Text(ldg::kTotalSettle, 1), "1,250.00");
    ReceiveBillWorld::ExpectGridsShowModel(win);
    robot.ClickTool("InsertRecord");
    EXPECT_EQ(Column(ldg, ldg::kBillId), (std::vector<std::string>{"11", "", "13"}));
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// An exchange row is inserted only when the current row is complete. While row 1 has no exchange
// currency, the insert is refused and line_error asks for the settled amount.
TEST_F(ReceiveSettlementTest, ExchangeRowsInsertOnlyBeforeAValidRowAndTheLastIsCleared) {
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ChooseCustomer(robot);
    robot.Click("chkMulCy");
    auto& grid = win.Get<controls::Grid>("grid");
    robot.TypeCell(grid, xg::kSettleCy, 1, "美元");
    robot.ClickTool("InsertRecord");
    EXPECT_EQ(grid.max_rows(), 1) << "row 1 has no exchange currency yet";
    EXPECT_EQ(win.line_error(), "请填入结算金额!");
    robot.TypeCell(grid, xg::kExchangeCy, 1, "人民币");
    robot.TypeCell(grid, xg::kSettleAmountFor, 1, "100");
    // Once both currencies are set, the 100 settled becomes 680.00 in the exchange currency.
    EXPECT_EQ(grid.Value(xg::kExchangeAmountFor, 1), "680.00");
    robot.MoveToCell(grid, xg::kRate, 1);
    // Inserting with the cursor on row 1 puts the new empty row above it, and the orders renumber
    // as 1 and 2.
    robot.ClickTool("InsertRecord");
    EXPECT_EQ(grid.max_rows(), 2);
    EXPECT_EQ(Column(grid, xg::kOrder), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(win.exchange_rows()[1].settle_amount_for, C("100")) << "the row moved down";
    robot.MoveToCell(grid, xg::kRate, 1);
    // The first delete removes row 1. The second, on the only row left, clears that row instead of
    // removing it.
    robot.ClickTool("DeleteRecord");
    ASSERT_EQ(grid.max_rows(), 1);
    robot.ClickTool("DeleteRecord");
    EXPECT_EQ(grid.max_rows(), 1) << "the last row stays, emptied";
    EXPECT_EQ(win.exchange_rows()[0], ExchangeRow{});
    EXPECT_EQ(grid.Value(xg::kSettleCy, 1), "");
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// A 2.0 answer for each picked bill takes 2 percent off each: discounts of 20, 10 and 5, settled
// amounts of 980, 490 and 245, and 35 in FCashDiscount.
TEST_F(ReceiveSettlementTest, TheCreditServicesCashDiscountComesOffEachPickedBill) {
  picker->bills = kThreeBills;
  auto credit = std::make_shared<testing::RecordingCreditCheck>();
  // One answer is queued per picked bill, since GetDisc is called once for each.
  for (int i = 0; i < 3; ++i) credit->log().QueueAnswer("GetDisc", 2.0);
  w.fx.registry.RegisterInstance(services::kCreditCheckClass, credit);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ChooseCustomer(robot);
    auto& ldg = win.Get<controls::Grid>("ldg");
    robot.ClickCell(ldg, ldg::kPick, 1);
    EXPECT_EQ(Column(ldg, ldg::kDiscountFor), (std::vector<std::string>{"20.00", "10.00", "5.00"}));
    EXPECT_EQ(Column(ldg, ldg::kSettleAmountFor),
              (std::vector<std::string>{"980.00", "490.00", "245.00"}));
    EXPECT_EQ(win.Get<controls::NumberBox>("FCashDiscount").value(), 35);
    ASSERT_EQ(credit->log().CountOf("GetDisc"), 3u);
    const auto& args = credit->log().LastCall("GetDisc").args;
    EXPECT_EQ(args.at(1).ToInt32(), 30) << "days from the bill's date to the receipt's";
    EXPECT_EQ(args.at(2).ToString(), "101");
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// ---- write-off by goods ----

class ItemCheckHandOffTest : public ReceiveSettlementTest {
 protected:
  // Bill 77 is an invoice written off by goods, bill 12 is an other bill with the same method, and
  // bill 78 is an invoice written off by amount. The invoice-lines and written-off doubles serve
  // the dialog.
  ItemCheckHandOffTest() {
    w.fx.registry.RegisterInstance(services::kRPInvoiceInfoClass, invoice);
    w.fx.registry.RegisterInstance(services::kCheckInfosClass,
                                   std::make_shared<testing::WrittenOff>());
    picker->bills = {{77, 3, "XSFP000077", 1, "203.4", 2},
                     {12, 1, "QTYS000003", 1, "500", 2},
                     {78, 3, "XSFP000078", 1, "50", 3}};
  }
  std::shared_ptr<testing::InvoiceLines> invoice = std::make_shared<testing::InvoiceLines>();
};

TEST_F(ItemCheckHandOffTest, AnInvoiceLineTakesTheDialogsWriteOffIntoTheList) {
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ChooseCustomer(robot);
    auto& ldg = win.Get<controls::Grid>("ldg");
    robot.ClickCell(ldg, ldg::kPick, 1);
    w.ui.OnWindow([&](controls::Form& form) {
      auto& dialog = dynamic_cast<DlgItemCheck&>(form);
      EXPECT_EQ(dialog.InvoiceID, 77);
      EXPECT_EQ(dialog.InvoiceType, 1);
      EXPECT_EQ(dialog.InvoiceNo, "XSFP000077");
      EXPECT_EQ(dialog.CheckType, 2);
      EXPECT_EQ(dialog.CurrencyType, 0);
      Robot r(form);
      r.TypeCell(form.Get<controls::Grid>("grid"), item_grid::kThisQuantity, 1, "3");
      r.Click("cmdOK");
    });
    EXPECT_TRUE(win.OpenItemCheck(1));
    ASSERT_TRUE(win.item_checks());
    ASSERT_EQ(win.item_checks()->Count(), 1u);
    auto entries = win.item_checks()->Item(1).As<platform::Vector>();
    ASSERT_EQ(entries->Count(), 1u);
    EXPECT_EQ(entries->Item(1).As<platform::Dictionary>()->GetValue("FCheckAmountFor").ToCurrency(),
              C("24"));
    EXPECT_TRUE(win.settlement_lines()[0].by_goods);
    EXPECT_EQ(ldg.Value(ldg::kByGoods, 1), "1");

    // Opened again, the dialog shows the entry taken; a cancel keeps the list as it was.
    w.ui.OnWindow([&](controls::Form& form) {
      EXPECT_EQ(form.Get<controls::Grid>("grid").Value(item_grid::kThisAmount, 1), "24.00");
      Robot(form).Click("cmdCancel");
    });
    // Cancel returns false and leaves the stored entries as they were.
    EXPECT_FALSE(win.OpenItemCheck(1));
    EXPECT_EQ(win.item_checks()->Count(), 1u);

    // Only an invoice written off by goods opens the dialog.
    EXPECT_FALSE(win.OpenItemCheck(2)) << "an other bill";
    EXPECT_FALSE(win.OpenItemCheck(3)) << "an invoice written off by amount";
    EXPECT_EQ(invoice->log().CountOf("GetDetail"), 2u);

    // Deleting the line drops its write-off by goods.
    robot.MoveToCell(ldg, ldg::kSettleAmountFor, 1);
    robot.ClickTool("DeleteRecord");
    EXPECT_EQ(win.item_checks()->Count(), 0u);
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

}  // namespace
}  // namespace pelmora::bills
