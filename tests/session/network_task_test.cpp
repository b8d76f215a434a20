// Network task registration through the host's login object, and the rights check.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/com_error.h"
#include "session/network_task.h"
#include "session/rights.h"
#include "testing/session_world.h"

namespace pelmora::session {
namespace {

using platform::ComError;

class NetworkTaskTest : public ::testing::Test {
 protected:
  // gtest builds a fresh SessionWorld per test, so handles, refusal texts and recorded calls never
  // carry over.
  testing::SessionWorld w;
};

// RegisterTask returns the handle the login object answers. The recorded taskexec call fixes the
// argument order: system number, task code, computer name, mode, year and period.
TEST_F(NetworkTaskTest, NewWorkSendsSixArgumentsInOrder) {
  EXPECT_EQ(RegisterTask(w.services, 5, "AR0201", 2024, 3), 1);
  const auto& call = w.login->log().LastCall("taskexec");
  ASSERT_EQ(call.args.size(), 6u);
  EXPECT_EQ(call.args[0].ToInt32(), 5);
  EXPECT_EQ(call.args[1].ToString(), "AR0201");
  EXPECT_EQ(call.args[2].ToString(), "WS-TEST");
  EXPECT_EQ(call.args[3].ToInt32(), 3) << "mode is always 3, register";
  EXPECT_EQ(call.args[4].ToInt32(), 2024);
  EXPECT_EQ(call.args[5].ToInt32(), 3);
}

// The optional bill id is appended as a seventh argument only when given. Without it the call has
// six.
TEST_F(NetworkTaskTest, WorkOnABillSendsTheBillIdSeventh) {
  RegisterTask(w.services, 6, "AP0208", 2024, 3, 42);
  const auto& call = w.login->log().LastCall("taskexec");
  ASSERT_EQ(call.args.size(), 7u);
  EXPECT_EQ(call.args[6].ToInt32(), 42);
}

TEST_F(NetworkTaskTest, ZeroOrNegativeHandleIsARefusal) {
  // Every non-positive handle is a refusal, including the negated refusal code. Each becomes
  // kTaskRefused from MNetControl, whatever the handle's value.
  for (int32_t answer : {0, -1, -platform::err::kTaskRefused}) {
    w.login->SetHandle(answer);
    try {
      RegisterTask(w.services, 5, "AR0202", 2024, 3, 9);
      FAIL() << "handle " << answer << " must be refused";
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), platform::err::kTaskRefused);
      EXPECT_EQ(e.source(), "MNetControl");
      EXPECT_EQ(e.description(), "") << "a task control without words of its own gets none";
    }
  }
}

TEST_F(NetworkTaskTest, RefusalCarriesTheTaskControlsReason) {
  // Handle 0 with a refusal text set: the text, non-ASCII characters included, becomes the error's
  // description unchanged.
  const std::string reason = "该单据正由用户“clerk”在工作站“WS-2”上修改,请稍后再试!";
  w.login->SetHandle(0);
  w.login->SetRefusal(reason);
  try {
    RegisterTask(w.services, 5, "AR0209", 2024, 3, 9);
    FAIL() << "the task must be refused";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), 16390) << "callers recognise a refused task by its number";
    EXPECT_EQ(e.source(), "MNetControl");
    EXPECT_EQ(e.description(), reason) << "the user reads who holds the bill";
  }
}

TEST_F(NetworkTaskTest, UnreadableComputerNameIsSentAsNoName) {
  // An unreadable name (nullopt) is sent as NoName. The trailing blanks and NUL are dropped, so
  // the 11 bytes of BOOKS-01, two blanks and a NUL are sent as the 8 bytes of BOOKS-01.
  w.ui.set_computer_name(std::nullopt);
  RegisterTask(w.services, 5, "AR0201", 2024, 3);
  EXPECT_EQ(w.login->log().LastCall("taskexec").args[2].ToString(), "NoName");
  // The explicit length keeps the embedded NUL in the string; a plain literal would stop at it.
  w.ui.set_computer_name(std::string("BOOKS-01  \0", 11));
  RegisterTask(w.services, 5, "AR0201", 2024, 3);
  EXPECT_EQ(w.login->log().LastCall("taskexec").args[2].ToString(), "BOOKS-01");
}

// Errors from the login object's taskexec are not wrapped: their number and source reach the
// caller as raised.
TEST_F(NetworkTaskTest, LoginObjectErrorsPassUnchanged) {
  w.login->log().FailOn("taskexec", ComError(91, "QXLogin", "login lost"));
  try {
    RegisterTask(w.services, 5, "AR0201", 2024, 3);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), 91);
    EXPECT_EQ(e.source(), "QXLogin");
  }
}

