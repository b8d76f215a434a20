// The receipt window's commands on stored bills (stated field by field through ReceiptBook):
// check (always a check, under its task, the edit task taken again when refused), uncheck
// and delete with their refusals, write-off with the write-off-needs-check option, and the
// voucher made or shown.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bills/receipt/new_receive_bill.h"
#include "services/lgsar_check.h"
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

// Stands in for the write-off check service. Each savecheck call is recorded with its arguments in
// parameter order (props, checks, mode, arp, check_type), and it returns whatever the log has been
// told to answer. The write-off test reads these back by position, so args.at(4) is the check
// type.
class RecordingBillCheck : public services::NewBillCheck, public testing::Recording {
 public:
  Variant savecheck(const std::string& props, platform::VectorPtr& checks, int16_t mode, bool arp,
                    int16_t check_type) override {
    // The check list is wrapped in a Variant so the test can take it back later with
    // As<platform::Vector> and look at the entries the window built.
    return log_.Record("savecheck", {props, Variant(checks), mode, arp, check_type});
  }
};

// The receive world with its bill services replaced by recording doubles. They are registered by
// class in the constructor, so every window that Open shows afterwards sends its commands to them
// and not to the fixture ledger.
struct CommandWorld : ReceiveBillWorld {
  CommandWorld() {
    // ReceiptBook is built on the world's own bill info. Bills added with AddBill are the ones
    // Open lists and shows.
    book = std::make_shared<ReceiptBook>(BillInfo());
    fx.registry.RegisterInstance(services::kNewBillInfoClass, book);
    audit = std::make_shared<testing::RecordingRPAudit>();
    fx.registry.RegisterInstance(services::kRPAuditClass, audit);
    update = std::make_shared<testing::RecordingNewBillUpdate>();
    fx.registry.RegisterInstance(services::kNewBillUpdateClass, update);
    check = std::make_shared<RecordingBillCheck>();
    fx.registry.RegisterInstance(services::kNewBillCheckClass, check);
    viewer = std::make_shared<testing::RecordingVoucherViewer>();
    fx.registry.RegisterInstance(services::kVoucherViewerClass, viewer);
    maker = std::make_shared<testing::RecordingVoucherDeal>();
    fx.registry.RegisterInstance(services::kVoucherDealClass, maker);
  }
  // INSERT OR REPLACE means a second call for the same key leaves one row holding the last value,
  // so a test can set an option without knowing whether the fixture already has it.
  void SetOption(const char* key, const char* value) {
    fx.ledger->Run("INSERT OR REPLACE INTO t_option (FKey, FValue) VALUES (?, ?)", {key, value});
  }
  // Opens bill `id` of sub-kind `pre` on side `arp` from its list and runs `script`.
  void Open(int32_t id, bool arp, int16_t pre,
            std::function<void(NewReceiveBill&, Robot&)> script) {
    // The list of the side and sub-kind is handed to the window through options.rec, positioned on
    // its first row. The pointer is to this local, which lives until Show returns.
    platform::RecordsetPtr list = book->List(arp, pre);
    list->MoveFirst();
    component::ShowOptions options;
    options.rec = &list;
    // The script must be given before Show. It is what runs against the window that Show opens,
    // and Show returns only when that window is done.
    OnBill(std::move(script));
    bill.Show("ReceiveBill", arp, 1, id, pre, "", options);
  }
  // Each double is held here as well as in the registry, so a test can still read its log after
  // Open returns and the window is gone.
  std::shared_ptr<ReceiptBook> book;
  std::shared_ptr<testing::RecordingRPAudit> audit;
  std::shared_ptr<testing::RecordingNewBillUpdate> update;
  std::shared_ptr<RecordingBillCheck> check;
  std::shared_ptr<testing::RecordingVoucherViewer> viewer;
  std::shared_ptr<testing::RecordingVoucherDeal> maker;
};

