// List-window actions: what differs between the invoice lists and the other-bill lists
// (how a bill is read, the status field's texts, the delete service and task, the audit
// object type, the voucher kind) is held in two tables, read by one piece of code per action.
#include "component/list_actions.h"

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com_error.h"
#include "platform/recordset.h"
#include "platform/variant.h"
#include "services/lgsar_bill.h"
#include "services/voucher.h"
#include "session/network_task.h"
#include "session/session_context.h"
#include "support/audit.h"

namespace pelmora::component {

namespace {

using platform::ComError;
using platform::RecordsetPtr;
using platform::Variant;

constexpr char kSource[] = "Z7ListInPut";

enum class Family { kInvoice, kOtherBill, kReceipt };

// One host list.
struct ListKind {
  int32_t list_id;
  bool arp;
  Family family;
  const char* voucher_kind;  // the bill-kind text of the voucher viewer
  int16_t pre = 0;           // receipt lists: 0 receipt/payment, 1 prepayment, -1 refund
};

constexpr std::array<ListKind, 10> kLists = {{
    {kListSalesInvoices, true, Family::kInvoice, "InvoiceAr"},
    {kListPurchaseInvoices, false, Family::kInvoice, "InvoiceAp"},
    {kListOtherReceivables, true, Family::kOtherBill, "ARPBill"},
    {kListOtherPayables, false, Family::kOtherBill, "ARPBill"},
    {kListReceipts, true, Family::kReceipt, "ReceiveBill", 0},
    {kListPayments, false, Family::kReceipt, "ReceiveBill", 0},
    {kListPrereceipts, true, Family::kReceipt, "ReceiveBill", 1},
    {kListPrepayments, false, Family::kReceipt, "ReceiveBill", 1},
    {kListReceiptRefunds, true, Family::kReceipt, "ReceiveBill", -1},
    {kListPaymentRefunds, false, Family::kReceipt, "ReceiveBill", -1},
}};

// How a receipt bill made by another process of the ledger came about (FSource): netting,
// notes, transfers. Such a bill is taken back where it was made.
constexpr std::array<int32_t, 8> kSourcesElsewhere = {1, 2, 4, 6, 7, 8, 10, 11};

constexpr char kMadeElsewhereDelete[] = "该单据由其它业务生成，不能删除!";

// What stops unchecking a receipt bill, tested in this order.
struct UncheckStop {
  int32_t bit;
  const char* text;
};
constexpr std::array<UncheckStop, 3> kUncheckStops = {{
    {bill_status::kVoucherMade, "该单据已生成凭证,不能反审核!"},
    {bill_status::kWrittenOff, "该单据已经核销,不能反审核!"},
    {bill_status::kBadDebt, "该单据已经成为坏账,不能反审核!"},
}};

// A status bit that stops a delete, and the message of each family.
struct DeleteStop {
  int32_t bit;
  const char* other_bill_text;
  const char* invoice_text;
};

// Tested in this order; the first set bit stops the delete.
constexpr std::array<DeleteStop, 4> kDeleteStops = {{
    {bill_status::kChecked, "该单据已经审核，不能删除!", "该发票已经审核，不能删除!"},
    {bill_status::kVoucherMade, "该单据已经做账，不能删除!", "该发票已经做账，不能删除!"},
    {bill_status::kWrittenOff, "该单据已经核销，不能删除!", "该发票已经核销，不能删除!"},
    {bill_status::kBadDebt, "该单据已经成为坏账，不能删除!", "该发票已经成为坏账，不能删除!"},
}};

enum class Action { kCheck, kDelete, kViewVoucher };

struct Tool {
  std::string_view name;
  Action action;
};

// Button keys compare with their exact letter case, as the host sends them.
constexpr std::array<Tool, 8> kTools = {{
    {"BillCheck", Action::kCheck},
    {"AdCheck", Action::kCheck},
    {"RPBillCheck", Action::kCheck},
    {"RPAdCheck", Action::kCheck},
    {"Delete", Action::kDelete},
    {"RPDelete", Action::kDelete},
    {"ViewVoucher", Action::kViewVoucher},
    {"RPViewVoucher", Action::kViewVoucher},
}};

// The only button that asks an other bill to be unchecked; on invoice lists the invoice's
// own state decides.
constexpr std::string_view kUncheckTool = "RPAdCheck";

const ListKind* FindList(int32_t list_id) {
  for (const ListKind& list : kLists) {
    if (list.list_id == list_id) return &list;
  }
  return nullptr;
}

std::optional<Action> FindAction(std::string_view tool) {
  for (const Tool& t : kTools) {
    if (t.name == tool) return t.action;
  }
  return std::nullopt;
}

// The value under `key`; an absent key is an error, not an Empty that reads as 0.
Variant Required(const platform::Dictionary& dct, std::string_view key) {
  if (!dct.Exists(key)) {
    throw ComError(platform::err::kInvalidCall, kSource,
                   "The list gave no \"" + std::string(key) + "\"");
  }
  return dct.GetValue(key);
}

template <class T>
std::shared_ptr<T> RequiredObject(const platform::Dictionary& dct, std::string_view key) {
  std::shared_ptr<T> object = Required(dct, key).As<T>();
  if (!object) {
    throw ComError(platform::err::kObjectRequired, kSource,
                   "The list's \"" + std::string(key) + "\" holds no object");
  }
  return object;
}

// A status or flag field; a null reads as 0 (nothing set).
int32_t FlagField(const platform::Recordset& rs, std::string_view field) {
  return platform::NullTo(rs.Field(field), 0).ToInt32();
}

// The action of one call, after the common start.
class ListAction {
 public:
  ListAction(services::Services& services, const ListKind* list, int32_t bill_id,
             std::shared_ptr<services::RPAudit> auditor,
             std::shared_ptr<services::NewBillInfo> reader)
      : services_(services),
        list_(list),
        bill_id_(bill_id),
        auditor_(std::move(auditor)),
        reader_(std::move(reader)) {}

