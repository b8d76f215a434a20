// Checking and unchecking a bill through the audit service under its own network task.
#include <gtest/gtest.h>

#include <string>

#include "platform/com_error.h"
#include "support/audit.h"
#include "testing/session_world.h"

namespace pelmora::support {
namespace {

// One audit call and what it must produce. arp picks the side, which also shows up as the first
// taskexec argument (5 when true, 6 when false). kind is the bill kind string, matched here
// regardless of letter case. task_code and object_type are the values expected in the calls.
struct AuditCase {
  std::string name;
  bool arp;
  std::string kind;
  bool uncheck;
  std::string task_code;
  int32_t object_type;
};

class AuditBillTest : public ::testing::TestWithParam<AuditCase> {
 protected:
  testing::SessionWorld w;
};

TEST_P(AuditBillTest, RegistersAuditsAndReleases) {
  const AuditCase& c = GetParam();
  // User id 12 is expected as the fourth CheckBill argument. Handle 55 is what the login grants
  // for the task, and it is expected back in CommitTask.
  w.ledger->SetUser("checker", 12);
  w.login->SetHandle(55);
  // Bill id 901 appears both as the last taskexec argument and as the third CheckBill argument.
  EXPECT_TRUE(AuditBill(w.services, c.arp, c.kind, 901, c.uncheck));

  const auto& task = w.login->log().LastCall("taskexec");
  // taskexec gets seven arguments; only the side, the task code and the bill id are checked.
  ASSERT_EQ(task.args.size(), 7u);
  EXPECT_EQ(task.args[0].ToInt32(), c.arp ? 5 : 6);
  EXPECT_EQ(task.args[1].ToString(), c.task_code);
  EXPECT_EQ(task.args[6].ToInt32(), 901);

  const auto& audit = w.audit->log().LastCall("CheckBill");
  ASSERT_EQ(audit.args.size(), 6u);
  // The first CheckBill argument is the session's property string, taken as it stands from the
  // world.
  EXPECT_EQ(audit.args[0].ToString(), testing::SessionWorld::kPropsString);
  EXPECT_EQ(audit.args[1].ToInt32(), c.object_type);
  EXPECT_EQ(audit.args[2].ToInt32(), 901);
  EXPECT_EQ(audit.args[3].ToInt32(), 12);
  // The last two CheckBill arguments repeat the side flag and the uncheck flag.
  EXPECT_EQ(audit.args[4].ToBool(), c.arp);
  EXPECT_EQ(audit.args[5].ToBool(), c.uncheck);

  // The granted handle is committed after the audit, which releases the task.
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 55);
  EXPECT_TRUE(w.ui.boxes().empty());
}

// The task code depends on both side and direction: for example Invoice gives AR0204 when checking
// on the receivable side and AP0205 when unchecking on the payable side. ReceiveBill and BackBill
// share object type 7, and ARPBill uses 6 on both sides.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AuditBillTest,
    ::testing::Values(AuditCase{"SalesInvoiceCheck", true, "Invoice", false, "AR0204", 3},
                      AuditCase{"PurchaseInvoiceUncheck", false, "Invoice", true, "AP0205", 4},
                      AuditCase{"OtherBillCheck", true, "ARPBill", false, "AR0210", 6},
                      AuditCase{"OtherBillUncheckPayable", false, "ARPBill", true, "AP0211", 6},
                      AuditCase{"ReceiptInLowerCase", true, "receivebill", false, "AR0226", 7},
                      AuditCase{"PaymentUncheck", false, "ReceiveBill", true, "AP0227", 7},
                      AuditCase{"RefundCheck", true, "BackBill", false, "AR0232", 7},
                      AuditCase{"RefundUncheck", false, "BACKBILL", true, "AP0233", 7}),
    [](const ::testing::TestParamInfo<AuditCase>& info) { return info.param.name; });

// Handle 0 means the task was not granted. AuditBill returns false, never calls CheckBill, never
// commits, and shows one box titled with the error title.
TEST(AuditBill, RefusedTaskIsShownAndNothingIsAudited) {
  testing::SessionWorld w;
  w.login->SetHandle(0);
  w.ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_FALSE(AuditBill(w.services, true, "ARPBill", 5, false));
  EXPECT_EQ(w.audit->log().CountOf("CheckBill"), 0u);
  EXPECT_EQ(w.login->log().CountOf("CommitTask"), 0u) << "nothing was granted";
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].title, "错误");
}

// Here the task is granted with handle 8 and CheckBill then fails. CommitTask must still release
// handle 8, and the audit error's description must appear in the box text.
TEST(AuditBill, FailedAuditReleasesTheTaskAndShowsTheError) {
  testing::SessionWorld w;
  w.login->SetHandle(8);
  w.audit->log().FailOn("CheckBill",
                        platform::ComError(-1, "lgsarBill.RPAudit", "单据已生成凭证,不能反审核"));
  w.ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_FALSE(AuditBill(w.services, true, "Invoice", 5, true));
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 8);
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].title, "错误");
  EXPECT_NE(w.ui.boxes()[0].text.find("单据已生成凭证"), std::string::npos);
}

// A kind outside the known set fails before any task is requested, so taskexec is never logged.
TEST(AuditBill, UnknownKindIsAnErrorNotATask) {
  testing::SessionWorld w;
  w.ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_FALSE(AuditBill(w.services, true, "Voucher", 5, false));
  EXPECT_EQ(w.login->log().CountOf("taskexec"), 0u);
}

}  // namespace
}  // namespace pelmora::support
