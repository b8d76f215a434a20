// Stored receipt bills opened through Bill::Show: every field of the header, the exchange
// chain and the settlement lines shown as the ledger holds them (bills stated field by field
// through ReceiptBook), the exchange-adjustment receipt, a checked bill, and stepping through
// the calling list with its tasks and the save prompt.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bills/receipt/new_receive_bill.h"
#include "testing/receipt_book.h"
#include "tests/bills/receive_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::Date;
using platform::MsgAnswer;
using platform::Variant;
using testing::ReceiptBook;
using testing::ReceiveBillWorld;
using testing::Robot;

// The prompt raised when stepping away from a changed bill; it is checked when the refunds are
// stepped through.
constexpr char kStepPrompt[] = "单据内容已经改变，是否保存？";

// Registers a ReceiptBook under kNewBillInfoClass, so the window loads the bills the tests state
// field by field in the book.
struct BookWorld : ReceiveBillWorld {
  BookWorld() {
    // The book is built over the world's BillInfo() and shared with the registry.
    book = std::make_shared<ReceiptBook>(BillInfo());
    fx.registry.RegisterInstance(services::kNewBillInfoClass, book);
  }
  std::shared_ptr<ReceiptBook> book;
};

// A plain unchecked bill for 300 in currency 1 at rate 1; arp picks the customer or supplier
// values, and tests overwrite single keys.
std::map<std::string, Variant> Header(int16_t pre, bool arp, const char* number) {
  return {{"FRP", arp ? 1 : 0},
          {"FPre", pre},
          {"FMulCy", 0},
          {"FBillType", arp ? 1000 : 998},
          {"FItemClassID", arp ? 1 : 8},
          {"FCustomer", arp ? 101 : 201},
          {"FCustomerNumber", arp ? "C001" : "S001"},
          {"FCustomerName", arp ? "华东商贸" : "江南材料"},
          {"FDepartment", 0},
          {"FDepartmentName", "*"},
          {"FEmployee", 0},
          {"FEmployeeName", "*"},
          {"FNumber", number},
          {"FDate", Date::FromYmd(2024, 3, 10)},
          {"FFincdate", Date::FromYmd(2024, 3, 12)},
          {"FCurrencyID", 1},
          {"FExchangeRate", 1.0},
          {"FSettle", 0},
          {"FSettleAmountFor", Currency::FromInt(300)},
          {"FSettleDiscountFor", Currency::FromInt(0)},
          {"FAmount", Currency::FromInt(300)},
          {"FAmountFor", Currency::FromInt(300)},
          {"FChecker", 0},
          {"FCheckerName", "NONE"},
          {"FPreparerName", "manager"},
          {"FStatus", 0}};
}

// Reads the text of a named TextBox of the window.
std::string Text(const NewReceiveBill& win, const char* name) {
  return win.Get<controls::TextBox>(name).text();
}

