// Session services of the ledger: the property board, the login object with its network
// tasks, the session facts (LedgerSession, ClientBase's SystemData), the ledger options and
// the login that ties them together.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dictionary.h"
#include "platform/text.h"
#include "services/client_base.h"
#include "services/ledger_options.h"
#include "services/ledger_public.h"
#include "store/postgres/pg_connection.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/passwords.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

constexpr char kLoginSource[] = "LGSBase.Login";
constexpr char kTaskSource[] = "QXLogin.taskexec";

std::string ThisHost() {
  char name[256] = {};
  if (gethostname(name, sizeof(name) - 1) != 0) return "localhost";
  return name;
}

// What identifies a running process of this host beyond its pid, which the system reuses:
// the boot it runs in and its start time (clock ticks after boot). Either is empty / 0 where
// the system does not tell it; the liveness test then rests on the pid alone.
std::string ThisBoot() {
  std::ifstream file("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(file, id);
  return platform::Trim(id);
}

// What /proc tells of a process: its state letter and its start time; both empty / 0 when
// the process or /proc is not there.
struct ProcessFacts {
  char state = 0;
  int64_t start = 0;
};

ProcessFacts ReadProcess(int64_t pid) {
  ProcessFacts facts;
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return facts;
  // Fields after the command name (which may hold blanks) start after the last ')': the
  // state is field 3 of the line, the start time field 22 (the 20th after the name).
  size_t close = line.rfind(')');
  if (close == std::string::npos) return facts;
  std::istringstream rest(line.substr(close + 1));
  std::string field;
  for (int i = 0; i < 20 && rest >> field; ++i) {
    if (i == 0 && !field.empty()) facts.state = field[0];
  }
  char* end = nullptr;
  long long start = std::strtoll(field.c_str(), &end, 10);
  if (end && *end == '\0' && start > 0) facts.start = start;
  return facts;
}

int64_t ProcessStart(int64_t pid) { return ReadProcess(pid).start; }

// A task recorded on this host whose process is gone: the host rebooted since, the pid no
// longer exists, the process has ended and only waits to be reaped by its parent (state Z
// or X), or the pid now belongs to a process started at another time. EPERM from kill means
// the process exists but belongs to another user: alive.
bool TaskProcessGone(const std::string& task_boot, int64_t pid, int64_t task_start,
                     const std::string& this_boot) {
  if (!task_boot.empty() && !this_boot.empty() && task_boot != this_boot) return true;
  if (pid <= 0) return true;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  ProcessFacts facts = ReadProcess(pid);
  if (facts.state == 'Z' || facts.state == 'X') return true;
  return task_start != 0 && facts.start != 0 && facts.start != task_start;
}

// Network tasks. A task names its work by a six-character code: the side ("AR"/"AP") and
// an operation number. Work on a new bill names no bill and conflicts with nothing; every
// other task names a bill of one family (invoices; other bills; receipt, prepayment and
// refund bills, which share one numbering of ids) and is one of four kinds of work on it.
enum class Family { kInvoice, kOtherBill, kReceipt };
enum class Work { kNewBill, kEdit, kDelete, kCheck, kUncheck };

struct TaskKind {
  const char* number;
  Family family;
  Work work;
};

// The catalogue of task codes.
constexpr TaskKind kTaskKinds[] = {
    {"0201", Family::kInvoice, Work::kNewBill},   {"0202", Family::kInvoice, Work::kEdit},
    {"0203", Family::kInvoice, Work::kDelete},    {"0204", Family::kInvoice, Work::kCheck},
    {"0205", Family::kInvoice, Work::kUncheck},   {"0208", Family::kOtherBill, Work::kEdit},
    {"0209", Family::kOtherBill, Work::kDelete},  {"0210", Family::kOtherBill, Work::kCheck},
    {"0211", Family::kOtherBill, Work::kUncheck}, {"0223", Family::kReceipt, Work::kNewBill},
    {"0224", Family::kReceipt, Work::kEdit},      {"0226", Family::kReceipt, Work::kCheck},
    {"0227", Family::kReceipt, Work::kUncheck},   {"0229", Family::kReceipt, Work::kNewBill},
    {"0230", Family::kReceipt, Work::kEdit},      {"0232", Family::kReceipt, Work::kCheck},
    {"0233", Family::kReceipt, Work::kUncheck},
};

// The conflict table: may work `asked` start on a bill while another workstation holds work
// `held` on the same bill (same side, same family)? Tasks of one workstation (host and
// process) never refuse each other, so a window holding its edit task may check its bill.
//
//                       held elsewhere:  edit   delete  check  uncheck
//   asked: edit                          no     no      no     no
//   asked: delete                        no     no      no     no
//   asked: check                         no     no      no     no
//   asked: uncheck                       no     no      no     no
//
// Every pair is refused: a bill open for editing at one desk must not be deleted, checked or
// unchecked under it, and a bill being deleted, checked or unchecked must not be opened for
// editing or touched again until that work ends (the windows hold such tasks only for the
// moment of the work). New-bill work (0201, 0223, 0229) is in no row or column: it names no
// bill and refuses nothing.
constexpr Work kBillWork[] = {Work::kEdit, Work::kDelete, Work::kCheck, Work::kUncheck};
constexpr bool kRefused[4][4] = {
    {true, true, true, true},
    {true, true, true, true},
    {true, true, true, true},
    {true, true, true, true},
};

int WorkIndex(Work work) {
  for (int i = 0; i < 4; ++i) {
    if (kBillWork[i] == work) return i;
  }
  return -1;
}

// What a refusal says the holder is doing to the bill.
const char* WorkWord(Work work) {
  switch (work) {
    case Work::kNewBill:
    case Work::kEdit:
      return "修改";
    case Work::kDelete:
      return "删除";
    case Work::kCheck:
      return "审核";
    case Work::kUncheck:
      return "反审核";
  }
  return "使用";
}

const TaskKind* FindKind(const std::string& code) {
  if (code.size() != 6) return nullptr;
  for (const TaskKind& kind : kTaskKinds) {
    if (code.compare(2, 4, kind.number) == 0) return &kind;
  }
  return nullptr;
}

// The words a refused user reads: who holds the bill, at which workstation, doing what, e.g.
// "该单据正由用户“clerk”在工作站“WS-02”上修改,请稍后再试!". A holder that is no user of the
// ledger (any more) is named by the workstation alone.
std::string RefusalText(const TaskKind& asked, const std::string& held_code,
                        const std::string& computer, const std::string& user) {
  const TaskKind* held = FindKind(held_code);
  std::string text = asked.family == Family::kInvoice ? "该发票" : "该单据";
  text += user.empty() ? "正在" : "正由用户“" + user + "”在";
  text += "工作站“" + computer + "”上";
  text += held ? WorkWord(held->work) : "使用";
  return text + ",请稍后再试!";
}

// The operation numbers held elsewhere that refuse `asked`, for the conflict query
// ("0208,0209,...").
std::string RefusingCodes(const TaskKind& asked) {
  std::string out;
  const int row = WorkIndex(asked.work);
  for (const TaskKind& held : kTaskKinds) {
    const int column = WorkIndex(held.work);
    if (held.family != asked.family || row < 0 || column < 0 || !kRefused[row][column]) continue;
    if (!out.empty()) out += ',';
    out += held.number;
  }
  return out;
}

// On a ledger server each bill task is a session-level advisory lock of the workstation's
// connection, keyed by side and family (the first key) and bill id (the second): the server
// frees it when the session ends however it ends, so a workstation that died or was cut off
// keeps nothing. Locks of one session stack, so one workstation's tasks never refuse each
// other.
int32_t LockClass(int32_t system_number, Family family) {
  return system_number * 10 + static_cast<int32_t>(family) + 1;
}

// The workstation's bill locks, brought up to the server session it has now: the holds of a
// session that ended (a cut cable, a restarted server) are lost with it.
Ledger::BillLocks& SessionLocks(Ledger& ledger) {
  Ledger::BillLocks& locks = ledger.bill_locks();
  const int session = ledger.db().server_connection()->generation();
  if (locks.session != session) {
    for (const auto& [key, count] : locks.held) locks.lost.insert(key);
    locks.held.clear();
    locks.session = session;
  }
  return locks;
}

// The holder of a bill on a server, from the task rows of live sessions.
std::string ServerHolderRefusal(Ledger& ledger, const TaskKind& asked, int32_t system_number,
                                int32_t bill_id) {
  CachedStatement holder = ledger.db().Cached(
      "SELECT t.FTaskCode, t.FComputer, u.FName FROM t_task t LEFT JOIN t_user u ON "
      "u.FUserID = t.FUserID JOIN pg_stat_activity a ON a.pid = t.FBackendPid AND "
      "a.backend_start::text = t.FBackendStart WHERE t.FSystem = ? AND t.FBillID = ? AND "
      "strpos(?, substr(t.FTaskCode, 3, 4)) > 0 AND t.FBackendPid <> pg_backend_pid() "
      "ORDER BY t.FTaskID LIMIT 1");
  holder->Bind(1, system_number).Bind(2, bill_id).BindText(3, RefusingCodes(asked));
  if (holder->Step()) {
    return RefusalText(asked, holder->Text(0), holder->Text(1),
                       holder->IsNull(2) ? "" : holder->Text(2));
  }
  return std::string(asked.family == Family::kInvoice ? "该发票" : "该单据") +
         "正在其他工作站上使用,请稍后再试!";
}

const TaskKind& EditKind(Family family) {
  for (const TaskKind& kind : kTaskKinds) {
    if (kind.family == family && kind.work == Work::kEdit) return kind;
  }
  return kTaskKinds[0];
}

// A task's row as both engines write it; a server also names the session holding the task.
struct TaskRow {
  int32_t system_number;
  const std::string& code;
  const std::string& computer;
  const std::string& host;
  int64_t pid;
  int64_t pid_start;
  const std::string& boot;
  int16_t year;
  int16_t period;
  std::optional<int32_t> bill_id;
  int32_t user_id;
};

// Answers the new row's id, the task's handle.
int32_t InsertTask(Database& db, const TaskRow& row) {
  CachedStatement insert = db.Cached(
      db.server()
          ? "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FPidStart, FBootID, "
            "FYear, FPeriod, FBillID, FUserID, FBackendPid, FBackendStart) VALUES (?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, pg_backend_pid(), (SELECT backend_start::text FROM "
            "pg_stat_activity WHERE pid = pg_backend_pid())) RETURNING FTaskID"
          : "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FPidStart, FBootID, "
            "FYear, FPeriod, FBillID, FUserID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "RETURNING FTaskID");
  insert->Bind(1, row.system_number).BindText(2, row.code).BindText(3, row.computer);
  insert->BindText(4, row.host).BindInt64(5, row.pid).BindInt64(6, row.pid_start);
  insert->BindText(7, row.boot).Bind(8, row.year).Bind(9, row.period);
  if (row.bill_id) {
    insert->Bind(10, *row.bill_id);
  } else {
    insert->BindNull(10);
  }
  insert->Bind(11, row.user_id);
  insert->Step();
  const int32_t handle = insert->Int32(0);
  insert->Run();
  return handle;
}

class LedgerSessionImpl : public services::LedgerSession {
 public:
  explicit LedgerSessionImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  int16_t CurrentYear(bool arp) override { return ledger_->CurrentYear(arp); }
  int16_t CurrentPeriod(bool arp) override { return ledger_->CurrentPeriod(arp); }
  std::string CurrentUserName() override { return ledger_->user().name; }
  int32_t CurrentUserID() override { return ledger_->user().id; }
  platform::RecordsetPtr BillTypeList(int16_t catalogue, bool) override {
    return WithSource(services::kLedgerSessionClass, [&] {
      return ledger_->Query(
          "SELECT FTypeID, FName FROM t_billtype WHERE FCatalogue = ? ORDER BY FOrder, FTypeID",
          {catalogue});
    });
  }

 private:
  LedgerPtr ledger_;
};

class LedgerOptionsImpl : public services::LedgerOptionSet {
 public:
  explicit LedgerOptionsImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  using services::LedgerOptionSet::GetItem;
  platform::Variant GetItem(const std::string& key, const platform::Variant& fallback) override {
    platform::Variant value =
        WithSource(services::kLedgerOptionsClass, [&] { return ledger_->Option(key); });
    return value.IsEmpty() ? fallback : value;
  }

 private:
  LedgerPtr ledger_;
};

class SystemDataImpl : public services::SystemDataInfo {
 public:
  explicit SystemDataImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  std::string CurrentUserName() override { return ledger_->user().name; }
  int32_t CurrentUserID() override { return ledger_->user().id; }

 private:
  LedgerPtr ledger_;
};

class ClientBaseImpl : public services::ClientBase {
 public:
  explicit ClientBaseImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  std::shared_ptr<services::SystemDataInfo> SystemData() override {
    return std::make_shared<SystemDataImpl>(ledger_);
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// PropertyBoard

platform::Variant PropertyBoard::GetProperty(uint32_t process_id, const std::string& name) {
  auto found = by_process_.find(process_id);
  if (found == by_process_.end() || !found->second->Exists(name)) {
    Fail(services::kSharePropsClass,
         "进程" + std::to_string(process_id) + "没有会话属性“" + name + "”,请先登录账套!");
  }
  return found->second->GetValue(name);
}

void PropertyBoard::SetProperty(uint32_t process_id, const std::string& name,
                                platform::Variant value) {
  auto& entry = by_process_[process_id];
  if (!entry) entry = platform::Dictionary::Create();
  entry->SetValue(name, std::move(value));
}

void PropertyBoard::Clear(uint32_t process_id) { by_process_.erase(process_id); }

// ---------------------------------------------------------------------------------------
// LedgerLogin

LedgerLogin::LedgerLogin(LedgerPtr ledger, uint32_t process_id)
    : ledger_(std::move(ledger)),
      pid_(process_id),
      host_(ThisHost()),
      boot_(ThisBoot()),
      start_(ProcessStart(process_id)) {}

int LedgerLogin::ReleaseDeadTasks() {
  Database& db = ledger_->db();
  if (db.server()) {
    // The rows of sessions that ended: their locks went with them.
    return ledger_->Run(
        "DELETE FROM t_task WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = "
        "t_task.FBackendPid AND a.backend_start::text = t_task.FBackendStart)",
        {});
  }
  std::vector<int64_t> gone;
  {
    CachedStatement stale =
        db.Cached("SELECT FTaskID, FPid, FPidStart, FBootID FROM t_task WHERE FHost = ?");
    stale->BindText(1, host_);
    while (stale->Step()) {
      if (TaskProcessGone(stale->Text(3), stale->Int64(1), stale->Int64(2), boot_)) {
        gone.push_back(stale->Int64(0));
      }
    }
  }
  for (int64_t id : gone) {
    ledger_->Run("DELETE FROM t_task WHERE FTaskID = ?", {static_cast<long long>(id)});
  }
  return static_cast<int>(gone.size());
}

int32_t LedgerLogin::taskexec(int32_t system_number, const std::string& task_code,
                              const std::string& computer_name, int16_t mode, int16_t year,
                              int16_t period, std::optional<int32_t> bill_id) {
  last_refusal_.clear();
  if (mode != 3) Fail(kTaskSource, "Task mode " + std::to_string(mode) + " is not known");
  const TaskKind* kind = FindKind(task_code);
  std::string prefix = task_code.substr(0, 2);
  bool side_ok = (system_number == 5 && prefix == "AR") || (system_number == 6 && prefix == "AP");
  if (!kind || !side_ok) {
    Fail(kTaskSource, "The task code \"" + task_code + "\" of system " +
                          std::to_string(system_number) + " is not a ledger task");
  }
  const bool new_bill = kind->work == Work::kNewBill;
  if (!new_bill && !bill_id) {
    Fail(kTaskSource, "The task \"" + task_code + "\" must name the bill it works on");
  }
  Database& db = ledger_->db();
  const TaskRow row{system_number, task_code, computer_name,     host_, pid_, start_, boot_, year,
                    period,        bill_id,   ledger_->user().id};
  if (db.server()) {
    return WithSource(kTaskSource, [&]() -> int32_t {
      ReleaseDeadTasks();
      if (!new_bill) {
        // The lock is the task, taken for the session outside any unit of work.
        bool granted = false;
        {
          CachedStatement lock = db.Cached("SELECT pg_try_advisory_lock(?, ?)");
          lock->Bind(1, LockClass(system_number, kind->family)).Bind(2, *bill_id);
          granted = lock->Step() && lock->Int32(0) != 0;
        }
        if (!granted) {
          last_refusal_ = ServerHolderRefusal(*ledger_, *kind, system_number, *bill_id);
          return 0;
        }
      }
      try {
        const int32_t handle = InsertTask(db, row);
        if (!new_bill) {
          // Held again in this session: a bill lost with an ended session is open again.
          const Ledger::BillLocks::Key key{LockClass(system_number, kind->family), *bill_id};
          Ledger::BillLocks& locks = SessionLocks(*ledger_);
          ++locks.held[key];
          locks.lost.erase(key);
        }
        return handle;
      } catch (const platform::ComError&) {
        // No row, no task: the lock taken for it is given back, or the bill would stay
        // held by a task nobody can name or end.
        if (!new_bill) {
          try {
            ledger_->Scalar("SELECT pg_advisory_unlock(?, ?)",
                            {LockClass(system_number, kind->family), *bill_id});
          } catch (const platform::ComError&) {
          }
        }
        throw;
      }
    });
  }
  return WithSource(kTaskSource, [&]() -> int32_t {
    // The conflict test and the new row are one write transaction, so two workstations
    // asking at once queue and the second sees the first's task. Task rows describe live
    // processes and are rebuilt from them, so their commit does not wait for the disk (see
    // Durability::kRelaxed): a power cut that drops it ends every process that held it.
    Transaction unit(db, Durability::kRelaxed);
    ReleaseDeadTasks();
    if (!new_bill) {
      CachedStatement conflict = db.Cached(
          "SELECT t.FTaskCode, t.FComputer, u.FName FROM t_task t LEFT JOIN t_user u ON "
          "u.FUserID = t.FUserID WHERE t.FSystem = ? AND t.FBillID = ? AND "
          "strpos(?, substr(t.FTaskCode, 3, 4)) > 0 AND NOT (t.FHost = ? AND t.FPid = ?) "
          "ORDER BY t.FTaskID LIMIT 1");
      conflict->Bind(1, system_number).Bind(2, *bill_id).BindText(3, RefusingCodes(*kind));
      conflict->BindText(4, host_).BindInt64(5, pid_);
      if (conflict->Step()) {
        last_refusal_ = RefusalText(*kind, conflict->Text(0), conflict->Text(1),
                                    conflict->IsNull(2) ? "" : conflict->Text(2));
        return 0;
      }
    }
    const int32_t handle = InsertTask(db, row);
    unit.Commit();
    return handle;
  });
}

bool LedgerLogin::CommitTask(int32_t handle) {
  if (ledger_->db().server()) {
    return WithSource(kTaskSource, [&] {
      // The row goes and, for a bill's task, one hold of its lock.
      auto row = ledger_->Query(
          "DELETE FROM t_task WHERE FTaskID = ? AND FBackendPid = pg_backend_pid() RETURNING "
          "FSystem, FTaskCode, FBillID",
          {handle});
      if (row->RecordCount() == 0) return false;
      row->MoveFirst();
      const TaskKind* kind = FindKind(row->Field("FTaskCode").ToString());
      if (kind && kind->work != Work::kNewBill && !row->Field("FBillID").IsNull()) {
        const Ledger::BillLocks::Key key{LockClass(row->Field("FSystem").ToInt32(), kind->family),
                                         row->Field("FBillID").ToInt32()};
        ledger_->Scalar("SELECT pg_advisory_unlock(?, ?)", {key.first, key.second});
        Ledger::BillLocks& locks = SessionLocks(*ledger_);
        if (auto held = locks.held.find(key); held != locks.held.end() && --held->second <= 0) {
          locks.held.erase(held);
        }
      }
      return true;
    });
  }
  return WithSource(kTaskSource, [&] {
    Transaction unit(ledger_->db(), Durability::kRelaxed);
    const bool released =
        ledger_->Run("DELETE FROM t_task WHERE FTaskID = ? AND FHost = ? AND FPid = ?",
                     {handle, host_, static_cast<long long>(pid_)}) > 0;
    unit.Commit();
    return released;
  });
}

std::vector<HeldTask> ListHeldTasks(Ledger& ledger) {
  const std::string host = ThisHost();
  const std::string boot = ThisBoot();
  std::vector<HeldTask> tasks;
  const bool server = ledger.db().server();
  // On a server a task lives as long as the session that holds it.
  CachedStatement list = ledger.db().Cached(
      server ? "SELECT FTaskID, FTaskCode, FBillID, FComputer, FHost, FPid, FStarted, FPidStart, "
               "FBootID, NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = "
               "t.FBackendPid AND a.backend_start::text = t.FBackendStart) FROM t_task t ORDER "
               "BY FTaskID"
             : "SELECT FTaskID, FTaskCode, FBillID, FComputer, FHost, FPid, FStarted, FPidStart, "
               "FBootID FROM t_task ORDER BY FTaskID");
  while (list->Step()) {
    HeldTask task;
    task.id = list->Int64(0);
    task.code = list->Text(1);
    if (!list->IsNull(2)) task.bill_id = list->Int32(2);
    task.computer = list->Text(3);
    task.host = list->Text(4);
    task.pid = list->Int64(5);
    task.started = list->Text(6);
    task.process_gone = server ? list->Int32(9) != 0
                               : task.host == host &&
                                     TaskProcessGone(list->Text(8), task.pid, list->Int64(7), boot);
    tasks.push_back(std::move(task));
  }
  return tasks;
}

void RequireBillFreeForSave(Ledger& ledger, bool arp, TaskFamily family, int32_t bill_id,
                            std::string_view source) {
  if (!ledger.db().server() || bill_id <= 0) return;
  const Family own = family == TaskFamily::kInvoice     ? Family::kInvoice
                     : family == TaskFamily::kOtherBill ? Family::kOtherBill
                                                        : Family::kReceipt;
  const int32_t system_number = arp ? 5 : 6;
  const int32_t lock_class = LockClass(system_number, own);
  // Opening the save's unit opened a lost connection again, so a lost session is known here.
  if (SessionLocks(ledger).lost.count({lock_class, bill_id}) > 0) {
    Fail(source, kConnectionLostText, kErrConnectionLost);
  }
  const bool free =
      ledger.Scalar("SELECT pg_try_advisory_xact_lock(?, ?)", {lock_class, bill_id}, 0).ToInt32() !=
      0;
  if (!free) Fail(source, ServerHolderRefusal(ledger, EditKind(own), system_number, bill_id));
}

// ---------------------------------------------------------------------------------------
// Login

std::string Login(const LedgerPtr& ledger, PropertyBoard& board, const LoginOptions& options) {
  uint32_t pid = options.process_id ? options.process_id : static_cast<uint32_t>(getpid());
  auto row = WithSource(kLoginSource, [&] {
    return ledger->Query(
        "SELECT FUserID, FName, FPasswordHash FROM t_user WHERE FName = ? AND FDeleted = 0",
        {options.user});
  });
  if (row->RecordCount() == 0) {
    Fail(kLoginSource, "用户“" + options.user + "”不是本账套的用户!");
  }
  if (options.password &&
      !VerifyPassword(*options.password, row->Field("FPasswordHash").ToString())) {
    Fail(kLoginSource, "用户“" + options.user + "”的密码不正确,请重新输入!");
  }
  LedgerUser user{row->Field("FUserID").ToInt32(), row->Field("FName").ToString()};
  ledger->set_user(user);
  std::string props = std::string("SubID=") +
                      (options.side == LedgerSide::kReceivable ? "ar" : "ap") +
                      ";UserID=" + std::to_string(user.id) + ";UserName=" + user.name +
                      ";DBMS Name=" + (ledger->db().server() ? "PostgreSQL" : "SQLite") +
                      ";ConnectString={Data Source=" + ledger->db().ShownPath() + "};";
  board.SetProperty(pid, "PropsString", props);
  board.SetProperty(pid, "AcctType", ledger->Profile("Base", "AcctType", "GY"));
  board.SetProperty(pid, "QXLogin", std::make_shared<LedgerLogin>(ledger, pid));
  return props;
}

int32_t UserIdFromProps(Ledger& ledger, const std::string& props) {
  size_t at = props.find("UserID=");
  if (at != std::string::npos && (at == 0 || props[at - 1] == ';' || props[at - 1] == ' ')) {
    size_t end = props.find(';', at);
    std::string text =
        platform::Trim(props.substr(at + 7, end == std::string::npos ? end : end - at - 7));
    if (!text.empty() && platform::Variant(text).IsNumeric()) {
      return platform::Variant(text).ToInt32();
    }
  }
  return ledger.user().id;
}

platform::ObjectPtr MakeLedgerSession(LedgerPtr ledger) {
  return std::make_shared<LedgerSessionImpl>(std::move(ledger));
}
platform::ObjectPtr MakeLedgerOptions(LedgerPtr ledger) {
  return std::make_shared<LedgerOptionsImpl>(std::move(ledger));
}
platform::ObjectPtr MakeClientBase(LedgerPtr ledger) {
  return std::make_shared<ClientBaseImpl>(std::move(ledger));
}

}  // namespace pelmora::store