  // Gives back a task still held when the action ended early (an error).
  ~ListAction() { ReleaseHeldTask(); }
  ListAction(const ListAction&) = delete;
  ListAction& operator=(const ListAction&) = delete;

  int16_t Check(bool uncheck_tool);
  int16_t Delete();
  int16_t ViewVoucher();

 private:
  bool arp() const { return list_->arp; }
  bool invoice() const { return list_->family == Family::kInvoice; }
  bool receipt() const { return list_->family == Family::kReceipt; }
  bool refund() const { return receipt() && list_->pre < 0; }
  // A receipt bill made by another process of the ledger.
  static bool MadeElsewhere(const platform::Recordset& rs) {
    if (!rs.HasField("FSource")) return false;
    const int32_t source = platform::NullTo(rs.Field("FSource"), 0).ToInt32();
    for (int32_t s : kSourcesElsewhere) {
      if (s == source) return true;
    }
    return false;
  }

  // The bill's header row: the invoice through GetContact, an other bill through GetRPBill.
  // A bill that is no longer there is an error.
  RecordsetPtr ReadBill() {
    const std::string id = std::to_string(bill_id_);
    const std::string props = session::GetPropsString(services_);
    RecordsetPtr rs;
    switch (list_->family) {
      case Family::kInvoice:
        rs = reader_->GetContact(props, arp(), "r.FInvoiceID= " + id);
        break;
      case Family::kOtherBill:
        rs = reader_->GetRPBill(props, arp(), "r.FInterID= " + id);
        break;
      case Family::kReceipt:
        rs = reader_->GetReceiveBill(props, arp(), " r.FBillID=" + id, list_->pre);
        break;
    }
    if (!rs) {
      throw ComError(platform::err::kObjectRequired, kSource, "The bill service gave no rows");
    }
    return rs;
  }

  // Refuses with a message: -1, nothing changed.
  int16_t Refuse(std::string_view text) {
    services_.Public().ShowMessage(text);
    return -1;
  }

  // Registers the task of the action; false when another workstation holds the bill, after
  // telling the user the task control's reason (who holds it, where). A refusal without a
  // reason stays an error without a message of its own.
  bool HoldTask(session::TaskOp op) {
    try {
      task_ = session::RegisterTaskFor(services_, arp(), op, bill_id_);
      return true;
    } catch (const ComError& error) {
      if (error.number() != platform::err::kTaskRefused || error.description().empty()) throw;
      Refuse(error.description());
      return false;
    }
  }