// Checks every field, chain row and line of a stored multi-currency receipt exactly as the book
// holds it.
TEST(ReceiveStored, MultiCurrencyReceiptShowsHeaderChainAndLinesExactly) {
  BookWorld w;
  auto header = Header(0, true, "SK-0501");
  header["FMulCy"] = 1;
  header["FCurrencyID"] = 2;
  header["FExchangeRate"] = 6.8;
  header["FSettleAmountFor"] = Currency::FromInt(1000);
  header["FAmountFor"] = Currency::FromInt(1000);
  // USD 1,000 at 6.8 gives the 6,800 local.
  header["FAmount"] = Currency::FromInt(6800);
  header["FDepartment"] = 301;
  header["FDepartmentNumber"] = "D01";
  header["FDepartmentName"] = "销售部";
  header["FEmployee"] = 401;
  header["FEmployeeNumber"] = "E01";
  header["FEmployeeName"] = "张三";
  // A NULL financial date, shown further down as the bill date.
  header["FFincdate"] = platform::kNull;
  // An empty first contract number, so the window shows the second one.
  header["FContractNo"] = "";
  header["FContractNo1"] = "HT-2024-001";
  header["FExplanation"] = "三段兑换";
  header["FSettleNo"] = "ZP-77";
  header["FRPBank"] = "中国银行";
  header["FBankAcct"] = "6222";
  // The checker name "Users" is shown empty.
  header["FCheckerName"] = "Users";
  const int32_t id = w.book->AddBill(header);
  // USD -> JPY -> RMB, with an expense on the second conversion.
  w.book->AddExchange(id, {{"FSettleCyID", 2},
                           {"FSettleAmountFor", Currency::FromInt(1000)},
                           {"FExchangeCyID", 3},
                           {"FExchangeRate", 150.0},
                           {"FExchangeAmountFor", Currency::FromInt(150000)},
                           {"FExchangeExpenseFor", Currency::FromInt(0)}});
  // 150,000 × 0.0452 = 6,780, and with the 20 expense the next row settles 6,800.
  w.book->AddExchange(id, {{"FSettleCyID", 3},
                           {"FSettleAmountFor", Currency::FromInt(150000)},
                           {"FExchangeCyID", 1},
                           {"FExchangeRate", 0.0452},
                           {"FExchangeAmountFor", Currency::FromInt(6780)},
                           {"FExchangeExpenseFor", Currency::FromInt(20)}});
  // The last row gives back USD 1,000.01, the received amount.
  w.book->AddExchange(id, {{"FSettleCyID", 1},
                           {"FSettleAmountFor", Currency::FromInt(6800)},
                           {"FExchangeCyID", 2},
                           {"FExchangeRate", 0.147059},
                           {"FExchangeAmountFor", Currency::Parse("1000.01")},
                           {"FExchangeExpenseFor", Currency::FromInt(0)}});
  w.book->AddLine(id, {{"FID", 1},
                       {"FType", 3},
                       {"FNumber", "XSFP000001"},
                       {"FCurrencyID", 2},
                       {"FRemainAmountFor", Currency::FromInt(700)},
                       {"FRemainAmount", Currency::FromInt(4760)},
                       {"FReceiveCyID", 2},
                       {"FReceiveCyName", "美元"},
                       {"FReceiveAmountFor", Currency::Parse("600.25")},
                       {"FReceiveExchangeRate", 6.8},
                       {"FSettleCyID", 2},
                       {"FSettleCyName", "美元"},
                       {"FSettleAmountFor", Currency::FromInt(600)},
                       {"FDiscountFor", Currency::Parse("0.5")},
                       {"FSettleExchangeRate", 6.8},
                       {"FBillCheckType", 2},
                       {"FCheckType", 2},
                       {"FInvoiceID", 1},
                       {"FZ7Import", 0},
                       {"FIsInit", 0}});
  // The other-bill line leaves out the receive/settle currency ids, the bill check types, the
  // invoice id and the flags that the invoice line sets.
  w.book->AddLine(id, {{"FID", 1},
                       {"FType", 1},
                       {"FNumber", "QT-0001"},
                       {"FCurrencyID", 2},
                       {"FRemainAmountFor", Currency::FromInt(400)},
                       {"FReceiveCyName", "美元"},
                       {"FReceiveAmountFor", Currency::Parse("399.76")},
                       {"FReceiveExchangeRate", 6.8},
                       {"FSettleCyName", "美元"},
                       {"FSettleAmountFor", Currency::FromInt(400)},
                       {"FDiscountFor", Currency::FromInt(0)},
                       {"FSettleExchangeRate", 6.8}});
  w.OnBill([&](NewReceiveBill& win, Robot&) {
    EXPECT_EQ(win.caption(), "收款单");
    EXPECT_EQ(win.current_template(), ReceiveTemplate::kIReceiveBillMul);
    EXPECT_EQ(win.Get<controls::CheckBox>("chkMulCy").value(), 1);
    EXPECT_FALSE(win.changed());
    EXPECT_FALSE(win.is_new_bill());
    // The window registers one task for the stored bill, named by its id, while it is open.
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AR0224/" + std::to_string(id)});
    EXPECT_EQ(Text(win, "FNumber"), "SK-0501");
    EXPECT_EQ(Text(win, "FCustomer"), "华东商贸");
    EXPECT_EQ(win.Get("FCustomer").tag(), "101");
    EXPECT_EQ(win.Get("lblCustomer").tag(), "C001");
    EXPECT_EQ(Text(win, "FDepartment"), "销售部");
    EXPECT_EQ(Text(win, "FEmployee"), "张三");
    EXPECT_EQ(Text(win, "FContract"), "HT-2024-001") << "the second contract number";
    EXPECT_EQ(Text(win, "FExplanation"), "三段兑换");
    EXPECT_EQ(Text(win, "FSettleNo"), "ZP-77");
    EXPECT_EQ(Text(win, "FBank"), "中国银行");
    EXPECT_EQ(Text(win, "FBankAcct"), "6222");
    EXPECT_EQ(Text(win, "FChecker"), "") << "\"Users\" is no checker";
    EXPECT_EQ(Text(win, "FPreparer"), "manager");
    EXPECT_EQ(win.Get<controls::DatePicker>("FDate").value(), Date::FromYmd(2024, 3, 10));
    EXPECT_EQ(win.Get<controls::DatePicker>("FFincDate").value(), Date::FromYmd(2024, 3, 10))
        << "no financial date: the bill date";
    EXPECT_EQ(win.Get<controls::ComboBox>("cmbBillType").SelectedItemData(), 1000);
    EXPECT_EQ(win.Get<controls::ComboBox>("FCurrency").SelectedItemData(), 2);

    auto& grid = win.Get<controls::Grid>("grid");
    ASSERT_EQ(grid.max_rows(), 3);
    EXPECT_EQ(grid.Value(xg::kOrder, 3), "3");
    EXPECT_EQ(grid.Value(xg::kSettleAmountFor, 1), "1000.00");
    EXPECT_EQ(grid.Value(xg::kSettleCy, 1), "美元");
    EXPECT_EQ(grid.Value(xg::kExchangeCy, 1), "日元");
    EXPECT_EQ(grid.Value(xg::kExchangeAmountFor, 1), "150000") << "yen have no decimals";
    EXPECT_EQ(grid.Value(xg::kSettleAmountFor, 2), "150000");
    // Compared as a number, so the rate is exact rather than formatted text.
    EXPECT_EQ(grid.Number(xg::kRate, 2), 0.0452);
    EXPECT_EQ(grid.Value(xg::kExpenseFor, 2), "20.00");
    EXPECT_EQ(grid.Value(xg::kExchangeCy, 3), "美元");
    EXPECT_EQ(grid.Value(xg::kExchangeAmountFor, 3), "1000.01");
    ASSERT_EQ(win.exchange_rows().size(), 3u);
    // ReceivedAmount of the chain equals its last row's exchange amount, 1,000.01.
    EXPECT_EQ(ReceivedAmount(win.exchange_rows()), Currency::Parse("1000.01"));

    auto& ldg = win.Get<controls::Grid>("ldg");
    ASSERT_EQ(ldg.max_rows(), 2);
    EXPECT_EQ(ldg.Value(ldg::kKindName, 1), "销售发票");
    EXPECT_EQ(ldg.Value(ldg::kKindName, 2), "其它应收单");
    EXPECT_EQ(ldg.Value(ldg::kNumber, 1), "XSFP000001");
    EXPECT_EQ(ldg.Value(ldg::kReceiveAmountFor, 1), "600.25");
    EXPECT_EQ(ldg.Value(ldg::kSettleAmountFor, 1), "600.00");
    EXPECT_EQ(ldg.Value(ldg::kDiscountFor, 1), "0.50");
    // The remaining amount is compared after parsing, so its formatting does not matter.
    EXPECT_EQ(Currency::Parse(ldg.Value(ldg::kRemainFor, 1)), Currency::FromInt(700));
    EXPECT_EQ(ldg.Value(ldg::kBillCheckType, 1), "2");
    EXPECT_EQ(ldg.Value(ldg::kEntry, 2), "2");
    EXPECT_FALSE(ldg.ColHidden(ldg::kReceiveAmountFor));
    auto& total = win.Get<controls::Grid>("spTotal");
    // 600.25 + 399.76 = 1,000.01 received; the settled total is 600 + 400, and the discount total
    // 0.50.
    EXPECT_EQ(total.Text(ldg::kTotalReceive, 1), "1,000.01");
    EXPECT_EQ(total.Text(ldg::kTotalSettle, 1), "1,000.00");
    EXPECT_EQ(total.Text(ldg::kTotalDiscount, 1), "0.50");
    ASSERT_EQ(win.settlement_lines().size(), 2u);
    EXPECT_EQ(win.settlement_lines()[0].settle_amount_for, Currency::FromInt(600));
    ReceiveBillWorld::ExpectGridsShowModel(win);
    EXPECT_EQ(win.tool_state(), ReceiveState::kUnchecked);
    EXPECT_TRUE(win.ToolEnabled("Save"));
    EXPECT_FALSE(win.inputs_locked());
  });
  w.bill.Show("ReceiveBill", true, 1, id, 0);
  // The task is gone once the window has closed.
  EXPECT_TRUE(w.Tasks().empty());
}