// A stored bill of customer C001 for 300 RMB, with `changes` to the header.
std::map<std::string, Variant> Header(int16_t pre, bool arp,
                                      std::map<std::string, Variant> changes = {}) {
  // Every key starts from an unchecked, unsettled bill of 300 with no voucher and no source. The
  // side picks the item: 101/C001 on the receivable side, 201/S001 on the payable one.
  std::map<std::string, Variant> h = {{"FRP", arp ? 1 : 0},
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
                                      {"FNumber", "SK-0701"},
                                      {"FDate", Date::FromYmd(2024, 3, 10)},
                                      {"FFincdate", Date::FromYmd(2024, 3, 12)},
                                      {"FCurrencyID", 1},
                                      {"FExchangeRate", 1.0},
                                      {"FSettle", 0},
                                      {"FSettleAmountFor", Currency::FromInt(300)},
                                      {"FSettleDiscountFor", Currency()},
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
  // Changes overwrite keys or add them. For example, Checked() turns FChecker 0, FStatus 0 into
  // FChecker 1, FStatus 1.
  for (auto& [key, value] : changes) h[key] = value;
  return h;
}

// The three fields in which a checked bill differs from Header's unchecked default.
std::map<std::string, Variant> Checked() {
  return {{"FChecker", 1}, {"FCheckerName", "manager"}, {"FStatus", 1}};
}

// ---- check ----

struct CheckCase {
  // The name becomes the instance's suffix in the test name.
  const char* name;
  // The bill's sub-kind, passed both to Header and to Open. The instantiation names 0, 1 and -1.
  int16_t pre;
};

class ReceiveCheckTest : public ::testing::TestWithParam<CheckCase> {};

// Clicking Check on each sub-kind makes exactly one audit call. Its argument 5 is false here,
// while the uncheck test below sees it true, so the same call serves both directions.
TEST_P(ReceiveCheckTest, ChecksNeverUnchecksAndLocksTheBill) {
  const CheckCase& c = GetParam();
  CommandWorld w;
  const int32_t id = w.book->AddBill(Header(c.pre, true));
  w.audit->log().SetAnswer("CheckBill", true);
  w.Open(id, true, c.pre, [&](NewReceiveBill& win, Robot& robot) {
    EXPECT_TRUE(win.ToolEnabled("Check"));
    robot.ClickTool("Check");
    // Text after << is built only when the expectation fails, so front() is read only when a box
    // exists.
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    ASSERT_EQ(w.audit->log().CountOf("CheckBill"), 1u);
    const auto& call = w.audit->log().LastCall("CheckBill");
    EXPECT_EQ(call.args.at(1).ToInt32(), services::kAuditReceiveBill);
    EXPECT_EQ(call.args.at(2).ToInt32(), id);
    EXPECT_FALSE(call.args.at(5).ToBool()) << "the check command only checks";
    // The check let go of the edit task.
    EXPECT_TRUE(w.Tasks().empty());
  });
}

// The generator returns the case name, so each instance is reported as, for example,
// Kinds/ReceiveCheckTest.ChecksNeverUnchecksAndLocksTheBill/Refund.
INSTANTIATE_TEST_SUITE_P(Kinds, ReceiveCheckTest,
                         ::testing::Values(CheckCase{"Receipt", 0}, CheckCase{"Prepayment", 1},
                                           CheckCase{"Refund", -1}),
                         [](const ::testing::TestParamInfo<CheckCase>& info) {
                           return std::string(info.param.name);
                         });

// The queued ComError makes the next CheckBill throw. The window shows it in one box, answered Ok.
// Afterwards the bill is held under its edit task again, stays unchecked and can still be saved.
TEST(ReceiveCheck, RefusedAuditGivesTheEditTaskBack) {
  CommandWorld w;
  const int32_t id = w.book->AddBill(Header(0, true));
  // The message text belongs to the double's error and is what the box shows.
  w.audit->log().QueueError("CheckBill", platform::ComError(5, "lgsarBill.RPAudit", "期间已结账"));
  w.Open(id, true, 0, [&](NewReceiveBill& win, Robot& robot) {
    w.ui.Answer(MsgAnswer::kOk);  // the audit's error
    robot.ClickTool("Check");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AR0224/" + std::to_string(id)});
    EXPECT_EQ(win.tool_state(), ReceiveState::kUnchecked);
    EXPECT_TRUE(win.ToolEnabled("Save"));
  });
}

// Each answer runs in a fresh world. With Yes, the changed bill is saved and then checked, once
// each. With No, neither service is called. The counts are read after Open returns, when the
// window has closed.
TEST(ReceiveCheck, ChangedBillIsSavedFirstOrNotCheckedAtAll) {
  for (MsgAnswer answer : {MsgAnswer::kNo, MsgAnswer::kYes}) {
    CommandWorld w;
    const int32_t id = w.book->AddBill(Header(0, true));
    // The save answers the same id, so the bill keeps its id when the check follows the save.
    w.update->log().SetAnswer("SaveReceiveBill", id);
    w.audit->log().SetAnswer("CheckBill", true);
    w.Open(id, true, 0, [&](NewReceiveBill&, Robot& robot) {
      robot.Type("FExplanation", "改过");
      w.ui.Answer(answer);
      robot.ClickTool("Check");
      EXPECT_EQ(w.ui.boxes().back().text, "数据已经更改,审核之前必须保存,保存否? 选择否将不审核!");
      // The declined bill is still changed, so closing asks again. That question is answered No as
      // well.
      if (answer == MsgAnswer::kNo) w.ui.Answer(MsgAnswer::kNo);  // close without saving
    });
    const size_t expected = answer == MsgAnswer::kYes ? 1u : 0u;
    EXPECT_EQ(w.update->log().CountOf("SaveReceiveBill"), expected);
    EXPECT_EQ(w.audit->log().CountOf("CheckBill"), expected);
  }
}

// ---- uncheck and delete: refusals ----

struct RefusalCase {
  // The instance suffix.
  const char* name;
  // Applied on top of Header(0, true).
  std::map<std::string, Variant> changes;
  const char* uncheck_message;  // nullptr: the uncheck goes on to its question
  const char* delete_message;   // nullptr: the delete goes on to its question
};

// Rows are states of a stored receivable receipt. A null message means that command passes its
// refusals and reaches its confirmation, which the test declines. For example, "Checked" may be
// unchecked but not deleted, while "VoucherOfAnUncheckedBill" is refused by both commands with
// different reasons.
const RefusalCase kRefusalCases[] = {
    {"Unchecked", {}, "该单据尚未审核!", nullptr},
    {"Checked", Checked(), nullptr, "该单据已经审核，不能删除!"},
    {"WithVoucher",
     {{"FChecker", 1}, {"FStatus", 3}, {"FVoucherID", 55}},
     "该单据已生成凭证,不能反审核!",
     "该单据已经审核，不能删除!"},
    {"VoucherOfAnUncheckedBill",
     {{"FStatus", 2}, {"FVoucherID", 55}},
     "该单据已生成凭证,不能反审核!",
     "该单据已经做账，不能删除!"},
    {"WrittenOff", {{"FStatus", 4}}, "该单据已经核销,不能反审核!", "该单据已经核销，不能删除!"},
    {"BadDebt",
     {{"FStatus", 8}},
     "该单据已经成为坏账,不能反审核!",
     "该单据已经成为坏账，不能删除!"},
    {"MadeByANetting",
     {{"FSource", 4}},
     "该单据由其它业务生成,不能反审核!",
     "该单据由其它业务生成，不能删除!"},
    {"MadeByATransferOfDebt",
     {{"FSource", 2}},
     "该单据由其它业务生成,不能反审核!",
     "该单据由其它业务生成，不能删除!"},
    {"CheckedAndMadeByAPrepaymentTransfer",
     {{"FChecker", 1}, {"FStatus", 1}, {"FSource", 8}},
     "该单据由其它业务生成,不能反审核!",
     "该单据已经审核，不能删除!"},
};

class ReceiveTakeBackTest : public ::testing::TestWithParam<RefusalCase> {};

// The commands are called on the window directly rather than through the toolbar. Before each one
// a single answer is queued, Ok for a refusal box or No for a question, so that each command ends
// after its first box.
TEST_P(ReceiveTakeBackTest, UncheckAndDeleteRefuseWithTheirReasonOrAskFirst) {
  const RefusalCase& c = GetParam();
  CommandWorld w;
  const int32_t id = w.book->AddBill(Header(0, true, c.changes));
  w.Open(id, true, 0, [&](NewReceiveBill& win, Robot&) {
    // Declined questions: nothing is done.
    w.ui.Answer(c.uncheck_message ? MsgAnswer::kOk : MsgAnswer::kNo);
    win.UncheckReceiveBill();
    EXPECT_EQ(w.ui.boxes().back().text,
              c.uncheck_message ? c.uncheck_message : "确定反审核该单据吗?");
    w.ui.Answer(c.delete_message ? MsgAnswer::kOk : MsgAnswer::kNo);
    win.DeleteReceiveBill();
    EXPECT_EQ(w.ui.boxes().back().text,
              c.delete_message ? c.delete_message : "确定删除该张单据吗?");
    // Neither command left the bill, whatever its state.
    EXPECT_EQ(win.BillID, id);
  });
  // Refused or declined, no command reaches the audit service or the delete.
  EXPECT_EQ(w.audit->log().CountOf("CheckBill"), 0u);
  EXPECT_EQ(w.update->log().CountOf("DeleteReceiveBill"), 0u);
}

INSTANTIATE_TEST_SUITE_P(States, ReceiveTakeBackTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           return std::string(info.param.name);
                         });

