// Tasks between workstations that share one ledger (a file, or the test server's database):
// a bill held at one workstation is refused to another with the holder named, the holder's
// death frees it, and on a server a save of a bill held elsewhere is refused as well.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/ledger_services.h"
#include "testing/workstations.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;

constexpr int32_t kBill = 1;  // other receivable bill QT-0001

// Another workstation: a process that logs in as clerk, takes the edit task of other bill 1
// and holds it until it is killed.
class HoldingWorkstation {
 public:
  explicit HoldingWorkstation(const std::string& location) {
    int report[2];
    if (pipe(report) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      int32_t handle = -1;
      try {
        auto ledger = Ledger::Open(location);
        ledger->set_user({2, "clerk"});
        LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
        handle = login.taskexec(5, "AR0208", "WS-CLERK", 3, 2024, 3, kBill);
        if (write(report[1], &handle, sizeof handle) != sizeof handle) _exit(2);
        for (;;) pause();
      } catch (...) {
        _exit(3);
      }
    }
    close(report[1]);
    if (read(report[0], &handle_, sizeof handle_) != sizeof handle_) handle_ = -99;
    close(report[0]);
  }
  ~HoldingWorkstation() { Kill(); }

  int32_t handle() const { return handle_; }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int32_t handle_ = 0;
};

