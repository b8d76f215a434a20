// Saving a receipt bill through Bill::Show on the fixture ledger, with the bill service that
// stores it a recording double: each check of the whole bill with its message in order, the
// contract limit with a contract number holding an apostrophe, the record sent, the saved
// state and the number committed after it, a duplicate number, save-and-new, and the number
// given back when a new bill is abandoned.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bills/receipt/new_receive_bill.h"
#include "services/code_rule.h"
#include "services/lgsar_system.h"
#include "testing/receipt_book.h"
#include "testing/recording_doubles.h"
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

// Fixture on top of ReceiveBillWorld that registers a ReceiptBook as the new-bill-info service and
// a recording double as the new-bill-update service. Stored bills are therefore read from the
// book, and saves are recorded by the double instead of being written. Tests reach the window
// through OnBill and open it through bill.Show.
struct SaveWorld : ReceiveBillWorld {
  SaveWorld() {
    book = std::make_shared<ReceiptBook>(BillInfo());
    fx.registry.RegisterInstance(services::kNewBillInfoClass, book);
    update = std::make_shared<testing::RecordingNewBillUpdate>();
    fx.registry.RegisterInstance(services::kNewBillUpdateClass, update);
    // Every save in these tests gets bill id 77 back unless a test sets another answer, as the
    // settled-lines test does. The saved-state tests then see 77 as BillID and in the filter that
    // Show returns.
    update->log().SetAnswer("SaveReceiveBill", 77);
  }
  // INSERT OR REPLACE keeps a single row per key, so setting a key twice leaves the last value.
  // The tests that use it call it before Show.
  void SetOption(const char* key, const char* value) {
    fx.ledger->Run("INSERT OR REPLACE INTO t_option (FKey, FValue) VALUES (?, ?)", {key, value});
  }
  // The header the service was handed last.
  platform::DictionaryPtr SentHeader() {
    // Reads only the most recent SaveReceiveBill call, so after two saves it gives the second
    // one's header. Argument 1 is the header dictionary; at() throws if the call carried fewer
    // arguments.
    return update->log().LastCall("SaveReceiveBill").args.at(1).As<platform::Dictionary>();
  }
  // Argument 3 is the vector of settlement lines, whose items carry FEntryID, FID and the amounts
  // checked in the settled-lines test.
  platform::VectorPtr SentLines() {
    return update->log().LastCall("SaveReceiveBill").args.at(3).As<platform::Vector>();
  }
  // Asks the code rule service for the next number of rule `rule`, without saving it. Tests read
  // it to see whether a save committed the bill's number: after SK000004 is used the answer is
  // SK000005, and after a failed save it is still SK000004.
  std::string NextNumber(int32_t rule) {
    return fx.Create<services::CodeRule>(services::kCodeRuleClass)
        ->CreateCodeRuleID(fx.props, rule);
  }
  std::shared_ptr<ReceiptBook> book;
  std::shared_ptr<testing::RecordingNewBillUpdate> update;
};

// Builds the header of a stored bill. `arp` picks the customer side (FRP 1, customer 101 "C001")
// or the supplier side (FRP 0, customer 201 "S001"). Each amount is 300 in currency 1 at rate 1.0,
// and `number` becomes FNumber.
std::map<std::string, Variant> Header(int16_t pre, bool arp, const char* number) {
  return {{"FRP", arp ? 1 : 0},
          {"FPre", pre},
          {"FMulCy", 0},
          {"FBillType", arp ? 1000 : 998},
          {"FItemClassID", arp ? 1 : 8},
          {"FCustomer", arp ? 101 : 201},
          {"FCustomerNumber", arp ? "C001" : "S001"},
          {"FCustomerName", arp ? "华东商贸" : "江南材料"},
          {"FDepartment", 301},
          {"FDepartmentNumber", "D01"},
          {"FDepartmentName", "销售部"},
          {"FEmployee", 401},
          {"FEmployeeNumber", "E01"},
          {"FEmployeeName", "张三"},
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
          {"FStatus", 0},
          {"FVoucherID", 0},
          {"FSource", 0},
          {"FCheckType", 0},
          {"FRemainAmountFor", Currency()}};
}