// A checked refund offers UnCheck but not Delete. Answered Yes, it makes one CheckBill call with
// argument 5 true. The bill then comes back under the task the test expects, so it can be edited
// again.
TEST(ReceiveTakeBack, UncheckedBillIsEditableAgainUnderItsEditTask) {
  CommandWorld w;
  const int32_t id = w.book->AddBill(Header(-1, true, Checked()));
  w.audit->log().SetAnswer("CheckBill", true);
  w.Open(id, true, -1, [&](NewReceiveBill& win, Robot& robot) {
    EXPECT_EQ(win.tool_state(), ReceiveState::kChecked);
    EXPECT_TRUE(win.ToolEnabled("UnCheck"));
    EXPECT_FALSE(win.ToolEnabled("Delete"));
    w.ui.Answer(MsgAnswer::kYes);
    robot.ClickTool("UnCheck");
    ASSERT_EQ(w.audit->log().CountOf("CheckBill"), 1u);
    EXPECT_TRUE(w.audit->log().LastCall("CheckBill").args.at(5).ToBool());
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AR0230/" + std::to_string(id)});
  });
}

// A payable receipt, unchecked, offers Delete but not UnCheck. Two answers are queued, Yes for the
// question and Ok for the box that follows. After the delete the window turns to a new bill, with
// the next number and the task ending in /0.
TEST(ReceiveTakeBack, DeletedBillGoesUnderItsEditTaskAndANewBillFollows) {
  CommandWorld w;
  const int32_t id = w.book->AddBill(Header(0, false));
  w.Open(id, false, 0, [&](NewReceiveBill& win, Robot& robot) {
    EXPECT_TRUE(win.ToolEnabled("Delete"));
    EXPECT_FALSE(win.ToolEnabled("UnCheck"));
    w.ui.Answer(MsgAnswer::kYes);  // delete
    w.ui.Answer(MsgAnswer::kOk);   // deleted
    robot.ClickTool("Delete");
    ASSERT_EQ(w.update->log().CountOf("DeleteReceiveBill"), 1u);
    const auto& call = w.update->log().LastCall("DeleteReceiveBill");
    EXPECT_EQ(call.args.at(1).ToInt32(), id);
    // Argument 2 matches the bill's side, which is false for this payable bill.
    EXPECT_FALSE(call.args.at(2).ToBool());
    EXPECT_TRUE(win.is_new_bill());
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), "FK000002");
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AP0223/0"});
    // This answer is queued but not expected to be used.
    w.ui.Answer(MsgAnswer::kNo);  // the close prompt does not come: nothing changed
  });
}

