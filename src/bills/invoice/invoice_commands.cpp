// InvoiceWindow: the tool states by the invoice's state, and the commands Check/Uncheck,
// Delete and Voucher (see invoice_window.h).
//
// Every command that lets go of the edit task takes it again on every way out while the
// invoice stays shown and editable (a failed check, uncheck or delete), and goes to view only
// with the refusal shown when it cannot be had.
#include "bills/invoice/invoice_window.h"
#include "print/invoice_print.h"
#include "services/ledger_options.h"
#include "services/lgsar_bill.h"
#include "services/voucher.h"
#include "session/network_task.h"
#include "session/session_context.h"
#include "support/attachments.h"
#include "support/audit.h"
#include "support/busy.h"

namespace pelmora::bills {

namespace {

namespace tool = windows::tool;

// The state an invoice is in, for the tool table.
enum class InvoiceState { kNew, kImported, kChecked, kStored };

struct ToolRow {
  InvoiceState state;
  bool delete_on;
  bool refresh_on;
  bool check_on;
  bool print_on;
};

constexpr ToolRow kToolRows[] = {
    {InvoiceState::kNew, false, false, false, false},
    {InvoiceState::kImported, false, true, false, true},
    {InvoiceState::kChecked, false, true, true, true},
    {InvoiceState::kStored, true, true, true, true},
};

const ToolRow& ToolRowOf(InvoiceState state) {
  for (const ToolRow& row : kToolRows) {
    if (row.state == state) return row;
  }
  return kToolRows[0];
}

}  // namespace

void InvoiceWindow::UpdateMenu() {
  InvoiceState state = InvoiceState::kStored;
  if (EditMode == 0) {
    state = InvoiceState::kNew;
  } else if (IsImport) {
    state = InvoiceState::kImported;
  } else if (checked_) {
    state = InvoiceState::kChecked;
  }
  const ToolRow& row = ToolRowOf(state);
  bool ledger = false;
  bool vouchers_need_check = true;
  try {
    ledger = session::IsLedgerSubsystem(services_);
    vouchers_need_check = services_.LedgerOptions()
                              .GetItem(arp ? "FARVoucherNeedAudit" : "FAPVoucherNeedAudit", "1")
                              .ToBool();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
  const bool new_on = state == InvoiceState::kNew || ledger;
  SetToolEnabled(tool::kNew, new_on);
  SetToolEnabled(tool::kCopy, new_on);
  bool save_on = true;
  bool voucher_on = false;
  bool check_checked = false;
  const char* mode = kModeEdit;
  switch (state) {
    case InvoiceState::kNew:
      mode = kModeNew;
      break;
    case InvoiceState::kImported:
      save_on = !plan_settled_;
      voucher_on = checked_ && ledger;
      check_checked = checked_;
      mode = plan_settled_ ? kModeReadOnly : (arp ? "<可修改收款计划>" : "<可修改付款计划>");
      break;
    case InvoiceState::kChecked:
      save_on = false;
      voucher_on = ledger;
      check_checked = true;
      mode = kModeReadOnly;
      break;
    case InvoiceState::kStored:
      voucher_on = !vouchers_need_check && ledger;
      break;
  }
  if (OnlyView) save_on = false;
  SetToolEnabled(tool::kSave, save_on);
  SetToolEnabled(tool::kDelete, row.delete_on && !OnlyView);
  SetToolEnabled(tool::kRefresh, row.refresh_on);
  SetToolEnabled(tool::kCheck, row.check_on && !OnlyView);
  SetToolChecked(tool::kCheck, check_checked);
  SetToolEnabled(tool::kVoucher, voucher_on);
  // A stored invoice prints, whatever its state.
  SetToolEnabled(tool::kPrint, state != InvoiceState::kNew);
  SetToolEnabled(tool::kPrintPreview, state != InvoiceState::kNew);
  if (state == InvoiceState::kNew) {
    for (const char* key : {tool::kFirst, tool::kPrevious, tool::kNext, tool::kLast}) {
      SetToolEnabled(key, false);
    }
  }
  SetToolEnabled(tool::kInsertRecord, false);
  SetToolEnabled(tool::kDeleteRecord, false);
  if (state != InvoiceState::kNew) SetToolEnabled(tool::kCode, false);
  // Imported and checked invoices are locked, as is any invoice shown read only.
  LockControl(OnlyView || EditMode == 2 || state == InvoiceState::kImported ||
              state == InvoiceState::kChecked);
  SetCaption(std::string(design().caption_base()) + (OnlyView ? kModeReadOnly : mode));
}

// ---- check and uncheck ----

void InvoiceWindow::CheckInvoice(bool check) {
  const char* failed = check ? "审核失败!" : "取消审核失败!";
  bool released = false;
  try {
    if (IsImport) {
      services_.Public().ShowMessage("请在业务系统处理该发票!");
      return;
    }
    if (ActiveControl() != nullptr && CanFocus(*explanation_)) SetFocus(*explanation_);
    services_.ui().DoEvents();
    if (window_traits_.check_rereads) {
      auto info = services_.Create<services::RPInvoiceInfo>(services::kRPInvoiceInfoClass);
      platform::RecordsetPtr head = info->GetList(Props(), arp, InvoiceID, std::nullopt, false);
      if (!head || head->Eof()) {
        services_.Public().ShowMessage("该发票可能已被其他用户删除，无法继续。");
        return;
      }
    }
    if (check && changed()) {
      if (!services_.Public().Confirm("数据已经更改,审核之前必须保存,保存否? 选择否将不审核!")) {
        return;
      }
      if (!SaveInvoice()) return;
    }
    if (!check && voucher_id_ > 0) {
      services_.Public().ShowMessage("该发票已生成凭证,不能取消审核!");
      return;
    }
    if (edit_lock().held()) {
      edit_lock().Release();
      released = true;
    }
    if (!support::AuditBill(services_, arp, "Invoice", InvoiceID, !check)) {
      services_.ui().Beep();
      SetStatusText(2, failed);
      // The invoice stays as it was: editable ones hold their edit task again.
      if (released) RetakeEditTask();
      return;
    }
    checked_ = check;
    EditMode = check ? 2 : 1;
    if (EditMode == 1) edit_lock().Take(arp, session::TaskOp::kEditInvoice, InvoiceID);
    UpdateMenu();
    SetStatusText(2, check ? "审核成功!" : "取消审核成功!");
    Get("lblChecker").SetCaption(check ? services_.Public().CurrentUserName() : "");
  } catch (const platform::ComError& error) {
    if (error.number() == platform::err::kTaskRefused) {
      ShowCommandError(error, windows::kErrorTitle);
      edit_lock().Release();
      EditMode = 2;
      UpdateMenu();
      return;
    }
    services_.ui().Beep();
    SetStatusText(2, std::string(failed) + " - " + error.description());
    if (released && EditMode != 2) RetakeEditTask();
  }
}

// ---- delete ----

void InvoiceWindow::DeleteInvoice() {
  if (IsImport) {
    services_.Public().ShowMessage("请在业务系统删除该发票!");
    return;
  }
  if (!services_.Public().Confirm("确信删除此单据吗?")) return;
  try {
    edit_lock().Take(arp, session::TaskOp::kDeleteInvoice, InvoiceID);
    auto service = invoice_service_
                       ? invoice_service_
                       : services_.Create<services::RPInvoice>(services::kRPInvoiceClass);
    service->Delete(Props(), InvoiceID, arp);
    edit_lock().Release();
  } catch (const platform::ComError& error) {
    ShowCommandError(error, windows::kErrorTitle);
    edit_lock().Release();
    // The invoice stays shown and editable: it holds its edit task again.
    RetakeEditTask();
    return;
  }
  services_.ui().Beep();
  SetStatusText(2, "删除成功.");
  try {
    edit_lock().Take(arp, session::TaskOp::kNewInvoice);
  } catch (const platform::ComError&) {
    // Refused: the window goes on with a new invoice and no task.
  }
  EditMode = 0;
  InvoiceID = 0;
  const std::string result = LoadInvoice(false);
  if (!result.empty()) services_.Public().ShowMessage("读入发票数据时发生错误!\n" + result);
  UpdateMenu();
}

// ---- attachments ----

namespace {

// The business system's screen ids of an imported invoice's attachments, by window, for an
// account set of type "GY" and for the others.
struct ImportedAttachmentScreen {
  InvoiceWindowKind kind;
  int32_t gy;
  int32_t other;
};
constexpr ImportedAttachmentScreen kImportedScreens[] = {
    {InvoiceWindowKind::kInvoiceAr, 2086, 2730},
    {InvoiceWindowKind::kInvoiceAp, 2076, 2630},
    {InvoiceWindowKind::kVATInvoiceAr, 2080, 2731},
    {InvoiceWindowKind::kVATInvoiceAp, 2075, 2631},
};

}  // namespace

void InvoiceWindow::ShowInvoiceAttachments() {
  if (!IsImport) {
    InvoiceFamilyWindow::ShowInvoiceAttachments();
    return;
  }
  int32_t screen = 0;
  try {
    const bool gy = session::IsAcctTypeGY(services_);
    for (const ImportedAttachmentScreen& row : kImportedScreens) {
      if (row.kind == window_traits_.kind) screen = gy ? row.gy : row.other;
    }
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
    return;
  }
  support::ShowAttachments(services_, screen, InvoiceID, ToolEnabled(tool::kSave));
}

// ---- voucher ----

void InvoiceWindow::ViewVoucher() {
  try {
    if (voucher_id_ > 0) {
      auto viewer = services_.Create<services::VoucherViewer>(services::kVoucherViewerClass);
      viewer->set_arp(arp);
      viewer->showvoucher(2, 0, std::string(window_traits_.voucher_key), voucher_id_, true);
    } else if (IsImport) {
      services_.Public().ShowMessage(window_traits_.kind == InvoiceWindowKind::kInvoiceAr
                                         ? "请在业务系统生成凭证!"
                                         : "请在业务系统做凭证处理!");
    } else if (InvoiceID > 0) {
      auto maker = services_.Create<services::VoucherDeal>(services::kVoucherDealClass);
      maker->Show(arp, 3, InvoiceID);
    }
  } catch (const platform::ComError&) {
    // The voucher programs report their own troubles.
  }
}

// ---- printing ----

// What prints is the stored invoice: a change not yet saved is saved first, or left out of
// the print when the user says No.
void InvoiceWindow::PrintInvoice(bool preview) {
  if (InvoiceID <= 0 || !ChangesSavedOrGivenUp()) return;
  PrintOnPaper(print::InvoicePrintDocument(services_, Props(), arp, InvoiceID), preview);
}

}  // namespace pelmora::bills
