// Workstations on a network of their own. Each workstation process runs in a network
// namespace joined to the ledger server by a veth pair, and reaches the server over TCP as an
// office workstation does; the test cuts and mends their links and kills them. A ledger server
// of its own is started for the test (it must listen on the pairs' addresses), and the keepalive
// settings under test are the ledger database's own (ALTER DATABASE … SET), which the server
// applies to every session of that ledger as it would from its configuration file.
//
// Needs root (network namespaces) and the server tools; skipped where `ip netns` is refused.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/ledger_services.h"
#include "testing/interleaved_saves.h"
#include "testing/workstations.h"

namespace pelmora::store {
namespace {

using Clock = std::chrono::steady_clock;
using pelmora::testing::FixtureLedger;

constexpr int32_t kBill = 1;     // other receivable bill QT-0001
constexpr int32_t kInvoice = 1;  // sales invoice XSFP000001

bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The part of the address block of this test process: 10.77.<n>.0/24, so test programs run
// side by side do not meet.
int Block() { return static_cast<int>(getpid() % 250) + 1; }

// A namespace with one end of a veth pair; the other end stays with the server, which listens
// on <host>. Removed with the namespace.
class Network {
 public:
  // `index` 0, 1, …: pair 10.77.<block>.<4 index + 1> (server) / … + 2 (workstation).
  explicit Network(int index)
      : name_("pelmora-" + std::to_string(getpid()) + "-" + std::to_string(index)),
        server_end_("pms" + std::to_string(getpid()) + std::to_string(index)),
        station_end_("pmw" + std::to_string(getpid()) + std::to_string(index)) {
    const std::string net = "10.77." + std::to_string(Block()) + ".";
    host_ = net + std::to_string(4 * index + 1);
    const std::string station = net + std::to_string(4 * index + 2);
    ok_ = Run("ip netns add " + name_) &&
          Run("ip link add " + server_end_ + " type veth peer name " + station_end_) &&
          Run("ip link set " + station_end_ + " netns " + name_) &&
          Run("ip addr add " + host_ + "/30 dev " + server_end_) &&
          Run("ip link set " + server_end_ + " up") &&
          Run(In("ip addr add " + station + "/30 dev " + station_end_)) &&
          Run(In("ip link set " + station_end_ + " up")) && Run(In("ip link set lo up"));
  }
  ~Network() { Run("ip netns del " + name_); }
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  bool ok() const { return ok_; }
  const std::string& host() const { return host_; }
  // The workstation's cable pulled out, and put back.
  void Cut() { EXPECT_TRUE(Run(In("ip link set " + station_end_ + " down"))); }
  void Mend() { EXPECT_TRUE(Run(In("ip link set " + station_end_ + " up"))); }
  // Moves the calling process into the namespace (a workstation child, before it connects).
  bool Enter() const {
    const int fd = open(("/var/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool entered = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    return entered;
  }

 private:
  std::string In(const std::string& command) const {
    return "ip netns exec " + name_ + " " + command;
  }

  std::string name_, server_end_, station_end_, host_;
  bool ok_ = false;
};

// A throwaway ledger server listening on the given addresses (and on its Unix socket, for the
// test itself), stopped at the end.
class Server {
 public:
  explicit Server(const std::string& addresses)
      : dir_("/tmp/pelmora-partition-" + std::to_string(getpid())) {
    ok_ = Run(std::string(PELMORA_SOURCE_DIR) + "/scripts/pg-cluster start " + dir_ + " " +
              addresses + " 10.77." + std::to_string(Block()) + ".0/24");
  }
  ~Server() { Run(std::string(PELMORA_SOURCE_DIR) + "/scripts/pg-cluster stop " + dir_); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool ok() const { return ok_; }
  std::string socket_location() const { return "postgresql://ledger@/?host=" + dir_; }

 private:
  std::string dir_;
  bool ok_ = false;
};

// A workstation process in its namespace, logged in as clerk at computer `computer`, working
// on the shared ledger over TCP. It answers the test's commands a line at a time:
//   take <family code> <bill>   → the task's handle, or "refused <text>"
//   save                        → "ok", or "error <number> <text>" (other bill QT-0001)
//   unit                        → starts a unit of work that writes QT-0001's row and stays
//                                 open ("ok"), as a save hung half way
//   interleave <station> <saves> <first bill> <second bill>
//                               → its part of a busy day (testing/interleaved_saves.h): "ok",
//                                 or "failed <what>"
class Workstation {
 public:
  Workstation(const Network& network, const std::string& location, const std::string& computer) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(to_child[1]);
      close(from_child[0]);
      _exit(
          Serve(network, location, computer, fdopen(to_child[0], "r"), fdopen(from_child[1], "w")));
    }
    close(to_child[0]);
    close(from_child[1]);
    to_ = fdopen(to_child[1], "w");
    from_ = fdopen(from_child[0], "r");
    ready_ = Read() == "ready";
  }
  ~Workstation() {
    Kill();
    if (to_) fclose(to_);
    if (from_) fclose(from_);
  }
  Workstation(const Workstation&) = delete;
  Workstation& operator=(const Workstation&) = delete;

  bool ready() const { return ready_; }
  std::string Ask(const std::string& command) {
    Tell(command);
    return Read();
  }
  // A command whose answer is read later (Read), so workstations can work at once.
  void Tell(const std::string& command) {
    fprintf(to_, "%s\n", command.c_str());
    fflush(to_);
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Stopped as a hung program is: its kernel still answers the server's keepalives.
  void Freeze() { kill(pid_, SIGSTOP); }

  std::string Read() {
    char* line = nullptr;
    size_t size = 0;
    std::string answer;
    if (getline(&line, &size, from_) > 0) answer = line;
    free(line);
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }

 private:
  static int Serve(const Network& network, const std::string& location, const std::string& computer,
                   FILE* in, FILE* out) {
    auto reply = [&](const std::string& text) {
      fprintf(out, "%s\n", text.c_str());
      fflush(out);
    };
    if (!network.Enter()) {
      reply("no namespace");
      return 1;
    }
    try {
      auto ledger = Ledger::Open(location);
      ledger->set_user({2, "clerk"});
      LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
      std::unique_ptr<Transaction> unit;
      reply("ready");
      char* line = nullptr;
      size_t size = 0;
      while (getline(&line, &size, in) > 0) {
        const std::string command(line);
        try {
          if (command.rfind("take ", 0) == 0) {
            char code[16] = {};
            int bill = 0;
            sscanf(command.c_str(), "take %15s %d", code, &bill);
            const int32_t handle = login.taskexec(5, code, computer, 3, 2024, 3, bill);
            reply(handle > 0 ? std::to_string(handle) : "refused " + login.LastRefusal());
          } else if (command == "save\n") {
            auto bill = FixtureLedger::NewOtherBill("QT-0001");
            bill->SetValue("FBillID", kBill);
            bill->SetValue("FExplanation", computer);
            auto plan = FixtureLedger::PlanOf({{"2024-03-31", 1000}});
            auto result = platform::Dictionary::Create();
            SaveOtherBill(*ledger, "", bill, plan, result);
            reply("ok");
          } else if (command.rfind("interleave ", 0) == 0) {
            int station = 0, saves = 0, first = 0, second = 0;
            sscanf(command.c_str(), "interleave %d %d %d %d", &station, &saves, &first, &second);
            const std::string failed = pelmora::testing::SaveInterleaved(
                ledger, computer, station, saves, pelmora::testing::SharedBillsOf(first, second));
            reply(failed.empty() ? "ok" : "failed " + failed);
          } else if (command == "unit\n") {
            unit = std::make_unique<Transaction>(ledger->db());
            ledger->Run("UPDATE t_rp_bill SET FExplanation = 'half saved' WHERE FBillID = ?",
                        {kBill});
            reply("ok");
          } else {
            reply("unknown");
          }
        } catch (const platform::ComError& error) {
          reply("error " + std::to_string(error.number()) + " " + error.description());
        }
      }
      free(line);
    } catch (const std::exception& error) {
      reply(std::string("failed ") + error.what());
      return 1;
    }
    return 0;
  }

  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  bool ready_ = false;
};

// Seconds until `granted` answers true, tried every 100 ms for at most `limit` seconds;
// -1 when it never did.
double SecondsUntil(const std::function<bool()>& granted, double limit) {
  const auto start = Clock::now();
  for (;;) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (granted()) return seconds;
    if (seconds > limit) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

class PartitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
    a_ = std::make_unique<Network>(0);
    if (!a_->ok()) GTEST_SKIP() << "this machine refuses network namespaces (ip netns add)";
    b_ = std::make_unique<Network>(1);
    ASSERT_TRUE(b_->ok());
    server_ = std::make_unique<Server>(a_->host() + "," + b_->host());
    ASSERT_TRUE(server_->ok()) << "the test's ledger server did not start";
    setenv("PELMORA_TEST_SERVER", server_->socket_location().c_str(), 1);
    shared_ = std::make_unique<pelmora::testing::SharedLedger>();
  }
  void TearDown() override {
    shared_.reset();
    server_.reset();
    b_.reset();
    a_.reset();
  }

  // The server settings under test, for every new session of the test's ledger.
  void SetServer(const std::string& settings) {
    Database admin(shared_->location(), false);
    std::string rest = settings;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      admin.Exec("ALTER DATABASE " + shared_->database() + " SET " + rest.substr(0, comma));
      rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
  }
  // Where a workstation behind `network` finds the ledger: over TCP, with the client's own
  // keepalives on.
  std::string Over(const Network& network) const {
    return "postgresql://ledger@" + network.host() + "/" + shared_->database() +
           "?keepalives=1&keepalives_idle=5&keepalives_interval=2&keepalives_count=3";
  }
  // Whether this test's own workstation (on the server's machine) gets the bill's edit task;
  // a granted task is given back at once.
  bool TaskFree(const char* code, int32_t bill) {
    LedgerLogin here(shared_->fixture().ledger, static_cast<uint32_t>(getpid()));
    const int32_t handle = here.taskexec(5, code, "WS-HERE", 3, 2024, 3, bill);
    if (handle > 0) here.CommitTask(handle);
    return handle > 0;
  }

  std::unique_ptr<Network> a_, b_;
  std::unique_ptr<Server> server_;
  std::unique_ptr<pelmora::testing::SharedLedger> shared_;
};

constexpr char kLost[] =
    "error -2147467257 与账套服务器的连接已断开,本次操作没有完成,请重新打开单据!";

// Test settings, in seconds rather than the minute an office uses, so the run stays short.
TEST_F(PartitionTest, TasksRefuseEachOtherAndGoWithAKilledOrCutOffWorkstation) {
  SetServer(
      "tcp_keepalives_idle = 1,tcp_keepalives_interval = 1,tcp_keepalives_count = 2,"
      "tcp_user_timeout = 3000");
  Workstation one(*a_, Over(*a_), "WS-A");
  Workstation two(*b_, Over(*b_), "WS-B");
  ASSERT_TRUE(one.ready() && two.ready());
  Ledger& here = *shared_->fixture().ledger;
  auto saved_by = [&] {
    return here.Scalar("SELECT FExplanation FROM t_rp_bill WHERE FBillID = ?", {kBill}).ToString();
  };
  const std::string before = saved_by();

  // Conflicting tasks refuse each other, the holder named.
  EXPECT_GT(std::stoi(one.Ask("take AR0208 1")), 0);
  EXPECT_EQ(two.Ask("take AR0210 1"),
            "refused 该单据正由用户“clerk”在工作站“WS-A”上修改,请稍后再试!");
  EXPECT_GT(std::stoi(two.Ask("take AR0202 1")), 0);
  EXPECT_EQ(one.Ask("take AR0202 1"),
            "refused 该发票正由用户“clerk”在工作站“WS-B”上修改,请稍后再试!");

  // A killed workstation's tasks are free within seconds.
  two.Kill();
  const double after_kill = SecondsUntil([&] { return TaskFree("AR0202", kInvoice); }, 10);
  EXPECT_GE(after_kill, 0) << "the killed workstation's invoice stayed held";
  EXPECT_LT(after_kill, 5);

  // A cut-off workstation's tasks are free once the server's keepalive gives up on it.
  a_->Cut();
  const double after_cut = SecondsUntil([&] { return TaskFree("AR0208", kBill); }, 30);
  EXPECT_GE(after_cut, 0) << "the cut-off workstation's bill stayed held";
  EXPECT_LT(after_cut, 15);
  printf("tasks free after: kill %.2f s, cut %.2f s\n", after_kill, after_cut);

  // Back on the network, the workstation's save of the bill it had open is refused, again
  // and again, with a message that says why; nothing of it is stored.
  a_->Mend();
  EXPECT_EQ(one.Ask("save"), kLost);
  EXPECT_EQ(one.Ask("save"), kLost);
  EXPECT_EQ(saved_by(), before);
  // Opened again, it saves.
  EXPECT_GT(std::stoi(one.Ask("take AR0208 1")), 0);
  EXPECT_EQ(one.Ask("save"), "ok");
  EXPECT_EQ(saved_by(), "WS-A");
}

// The settings an office uses (README): a cut-off workstation's tasks are free after about a
// minute, and a workstation hung in the middle of a save (its machine still answering) holds
// the rows it wrote for at most a minute.
TEST_F(PartitionTest, OfficeSettingsFreeACutOffOrHungWorkstationWithinAboutAMinute) {
  SetServer(
      "tcp_keepalives_idle = 30,tcp_keepalives_interval = 10,tcp_keepalives_count = 3,"
      "tcp_user_timeout = 60000,idle_in_transaction_session_timeout = 60000");
  Workstation cut(*a_, Over(*a_), "WS-A");
  Workstation hung(*b_, Over(*b_), "WS-B");
  ASSERT_TRUE(cut.ready() && hung.ready());
  EXPECT_GT(std::stoi(cut.Ask("take AR0202 1")), 0);
  EXPECT_EQ(hung.Ask("unit"), "ok");
  hung.Freeze();
  a_->Cut();
  Ledger& here = *shared_->fixture().ledger;
  auto row_free = [&] {
    try {
      here.Scalar("SELECT FBillID FROM t_rp_bill WHERE FBillID = ? FOR UPDATE NOWAIT", {kBill});
      return true;
    } catch (const platform::ComError&) {
      return false;
    }
  };
  // Both watched together: each is looked at every 100 ms.
  double task_free = -1, rows_free = -1;
  const auto start = Clock::now();
  while ((task_free < 0 || rows_free < 0) &&
         std::chrono::duration<double>(Clock::now() - start).count() < 150) {
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    if (task_free < 0 && TaskFree("AR0202", kInvoice)) task_free = now;
    if (rows_free < 0 && row_free()) rows_free = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  printf("office settings: cut-off task free after %.1f s, hung save's rows after %.1f s\n",
         task_free, rows_free);
  EXPECT_GE(task_free, 25) << "freed before the keepalive could have given up";
  EXPECT_LT(task_free, 100);
  EXPECT_GE(rows_free, 55);
  EXPECT_LT(rows_free, 100);
  EXPECT_NE(here.Scalar("SELECT FExplanation FROM t_rp_bill WHERE FBillID = ?", {kBill}).ToString(),
            "half saved")
      << "the hung save was rolled back";
}

// A busy day over the network: the two workstations, each in its namespace, make 10,000 saves
// of the same bills between them; afterwards nothing is lost and no number used twice.
TEST_F(PartitionTest, TenThousandInterleavedSavesOverTheNetworkLoseNothing) {
  constexpr int kSavesEach = 5000;
  pelmora::testing::FixtureLedger& fx = shared_->fixture();
  const pelmora::testing::SharedBills bills = pelmora::testing::PrepareSharedBills(fx);
  const platform::Currency before = pelmora::testing::SharedAmount(*fx.ledger, bills);
  Workstation one(*a_, Over(*a_), "WS-A");
  Workstation two(*b_, Over(*b_), "WS-B");
  ASSERT_TRUE(one.ready() && two.ready());
  const std::string ids = std::to_string(bills[0].first) + " " + std::to_string(bills[1].first);
  one.Tell("interleave 0 " + std::to_string(kSavesEach) + " " + ids);
  two.Tell("interleave 1 " + std::to_string(kSavesEach) + " " + ids);
  EXPECT_EQ(one.Read(), "ok");
  EXPECT_EQ(two.Read(), "ok");
  pelmora::testing::ExpectNothingLost(fx, bills, before, 2 * kSavesEach);
}

}  // namespace
}  // namespace pelmora::store