TEST(ReceiveStored, ExchangeAdjustmentShowsItsLocalAmountAndBarsMultiCurrency) {
  BookWorld w;
  auto header = Header(0, true, "SK-TH01");
  // Bill type 985 makes the window an adjustment.
  header["FBillType"] = 985;
  header["FCurrencyID"] = 2;
  header["FExchangeRate"] = 7.1;
  // The foreign amounts are zero and only the local amount, 320, is set.
  header["FSettleAmountFor"] = Currency();
  header["FAmountFor"] = Currency();
  header["FAmount"] = Currency::FromInt(320);
  const int32_t id = w.book->AddBill(header);
  w.OnBill([&](NewReceiveBill& win, Robot&) {
    EXPECT_TRUE(win.adjustment());
    EXPECT_EQ(win.Get("lblAmount").caption(), "调汇金额：");
    // The amount box shows the local 320 under the adjustment caption.
    EXPECT_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 320);
    EXPECT_EQ(win.Get<controls::CheckBox>("chkMulCy").value(), 0);
    EXPECT_FALSE(win.Get("chkMulCy").enabled());
    EXPECT_EQ(win.Get<controls::ComboBox>("cmbBillType").SelectedItemData(), 985);
    EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("FExchangeRate").value(), 7.1);
    EXPECT_FALSE(win.changed());
  });
  w.bill.Show("ReceiveBill", true, 1, id, 0);
}

