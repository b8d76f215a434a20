// BillFamilyWindow: what ARPBill and NewReceiveBill do with their tools, keys and close
// request (see bill_family_window.h).
#include "windows/bill_family_window.h"

#include "support/attachments.h"
#include "windows/window_options.h"

namespace pelmora::windows {

BillFamilyWindow::BillFamilyWindow(services::Services& services, std::string name,
                                   BillWindowTraits window_traits)
    : FamilyWindow(services, std::move(name), WindowFamily::kBill, window_traits.receipt),
      window_traits_(window_traits) {}

controls::Toolbar& BillFamilyWindow::PrepareBillToolbar() {
  controls::Toolbar& bar = PrepareToolbar(true);
  SetHotTrace(ReadHotTraceOption());
  return bar;
}

bool BillFamilyWindow::ReadHotTraceOption() {
  return ReadBillHotTrace(services_.Host().Registry(), arp, window_traits_.hot_trace_key);
}

void BillFamilyWindow::SaveHotTraceOption() {
  SaveBillHotTrace(services_.Host().Registry(), arp, window_traits_.hot_trace_key, hot_trace());
}

void BillFamilyWindow::LookupFocusedField() {
  if (ReferenceField* field = FindReferenceField(ActiveControl())) RunFieldLookup(*field);
}

void BillFamilyWindow::RunCommand(ToolCommand command, std::string_view key) {
  switch (command) {
    case ToolCommand::kSave:
      SaveBill(true);
      break;
    case ToolCommand::kRefresh:
      RefreshBill();
      break;
    case ToolCommand::kNew:
      StartNewBill(false);
      break;
    case ToolCommand::kCopy:
      // The copy is a new bill with the values shown, not yet saved.
      if (StartNewBill(true)) SetChanged(true);
      break;
    case ToolCommand::kStep:
      if (changed()) {
        const platform::MsgAnswer answer = services_.ui().MessageBox(
            kStepSavePrompt, kPromptTitle, platform::MsgIcon::kInformation,
            platform::MsgButtons::kYesNo);
        if (answer == platform::MsgAnswer::kYes && !SaveBill(true)) return;
      }
      StepTo(key);
      break;
    case ToolCommand::kLookup:
      LookupFocusedField();
      break;
    case ToolCommand::kCheck:
      CheckBill();
      break;
    case ToolCommand::kVoucher:
      ViewVoucher();
      break;
    case ToolCommand::kAttachments:
      support::ShowAttachments(services_, window_traits_.attachment_screen, CurrentBillId(),
                               ToolEnabled(tool::kSave));
      break;
    case ToolCommand::kInsertRecord:
      InsertGridRow();
      break;
    case ToolCommand::kDeleteRecord:
      DeleteGridRow();
      break;
    case ToolCommand::kWriteOff:
      WriteOffBill();
      break;
    // Not tools of this family, or handled by the family base.
    case ToolCommand::kNone:
    case ToolCommand::kExit:
    case ToolCommand::kHotTrace:
    case ToolCommand::kDelete:
    case ToolCommand::kAutoCalc:
    case ToolCommand::kNegativeRed:
      break;
  }
}

void BillFamilyWindow::RunFamilyKey(KeyAction action) {
  switch (action) {
    case KeyAction::kCommissionCalculator:
      if (window_traits_.receipt) ShowCommissionCalculator();
      break;
    case KeyAction::kNothing:
    case KeyAction::kClose:
    case KeyAction::kClickNew:
    case KeyAction::kClickSave:
    case KeyAction::kCalculator:
    case KeyAction::kToggleDetailError:
    case KeyAction::kToggleNegativeRed:
      break;
  }
}

bool BillFamilyWindow::SaveForClose() { return SaveBill(false); }

void BillFamilyWindow::AfterClosePrompt() { SaveHotTraceOption(); }

}  // namespace pelmora::windows
