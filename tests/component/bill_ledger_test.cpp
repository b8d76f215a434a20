// Bill's list-action and credit-check entries on a real ledger: the host's calls reach the
// list actions and the credit control, and what they do is found in the ledger.
#include <gtest/gtest.h>
#include <unistd.h>

#include "component/bill.h"
#include "component/list_actions.h"
#include "platform/com_error.h"
#include "platform/dictionary.h"
#include "platform/recordset.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "testing/recording_doubles.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace pelmora::component {
namespace {

using testing::FixtureLedger;

class BillOnLedgerTest : public ::testing::Test {
 protected:
  // The fixture logged this process in; the component finds its session by process id.
  BillOnLedgerTest() { ui.set_process_id(static_cast<uint32_t>(getpid())); }

  // The other receivable bill `bill_id` as the list shows it, selected on the first data row.
  platform::DictionaryPtr ListInput(const std::string& tool, int32_t bill_id) {
    auto rows = platform::Recordset::Create({"FInterID", "FNumber"});
    rows->AddRow({bill_id, "QT"});
    auto input = platform::Dictionary::Create();
    input->SetValue("m_ListID", kListOtherReceivables);
    input->SetValue("ToolName", tool);
    input->SetValue("mrs", rows);
    input->SetValue("Ldg", std::make_shared<FixedListGrid>(kFirstListDataRow));
    return input;
  }

  int32_t StoredStatus(int32_t bill_id) {
    auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    auto rs = info->GetRPBill(fx.props, true, " r.FBillID=" + std::to_string(bill_id));
    EXPECT_FALSE(rs->Eof());
    return rs->Field("FStatus").ToInt32();
  }

  FixtureLedger fx;
  testing::ScriptedUi ui;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock{platform::Date::FromYmd(2024, 3, 15)};
  Bill bill{services::Environment{fx.registry, ui, settings, clock}};
};

TEST_F(BillOnLedgerTest, ListCheckMarksTheStoredBillAndDeleteThenRefusesIt) {
  ASSERT_EQ(StoredStatus(FixtureLedger::kOpenBill) & bill_status::kChecked, 0);

  ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_EQ(bill.Z7ListInPut(ListInput("RPBillCheck", FixtureLedger::kOpenBill)), 0);
  EXPECT_NE(StoredStatus(FixtureLedger::kOpenBill) & bill_status::kChecked, 0);

  ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_EQ(bill.Z7ListInPut(ListInput("RPDelete", FixtureLedger::kOpenBill)), -1);
  EXPECT_NE(StoredStatus(FixtureLedger::kOpenBill) & bill_status::kChecked, 0);

  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].text, "该单据审核成功!");
  EXPECT_EQ(ui.boxes()[1].text, "该单据已经审核，不能删除!");
}

// Another workstation of this host (a living process: the one that runs the tests) holds the
// bill open for editing, logged in as the clerk.
class HeldElsewhereTest : public BillOnLedgerTest {
 protected:
  static constexpr char kReason[] = "该单据正由用户“clerk”在工作站“WS-02”上修改,请稍后再试!";

  HeldElsewhereTest() {
    char host[256] = {};
    gethostname(host, sizeof(host) - 1);
    fx.ledger->Run(
        "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FYear, FPeriod, "
        "FBillID, FUserID) VALUES (5, 'AR0208', 'WS-02', ?, ?, 2024, 3, ?, ?)",
        {std::string(host), static_cast<long long>(getppid()), FixtureLedger::kOpenBill,
         FixtureLedger::kClerk});
  }

  int32_t TasksOfThisProcess() {
    return fx.ledger
        ->Scalar("SELECT count(*) FROM t_task WHERE FPid = ?", {static_cast<long long>(getpid())})
        .ToInt32();
  }
};

TEST_F(HeldElsewhereTest, OpeningTheBillShowsWhoHoldsIt) {
  ui.Answer(platform::MsgAnswer::kOk);
  bill.Show("ARPBill", true, 1, FixtureLedger::kOpenBill);
  ASSERT_FALSE(ui.boxes().empty());
  EXPECT_EQ(ui.boxes()[0].title, "错误");
  EXPECT_EQ(ui.boxes()[0].text, kReason);
  EXPECT_EQ(TasksOfThisProcess(), 0);
}

TEST_F(HeldElsewhereTest, ListDeleteAndCheckSayWhyTheyWereRefused) {
  ui.Answer(platform::MsgAnswer::kYes);  // 确定删除该张单据吗?
  ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_EQ(bill.Z7ListInPut(ListInput("RPDelete", FixtureLedger::kOpenBill)), -1);
  ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_EQ(bill.Z7ListInPut(ListInput("RPBillCheck", FixtureLedger::kOpenBill)), -1);

  ASSERT_EQ(ui.boxes().size(), 3u);
  EXPECT_EQ(ui.boxes()[0].text, "确定删除该张单据吗?");
  EXPECT_EQ(ui.boxes()[1].text, kReason);
  EXPECT_EQ(ui.boxes()[2].text, kReason);
  EXPECT_EQ(StoredStatus(FixtureLedger::kOpenBill) & bill_status::kChecked, 0);
  EXPECT_EQ(TasksOfThisProcess(), 0);
}

// What does not change during a window's life is prepared once: a second round on the same
// bill (open, copy, save, close) prepares no statement the first round did not.
TEST_F(BillOnLedgerTest, ASecondRoundPreparesNothingNew) {
  auto round = [&](const std::string& explanation) {
    ui.OnWindow([&](controls::Form& form) {
      testing::Robot robot(form);
      robot.ClickTool("FCopy");
      robot.Type("FExplanation", explanation);
      robot.ClickTool("Save");
    });
    bill.Show("ARPBill", true, 1, FixtureLedger::kOpenBill);
  };
  round("copy 1");
  const int64_t after_first = fx.ledger->db().PreparedCount();
  round("copy 2");
  EXPECT_EQ(fx.ledger->db().PreparedCount(), after_first);
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_rp_bill WHERE FExplanation LIKE 'copy %'", {})
                .ToInt32(),
            2);
}

TEST_F(BillOnLedgerTest, CreditCheckLetsABillWithinTheLimitGoOn) {
  auto dic = platform::Dictionary::Create();
  dic->SetValue("FCustomer", FixtureLedger::kCustomer2);
  dic->SetValue("FEmployee", 0);
  dic->SetValue("FDepartment", 0);
  dic->SetValue("FCurrencyID", 1);
  dic->SetValue("FDate", platform::Date::FromYmd(2024, 3, 15));
  dic->SetValue("FRPDate", platform::Date::FromYmd(2024, 3, 15));
  dic->SetValue("FAmountFor", 10);
  dic->SetValue("FPreparer", FixtureLedger::kManager);
  dic->SetValue("FType", 2);
  dic->SetValue("SCreenID", "020300");
  EXPECT_FALSE(bill.CheckCredit(dic));
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(BillOnLedgerTest, CreditCheckWithoutABillIsAnError) {
  try {
    bill.CheckCredit(nullptr);
    FAIL() << "no error";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kObjectRequired);
  }
}

}  // namespace
}  // namespace pelmora::component