// Builds one settlement line. `settle` fills both the received and the settled amount, `remain`
// fills both remain amounts, and `currency` fills all three currency ids. FNumber is "B" plus the
// id, so id 5 gives "B5". Currency::Parse takes decimal text such as "120.5".
std::map<std::string, Variant> Line(int32_t id, int16_t type, const char* settle,
                                    const char* remain, int32_t currency = 1) {
  return {{"FID", id},
          {"FType", type},
          {"FNumber", "B" + std::to_string(id)},
          {"FCurrencyID", currency},
          {"FRemainAmountFor", Currency::Parse(remain)},
          {"FRemainAmount", Currency::Parse(remain)},
          {"FReceiveCyID", currency},
          {"FReceiveAmountFor", Currency::Parse(settle)},
          {"FReceiveExchangeRate", 1.0},
          {"FSettleCyID", currency},
          {"FSettleAmountFor", Currency::Parse(settle)},
          {"FDiscountFor", Currency()},
          {"FSettleExchangeRate", 1.0},
          {"FBillCheckType", 2},
          {"FCheckType", 2},
          {"FInvoiceID", 0},
          {"FZ7Import", 0},
          {"FIsInit", 0}};
}

// ---- each check of the whole bill, in order ----

// A new receipt (or a stored bill of the book) arranged to fail exactly one check; the
// checks before it pass.
struct RuleCase {
  // Used as the gtest parameter name, so each value must be unique and made only of letters,
  // digits and underscores.
  const char* name;
  // Passed to Show as its second argument; true for the receipt side, false for the payment side.
  bool arp;
  // Passed to Show as its last argument; the refund case uses -1.
  int16_t pre;
  // A stored bill: the book's bill is opened instead of a new one.
  std::function<int32_t(SaveWorld&)> stored;
  // Runs inside the open window before Save is clicked, putting the bill into the state that fails
  // this case's check.
  std::function<void(NewReceiveBill&, Robot&, SaveWorld&)> arrange;
  std::string message;  // "" = the window's own question answered No, nothing else shown
  // Compared only when `message` is not empty.
  const char* title;    // of the message box
};

// Title expected on the boxes of the multi-currency rate case and the contract case; every other
// case expects kPromptTitle.
constexpr char kInfoTitle[] = "Tessary软件";
constexpr char kPromptTitle[] = "系统提示";

// A new receipt of customer C001 (department and salesman follow it) for `amount`.
void FillReceipt(Robot& robot, const char* amount, const char* customer = "C001") {
  robot.Type("FCustomer", customer);
  robot.Focus("FExplanation");
  robot.Type("FAmountFor", amount);
  robot.Focus("FExplanation");
}

// Adds a receipt-side bill numbered SK-0601 to the book, lays `changes` over its header and
// attaches `lines` to the new id. The id it returns is what Show opens.
int32_t StoredWithLines(SaveWorld& w, std::vector<std::map<std::string, Variant>> lines,
                        std::map<std::string, Variant> changes = {}) {
  auto header = Header(0, true, "SK-0601");
  // operator[] overwrites keys that exist and inserts keys that do not.
  for (auto& [key, value] : changes) header[key] = value;
  const int32_t id = w.book->AddBill(header);
  for (auto& line : lines) w.book->AddLine(id, line);
  return id;
}

// A stored multi-currency receipt: USD 100 settled, received as RMB 680 + 0 (rate 6.8).
int32_t StoredMulti(SaveWorld& w, std::vector<std::map<std::string, Variant>> lines) {
  auto header = Header(0, true, "SK-0602");
  header["FMulCy"] = 1;
  header["FCurrencyID"] = 2;
  header["FExchangeRate"] = 6.8;
  header["FSettleAmountFor"] = Currency::FromInt(100);
  header["FAmountFor"] = Currency::FromInt(100);
  const int32_t id = w.book->AddBill(header);
  w.book->AddExchange(id, {{"FSettleCyID", 2},
                           {"FSettleAmountFor", Currency::FromInt(100)},
                           {"FExchangeCyID", 1},
                           {"FExchangeRate", 6.8},
                           {"FExchangeAmountFor", Currency::FromInt(680)},
                           {"FExchangeExpenseFor", Currency()}});
  for (auto& line : lines) w.book->AddLine(id, line);
  return id;
}

// A line of a USD bill settled in a multi-currency receipt received in RMB.
std::map<std::string, Variant> MultiLine(int32_t id, const char* settle, const char* received,
                                         double receive_rate = 1.0) {
  // Settles in currency 2 with 500 remaining, then receives in currency 1. In the cases below, one
  // line receiving 600 misses the chain's end of 680. Two lines settling 60 each total 120, above
  // the start of 100. Lines of 50 + 50 and 340 + 340 match both ends, so only their different
  // receive rates fail.
  auto line = Line(id, 3, settle, "500", 2);
  line["FReceiveCyID"] = 1;
  line["FReceiveCyName"] = "人民币";
  line["FReceiveAmountFor"] = Currency::Parse(received);
  line["FReceiveExchangeRate"] = receive_rate;
  line["FSettleCyName"] = "美元";
  // Matches the 6.8 rate of the bill built by StoredMulti.
  line["FSettleExchangeRate"] = 6.8;
  return line;
}

