// Network tasks kept in the ledger: the conflict table between two real processes on one
// ledger file, release, and the release of tasks whose process died.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;

// A ledger file in a fresh temporary folder, removed afterwards.
class LedgerFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pelmora-tasks-XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/ledger.db";
    FixtureLedger seed(path_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs `work` in a child process holding its own connection and login object; the child
  // registers its task, reports, and holds it until told to end (or ends at once with
  // `hold` false). Answers the child's pid; `granted` is what the child's taskexec answered.
  pid_t ChildRegisters(const std::string& code, std::optional<int32_t> bill, bool hold,
                       int32_t* granted, int32_t user_id = 0) {
    int report[2], go[2];
    if (pipe(report) != 0 || pipe(go) != 0) ADD_FAILURE() << "pipe";
    pid_t pid = fork();
    if (pid == 0) {
      close(report[0]);
      close(go[1]);
      int32_t handle = -1;
      try {
        auto ledger = Ledger::OpenExisting(path_, false);
        ledger->set_user({user_id, ""});
        LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
        handle = login.taskexec(5, code, "WS-CHILD", 3, 2024, 3, bill);
        if (write(report[1], &handle, sizeof(handle)) != sizeof(handle)) _exit(2);
        if (hold) {
          char c;
          if (read(go[0], &c, 1) < 0) _exit(3);
          login.CommitTask(handle);
        }
      } catch (...) {
        _exit(4);
      }
      _exit(0);
    }
    close(report[1]);
    close(go[0]);
    go_ = go[1];
    if (read(report[0], granted, sizeof(*granted)) != sizeof(*granted)) *granted = -99;
    close(report[0]);
    return pid;
  }

  void ReleaseChild(pid_t pid) {
    char c = 'x';
    if (write(go_, &c, 1) != 1) ADD_FAILURE() << "write";
    close(go_);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::string dir_;
  std::string path_;
  int go_ = -1;
};

struct ConflictCase {
  const char* name;
  const char* held;  // the other workstation's task
  std::optional<int32_t> held_bill;
  const char* asked;  // this workstation's task
  std::optional<int32_t> asked_bill;
  bool granted;
};

class TaskConflicts : public LedgerFile, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(TaskConflicts, FollowTheTable) {
  int32_t child_handle = 0;
  pid_t child = ChildRegisters(GetParam().held, GetParam().held_bill, true, &child_handle);
  ASSERT_GT(child_handle, 0);
  auto ledger = Ledger::OpenExisting(path_, false);
  LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
  int32_t handle =
      login.taskexec(5, GetParam().asked, "WS-PARENT", 3, 2024, 3, GetParam().asked_bill);
  EXPECT_EQ(handle > 0, GetParam().granted) << login.LastRefusal();
  if (!GetParam().granted) {
    EXPECT_NE(login.LastRefusal().find("WS-CHILD"), std::string::npos);
  }
  if (handle > 0) {
    EXPECT_TRUE(login.CommitTask(handle));
  }
  ReleaseChild(child);
  // Once the other workstation released its task, the same work is granted.
  int32_t again =
      login.taskexec(5, GetParam().asked, "WS-PARENT", 3, 2024, 3, GetParam().asked_bill);
  EXPECT_GT(again, 0);
}

INSTANTIATE_TEST_SUITE_P(
    TwoProcesses, TaskConflicts,
    ::testing::Values(
        ConflictCase{"EditRefusesEdit", "AR0208", 1, "AR0208", 1, false},
        ConflictCase{"EditRefusesDelete", "AR0208", 1, "AR0209", 1, false},
        ConflictCase{"EditRefusesCheck", "AR0208", 1, "AR0210", 1, false},
        ConflictCase{"EditRefusesUncheck", "AR0208", 1, "AR0211", 1, false},
        ConflictCase{"CheckRefusesEdit", "AR0210", 1, "AR0208", 1, false},
        ConflictCase{"InvoiceEditRefusesInvoiceDelete", "AR0202", 7, "AR0203", 7, false},
        ConflictCase{"RefundEditRefusesReceiptCheck", "AR0230", 3, "AR0226", 3, false},
        ConflictCase{"OtherBillOfTheSameIdIsAnotherFamily", "AR0208", 1, "AR0202", 1, true},
        ConflictCase{"AnotherBill", "AR0208", 1, "AR0208", 2, true},
        ConflictCase{"NewInvoiceConflictsWithNothing", "AR0201", {}, "AR0201", {}, true},
        ConflictCase{"NewReceiptBesideAnEdit", "AR0224", 5, "AR0223", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal tells the user who holds the bill (user and workstation) and what is done to it.
struct HolderCase {
  const char* name;
  const char* held;
  int32_t held_by;  // the holder's user id; 99 is no user of the ledger
  const char* asked;
  const char* reason;
};

class RefusalReason : public LedgerFile, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(RefusalReason, NamesWhoHoldsTheBillAndWhere) {
  const HolderCase& c = GetParam();
  int32_t child_handle = 0;
  pid_t child = ChildRegisters(c.held, 1, true, &child_handle, c.held_by);
  ASSERT_GT(child_handle, 0);
  auto ledger = Ledger::OpenExisting(path_, false);
  LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
  EXPECT_EQ(login.taskexec(5, c.asked, "WS-PARENT", 3, 2024, 3, 1), 0);
  EXPECT_EQ(login.LastRefusal(), c.reason);
  ReleaseChild(child);
  EXPECT_GT(login.taskexec(5, c.asked, "WS-PARENT", 3, 2024, 3, 1), 0);
  EXPECT_EQ(login.LastRefusal(), "") << "a granted task leaves no reason behind";
}

INSTANTIATE_TEST_SUITE_P(
    Holders, RefusalReason,
    ::testing::Values(HolderCase{"EditingClerk", "AR0208", FixtureLedger::kClerk, "AR0209",
                                 "该单据正由用户“clerk”在工作站“WS-CHILD”上修改,请稍后再试!"},
                      HolderCase{"DeletingManager", "AR0209", FixtureLedger::kManager, "AR0208",
                                 "该单据正由用户“manager”在工作站“WS-CHILD”上删除,请稍后再试!"},
                      HolderCase{"Checking", "AR0210", FixtureLedger::kClerk, "AR0208",
                                 "该单据正由用户“clerk”在工作站“WS-CHILD”上审核,请稍后再试!"},
                      HolderCase{"Unchecking", "AR0211", FixtureLedger::kClerk, "AR0210",
                                 "该单据正由用户“clerk”在工作站“WS-CHILD”上反审核,请稍后再试!"},
                      HolderCase{"InvoiceEdited", "AR0202", FixtureLedger::kClerk, "AR0204",
                                 "该发票正由用户“clerk”在工作站“WS-CHILD”上修改,请稍后再试!"},
                      HolderCase{"HolderNoLongerAUser", "AR0208", 99, "AR0208",
                                 "该单据正在工作站“WS-CHILD”上修改,请稍后再试!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LedgerFile, SameWorkstationNeverRefusesItself) {
  auto ledger = Ledger::OpenExisting(path_, false);
  LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
  int32_t edit = login.taskexec(5, "AR0208", "WS", 3, 2024, 3, 1);
  int32_t check = login.taskexec(5, "AR0210", "WS", 3, 2024, 3, 1);
  EXPECT_GT(edit, 0);
  EXPECT_GT(check, 0);
  EXPECT_TRUE(login.CommitTask(check));
  EXPECT_FALSE(login.CommitTask(check)) << "a handle is released once";
}

TEST_F(LedgerFile, TasksOfADeadProcessAreReleased) {
  int32_t child_handle = 0;
  pid_t child = ChildRegisters("AR0208", 1, false, &child_handle);
  ASSERT_GT(child_handle, 0);
  int status = 0;
  waitpid(child, &status, 0);  // the child ended without releasing its task
  auto ledger = Ledger::OpenExisting(path_, false);
  EXPECT_EQ(ledger->Scalar("SELECT count(*) FROM t_task", {}).ToInt32(), 1);
  LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
  EXPECT_GT(login.taskexec(5, "AR0208", "WS-PARENT", 3, 2024, 3, 1), 0);
  EXPECT_EQ(ledger->Scalar("SELECT count(*) FROM t_task", {}).ToInt32(), 1);
}

TEST_F(LedgerFile, ConflictingTaskIsRefusedUntilTheHolderIsKilled) {
  int32_t child_handle = 0;
  pid_t child = ChildRegisters("AR0208", 1, true, &child_handle);
  ASSERT_GT(child_handle, 0);
  auto ledger = Ledger::OpenExisting(path_, false);
  LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
  EXPECT_EQ(login.taskexec(5, "AR0210", "WS-PARENT", 3, 2024, 3, 1), 0);
  EXPECT_NE(login.LastRefusal().find("WS-CHILD"), std::string::npos) << login.LastRefusal();
  // The holder dies without releasing anything (a crash, a kill from the task manager).
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  waitpid(child, &status, 0);
  close(go_);
  EXPECT_TRUE(WIFSIGNALED(status));
  int32_t check = login.taskexec(5, "AR0210", "WS-PARENT", 3, 2024, 3, 1);
  EXPECT_GT(check, 0) << login.LastRefusal();
  // The refusal is gone for every kind of work on the bill, edit included.
  EXPECT_GT(login.taskexec(5, "AR0208", "WS-PARENT", 3, 2024, 3, 1), 0);
  EXPECT_EQ(ledger->Scalar("SELECT count(*) FROM t_task WHERE FPid = ?", {child}).ToInt32(), 0);
}

std::string ThisHostName() {
  char name[256] = {};
  gethostname(name, sizeof(name) - 1);
  return name;
}

std::string ThisBootId() {
  std::ifstream file("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(file, id);
  return id;
}

// A pid that no longer names a process: a child that ended and was reaped.
pid_t DeadPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// The state letter of a process ('Z' for one that ended and waits to be reaped).
char StateOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(file, line);
  size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// A child that ended but is not reaped yet (its parent, this test, has not waited for it):
// what a crashed workstation process is until its parent notices.
pid_t UnreapedPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  for (int i = 0; i < 500 && StateOf(pid) != 'Z'; ++i) usleep(10000);
  return pid;
}

enum class Holder { kLiving, kEnded, kUnreaped };

// A task row left by another process, as this host's release of dead tasks judges it.
struct LeftTask {
  const char* name;
  bool this_host;
  Holder holder;      // kLiving: the test's parent process, which outlives the test
  int64_t pid_start;  // 0 = not recorded; 1 = a start time the living pid does not have
  bool other_boot;
  bool released;
};

class LeftTasks : public ::testing::TestWithParam<LeftTask> {};

TEST_P(LeftTasks, AreReleasedOnlyWhenTheirProcessIsGone) {
  const LeftTask& left = GetParam();
  if (!pelmora::testing::TestServer().empty()) {
    GTEST_SKIP() << "on a ledger server a task goes with its session (WorkstationTasks)";
  }
  const std::string boot = ThisBootId();
  if (left.other_boot && boot.empty()) GTEST_SKIP() << "this system does not tell its boot";
  pid_t pid = left.holder == Holder::kLiving  ? getppid()
              : left.holder == Holder::kEnded ? DeadPid()
                                              : UnreapedPid();
  if (left.holder == Holder::kUnreaped && StateOf(pid) != 'Z') {
    GTEST_SKIP() << "this system does not show an ended process's state";
  }
  FixtureLedger fx;
  fx.ledger->Run(
      "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FPidStart, FBootID, "
      "FYear, FPeriod, FBillID) VALUES (5, 'AR0208', 'WS-LEFT', ?, ?, ?, ?, 2024, 3, 1)",
      {left.this_host ? ThisHostName() : std::string("another-host"), static_cast<long long>(pid),
       static_cast<long long>(left.pid_start), left.other_boot ? std::string("other-boot") : boot});
  LedgerLogin login(fx.ledger, static_cast<uint32_t>(getpid()));
  int32_t handle = login.taskexec(5, "AR0209", "WS", 3, 2024, 3, 1);
  EXPECT_EQ(handle > 0, left.released) << login.LastRefusal();
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT count(*) FROM t_task WHERE FComputer = 'WS-LEFT'", {}).ToInt32(),
      left.released ? 0 : 1);
  if (left.holder == Holder::kUnreaped) waitpid(pid, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ThisHost, LeftTasks,
    ::testing::Values(LeftTask{"LivingProcessKeepsItsTask", true, Holder::kLiving, 0, false, false},
                      LeftTask{"EndedProcess", true, Holder::kEnded, 0, false, true},
                      LeftTask{"EndedProcessNotYetReaped", true, Holder::kUnreaped, 0, false, true},
                      LeftTask{"PidReusedByAnotherProcess", true, Holder::kLiving, 1, false, true},
                      LeftTask{"HostRebootedSince", true, Holder::kLiving, 0, true, true},
                      LeftTask{"AnotherHostsTaskIsKept", false, Holder::kEnded, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeldTasks, AreListedAndJudgedWithoutWritingAnything) {
  FixtureLedger fx;
  if (fx.ledger->db().server()) {
    GTEST_SKIP() << "on a ledger server a task is judged by its session (WorkstationTasks)";
  }
  const pid_t dead = DeadPid();
  fx.ledger->Run(
      "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FBootID, FYear, FPeriod, "
      "FBillID) VALUES (5, 'AR0208', 'WS-DEAD', ?1, ?2, ?4, 2024, 3, 1), "
      "(5, 'AR0201', 'WS-LIVE', ?1, ?3, ?4, 2024, 3, NULL)",
      {ThisHostName(), static_cast<long long>(dead), static_cast<long long>(getppid()),
       ThisBootId()});
  fx.ledger->db().FailAtWrite(1);  // any write of the listing would fail
  const std::vector<HeldTask> tasks = ListHeldTasks(*fx.ledger);
  fx.ledger->db().FailAtWrite(0);
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].computer, "WS-DEAD");
  EXPECT_TRUE(tasks[0].process_gone);
  EXPECT_EQ(tasks[0].bill_id, 1);
  EXPECT_EQ(tasks[1].computer, "WS-LIVE");
  EXPECT_FALSE(tasks[1].process_gone);
  EXPECT_FALSE(tasks[1].bill_id.has_value());
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_task", {}).ToInt32(), 2);
}

TEST_F(LedgerFile, MalformedTasksAreRefusedWithAReason) {
  auto ledger = Ledger::OpenExisting(path_, false);
  LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
  EXPECT_COM_ERROR(login.taskexec(5, "AR9999", "WS", 3, 2024, 3, 1), kErrLedgerRule);
  EXPECT_COM_ERROR(login.taskexec(6, "AR0208", "WS", 3, 2024, 3, 1), kErrLedgerRule);
  EXPECT_COM_ERROR(login.taskexec(5, "AR0208", "WS", 3, 2024, 3, {}), kErrLedgerRule);
  EXPECT_COM_ERROR(login.taskexec(5, "AR0208", "WS", 2, 2024, 3, 1), kErrLedgerRule);
}

}  // namespace
}  // namespace pelmora::store