  // Releases the held task once; a failing release is an error of the action.
  void ReleaseTask() {
    const int32_t handle = task_;
    task_ = 0;
    if (handle > 0) session::ReleaseTask(services_, handle);
  }

  void ReleaseHeldTask() noexcept {
    try {
      ReleaseTask();
    } catch (const std::exception&) {
      // The action has already failed; the host hears -1 either way.
    }
  }

  services::Services& services_;
  const ListKind* list_;
  int32_t bill_id_;
  std::shared_ptr<services::RPAudit> auditor_;
  std::shared_ptr<services::NewBillInfo> reader_;
  int32_t task_ = 0;
};

int16_t ListAction::Check(bool uncheck_tool) {
  bool uncheck = uncheck_tool;
  std::optional<bool> imported;
  int16_t object_type = support::audit::kOtherBill;
  if (invoice()) {
    RecordsetPtr rs = ReadBill();
    const int32_t z7_import = FlagField(*rs, "Fz7Import");
    if (z7_import != 0) return Refuse("请在业务系统审核该发票!");
    if ((FlagField(*rs, "Fstatus") & bill_status::kChecked) == 0) {
      uncheck = false;
    } else {
      if (!services_.Public().Confirm("确定反审核该发票吗?")) return 0;
      uncheck = true;
    }
    // The invoice service takes the import flag with every check; past the refusal above it
    // is always false.
    imported = z7_import != 0;
    object_type = arp() ? support::audit::kSalesInvoice : support::audit::kPurchaseInvoice;
  }
  using session::TaskOp;
  TaskOp op = uncheck ? TaskOp::kUncheckOtherBill : TaskOp::kCheckOtherBill;
  if (invoice()) op = uncheck ? TaskOp::kUncheckInvoice : TaskOp::kCheckInvoice;
  if (receipt()) {
    object_type = support::audit::kReceiptBill;
    if (refund()) {
      op = uncheck ? TaskOp::kUncheckRefund : TaskOp::kCheckRefund;
    } else {
      op = uncheck ? TaskOp::kUncheckReceipt : TaskOp::kCheckReceipt;
    }
    if (uncheck) {
      // Taken back as the window takes it back: never under a voucher, a write-off or
      // a bill made elsewhere, and only when the bookkeeper says so.
      RecordsetPtr rs = ReadBill();
      const int32_t status = FlagField(*rs, "FStatus");
      for (const UncheckStop& stop : kUncheckStops) {
        if (status & stop.bit) return Refuse(stop.text);
      }
      if (FlagField(*rs, "FVoucherID") > 0) return Refuse(kUncheckStops[0].text);
      if (MadeElsewhere(*rs)) return Refuse("该单据由其它业务生成,不能反审核!");
      if (!services_.Public().Confirm("确定反审核该单据吗?")) return 0;
    }
  }
  // Checking from the list guards the bill the same way the window's check does, so a bill
  // another workstation holds open for editing is not checked underneath it.
  if (!HoldTask(op)) return -1;
  auditor_->CheckBill(session::GetPropsString(services_), object_type, bill_id_,
                      services_.Public().CurrentUserID(), arp(), uncheck, imported);
  ReleaseTask();
  services_.Public().ShowMessage(std::string("该单据") + (uncheck ? "反" : "") + "审核成功!");
  return 0;
}

int16_t ListAction::Delete() {
  RecordsetPtr rs = ReadBill();
  if (invoice() && FlagField(*rs, "Fz7Import") == 1) return Refuse("请在业务系统删除该发票!");
  const int32_t status = FlagField(*rs, invoice() ? "Fstatus" : "FStatus");
  for (const DeleteStop& stop : kDeleteStops) {
    if (status & stop.bit) return Refuse(invoice() ? stop.invoice_text : stop.other_bill_text);
  }
  if (receipt() && MadeElsewhere(*rs)) return Refuse(kMadeElsewhereDelete);
  if (!services_.Public().Confirm(invoice() ? "确定删除该张发票吗?" : "确定删除该张单据吗?")) {
    return 0;
  }
  if (receipt()) {
    // The ledger knows no delete task for receipt bills: the bill's edit task guards it.
    if (!HoldTask(refund() ? session::TaskOp::kEditRefund : session::TaskOp::kEditReceipt)) {
      return -1;
    }
    auto store = services_.Create<services::NewBillUpdate>(services::kNewBillUpdateClass);
    store->DeleteReceiveBill(session::GetPropsString(services_), bill_id_, arp());
  } else if (invoice()) {
    if (!HoldTask(session::TaskOp::kDeleteInvoice)) return -1;
    auto store = services_.Create<services::RPInvoice>(services::kRPInvoiceClass);
    store->Delete(session::GetPropsString(services_), bill_id_, arp());
  } else {
    if (!HoldTask(session::TaskOp::kDeleteOtherBill)) return -1;
    auto store = services_.Create<services::NewBillUpdate>(services::kNewBillUpdateClass);
    store->DeleteRPBill(session::GetPropsString(services_), bill_id_, arp());
  }
  ReleaseTask();
  return 0;
}

int16_t ListAction::ViewVoucher() {
  RecordsetPtr rs = ReadBill();
  const int32_t voucher_id = FlagField(*rs, "FVoucherID");
  if (voucher_id <= 0) return 0;
  auto viewer = services_.Create<services::VoucherViewer>(services::kVoucherViewerClass);
  viewer->set_arp(arp());
  viewer->showvoucher(2, receipt() ? 2 : 0, list_->voucher_kind, voucher_id, true);
  return 0;
}

int16_t Run(services::Services& services, const platform::DictionaryPtr& objDct) {
  if (!objDct) throw ComError(platform::err::kObjectRequired, kSource, "No list was given");
  const platform::Dictionary& dct = *objDct;

  const int32_t list_id = Required(dct, "m_ListID").ToInt32();
  const std::string tool = Required(dct, "ToolName").ToString();

  // The selected bill: the grid's data rows start at row 3 and follow the result set's order.
  auto rows = RequiredObject<platform::Recordset>(dct, "mrs");
  auto grid = RequiredObject<ListGrid>(dct, "Ldg");
  std::shared_ptr<ListSelection> selection = grid->Sel();
  if (!selection)
    throw ComError(platform::err::kObjectRequired, kSource, "The list has no selection");
  rows->MoveFirst();
  rows->Move(static_cast<long>(selection->Row()) - kFirstListDataRow);
  // A row outside the result set stands on BOF or EOF, and reading it raises.
  const int32_t bill_id = rows->Field("FInterID").ToInt32();

  auto auditor = services.Create<services::RPAudit>(services::kRPAuditClass);
  auto reader = services.Create<services::NewBillInfo>(services::kNewBillInfoClass);

  const std::optional<Action> action = FindAction(tool);
  if (!action) return 0;
  const ListKind* list = FindList(list_id);
  if (!list) {
    throw ComError(platform::err::kInvalidCall, kSource,
                   "List " + std::to_string(list_id) + " has no bill actions");
  }

  ListAction run(services, list, bill_id, std::move(auditor), std::move(reader));
  switch (*action) {
    case Action::kCheck:
      return run.Check(tool == kUncheckTool);
    case Action::kDelete:
      return run.Delete();
    case Action::kViewVoucher:
      return run.ViewVoucher();
  }
  return 0;
}

}  // namespace

FixedListGrid::FixedListGrid(int32_t row) {
  class Fixed : public ListSelection {
   public:
    explicit Fixed(int32_t row) : row_(row) {}
    int32_t Row() const override { return row_; }

   private:
    int32_t row_;
  };
  selection_ = std::make_shared<Fixed>(row);
}

int16_t RunListButton(services::Services& services, const platform::DictionaryPtr& objDct) {
  return Run(services, objDct);
}

int16_t Z7ListInPut(services::Services& services, const platform::DictionaryPtr& objDct) {
  try {
    return RunListButton(services, objDct);
  } catch (const std::exception&) {
    // The host is told the action failed; the action shows no message of its own.
    return -1;
  }
}

}  // namespace pelmora::component