// Contract "CG'HT-9" of supplier 201 for 1000, of which 300 paid by another bill; the
// contract limit on or off. Answers 0: the window starts a new bill.
int32_t PaidContract(SaveWorld& w, const char* control) {
  // Turns the FAPPayControl option on with "1" or off with "0". It then stores a 1000 contract for
  // supplier 201 and 300 already paid against it by bill 9001, which leaves 700.
  w.SetOption("FAPPayControl", control);
  // The apostrophe in the contract number travels as a bound parameter, so it needs no quoting in
  // the SQL text.
  w.fx.ledger->Run(
      "INSERT INTO t_rPcontract (FContractNo, FRP, FCustomer, FCurrencyID, FDate, FTotalAmountFor, "
      "FTotalAmount) VALUES (?, 0, 201, 1, '2024-02-01', ?, ?)",
      {"CG'HT-9", Currency::FromInt(1000), Currency::FromInt(1000)});
  w.fx.ledger->Run(
      "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, FCustomer, "
      "FCurrencyID, FDate, FAmountFor, FAmount) VALUES (0, 6, 9001, 'FK-OLD', ?, 201, 1, "
      "'2024-02-10', ?, ?)",
      {"CG'HT-9", Currency::FromInt(300), Currency::FromInt(300)});
  // Returning 0 makes the rule test open a new bill; the contract cases use it only for its setup.
  return 0;
}

class ReceiveRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Each case checks three things: exactly one new box with the case's text, nothing sent to the
// service, and the bill still marked changed.
TEST_P(ReceiveRuleTest, FailsWithItsMessageAndSendsNothing) {
  const RuleCase& c = GetParam();
  SaveWorld w;
  // 0 means a new bill; any stored id opens that bill.
  int32_t stored = c.stored ? c.stored(w) : 0;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    c.arrange(win, robot, w);
    // The count is taken after `arrange`, because the test expects the Save click alone to add
    // exactly one box.
    const size_t before = w.ui.boxes().size();
    // The answer is queued before the click. For the department question, No stops the save; for
    // every other message, Ok dismisses the box.
    w.ui.Answer(c.message.empty() ? MsgAnswer::kNo : MsgAnswer::kOk);
    robot.ClickTool("Save");
    // ASSERT here only returns from the lambda, so later checks on `box` never read past the end
    // of the list.
    ASSERT_EQ(w.ui.boxes().size(), before + 1);
    const auto& box = w.ui.boxes().back();
    if (c.message.empty()) {
      EXPECT_EQ(box.text, "没有录入部门或业务员信息，是否继续保存单据？");
    } else {
      EXPECT_EQ(box.text, c.message);
      EXPECT_EQ(box.title, c.title);
    }
    EXPECT_EQ(w.update->log().CountOf("SaveReceiveBill"), 0u);
    EXPECT_TRUE(win.changed());
    w.ui.Answer(MsgAnswer::kNo);  // close without saving
  });
  component::ShowOptions options;
  // Mode 1 with the stored id opens a stored bill; mode 0 with id 0 opens a new one. `pre` and an
  // empty string follow.
  w.bill.Show("ReceiveBill", c.arp, stored > 0 ? 1 : 0, stored, c.pre, "", options);
}

