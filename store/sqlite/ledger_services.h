// The store's public face: registration of every ledger service under its class
// identifier, the login that fills the shared property store, and the store-side extension
// interfaces that go beyond the component's service interfaces.
//
// Direct queries: NewBillInfo's ExeSQL with bound values is the safe form, e.g.
//   ExeSQL(ps, "select FNumber,FName,FItemID,FDetail from t_item where FItemClassID=? and "
//              "FNumber=? and FDeleted=0", {1, typed_number})
// (see direct_query.h for what is allowed). The credit password is kept as a salted hash and
// checked by the credit service's VerifyCreditPassword; "strConfirmPwd" is always empty.
//
// Extension: LedgerLogin, the login object's task control, tells the reason of a refusal.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/class_registry.h"
#include "platform/dictionary.h"
#include "platform/recordset.h"
#include "platform/ui_host.h"
#include "platform/variant.h"
#include "services/share_props.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

// The shared property store of this host: properties per process id.
class PropertyBoard : public services::ShareProps {
 public:
  platform::Variant GetProperty(uint32_t process_id, const std::string& name) override;
  void SetProperty(uint32_t process_id, const std::string& name, platform::Variant value);
  void Clear(uint32_t process_id);

 private:
  std::map<uint32_t, std::shared_ptr<platform::Dictionary>> by_process_;
};

// The login object ("QXLogin") of one process: registers and releases network tasks in the
// ledger's t_task table, so two processes (two workstations) on one ledger file refuse each
// other's conflicting work. The conflict table is defined, with its reasons, beside the
// task catalogue in session_services.cpp: work on a new bill conflicts with nothing; any
// two tasks on the same bill (same side and bill family) from different workstations
// refuse each other; one workstation's tasks never refuse each other.
//
// Tasks of a process that died are released: before each registration, the tasks recorded
// on this host whose process is gone (the host rebooted since, the pid no longer exists, or
// the pid now names a process started at another time) are deleted. A host cannot see
// another host's processes, so a task of another host lives until that host releases it,
// until one of that host's workstations registers a task after the holder died, or until
// the ledger's administrator clears that host's tasks ("pelmora-ledgerdb clear-tasks").
// (Ledgers shared by several machines are the later server store's business; an SQLite
// file on a network share is not a supported way to share a ledger.)
class LedgerLogin : public services::LoginObject {
 public:
  LedgerLogin(LedgerPtr ledger, uint32_t process_id);
  // Answers the new task's handle (> 0), or 0 when a conflicting task runs elsewhere; the
  // reason is then in LastRefusal(), in the words the user reads: who holds the bill, at
  // which workstation, doing what ("该单据正由用户“clerk”在工作站“WS-02”上修改,请稍后再试!").
  // A task code outside the catalogue, a mode other than 3 or a bill task without a bill id
  // raise ComError. Task rows are written without waiting for the disk (Durability::kRelaxed):
  // they describe live processes, and a power cut that drops them ends those processes too.
  int32_t taskexec(int32_t system_number, const std::string& task_code,
                   const std::string& computer_name, int16_t mode, int16_t year, int16_t period,
                   std::optional<int32_t> bill_id) override;
  // Releases a task of this process; false when it holds no such task.
  bool CommitTask(int32_t handle) override;
  std::string LastRefusal() const override { return last_refusal_; }
  // Deletes the tasks of this host whose process is gone; answers how many. Runs inside
  // every registration; callable alone (the command-line tool).
  int ReleaseDeadTasks();

 private:
  LedgerPtr ledger_;
  uint32_t pid_;
  std::string host_;
  std::string boot_;
  int64_t start_;
  std::string last_refusal_;
};

// The bill families whose tasks refuse each other on the same bill.
enum class TaskFamily { kInvoice = 1, kOtherBill = 2, kReceipt = 3 };

// A save of a stored bill on a ledger server runs only while no other workstation holds a
// task on it: a workstation whose connection was lost has lost its tasks with it, and
// another may have opened the bill since. Raises ComError from `source` naming the holder;
// the check holds until the save's unit of work ends. Nothing on a ledger file, where the
// windows' tasks keep the bill.
void RequireBillFreeForSave(Ledger& ledger, bool arp, TaskFamily family, int32_t bill_id,
                            std::string_view source);

// A network task as the ledger holds it, for the administrator's listing.
struct HeldTask {
  int64_t id = 0;
  std::string code;
  std::optional<int32_t> bill_id;
  std::string computer;
  std::string host;
  int64_t pid = 0;
  std::string started;
  // A task of this host whose process is gone (see LedgerLogin), or on a ledger server a
  // task whose server session has ended.
  bool process_gone = false;
};

// Every task held, oldest first, each judged as the next registration would judge it. Only
// reads: the tasks of dead processes stay until a registration (or clear-tasks) releases them.
std::vector<HeldTask> ListHeldTasks(Ledger& ledger);

// Which side the host logs in for (the PropsString's "SubID").
enum class LedgerSide { kReceivable, kPayable };

struct LoginOptions {
  std::string user;
  std::optional<std::string> password;  // nullopt: trusted caller (tests, single-user demo)
  LedgerSide side = LedgerSide::kReceivable;
  uint32_t process_id = 0;  // 0: this process
};

// Logs `user` in: checks the password against its stored hash (a wrong or unknown user
// raises ComError "LGSBase.Login"), makes the ledger's current user, and fills the property
// store for the process: "PropsString" (SubID, UserID, UserName, DBMS Name, ConnectString
// {Data Source=<ledger file>}), "AcctType" (the profile's "Base"/"AcctType") and "QXLogin"
// (a LedgerLogin). Answers the PropsString.
std::string Login(const LedgerPtr& ledger, PropertyBoard& board, const LoginOptions& options);

// Registers every ledger service under its class identifier: PropBoard.ShareProps (the
// given board), LGCPubAR.LedgerSession, LGCPubAR.LedgerOptions, LGCBase.ClientBase,
// LGSBase.SecurityInfo, lgsarSystem.SystemProfile, LGCCodeRuleEdit.cQXCodeRule,
// LGCGLView.GLData, lgsarCustomer.Customer, lgsarBill.NewBillInfo, lgsarBill.NewBillUpdate,
// lgsarBill.RPAudit, lgsarBill.RPInvoice, lgsarbill.checkcredit,
// CreditKeeper.ClsCreditManager, VouchMaker.VoucherDeal (a maker without a window),
// lgsarSystem.StockInfo, tqsTask.TaskInfo, tqsResource.ResourceInfo, lgsarSystem.itemInfo,
// lgsarCheck.CheckInfos, lgsarCustomer.RPContractInfo and lgsarBill.RPInvoiceInfo.
// `ui` may be null; the credit manager then refuses instead of asking.
void RegisterLedgerServices(platform::ClassRegistry& registry, LedgerPtr ledger,
                            std::shared_ptr<PropertyBoard> board, platform::UiHost* ui);

// The user id carried in a PropsString ("UserID=7"), or the ledger's current user when the
// string has none.
int32_t UserIdFromProps(Ledger& ledger, const std::string& props);
inline int32_t UserIdFromProps(const LedgerPtr& ledger, const std::string& props) {
  return UserIdFromProps(*ledger, props);
}

}  // namespace pelmora::store
