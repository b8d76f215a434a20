// Session services of the ledger: the property board, the login object with its network
// tasks, the session facts (LedgerSession, ClientBase's SystemData), the ledger options and
// the login that ties them together.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dictionary.h"
#include "platform/text.h"
#include "services/client_base.h"
#include "services/ledger_options.h"
#include "services/ledger_public.h"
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

// A process on this host that no longer exists (EPERM means it exists but is not ours).
bool ProcessGone(int64_t pid) {
  if (pid <= 0) return true;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

enum class Family { kInvoice, kOtherBill, kReceipt };

struct TaskKind {
  const char* number;
  Family family;
  bool new_bill;  // work on a new bill: no bill id, conflicts with nothing
};

// The catalogue of task codes; the prefix "AR"/"AP" follows the side.
constexpr TaskKind kTaskKinds[] = {
    {"0201", Family::kInvoice, true},    {"0202", Family::kInvoice, false},
    {"0203", Family::kInvoice, false},   {"0204", Family::kInvoice, false},
    {"0205", Family::kInvoice, false},   {"0208", Family::kOtherBill, false},
    {"0209", Family::kOtherBill, false}, {"0210", Family::kOtherBill, false},
    {"0211", Family::kOtherBill, false}, {"0223", Family::kReceipt, true},
    {"0224", Family::kReceipt, false},   {"0226", Family::kReceipt, false},
    {"0227", Family::kReceipt, false},   {"0229", Family::kReceipt, true},
    {"0230", Family::kReceipt, false},   {"0232", Family::kReceipt, false},
    {"0233", Family::kReceipt, false},
};

const TaskKind* FindKind(const std::string& code) {
  if (code.size() != 6) return nullptr;
  for (const TaskKind& kind : kTaskKinds) {
    if (code.compare(2, 4, kind.number) == 0) return &kind;
  }
  return nullptr;
}

// The codes of a family, for the conflict query ("0208", ...).
std::string FamilyCodes(Family family) {
  std::string out;
  for (const TaskKind& kind : kTaskKinds) {
    if (kind.family != family || kind.new_bill) continue;
    if (!out.empty()) out += ',';
    out += kind.number;
  }
  return out;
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
    Fail(services::kSharePropsClass, "The session property \"" + name +
                                         "\" is not set for process " + std::to_string(process_id) +
                                         "; log in to the ledger first");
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
    : ledger_(std::move(ledger)), pid_(process_id), host_(ThisHost()) {}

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
  if (!kind->new_bill && !bill_id) {
    Fail(kTaskSource, "The task \"" + task_code + "\" must name the bill it works on");
  }
  Database& db = ledger_->db();
  return WithSource(kTaskSource, [&]() -> int32_t {
    Transaction unit(db);
    // Release the tasks of processes of this host that died without releasing them.
    {
      Statement stale(db, "SELECT FTaskID, FPid FROM t_task WHERE FHost = ?");
      stale.BindText(1, host_);
      std::vector<int64_t> gone;
      while (stale.Step()) {
        if (ProcessGone(stale.Int64(1))) gone.push_back(stale.Int64(0));
      }
      for (int64_t id : gone)
        ledger_->Run("DELETE FROM t_task WHERE FTaskID = ?", {static_cast<long long>(id)});
    }
    if (!kind->new_bill) {
      std::string codes = FamilyCodes(kind->family);
      Statement conflict(db,
                         "SELECT FTaskCode, FComputer FROM t_task WHERE FSystem = ? AND "
                         "FBillID = ? AND instr(?, substr(FTaskCode, 3, 4)) > 0 AND NOT "
                         "(FHost = ? AND FPid = ?) LIMIT 1");
      conflict.Bind(1, system_number).Bind(2, *bill_id).BindText(3, codes).BindText(4, host_);
      conflict.BindInt64(5, pid_);
      if (conflict.Step()) {
        last_refusal_ = "The bill is in use at workstation \"" + conflict.Text(1) + "\" (task " +
                        conflict.Text(0) + "); try again when it is finished";
        return 0;
      }
    }
    Statement insert(db,
                     "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FYear, "
                     "FPeriod, FBillID, FUserID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, system_number).BindText(2, task_code).BindText(3, computer_name);
    insert.BindText(4, host_).BindInt64(5, pid_).Bind(6, year).Bind(7, period);
    if (bill_id) {
      insert.Bind(8, *bill_id);
    } else {
      insert.BindNull(8);
    }
    insert.Bind(9, ledger_->user().id);
    insert.Run();
    int32_t handle = static_cast<int32_t>(db.LastInsertId());
    unit.Commit();
    return handle;
  });
}

bool LedgerLogin::CommitTask(int32_t handle) {
  return WithSource(kTaskSource, [&] {
    return ledger_->Run("DELETE FROM t_task WHERE FTaskID = ? AND FHost = ? AND FPid = ?",
                        {handle, host_, static_cast<long long>(pid_)}) > 0;
  });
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
    Fail(kLoginSource, "The user \"" + options.user + "\" is not known in this ledger");
  }
  if (options.password &&
      !VerifyPassword(*options.password, row->Field("FPasswordHash").ToString())) {
    Fail(kLoginSource, "The password of \"" + options.user + "\" is not correct");
  }
  LedgerUser user{row->Field("FUserID").ToInt32(), row->Field("FName").ToString()};
  ledger->set_user(user);
  std::string props = std::string("SubID=") +
                      (options.side == LedgerSide::kReceivable ? "ar" : "ap") +
                      ";UserID=" + std::to_string(user.id) + ";UserName=" + user.name +
                      ";DBMS Name=SQLite;ConnectString={Data Source=" + ledger->path() + "};";
  board.SetProperty(pid, "PropsString", props);
  board.SetProperty(pid, "AcctType", ledger->Profile("Base", "AcctType", "GY"));
  board.SetProperty(pid, "QXLogin", std::make_shared<LedgerLogin>(ledger, pid));
  return props;
}

int32_t UserIdFromProps(const LedgerPtr& ledger, const std::string& props) {
  size_t at = props.find("UserID=");
  if (at != std::string::npos && (at == 0 || props[at - 1] == ';' || props[at - 1] == ' ')) {
    size_t end = props.find(';', at);
    std::string text =
        platform::Trim(props.substr(at + 7, end == std::string::npos ? end : end - at - 7));
    if (!text.empty() && platform::Variant(text).IsNumeric()) {
      return platform::Variant(text).ToInt32();
    }
  }
  return ledger->user().id;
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
