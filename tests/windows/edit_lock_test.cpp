// The edit lock: one network task at a time, released before the next (Take) or kept when
// the next is refused (Exchange), and released on destruction.
#include "windows/edit_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com_error.h"
#include "testing/session_world.h"

namespace pelmora::windows {
namespace {

// Fixture with a session world whose login double hands out task handles and logs each call.
class EditLockTest : public ::testing::Test {
 protected:
  // Names of the login double's calls in order, for checking the order of register and commit.
  std::vector<std::string> TaskCalls() { return w.login->log().Operations(); }
  testing::SessionWorld w;
};

TEST_F(EditLockTest, TakeReleasesTheHeldTaskBeforeRegisteringTheNext) {
  EditLock lock(w.services);
  w.login->SetHandle(11);
  // Handle 11 is held; the next Take must commit it before registering the task that gets 12.
  lock.Take(true, session::TaskOp::kEditOtherBill, 5);
  w.login->SetHandle(12);
  lock.Take(false, session::TaskOp::kEditOtherBill, 6);
  EXPECT_EQ(lock.handle(), 12);
  EXPECT_EQ(TaskCalls(), (std::vector<std::string>{"taskexec", "CommitTask", "taskexec"}));
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 11);
  const auto& task = w.login->log().LastCall("taskexec");
  EXPECT_EQ(task.args.at(1).ToString(), "AP0208");
  // The task call carries an operation code string as its second argument and the bill id 6 as its
  // seventh.
  EXPECT_EQ(task.args.at(6).ToInt32(), 6);
}

TEST_F(EditLockTest, RefusedTakeLeavesNothingHeld) {
  EditLock lock(w.services);
  w.login->SetHandle(11);
  lock.Take(true, session::TaskOp::kEditInvoice, 5);
  // A handle of 0 means the task is refused; Take throws kTaskRefused, and since the old task is
  // already released, nothing is held.
  w.login->SetHandle(0);
  try {
    lock.Take(true, session::TaskOp::kEditInvoice, 6);
    FAIL() << "a refused task raises";
  } catch (const platform::ComError& error) {
    EXPECT_EQ(error.number(), platform::err::kTaskRefused);
  }
  EXPECT_FALSE(lock.held());
}

TEST_F(EditLockTest, RefusedExchangeKeepsTheOldTask) {
  EditLock lock(w.services);
  w.login->SetHandle(21);
  lock.Take(true, session::TaskOp::kEditInvoice, 5);
  // Handle -1 refuses the exchange: the old handle 21 stays held and nothing is committed.
  w.login->SetHandle(-1);
  EXPECT_THROW(lock.Exchange(true, session::TaskOp::kNewInvoice), platform::ComError);
  EXPECT_EQ(lock.handle(), 21);
  EXPECT_EQ(w.login->log().CountOf("CommitTask"), 0u);
  // A new invoice task is registered with six arguments, without the id that edits pass.
  EXPECT_EQ(w.login->log().LastCall("taskexec").args.size(), 6u) << "a new invoice has no id";
}

TEST_F(EditLockTest, GrantedExchangeReleasesTheOldTaskAfterwards) {
  EditLock lock(w.services);
  w.login->SetHandle(21);
  lock.Take(true, session::TaskOp::kEditInvoice, 5);
  w.login->SetHandle(22);
  // A granted Exchange registers the new task first and commits the old one after, the reverse of
  // Take.
  lock.Exchange(true, session::TaskOp::kNewInvoice);
  EXPECT_EQ(lock.handle(), 22);
  EXPECT_EQ(TaskCalls(), (std::vector<std::string>{"taskexec", "taskexec", "CommitTask"}));
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 21);
}

TEST_F(EditLockTest, ReleaseForgetsTheHandleEvenWhenTheLoginObjectFails) {
  EditLock lock(w.services);
  w.login->SetHandle(3);
  lock.Take(true, session::TaskOp::kEditOtherBill, 1);
  // CommitTask now throws; Release must still forget the handle, and a second Release must not
  // call commit again.
  w.login->log().FailOn("CommitTask", platform::ComError(-1, "QXLogin", "已断开"));
  lock.Release();
  EXPECT_FALSE(lock.held());
  lock.Release();
  EXPECT_EQ(w.login->log().CountOf("CommitTask"), 1u) << "released once";
}

TEST_F(EditLockTest, DestructionReleasesAHeldTask) {
  w.login->SetHandle(9);
  {
    // Leaving the scope destroys the lock, which must commit held handle 9.
    EditLock lock(w.services);
    lock.Take(true, session::TaskOp::kEditOtherBill, 1);
  }
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 9);
}

}  // namespace
}  // namespace pelmora::windows