// The stored-bill cases type into FExplanation only so that the opened bill counts as changed
// before Save.
const RuleCase kRuleCases[] = {
    {"NoBillType", true, 0, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // Index -1 leaves the bill type combo with no selection.
       win.Get<controls::ComboBox>("cmbBillType").SetListIndex(-1);
     },
     "请选择单据类型", kPromptTitle},
    {"NoItem", true, 0, nullptr,
     [](NewReceiveBill&, Robot& robot, SaveWorld&) { robot.Type("FAmountFor", "100"); },
     "请填入客户!", kPromptTitle},
    {"NoDepartmentAnsweredNo", true, 0, nullptr,
     [](NewReceiveBill&, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // The customer is filled first, so the department is the only thing missing and the window
       // asks its own question.
       robot.Type("FDepartment", "");
     },
     "", kPromptTitle},
    {"NoNumber", true, 0, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // A single space is expected to count as no number.
       win.Get<controls::TextBox>("FNumber").SetText(" ");
     },
     "请填入单据号码!", kPromptTitle},
    {"FinancialDateBeforePeriod", true, 0, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // The case expects 2024-02-29 to be rejected as a financial date.
       win.Get<controls::DatePicker>("FFincDate").SetValue(Date::FromYmd(2024, 2, 29));
     },
     "财务日期必须是本期或本期以后的日期!", kPromptTitle},
    {"NoCurrency", true, 0, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // Index -1 leaves no currency selected.
       win.Get<controls::ComboBox>("FCurrency").SetListIndex(-1);
     },
     "请选择币别!", kPromptTitle},
    {"RateZero", true, 0, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // A rate of 0 must be rejected before the local-currency rule is checked.
       win.Get<controls::NumberBox>("FExchangeRate").SetValue(0);
     },
     "汇率应该大于零!", kPromptTitle},
    {"LocalCurrencyRateNotOne", true, 0, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // 1.5 is set on the local currency that FillReceipt leaves selected.
       win.Get<controls::NumberBox>("FExchangeRate").SetValue(1.5);
     },
     "本位币汇率应该等于1!", kPromptTitle},
    {"AdjustmentInLocalCurrency", true, 0, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // The bill type is chosen before the currency. The case expects the local currency to be
       // rejected for this type.
       robot.SelectEntry(win.Get<controls::ComboBox>("cmbBillType"), "期末调汇");
       robot.SelectEntry(win.Get<controls::ComboBox>("FCurrency"), "人民币");
     },
     "调汇单必须是外币!", kPromptTitle},
    {"NoAmount", true, 0, nullptr,
     [](NewReceiveBill&, Robot& robot, SaveWorld&) { FillReceipt(robot, "0"); },
     "请输入金额且金额要为正数!", kPromptTitle},
    {"MultiCurrencyChainEmpty", true, 0, nullptr,
     [](NewReceiveBill&, Robot& robot, SaveWorld&) {
       // An amount of 0 with the multi-currency box ticked fails the chain check. Its message is a
       // header line and a detail line joined by "\n".
       FillReceipt(robot, "0");
       robot.Click("chkMulCy");
     },
     "金额换算不合法!\n-请填入结算金额!", kPromptTitle},
    {"RefundAboveRefundedBalance", true, -1, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "300");
       auto& refunded = win.Get<controls::TextBox>("FARNumber");
       // The refunded bills' numbers are joined by ';', and the tag holds their balance, -200.5.
       // The refund of 300 is larger than 200.5.
       refunded.SetText("XSFP000001;QT-0001");
       refunded.SetTag("-200.5");
     },
     "退款单金额应该小于等于应收单余额!", kPromptTitle},
    {"AccountWithoutBank", true, 0, nullptr,
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       FillReceipt(robot, "100");
       // An account number with an empty bank name.
       win.Get<controls::TextBox>("FBank").SetText("");
       win.Get<controls::TextBox>("FBankAcct").SetText("6222");
     },
     "请输入收款银行名称！", kPromptTitle},
    {"InvalidSettlementLine", true, 0,
     [](SaveWorld& w) { return StoredWithLines(w, {Line(1, 3, "0", "500")}); },
     [](NewReceiveBill&, Robot& robot, SaveWorld&) { robot.Type("FExplanation", "改"); },
     "应收单的第1条记录不合法!\n-未填入结算金额", kPromptTitle},
    {"SettledAboveTheAmount", true, 0,
     [](SaveWorld& w) {
       // The lines settle 200 + 150 = 350, more than the header's amount of 300.
       return StoredWithLines(w, {Line(1, 3, "200", "500"), Line(2, 1, "150", "150")});
     },
     [](NewReceiveBill&, Robot& robot, SaveWorld&) { robot.Type("FExplanation", "改"); },
     "应收单结算金额应小于等于收款单金额!", kPromptTitle},
    {"MultiReceivedNotTheChainsEnd", true, 0,
     [](SaveWorld& w) { return StoredMulti(w, {MultiLine(1, "100", "600")}); },
     [](NewReceiveBill&, Robot& robot, SaveWorld&) { robot.Type("FExplanation", "改"); },
     "应收单收款金额应小于等于收款单金额!", kPromptTitle},
    {"MultiSettledAboveTheChainsStart", true, 0,
     [](SaveWorld& w) {
       return StoredMulti(w, {MultiLine(1, "60", "340"), MultiLine(2, "60", "340")});
     },
     [](NewReceiveBill&, Robot& robot, SaveWorld&) { robot.Type("FExplanation", "改"); },
     "应收单结算金额有误!", kPromptTitle},
    {"MultiReceiveRatesDiffer", true, 0,
     [](SaveWorld& w) {
       return StoredMulti(w, {MultiLine(1, "50", "340", 1.0), MultiLine(2, "50", "340", 1.1)});
     },
     [](NewReceiveBill&, Robot& robot, SaveWorld&) { robot.Type("FExplanation", "改"); },
     "收款币别的记账汇率应该一致!", kInfoTitle},
    {"PaymentAboveContract", false, 0, [](SaveWorld& w) { return PaidContract(w, "1"); },
     [](NewReceiveBill& win, Robot& robot, SaveWorld&) {
       // A supplier payment of 800 against the 700 left on the contract. Department and employee
       // are typed so the department question does not stop the save before the contract check.
       FillReceipt(robot, "800", "S001");
       robot.Type("FDepartment", "D01");
       robot.Type("FEmployee", "E01");
       robot.Focus("FExplanation");
       win.Get<controls::TextBox>("FContract").SetText("CG'HT-9");
     },
     "付款金额大于合同金额,不能保存！", kInfoTitle},
};

