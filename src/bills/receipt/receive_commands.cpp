// NewReceiveBill: the commands particular to receipt bills - check, uncheck, delete,
// write-off and the voucher (see new_receive_bill.h).
//
// The check command only checks: it asks the audit for a check, never an uncheck. Unchecking
// and deleting a stored bill follow the rules of the other bills: a bill with a voucher,
// written off, a bad debt or made by another process of the ledger is refused with its
// reason; the work runs under the bill's own task and asks first. A deleted bill gives the
// bills it settled their open balances back (the bill service does that in the same
// transaction).
//
// Every command that lets go of the edit task takes it again while the bill stays shown and
// editable; when it cannot be had, the refusal is shown and the window closes rather than let
// the bill be edited unguarded.
#include <array>
#include <string>

#include "bills/receipt/new_receive_bill.h"
#include "bills/receipt/receive_record.h"
#include "print/receipt_print.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_check.h"
#include "services/voucher.h"
#include "session/network_task.h"
#include "session/session_context.h"
#include "support/audit.h"

namespace pelmora::bills {

namespace {

namespace tool = windows::tool;
using platform::Variant;

// Bill status bits (FStatus).
namespace status {
constexpr int32_t kChecked = 1;
constexpr int32_t kVoucherMade = 2;
constexpr int32_t kWrittenOff = 4;
constexpr int32_t kBadDebt = 8;
}  // namespace status

constexpr char kCheckSavePrompt[] = "数据已经更改,审核之前必须保存,保存否? 选择否将不审核!";
constexpr char kUncheckQuestion[] = "确定反审核该单据吗?";
constexpr char kDeleteQuestion[] = "确定删除该张单据吗?";
constexpr char kDeleted[] = "单据删除成功!";
constexpr int16_t kWriteOffMode = 0;
constexpr int16_t kWriteOffCheckType = 3;
constexpr int16_t kVoucherViewKind = 2;
constexpr int16_t kVoucherViewSource = 2;

// How a bill made by another process of the ledger came about (FSource), and where its
// voucher is made. Such a bill is neither unchecked nor deleted here.
struct SourceRow {
  int32_t source;
  const char* ar_text;
  const char* ap_text;
};

constexpr std::array<SourceRow, 8> kSources = {{
    {1, "该付款单由应收票据背书生成,请在凭证处理-应收票据背书生成凭证!",
     "该付款单由应收票据背书生成,请在凭证处理-应收票据背书生成凭证!"},
    {2, "该收款单是抵债收款,请在凭证处理-应收账款转销生成凭证!",
     "该付款单是抵债付款,请在凭证处理-应付账款转销生成凭证!"},
    {4, "该单据由应收冲应付生成,请在凭证处理-应收冲应付生成凭证!",
     "该单据由应收冲应付生成,请在凭证处理-应收冲应付生成凭证!"},
    {6, "该单据由票据退票生成,请在凭证处理-票据退票生成凭证!",
     "该单据由票据退票生成,请在凭证处理-票据退票生成凭证!"},
    {7, "该退款单是预收款转销生成,请在凭证处理-预收账款转销生成凭证!",
     "该退款单是预付款转销生成,请在凭证处理-预付账款转销生成凭证!"},
    {8, "该预收单是预收款转销生成,请在凭证处理-预收账款转销生成凭证!",
     "该预付单是预付款转销生成,请在凭证处理-预付账款转销生成凭证!"},
    {10, "该退款单是预收冲预付生成,请在凭证处理-预收冲预付生成凭证!",
     "该退款单是预付冲预收生成,请在凭证处理-预付冲预收生成凭证!"},
    {11, "该退款单是收款冲付款生成,请在凭证处理-收款冲付款生成凭证!",
     "该退款单是付款冲收款生成,请在凭证处理-付款冲收款生成凭证!"},
}};

const SourceRow* FindSource(int32_t source) {
  for (const SourceRow& row : kSources) {
    if (row.source == source) return &row;
  }
  return nullptr;
}

// What stops an uncheck or a delete, tested in this order; the first that holds is told.
struct Refusal {
  enum class Fact { kVoucher, kWrittenOff, kBadDebt, kElsewhere, kChecked, kNotChecked };
  Fact fact;
  const char* uncheck_text;  // nullptr: no refusal of an uncheck
  const char* delete_text;   // nullptr: no refusal of a delete
};

constexpr std::array<Refusal, 6> kRefusals = {{
    {Refusal::Fact::kChecked, nullptr, "该单据已经审核，不能删除!"},
    {Refusal::Fact::kVoucher, "该单据已生成凭证,不能反审核!", "该单据已经做账，不能删除!"},
    {Refusal::Fact::kWrittenOff, "该单据已经核销,不能反审核!", "该单据已经核销，不能删除!"},
    {Refusal::Fact::kBadDebt, "该单据已经成为坏账,不能反审核!", "该单据已经成为坏账，不能删除!"},
    {Refusal::Fact::kElsewhere, "该单据由其它业务生成,不能反审核!",
     "该单据由其它业务生成，不能删除!"},
    {Refusal::Fact::kNotChecked, "该单据尚未审核!", nullptr},
}};

// The state of a stored bill as the ledger holds it now.
struct StoredState {
  int32_t status = 0;
  int32_t checker = 0;
  int32_t voucher = 0;
  int32_t source = 0;