TEST(WorkstationTasks, HeldBillIsRefusedNamingTheHolderUntilTheHolderDies) {
  pelmora::testing::SharedLedger shared;
  FixtureLedger& fx = shared.fixture();
  HoldingWorkstation clerk(shared.location());
  ASSERT_GT(clerk.handle(), 0);
  LedgerLogin here(fx.ledger, static_cast<uint32_t>(getpid()));
  EXPECT_EQ(here.taskexec(5, "AR0210", "WS-HERE", 3, 2024, 3, kBill), 0);
  EXPECT_EQ(here.LastRefusal(), "该单据正由用户“clerk”在工作站“WS-CLERK”上修改,请稍后再试!");
  // Another bill, or the same id in another family, is free.
  EXPECT_GT(here.taskexec(5, "AR0208", "WS-HERE", 3, 2024, 3, 2), 0);
  EXPECT_GT(here.taskexec(5, "AR0202", "WS-HERE", 3, 2024, 3, kBill), 0);

  clerk.Kill();
  // The administrator's listing sees the holder gone before anything sweeps its task.
  bool listed_gone = false;
  for (int i = 0; i < 50 && !listed_gone; ++i) {
    for (const HeldTask& task : ListHeldTasks(*fx.ledger)) {
      if (task.computer == "WS-CLERK") listed_gone = task.process_gone;
    }
    if (!listed_gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(listed_gone);
  // The holder's tasks go with it: on a server when its session ends, on a file when the
  // next registration finds its process gone.
  int32_t granted = 0;
  for (int i = 0; i < 50 && granted == 0; ++i) {
    granted = here.taskexec(5, "AR0210", "WS-HERE", 3, 2024, 3, kBill);
    if (granted == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GT(granted, 0) << here.LastRefusal();
  // This workstation's own tasks on the bill never refuse each other; giving them back
  // frees the bill for the next one.
  const int32_t edit = here.taskexec(5, "AR0208", "WS-HERE", 3, 2024, 3, kBill);
  EXPECT_GT(edit, 0);
  EXPECT_TRUE(here.CommitTask(edit));
  EXPECT_TRUE(here.CommitTask(granted));
  EXPECT_FALSE(here.CommitTask(granted)) << "a task is given back once";
}

TEST(WorkstationTasks, OnAServerASaveOfABillHeldElsewhereIsRefused) {
  pelmora::testing::SharedLedger shared;
  FixtureLedger& fx = shared.fixture();
  if (!fx.ledger->db().server()) {
    GTEST_SKIP() << "on a ledger file the windows' tasks keep the bill";
  }
  auto bill = FixtureLedger::NewOtherBill("QT-0001");
  bill->SetValue("FBillID", kBill);
  auto plan = FixtureLedger::PlanOf({{"2024-03-31", 1000}});
  auto result = platform::Dictionary::Create();
  {
    HoldingWorkstation clerk(shared.location());
    ASSERT_GT(clerk.handle(), 0);
    const std::string before = fx.Dump();
    try {
      SaveOtherBill(*fx.ledger, "", bill, plan, result);
      ADD_FAILURE() << "the save went through while the clerk holds the bill";
    } catch (const platform::ComError& error) {
      EXPECT_EQ(error.description(), "该单据正由用户“clerk”在工作站“WS-CLERK”上修改,请稍后再试!");
    }
    EXPECT_EQ(fx.Dump(), before);
  }
  // The clerk's session has ended with the process: the bill saves again.
  int32_t saved = 0;
  for (int i = 0; i < 50 && saved == 0; ++i) {
    try {
      saved = SaveOtherBill(*fx.ledger, "", bill, plan, result);
    } catch (const platform::ComError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  EXPECT_EQ(saved, kBill);
}

// The server ends this workstation's session in the middle of a unit of work (a cut cable,
// a restarted server): the rest of the unit fails instead of running on a new connection,
// nothing of it is stored, the workstation's tasks are free for others, and the next unit
// runs on a new connection.
TEST(ServerConnection, ALostConnectionTakesTheUnitAndTheTasksAndIsOpenedAgain) {
  pelmora::testing::SharedLedger shared;
  FixtureLedger& fx = shared.fixture();
  if (!fx.ledger->db().server()) GTEST_SKIP() << "a ledger file has no connection to lose";
  LedgerLogin here(fx.ledger, static_cast<uint32_t>(getpid()));
  ASSERT_GT(here.taskexec(5, "AR0208", "WS-HERE", 3, 2024, 3, kBill), 0);
  const std::string before = fx.Dump();
  const platform::Variant session = fx.ledger->Scalar("SELECT pg_backend_pid()", {});
  {
    Transaction unit(fx.ledger->db());
    fx.ledger->Run("UPDATE t_currency SET FName = 'a' WHERE FCurrencyID = 3", {});
    Database admin(shared.location(), false);
    Statement end(admin, "SELECT pg_terminate_backend(?)");
    end.Bind(1, session).Run();
    EXPECT_COM_ERROR(fx.ledger->Run("UPDATE t_currency SET FName = 'b' WHERE FCurrencyID = 3", {}),
                     kErrConnectionLost);
    EXPECT_COM_ERROR(fx.ledger->Run("UPDATE t_currency SET FName = 'c' WHERE FCurrencyID = 3", {}),
                     kErrConnectionLost);
  }
  EXPECT_EQ(fx.Dump(), before) << "nothing of the unit was stored";
  EXPECT_NE(fx.ledger->Scalar("SELECT pg_backend_pid()", {}).ToInt32(), session.ToInt32());
  HoldingWorkstation clerk(shared.location());
  EXPECT_GT(clerk.handle(), 0) << "the lost session's task went with it";
}

// A workstation whose session was lost while it had a bill open has lost its hold on the
// bill: another may have opened and changed it since. Its saves of that bill are refused as
// a lost connection until it opens the bill again (takes its task in the new session), so
// nothing it showed from before is stored over another's work.
TEST(ServerConnection, ABillOpenWhenTheSessionWasLostSavesOnlyOnceOpenedAgain) {
  pelmora::testing::SharedLedger shared;
  FixtureLedger& fx = shared.fixture();
  if (!fx.ledger->db().server()) GTEST_SKIP() << "a ledger file has no session to lose";
  auto bill = FixtureLedger::NewOtherBill("QT-0001");
  bill->SetValue("FBillID", kBill);
  auto plan = FixtureLedger::PlanOf({{"2024-03-31", 1000}});
  auto result = platform::Dictionary::Create();
  LedgerLogin here(fx.ledger, static_cast<uint32_t>(getpid()));
  Database admin(shared.location(), false);
  auto end_session = [&] {
    Statement end(admin, "SELECT pg_terminate_backend(?)");
    end.Bind(1, fx.ledger->Scalar("SELECT pg_backend_pid()", {})).Run();
  };
  auto explanation = [&] {
    return fx.ledger->Scalar("SELECT FExplanation FROM t_rp_bill WHERE FBillID = ?", {kBill})
        .ToString();
  };
  const std::string before = explanation();  // the save would store "测试"

  // The loss found by giving the task back (as a window does before its save) ...
  int32_t task = here.taskexec(5, "AR0208", "WS-HERE", 3, 2024, 3, kBill);
  ASSERT_GT(task, 0);
  end_session();
  EXPECT_COM_ERROR(here.CommitTask(task), kErrConnectionLost);
  EXPECT_COM_ERROR(SaveOtherBill(*fx.ledger, "", bill, plan, result), kErrConnectionLost);
  EXPECT_EQ(explanation(), before);
  // ... or by the save itself, which fails and leaves the next save refused as well.
  task = here.taskexec(5, "AR0208", "WS-HERE", 3, 2024, 3, kBill);
  ASSERT_GT(task, 0);
  end_session();
  EXPECT_COM_ERROR(SaveOtherBill(*fx.ledger, "", bill, plan, result), kErrConnectionLost);
  EXPECT_COM_ERROR(SaveOtherBill(*fx.ledger, "", bill, plan, result), kErrConnectionLost);
  EXPECT_EQ(explanation(), before);
  // Other bills are not touched by the loss.
  auto other = FixtureLedger::NewOtherBill("QT-0009");
  EXPECT_GT(SaveOtherBill(*fx.ledger, "", other, plan, result), 0);

  // Opened again: the bill saves, and its task is given back in the new session.
  task = here.taskexec(5, "AR0208", "WS-HERE", 3, 2024, 3, kBill);
  ASSERT_GT(task, 0);
  EXPECT_EQ(SaveOtherBill(*fx.ledger, "", bill, plan, result), kBill);
  EXPECT_EQ(explanation(), "测试");
  EXPECT_TRUE(here.CommitTask(task));
  EXPECT_EQ(SaveOtherBill(*fx.ledger, "", bill, plan, result), kBill)
      << "a bill given back normally saves without a task, as direct callers do";
}

}  // namespace
}  // namespace pelmora::store