// The cases run in array order, and each gtest name is taken from the case's `name`.
INSTANTIATE_TEST_SUITE_P(InOrder, ReceiveRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- the contract limit passes ----

struct ContractCase {
  const char* name;
  bool arp;
  // Written to FAPPayControl before the window opens.
  const char* control;
  // Typed into FAmountFor.
  const char* amount;
};

class ReceiveContractTest : public ::testing::TestWithParam<ContractCase> {};

// Each case sets up the same contract with 700 left and must save once with no box shown. The
// contract number, apostrophe included, must reach the header unchanged.
TEST_P(ReceiveContractTest, PassesWithinTheLimitOrWithoutTheOption) {
  const ContractCase& c = GetParam();
  SaveWorld w;
  PaidContract(w, c.control);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    FillReceipt(robot, c.amount, c.arp ? "C001" : "S001");
    robot.Type("FDepartment", "D01");
    robot.Type("FEmployee", "E01");
    robot.Focus("FExplanation");
    win.Get<controls::TextBox>("FContract").SetText("CG'HT-9");
    robot.ClickTool("Save");
    // The streamed text is evaluated only when the expectation fails, that is, when a box exists,
    // so front() is never called on an empty list.
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
  });
  // Five arguments open a new bill.
  w.bill.Show("ReceiveBill", c.arp, 0, 0, 0);
  EXPECT_EQ(w.update->log().CountOf("SaveReceiveBill"), 1u);
  EXPECT_EQ(w.SentHeader()->GetValue("FContractNo").ToString(), "CG'HT-9");
}