TEST(ReceiveStored, ACheckedPaymentIsLockedWithItsChecker) {
  BookWorld w;
  auto header = Header(0, false, "FK-0009");
  // A non-zero FChecker marks the bill as checked.
  header["FChecker"] = 1;
  header["FCheckerName"] = "manager";
  // A NULL item class is shown as class 1.
  header["FItemClassID"] = platform::kNull;
  const int32_t id = w.book->AddBill(header);
  w.OnBill([&](NewReceiveBill& win, Robot&) {
    EXPECT_EQ(win.caption(), "付款单");
    EXPECT_EQ(Text(win, "FChecker"), "manager");
    EXPECT_EQ(win.tool_state(), ReceiveState::kChecked);
    EXPECT_FALSE(win.ToolEnabled("Save"));
    EXPECT_FALSE(win.ToolEnabled("Check"));
    EXPECT_TRUE(win.inputs_locked());
    EXPECT_TRUE(win.Get("FCustomer").locked());
    EXPECT_FALSE(win.Get("chkMulCy").enabled());
    EXPECT_EQ(win.Get<controls::ComboBox>("cmbItemClass").SelectedItemData(), 1)
        << "a bill without item class shows class 1";
    // Label1 is hidden on this stored payment.
    EXPECT_FALSE(win.Get("Label1").visible()) << "no balance for a stored payment";
  });
  w.bill.Show("ReceiveBill", false, 1, id, 0);
}