// The side flag picks everything. false gives system number 6, the AP prefix and that side's
// period (2023/12 here), while true gives 5 and AR. kNewRefund is sent without a bill id, so that
// call has six arguments.
TEST_F(NetworkTaskTest, SideDecidesPrefixSystemNumberYearAndPeriod) {
  w.ledger->SetPeriod(true, 2024, 3);
  w.ledger->SetPeriod(false, 2023, 12);
  RegisterTaskFor(w.services, false, TaskOp::kEditOtherBill, 77);
  auto call = w.login->log().LastCall("taskexec");
  EXPECT_EQ(call.args[0].ToInt32(), 6);
  EXPECT_EQ(call.args[1].ToString(), "AP0208");
  EXPECT_EQ(call.args[4].ToInt32(), 2023);
  EXPECT_EQ(call.args[5].ToInt32(), 12);
  RegisterTaskFor(w.services, true, TaskOp::kNewRefund);
  call = w.login->log().LastCall("taskexec");
  EXPECT_EQ(call.args[0].ToInt32(), 5);
  EXPECT_EQ(call.args[1].ToString(), "AR0229");
  EXPECT_EQ(call.args.size(), 6u);
}

// ReleaseTask passes the handle to CommitTask and returns its answer, here false.
TEST_F(NetworkTaskTest, ReleaseCommitsTheHandle) {
  w.login->log().SetAnswer("CommitTask", false);
  EXPECT_FALSE(ReleaseTask(w.services, 31));
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 31);
}

// A side's prefix followed by a four-digit number from the TaskOp: true gives AR, false gives AP.
TEST(TaskCode, FourDigitNumbersWithTheSidesPrefix) {
  EXPECT_EQ(TaskCode(true, TaskOp::kNewInvoice), "AR0201");
  EXPECT_EQ(TaskCode(false, TaskOp::kUncheckRefund), "AP0233");
  EXPECT_EQ(TaskSystemNumber(true), 5);
  EXPECT_EQ(TaskSystemNumber(false), 6);
}

class CheckRightTest : public ::testing::Test {
 protected:
  testing::SessionWorld w;
};

// Even when AccessCheck answers false, CheckRight answers true and shows no box; only a raised
// error counts as a refusal. The call carries the session's PropsString, both ids, the kAccessAdd
// value, true and the function's name string.
TEST_F(CheckRightTest, AllowedWhateverTheServiceAnswers) {
  w.security->log().SetAnswer("AccessCheck", false);
  EXPECT_TRUE(CheckRight(w.services, 111, 5, rights::kAccessAdd, rights::kFunctionNew));
  const auto& call = w.security->log().LastCall("AccessCheck");
  ASSERT_EQ(call.args.size(), 6u);
  EXPECT_EQ(call.args[0].ToString(), testing::SessionWorld::kPropsString);
  EXPECT_EQ(call.args[1].ToInt32(), 111);
  EXPECT_EQ(call.args[2].ToInt32(), 5);
  EXPECT_EQ(call.args[3].ToInt32(), 33554432);
  EXPECT_EQ(call.args[4].ToBool(), true);
  EXPECT_EQ(call.args[5].ToString(), "lgsarBill.NewBillUpdate.New");
  EXPECT_TRUE(w.ui.boxes().empty());
}

// The AccessCheck error is caught rather than passed on: its description is shown in one box and
// CheckRight answers false.
TEST_F(CheckRightTest, RefusalIsShownAndAnswersFalse) {
  w.security->log().FailOn("AccessCheck",
                           ComError(-1, "LGSBase.SecurityInfo", "没有新增其它应收单的权限"));
  w.ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_FALSE(CheckRight(w.services, 101, 2, rights::kAccessAdd, rights::kFunctionOpen));
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_NE(w.ui.boxes()[0].text.find("没有新增其它应收单的权限"), std::string::npos);
}

TEST_F(CheckRightTest, AServiceThatCannotBeCreatedIsARefusal) {
  // Removing the class makes creating the security service fail, which is handled like a refusal:
  // one box and false.
  w.world.registry.Unregister(services::kSecurityInfoClass);
  w.ui.Answer(platform::MsgAnswer::kOk);
  EXPECT_FALSE(CheckRight(w.services, 101, 2, rights::kAccessAdd, rights::kFunctionOpen));
  EXPECT_EQ(w.ui.boxes().size(), 1u);
}

}  // namespace
}  // namespace pelmora::session