// When the delete service throws, the error box is answered Ok. The window keeps the stored bill,
// with the same id and still not new, under the same edit task it held before.
TEST(ReceiveTakeBack, FailedDeleteKeepsTheBillUnderItsEditTask) {
  CommandWorld w;
  const int32_t id = w.book->AddBill(Header(0, true));
  w.update->log().QueueError("DeleteReceiveBill",
                             platform::ComError(5, "lgsarBill.NewBillUpdate", "已被结算"));
  w.Open(id, true, 0, [&](NewReceiveBill& win, Robot& robot) {
    w.ui.Answer(MsgAnswer::kYes);
    w.ui.Answer(MsgAnswer::kOk);  // the error
    robot.ClickTool("Delete");
    EXPECT_EQ(win.BillID, id);
    EXPECT_FALSE(win.is_new_bill());
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{"AR0224/" + std::to_string(id)});
  });
}

// ---- write-off ----

struct WriteOffCase {
  const char* name;
  // Whether the bill starts as Header's checked variant.
  bool checked;
  // Text stored for the FARCheckNeedAudit option.
  const char* needs_check;
  // Whether the HeXiao tool is expected to be enabled.
  bool offered;
};

class ReceiveWriteOffTest : public ::testing::TestWithParam<WriteOffCase> {};