// 700 equals the 1000 − 300 left, so it passes at the limit. 800 passes when the option is "0",
// and passes on the receipt side even with the option on.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiveContractTest,
                         ::testing::Values(ContractCase{"PaymentWithinTheLimit", false, "1", "700"},
                                           ContractCase{"PaymentWithoutTheOption", false, "0",
                                                        "800"},
                                           ContractCase{"ReceiptIsNotLimited", true, "1", "800"}),
                         [](const ::testing::TestParamInfo<ContractCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- saving ----

TEST(ReceiveSave, NewReceiptSendsItsRecordTakesTheSavedStateAndCommitsItsNumber) {
  SaveWorld w;
  // The profile double counts RedrawNumber calls, so the test can show that a saved bill gives no
  // number back.
  auto profile = std::make_shared<testing::RecordingSystemProfile>();
  w.fx.registry.RegisterInstance(services::kSystemProfileClass, profile);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    // The new bill opens with the generated number SK000004.
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "SK000004");
    FillReceipt(robot, "1000");
    // A cash discount of 10 on a settled 1000 is sent as FSettleDiscountFor 10 and FAmountFor 1010
    // (1000 + 10), with FAmount at the same value.
    robot.Type("FCashDiscount", "10");
    robot.Focus("FExplanation");
    robot.ClickTool("Save");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    // 77 is the double's answer, taken as the bill's id.
    EXPECT_EQ(win.BillID, 77);
    EXPECT_FALSE(win.is_new_bill());
    EXPECT_FALSE(win.changed());
    EXPECT_EQ(win.tool_state(), ReceiveState::kUnchecked);
    EXPECT_TRUE(win.ToolEnabled("Print"));
    EXPECT_TRUE(win.ToolEnabled("Check"));
    EXPECT_TRUE(win.ToolEnabled("Delete"));
  });
  // The returned filter names the saved id, so the 77 from the service reaches the caller.
  const std::string filter = w.bill.Show("ReceiveBill", true, 0, 0, 0);
  EXPECT_EQ(filter, " or r.fbillid>=77");
  ASSERT_EQ(w.update->log().CountOf("SaveReceiveBill"), 1u);
  auto h = w.SentHeader();
  const std::vector<std::string> first_keys = {"FRP", "FBillType", "FDate", "FFincDate", "FNumber"};
  // The header keeps insertion order, and these five keys must come first in this order.
  for (size_t i = 0; i < first_keys.size(); ++i) EXPECT_EQ(h->Keys().at(i), first_keys[i]);
  EXPECT_EQ(h->GetValue("FRP").ToInt32(), 1);
  EXPECT_EQ(h->GetValue("FBillType").ToInt32(), 1000);
  // The date is not typed, so the window's default is checked.
  EXPECT_EQ(h->GetValue("FDate").ToString(), "2024-03-15");
  EXPECT_EQ(h->GetValue("FNumber").ToString(), "SK000004");
  EXPECT_EQ(h->GetValue("FCustomer").ToInt32(), 101);
  EXPECT_EQ(h->GetValue("FDepartment").ToInt32(), 301);
  EXPECT_EQ(h->GetValue("FEmployee").ToInt32(), 401);
  EXPECT_EQ(h->GetValue("FCurrencyID").ToInt32(), 1);
  EXPECT_EQ(h->GetValue("FSettleAmountFor").ToCurrency(), Currency::FromInt(1000));
  EXPECT_EQ(h->GetValue("FSettleDiscountFor").ToCurrency(), Currency::FromInt(10));
  EXPECT_EQ(h->GetValue("FAmountFor").ToCurrency(), Currency::FromInt(1010));
  EXPECT_EQ(h->GetValue("FAmount").ToCurrency(), Currency::FromInt(1010));
  EXPECT_EQ(h->GetValue("FPre").ToInt32(), 0);
  // A new bill is sent with FBillID 0 and carries its preparer; the settled-lines test shows a
  // stored bill sends neither.
  EXPECT_EQ(h->GetValue("FBillID").ToInt32(), 0);
  EXPECT_EQ(h->GetValue("FPreparer").ToInt32(), testing::FixtureLedger::kManager);
  // SK000005 as the rule's next number shows that SK000004 was committed by the save.
  EXPECT_EQ(w.NextNumber(24), "SK000005") << "the generated number is used";
  EXPECT_EQ(profile->log().CountOf("RedrawNumber"), 0u) << "a stored bill keeps its number";
}

// A refund (pre -1) of 300 is sent with FAmountFor and FAmount at -300 but FSettleAmountFor at
// 300. It carries FARNumber and no FBillType.
TEST(ReceiveSave, RefundIsStoredNegativeWithAPositiveSettledAmount) {
  SaveWorld w;
  w.OnBill([&](NewReceiveBill&, Robot& robot) {
    FillReceipt(robot, "300");
    robot.ClickTool("Save");
  });
  w.bill.Show("ReceiveBill", true, 0, 0, -1);
  auto h = w.SentHeader();
  EXPECT_EQ(h->GetValue("FAmountFor").ToCurrency(), Currency::FromInt(-300));
  EXPECT_EQ(h->GetValue("FAmount").ToCurrency(), Currency::FromInt(-300));
  EXPECT_EQ(h->GetValue("FSettleAmountFor").ToCurrency(), Currency::FromInt(300));
  EXPECT_EQ(h->GetValue("FPre").ToInt32(), -1);
  EXPECT_TRUE(h->Exists("FARNumber"));
  EXPECT_FALSE(h->Exists("FBillType"));
}