// Steps through three refunds from the calling list, with tasks and the save prompt along the way.
TEST(ReceiveStored, RefundsSteppedThroughTheListWithTheirTasksAndTheSavePrompt) {
  BookWorld w;
  std::vector<int32_t> ids;
  for (const char* number : {"TF-01", "TF-02", "TF-03"}) {
    auto header = Header(-1, false, number);
    // Each refund gets a linked number built from its own, e.g. CG-TF-02.
    header["FARNumber"] = std::string("CG-") + number;
    ids.push_back(w.book->AddBill(header));
  }
  platform::RecordsetPtr list = w.book->List(false, -1);
  // The list stands on its second record, so the window opens on TF-02.
  list->SetAbsolutePosition(2);
  component::ShowOptions options;
  // The window is given the address of list; list lives until Show returns.
  options.rec = &list;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    EXPECT_EQ(win.caption(), "退款单");
    EXPECT_EQ(win.current_template(), ReceiveTemplate::kIBackBill);
    EXPECT_EQ(Text(win, "FNumber"), "TF-02");
    EXPECT_EQ(Text(win, "FARNumber"), "CG-TF-02");
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AP0230/" + std::to_string(ids[1])});
    EXPECT_TRUE(win.ToolEnabled("Next") && win.ToolEnabled("Previous"));
    robot.ClickTool("Next");
    ReceiveBillWorld::ExpectGridsShowModel(win);
    EXPECT_EQ(Text(win, "FNumber"), "TF-03");
    EXPECT_EQ(win.BillID, ids[2]);
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AP0230/" + std::to_string(ids[2])});
    // On the last record Next and Last are disabled.
    EXPECT_FALSE(win.ToolEnabled("Next"));
    EXPECT_FALSE(win.ToolEnabled("Last"));
    // A changed bill asks first; Yes saves it, and a save that does not happen (the
    // missing department is not accepted) keeps it here.
    robot.Type("FExplanation", "改过");
    // Yes answers the step prompt, and No refuses the department prompt of the save that follows.
    w.ui.Answer(MsgAnswer::kYes);
    w.ui.Answer(MsgAnswer::kNo);
    robot.ClickTool("First");
    ASSERT_GE(w.ui.boxes().size(), 2u);
    // The step prompt is the second-to-last box, followed by the department prompt.
    EXPECT_EQ(w.ui.boxes()[w.ui.boxes().size() - 2].text, kStepPrompt);
    EXPECT_EQ(w.ui.boxes().back().text, "没有录入部门或业务员信息，是否继续保存单据？");
    EXPECT_EQ(Text(win, "FNumber"), "TF-03") << "the save did not happen: no step";
    // No at the step prompt drops the change, and the step goes ahead.
    w.ui.Answer(MsgAnswer::kNo);
    robot.ClickTool("First");
    EXPECT_EQ(Text(win, "FNumber"), "TF-01");
    // The typed explanation is gone and TF-01 is shown as stored.
    EXPECT_EQ(Text(win, "FExplanation"), "");
    EXPECT_FALSE(win.changed());
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AP0230/" + std::to_string(ids[0])});
    // A forced refresh holds this bill alone.
    robot.ClickTool("Refresh");
    EXPECT_FALSE(win.ToolEnabled("Next"));
    EXPECT_FALSE(win.ToolEnabled("Last"));
    EXPECT_EQ(Text(win, "FNumber"), "TF-01");
  });
  // The options carry the list into the window.
  w.bill.Show("ReceiveBill", false, 1, ids[1], -1, "", options);
  EXPECT_TRUE(w.Tasks().empty());
}

TEST(ReceiveStored, NewFromAStoredBillAndCopyKeepWhatTheyShould) {
  BookWorld w;
  // FPre 1, a checked bill with its own financial date.
  auto header = Header(1, true, "YS-0001");
  header["FExplanation"] = "定金";
  header["FFincdate"] = Date::FromYmd(2024, 1, 20);
  header["FChecker"] = 1;
  header["FCheckerName"] = "manager";
  const int32_t id = w.book->AddBill(header);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    EXPECT_EQ(win.caption(), "预收款");
    // The copy is a new, changed bill with the next number and no checker.
    robot.ClickTool("FCopy");
    EXPECT_TRUE(win.is_new_bill());
    EXPECT_TRUE(win.changed());
    EXPECT_EQ(Text(win, "FNumber"), "YS000002");
    EXPECT_EQ(Text(win, "FCustomer"), "华东商贸");
    EXPECT_EQ(Text(win, "FChecker"), "");
    EXPECT_EQ(Text(win, "FPreparer"), "manager");
    // The 2024-01-20 financial date is raised to 2024-03-01.
    EXPECT_EQ(win.Get<controls::DatePicker>("FFincDate").value(), Date::FromYmd(2024, 3, 1))
        << "no earlier than the current period";
    EXPECT_FALSE(win.inputs_locked());
    // A new bill's task carries id 0.
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AR0223/0"});
    robot.ClickTool("Exit");
  });
  // Queued before Show for the save prompt that Exit raises on the unsaved copy.
  w.ui.Answer(MsgAnswer::kNo);
  w.bill.Show("ReceiveBill", true, 1, id, 1);
  // The abandoned copy gave its number back: the rule offers it again.
  w.OnBill([&](NewReceiveBill& win, Robot&) { EXPECT_EQ(Text(win, "FNumber"), "YS000002"); });
  // A new bill shown with 0, 0 and pre 1.
  w.bill.Show("ReceiveBill", true, 0, 0, 1);
}

}  // namespace
}  // namespace pelmora::bills