// The bill carries FCheckType 3 and a remaining balance of 120. The write-off is offered when the
// bill is checked, or when the option is "0". One click sends exactly one savecheck call: mode 0,
// the receivable side, and the bill's own check type 3. Its list holds one entry for this bill.
TEST_P(ReceiveWriteOffTest, OfferedByTheOptionAndSentAsTheServiceTakesIt) {
  const WriteOffCase& c = GetParam();
  CommandWorld w;
  w.SetOption("FARCheckNeedAudit", c.needs_check);
  auto changes = c.checked ? Checked() : std::map<std::string, Variant>{};
  changes["FCheckType"] = 3;
  changes["FRemainAmountFor"] = Currency::FromInt(120);
  const int32_t id = w.book->AddBill(Header(0, true, changes));
  w.Open(id, true, 0, [&](NewReceiveBill& win, Robot& robot) {
    EXPECT_EQ(win.ToolEnabled("HeXiao"), c.offered);
    // This return only ends the script. The one below ends the test, once the absence of the call
    // has been checked.
    if (!c.offered) return;
    robot.ClickTool("HeXiao");
    // After a write-off the tool is disabled, so the same bill cannot be sent twice.
    EXPECT_FALSE(win.ToolEnabled("HeXiao"));
  });
  ASSERT_EQ(w.check->log().CountOf("savecheck"), c.offered ? 1u : 0u);
  if (!c.offered) return;
  const auto& call = w.check->log().LastCall("savecheck");
  EXPECT_EQ(call.args.at(2).ToInt32(), 0);
  EXPECT_TRUE(call.args.at(3).ToBool());
  EXPECT_EQ(call.args.at(4).ToInt32(), 3);
  auto checks = call.args.at(1).As<platform::Vector>();
  ASSERT_EQ(checks->Count(), 1u);
  // The vector is read from index 1, the only entry, as the count above requires.
  auto entry = checks->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(entry->GetValue("FReceiveBillID").ToInt32(), id);
  EXPECT_EQ(entry->GetValue("FChecker").ToInt32(), 1);
  EXPECT_EQ(entry->GetValue("FCheckDate").ToString(), "2024-03-15");
}

// A checked bill is offered the write-off. An unchecked one is offered it only when the option
// says no check is needed.
INSTANTIATE_TEST_SUITE_P(
    Options, ReceiveWriteOffTest,
    ::testing::Values(WriteOffCase{"CheckedBill", true, "1", true},
                      WriteOffCase{"UncheckedBillCheckNeeded", false, "1", false},
                      WriteOffCase{"UncheckedBillNoCheckNeeded", false, "0", true}),
    [](const ::testing::TestParamInfo<WriteOffCase>& info) {
      return std::string(info.param.name);
    });