// The stored bill has an empty line (FID 0, nothing settled) and lines with FID 5 and 9. Only the
// two settled lines are sent, renumbered 1 and 2 by FEntryID whatever their FID. At rate 1.0 the
// local settled amount equals the foreign one, 120.5.
TEST(ReceiveSave, SettledLinesAreSentRenumberedWithTheirLocalAmounts) {
  SaveWorld w;
  const int32_t id = StoredWithLines(
      w, {Line(0, 0, "0", "0"), Line(5, 3, "120.5", "500"), Line(9, 1, "100", "150")});
  // The double answers with the stored id, so the bill keeps its own id after the save.
  w.update->log().SetAnswer("SaveReceiveBill", id);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FExplanation", "改");
    robot.ClickTool("Save");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    EXPECT_FALSE(win.changed());
  });
  w.bill.Show("ReceiveBill", true, 1, id, 0);
  auto h = w.SentHeader();
  EXPECT_EQ(h->GetValue("FBillID").ToInt32(), id);
  EXPECT_FALSE(h->Exists("FPreparer"));
  auto lines = w.SentLines();
  ASSERT_EQ(lines->Count(), 2u) << "the empty line is not sent";
  // The lines vector is indexed from 1.
  auto first = lines->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(first->GetValue("FEntryID").ToInt32(), 1);
  EXPECT_EQ(first->GetValue("FID").ToInt32(), 5);
  EXPECT_EQ(first->GetValue("FSettleAmountFor").ToCurrency(), Currency::Parse("120.5"));
  EXPECT_EQ(first->GetValue("FReceiveAmountFor").ToCurrency(), Currency::Parse("120.5"));
  EXPECT_EQ(first->GetValue("FSettleAmount").ToCurrency(), Currency::Parse("120.5"));
  auto second = lines->Item(2).As<platform::Dictionary>();
  EXPECT_EQ(second->GetValue("FEntryID").ToInt32(), 2);
  EXPECT_EQ(second->GetValue("FID").ToInt32(), 9);
}

TEST(ReceiveSave, DuplicateNumberIsToldAndTheBillStaysNew) {
  SaveWorld w;
  // Only the next SaveReceiveBill fails, with the duplicate-key code and this detail text. The box
  // shows both the detail and the error number.
  w.update->log().QueueError("SaveReceiveBill",
                             platform::ComError(platform::err::kDuplicateKey, "lgsarBill",
                                                "UNIQUE constraint failed: t_rp_receive.FNumber"));
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    FillReceipt(robot, "100");
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text,
              "错误内容:单据号码重复\n错误细节:UNIQUE constraint failed: t_rp_receive.FNumber\n"
              "错误号:-2147217900");
    // A failed save leaves the bill new, changed and without an id.
    EXPECT_TRUE(win.is_new_bill());
    EXPECT_TRUE(win.changed());
    EXPECT_EQ(win.BillID, 0);
    w.ui.Answer(MsgAnswer::kNo);  // close without saving
  });
  // Nothing was saved, so Show returns an empty filter.
  EXPECT_EQ(w.bill.Show("ReceiveBill", true, 0, 0, 0), "");
  EXPECT_EQ(w.NextNumber(24), "SK000004") << "the number was not used";
}

// The service reports a new number through "NewBillNo" in its result. The window shows it in a
// prompt and in FNumber and counts the bill as saved. The rule still commits its own number, so
// the next one is SK000005.
TEST(ReceiveSave, RenumberedBillShowsItsNumberAndTheRuleStillCommits) {
  SaveWorld w;
  w.update->OnSaveReceiveBill(
      [](platform::DictionaryPtr&, platform::VectorPtr&, platform::VectorPtr&,
         platform::DictionaryPtr& result) { result->SetValue("NewBillNo", "SK000009"); });
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    FillReceipt(robot, "100");
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, "单据号重复，系统自动生成的单据号为:SK000009");
    EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "SK000009");
    EXPECT_FALSE(win.changed());
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
  EXPECT_EQ(w.NextNumber(24), "SK000005");
}

// The code rule double hands out SK000004, but saving the number fails. The save still stands: one
// box carries the lock text, and the bill has id 77 and is no longer new. The second Save
// therefore sends FBillID 77 instead of a second new bill. The number is committed only once and
// never given back.
TEST(ReceiveSave, FailedNumberCommitIsAWarningNeverASecondCopyNorAGiveBack) {
  SaveWorld w;
  auto rules = std::make_shared<testing::RecordingCodeRule>();
  rules->log().SetAnswer("CreateCodeRuleID", "SK000004");
  rules->log().FailOn("savecoderulevalue",
                      platform::ComError(5, "LGCCodeRuleEdit", "编码规则被锁定"));
  w.fx.registry.RegisterInstance(services::kCodeRuleClass, rules);
  auto profile = std::make_shared<testing::RecordingSystemProfile>();
  w.fx.registry.RegisterInstance(services::kSystemProfileClass, profile);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    FillReceipt(robot, "100");
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_NE(w.ui.boxes()[0].text.find("编码规则被锁定"), std::string::npos);
    EXPECT_EQ(win.BillID, 77);
    EXPECT_FALSE(win.is_new_bill());
    // Saved again: the stored bill, not a second new one.
    robot.Type("FExplanation", "再存");
    robot.ClickTool("Save");
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
  ASSERT_EQ(w.update->log().CountOf("SaveReceiveBill"), 2u);
  EXPECT_EQ(w.SentHeader()->GetValue("FBillID").ToInt32(), 77);
  EXPECT_EQ(rules->log().CountOf("savecoderulevalue"), 1u);
  EXPECT_EQ(profile->log().CountOf("RedrawNumber"), 0u);
}