  bool Holds(Refusal::Fact fact) const {
    switch (fact) {
      case Refusal::Fact::kVoucher:
        return (status & status::kVoucherMade) != 0 || voucher > 0;
      case Refusal::Fact::kWrittenOff:
        return (status & status::kWrittenOff) != 0;
      case Refusal::Fact::kBadDebt:
        return (status & status::kBadDebt) != 0;
      case Refusal::Fact::kElsewhere:
        return FindSource(source) != nullptr;
      case Refusal::Fact::kChecked:
        return (status & status::kChecked) != 0 || checker > 0;
      case Refusal::Fact::kNotChecked:
        return (status & status::kChecked) == 0 && checker <= 0;
    }
    return false;
  }
};

int32_t IntOr0(const platform::Recordset& row, std::string_view field) {
  return row.HasField(field) ? record::Int(row, field) : 0;
}

}  // namespace

// ---- common ----

bool NewReceiveBill::HasBillToWorkOn() const {
  if (!rs) return BillID != 0;
  return BillID != 0 || (rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof());
}

void NewReceiveBill::RetakeEditTask() {
  try {
    TakeEditTask();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
    edit_lock().Release();
    SetChanged(false);
    Close(controls::UnloadMode::kCode);
  }
}

// A field of the bill shown: from the list row when it carries the field, else from the
// ledger (a list of a few columns, or the field changed since the list was read).
int32_t NewReceiveBill::ListRowInt(std::string_view field) const {
  if (rs && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof() && rs->HasField(field)) {
    return record::Int(*rs, field);
  }
  if (BillID <= 0) return 0;
  auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  platform::RecordsetPtr one = info->GetReceiveBill(
      session::GetPropsString(services_), arp, " r.FBillID=" + std::to_string(BillID), BillType);
  if (one->RecordCount() == 0) return 0;
  one->MoveFirst();
  return IntOr0(*one, field);
}

// ---- check ----

void NewReceiveBill::CheckReceiveBill() {
  if (!ValidateReceiveBill()) return;
  if (!HasBillToWorkOn()) return;
  if (changed()) {
    const platform::MsgAnswer answer =
        services_.ui().MessageBox(kCheckSavePrompt, windows::kPromptTitle,
                                  platform::MsgIcon::kExclamation, platform::MsgButtons::kYesNo);
    if (answer != platform::MsgAnswer::kYes) return;
    if (!StoreReceiveBill(false)) return;
  }
  edit_lock().Release();
  // The window only checks: the audit is asked for a check, never an uncheck.
  if (support::AuditBill(services_, arp, RowOf(kind()).audit_kind, BillID, false)) {
    UpdateReceiveTools(ReceiveState::kChecked);
    checker_->SetText(services_.Public().CurrentUserName());
    RefreshReceiveBill(true);
  } else {
    RetakeEditTask();
  }
}

// ---- uncheck and delete ----

namespace {

// The bill as the ledger holds it now; nullopt when it is gone.
std::optional<StoredState> ReadStoredState(services::Services& services, bool arp, int32_t bill_id,
                                           int16_t pre) {
  auto info = services.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  platform::RecordsetPtr one = info->GetReceiveBill(session::GetPropsString(services), arp,
                                                    " r.FBillID=" + std::to_string(bill_id), pre);
  if (one->RecordCount() == 0) return std::nullopt;
  one->MoveFirst();
  return StoredState{.status = IntOr0(*one, "FStatus"),
                     .checker = IntOr0(*one, "FChecker"),
                     .voucher = IntOr0(*one, "FVoucherID"),
                     .source = IntOr0(*one, "FSource")};
}

// The first refusal of the action (uncheck when `uncheck`, else delete) that holds; nullptr
// when none does.
const char* RefusalOf(const StoredState& state, bool uncheck) {
  for (const Refusal& refusal : kRefusals) {
    const char* text = uncheck ? refusal.uncheck_text : refusal.delete_text;
    if (text != nullptr && state.Holds(refusal.fact)) return text;
  }
  return nullptr;
}

constexpr char kGone[] = "该单据可能已被其他用户删除，无法继续。";

}  // namespace

void NewReceiveBill::UncheckReceiveBill() {
  if (is_new_bill() || BillID <= 0) return;
  const std::optional<StoredState> state = ReadStoredState(services_, arp, BillID, BillType);
  if (!state) {
    services_.Public().ShowMessage(kGone);
    return;
  }
  if (const char* refusal = RefusalOf(*state, true)) {
    services_.Public().ShowMessage(refusal);
    return;
  }
  if (!services_.Public().Confirm(kUncheckQuestion)) return;
  edit_lock().Release();
  if (support::AuditBill(services_, arp, RowOf(kind()).audit_kind, BillID, true)) {
    checker_->SetText("");
    RefreshReceiveBill(true);
  }
  // Checked or not, the bill stays shown under its edit task.
  RetakeEditTask();
}

void NewReceiveBill::DeleteReceiveBill() {
  if (is_new_bill() || BillID <= 0) return;
  const std::optional<StoredState> state = ReadStoredState(services_, arp, BillID, BillType);
  if (!state) {
    services_.Public().ShowMessage(kGone);
    return;
  }
  if (const char* refusal = RefusalOf(*state, false)) {
    services_.Public().ShowMessage(refusal);
    return;
  }
  if (!services_.Public().Confirm(kDeleteQuestion)) return;
  try {
    // The ledger knows no delete task of its own for receipt bills: the bill's edit task
    // guards the delete (another workstation can neither open nor check it meanwhile).
    if (!edit_lock().held()) TakeEditTask();
    auto update = services_.Create<services::NewBillUpdate>(services::kNewBillUpdateClass);
    update->DeleteReceiveBill(Props(), BillID, arp);
    edit_lock().Release();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
    // The bill stays shown and editable: it holds its edit task again.
    if (!edit_lock().held()) RetakeEditTask();
    return;
  }
  services_.Public().ShowMessage(kDeleted);
  // The rows the window steps through still hold the deleted bill.
  rs.reset();
  BillID = 0;
  if (!StartNewBill(false)) Close(controls::UnloadMode::kCode);
}

// ---- write-off ----

void NewReceiveBill::WriteOffReceiveBill() {
  try {
    auto check = platform::Dictionary::Create();
    check->SetValue("FChecker", services_.Public().CurrentUserID());
    check->SetValue("FReceiveBillID", BillID);
    const bool on_row = rs && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
    check->SetValue("FExchangeRate", on_row && rs->HasField("FExchangeRate")
                                         ? Variant(record::Number(*rs, "FExchangeRate"))
                                         : Variant(exchange_rate_->value()));
    check->SetValue("FCheckDate", services_.env().clock.Today().ToIso());
    platform::VectorPtr checks = platform::Vector::Create();
    checks->Add(check);
    auto service = services_.Create<services::NewBillCheck>(services::kNewBillCheckClass);
    service->savecheck(Props(), checks, kWriteOffMode, arp, kWriteOffCheckType);
    RefreshReceiveBill(false);
    SetToolEnabled(tool::kHeXiao, false);
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

// ---- voucher ----

print::PrintDocument NewReceiveBill::PrintedBill() {
  return print::ReceiptPrintDocument(services_, Props(), arp, BillID);
}

void NewReceiveBill::ShowReceiveVoucher() {
  try {
    if (BillID <= 0 && !(rs && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof())) return;
    const int32_t voucher = ListRowInt("FVoucherID");
    if (voucher > 0) {
      if (!session::IsLedgerSubsystem(services_)) return;
      auto viewer = services_.Create<services::VoucherViewer>(services::kVoucherViewerClass);
      viewer->set_arp(arp);
      viewer->showvoucher(kVoucherViewKind, kVoucherViewSource, "ReceiveBill", voucher, true);
      return;
    }
    if (const SourceRow* source = FindSource(ListRowInt("FSource"))) {
      services_.Public().ShowMessage(arp ? source->ar_text : source->ap_text);
      return;
    }
    int16_t source_kind = services::kVoucherSourceReceipt;
    switch (kind()) {
      case ReceiveKind::kReceipt:
        source_kind = services::kVoucherSourceReceipt;
        break;
      case ReceiveKind::kPrepayment:
        source_kind = services::kVoucherSourcePrepayment;
        break;
      case ReceiveKind::kRefund:
        source_kind = services::kVoucherSourceRefund;
        break;
    }
    const int32_t bill = ListRowInt("FBillID") > 0 ? ListRowInt("FBillID") : BillID;
    auto maker = services_.Create<services::VoucherDeal>(services::kVoucherDealClass);
    maker->Show(arp, source_kind, bill);
    // The maker marked the bill: the list row learns its voucher (the next 凭证 shows it)
    // and the window its locked state.
    if (rs && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof() && bill == BillID) {
      auto info = services_.Create<services::NewBillInfo>(services::kNewBillInfoClass);
      platform::RecordsetPtr one =
          info->GetReceiveBill(Props(), arp, " r.FBillID=" + std::to_string(BillID), BillType);
      if (one->RecordCount() > 0) {
        one->MoveFirst();
        for (const std::string& column : one->Columns()) {
          if (rs->HasField(column)) rs->SetField(column, one->Field(column));
        }
        const bool locked = IntOr0(*one, "FChecker") > 0 || IntOr0(*one, "FStatus") > 0;
        UpdateReceiveTools(locked ? ReceiveState::kChecked : ReceiveState::kUnchecked);
      }
    }
  } catch (const platform::ComError& error) {
    if (error.number() != platform::err::kIgnoredByVoucher) ShowCommandError(error);
  }
}

}  // namespace pelmora::bills