// ---- voucher ----

struct VoucherCase {
  const char* name;
  int16_t pre;
  std::map<std::string, Variant> changes;
  int32_t shown;        // voucher shown by the viewer; 0 = none
  int32_t made_kind;    // source kind the maker is asked for; -1 = not asked
  const char* message;  // nullptr = none
};

// A bill that has a voucher id (55) is shown by the viewer and not made again. Checked bills
// without one are made, with the source kind passed as 0, 1 and 2 for sub-kinds 0, 1 and -1. A
// bill with FSource 2 gets only the message.
const VoucherCase kVoucherCases[] = {
    {"ShowsTheVoucherMade",
     0,
     {{"FChecker", 1}, {"FStatus", 3}, {"FVoucherID", 55}},
     55,
     -1,
     nullptr},
    {"MakesAReceiptsVoucher", 0, Checked(), 0, 0, nullptr},
    {"MakesAPrepaymentsVoucher", 1, Checked(), 0, 1, nullptr},
    {"MakesARefundsVoucher", -1, Checked(), 0, 2, nullptr},
    {"TellsWhereANettingsVoucherIsMade",
     0,
     {{"FChecker", 1}, {"FStatus", 1}, {"FSource", 2}},
     0,
     -1,
     "该收款单是抵债收款,请在凭证处理-应收账款转销生成凭证!"},
};

class ReceiveVoucherTest : public ::testing::TestWithParam<VoucherCase> {};

// The viewer and maker counts are asserted before LastCall is read, so a call is inspected only
// when one was recorded. When no message is expected, the Voucher click must show no box at all.
TEST_P(ReceiveVoucherTest, ShownMadeOrExplained) {
  const VoucherCase& c = GetParam();
  CommandWorld w;
  const int32_t id = w.book->AddBill(Header(c.pre, true, c.changes));
  w.Open(id, true, c.pre, [&](NewReceiveBill&, Robot& robot) {
    // One Ok is queued only for the case that expects a message box.
    if (c.message) w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Voucher");
    if (c.message) {
      ASSERT_EQ(w.ui.boxes().size(), 1u);
      EXPECT_EQ(w.ui.boxes().back().text, c.message);
    } else {
      EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
    }
  });
  ASSERT_EQ(w.viewer->log().CountOf("showvoucher"), c.shown > 0 ? 1u : 0u);
  if (c.shown > 0) {
    const auto& call = w.viewer->log().LastCall("showvoucher");
    // Arguments 0 and 1 are fixed at 2 in every shown case. Argument 3 is the bill's FVoucherID.
    EXPECT_EQ(call.args.at(0).ToInt32(), 2);
    EXPECT_EQ(call.args.at(1).ToInt32(), 2);
    EXPECT_EQ(call.args.at(2).ToString(), "ReceiveBill");
    EXPECT_EQ(call.args.at(3).ToInt32(), c.shown);
  }
  ASSERT_EQ(w.maker->log().CountOf("Show"), c.made_kind >= 0 ? 1u : 0u);
  if (c.made_kind >= 0) {
    const auto& call = w.maker->log().LastCall("Show");
    // The maker gets true, the source kind and the bill's id.
    EXPECT_TRUE(call.args.at(0).ToBool());
    EXPECT_EQ(call.args.at(1).ToInt32(), c.made_kind);
    EXPECT_EQ(call.args.at(2).ToInt32(), id);
  }
}

// Instances are named after their case, as in
// Bills/ReceiveVoucherTest.ShownMadeOrExplained/MakesARefundsVoucher.
INSTANTIATE_TEST_SUITE_P(Bills, ReceiveVoucherTest, ::testing::ValuesIn(kVoucherCases),
                         [](const ::testing::TestParamInfo<VoucherCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelmora::bills