// With FARSaveAdd set to "1", a save starts a fresh new bill numbered SK000005 with the customer
// cleared and the tool state kNew. Show still returns the filter for 77.
TEST(ReceiveSave, SaveAndNewStartsTheNextBillWithTheNextNumber) {
  SaveWorld w;
  w.SetOption("FARSaveAdd", "1");
  auto profile = std::make_shared<testing::RecordingSystemProfile>();
  w.fx.registry.RegisterInstance(services::kSystemProfileClass, profile);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    FillReceipt(robot, "100");
    robot.ClickTool("Save");
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    EXPECT_TRUE(win.is_new_bill());
    EXPECT_FALSE(win.changed());
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "SK000005");
    EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "");
    EXPECT_EQ(win.tool_state(), ReceiveState::kNew);
  });
  EXPECT_EQ(w.bill.Show("ReceiveBill", true, 0, 0, 0), " or r.fbillid>=77");
  // The next bill, abandoned, gives its own number back.
  ASSERT_EQ(profile->log().CountOf("RedrawNumber"), 1u);
  // The number is given back as its numeric part, 5 from SK000005.
  EXPECT_EQ(profile->log().LastCall("RedrawNumber").args.at(1).ToInt32(), 5);
}

// ---- numbers given back ----

struct GiveBackCase {
  const char* name;
  bool arp;
  int16_t pre;
  // The value expected as argument 2 of the RedrawNumber call.
  int16_t kind;
};

class ReceiveGiveBackTest : public ::testing::TestWithParam<GiveBackCase> {};

// A new bill closed untouched gives its number back once. The number goes as the integer 42 taken
// from NO000042, with the kind for its side and `pre`, and the code rule is never asked to save
// it.
TEST_P(ReceiveGiveBackTest, AbandonedNewBillGivesItsNumberBackWithItsKind) {
  const GiveBackCase& c = GetParam();
  SaveWorld w;
  auto rules = std::make_shared<testing::RecordingCodeRule>();
  rules->log().SetAnswer("CreateCodeRuleID", "NO000042");
  w.fx.registry.RegisterInstance(services::kCodeRuleClass, rules);
  auto profile = std::make_shared<testing::RecordingSystemProfile>();
  w.fx.registry.RegisterInstance(services::kSystemProfileClass, profile);
  // The window is closed without any input.
  w.OnBill([&](NewReceiveBill&, Robot& robot) { robot.Close(); });
  w.bill.Show("ReceiveBill", c.arp, 0, 0, c.pre);
  ASSERT_EQ(profile->log().CountOf("RedrawNumber"), 1u);
  const auto& call = profile->log().LastCall("RedrawNumber");
  EXPECT_EQ(call.args.at(1).ToInt32(), 42);
  EXPECT_EQ(call.args.at(2).ToInt32(), c.kind);
  EXPECT_EQ(rules->log().CountOf("savecoderulevalue"), 0u);
}

// Kinds differ by side for pre 0 and pre 1, while both refund cases (pre -1) expect 5.
INSTANTIATE_TEST_SUITE_P(Kinds, ReceiveGiveBackTest,
                         ::testing::Values(GiveBackCase{"ReceiptAr", true, 0, 3},
                                           GiveBackCase{"PaymentAp", false, 0, 4},
                                           GiveBackCase{"PrepaymentAr", true, 1, 6},
                                           GiveBackCase{"PrepaymentAp", false, 1, 7},
                                           GiveBackCase{"RefundAr", true, -1, 5},
                                           GiveBackCase{"RefundAp", false, -1, 5}),
                         [](const ::testing::TestParamInfo<GiveBackCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelmora::bills
