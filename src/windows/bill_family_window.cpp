// BillFamilyWindow: what ARPBill and NewReceiveBill do with their tools, keys and close
// request (see bill_family_window.h).
#include "windows/bill_family_window.h"

#include "support/attachments.h"
#include "support/lookups.h"
#include "windows/window_options.h"

namespace pelmora::windows {

// The family is always kBill, so the close prompt, the close condition and the reference storage
// come from the bill row of the family table. The receipt flag goes both to FamilyWindow, which
// builds the receipt-only tools, and into window_traits_ for the F6 key.
BillFamilyWindow::BillFamilyWindow(services::Services& services, std::string name,
                                   BillWindowTraits window_traits)
    : FamilyWindow(services, std::move(name), WindowFamily::kBill, window_traits.receipt),
      window_traits_(window_traits) {}

controls::Toolbar& BillFamilyWindow::PrepareBillToolbar() {
  controls::Toolbar& bar = PrepareToolbar(true);
  // The option is read only after PrepareToolbar has built the bar. SetHotTrace marks the
  // "HotTrace" tool, and FindTool finds nothing while the window has no toolbar.
  SetHotTrace(ReadHotTraceOption());
  return bar;
}

bool BillFamilyWindow::ReadHotTraceOption() {
  // The stored option is kept per side (arp) and per window kind (hot_trace_key), so ARPBill and
  // the receipt window, on either side, each keep their own setting.
  return ReadBillHotTrace(services_.Host().Registry(), arp, window_traits_.hot_trace_key);
}

void BillFamilyWindow::SaveHotTraceOption() {
  // Stores hot_trace() as it is now, which is whatever the "HotTrace" tool last set, not the value
  // read at opening.
  SaveBillHotTrace(services_.Host().Registry(), arp, window_traits_.hot_trace_key, hot_trace());
}

void BillFamilyWindow::LookupFocusedField() {
  // Only a text box registered as a reference field answers. With any other control focused, or
  // none, the Code tool does nothing.
  if (ReferenceField* field = FindReferenceField(ActiveControl())) RunFieldLookup(*field);
}

void BillFamilyWindow::SaveTool() {
  // The flag is set only around this SaveBill, so code inside SaveBill can tell the Save command
  // from the saves that stepping, printing or closing ask for. The catch-all clears it before
  // rethrowing, so an error passed up to DispatchTool does not leave it set.
  in_save_command_ = true;
  try {
    SaveBill(true);
  } catch (...) {
    in_save_command_ = false;
    throw;
  }
  in_save_command_ = false;
}

void BillFamilyWindow::StepTool(std::string_view key) {
  if (changed()) {
    const platform::MsgAnswer answer =
        services_.ui().MessageBox(kStepSavePrompt, kPromptTitle, platform::MsgIcon::kInformation,
                                  platform::MsgButtons::kYesNo);
    // No steps on and drops the changes. A save that returns false keeps the window on the current
    // bill.
    if (answer == platform::MsgAnswer::kYes && !SaveBill(true)) return;
  }
  StepTo(key);
}

// What prints is the stored bill: a change not yet saved is saved first, or left out of the
// print when the user says No.
void BillFamilyWindow::PrintTool(bool preview) {
  // A bill with no positive id has never been stored, so Print and PrintPreview do nothing for it.
  if (CurrentBillId() <= 0) return;
  if (changed()) {
    const platform::MsgAnswer answer =
        services_.ui().MessageBox(kStepSavePrompt, kPromptTitle, platform::MsgIcon::kQuestion,
                                  platform::MsgButtons::kYesNoCancel);
    // Unlike stepping, printing offers Cancel, which prints nothing and keeps the changes.
    if (answer == platform::MsgAnswer::kCancel) return;
    if (answer == platform::MsgAnswer::kYes && !SaveBill(true)) return;
  }
  PrintOnPaper(PrintedBill(), preview);
}

void BillFamilyWindow::AttachmentsTool() {
  support::ShowAttachments(services_, window_traits_.attachment_screen, CurrentBillId(),
                           ToolEnabled(tool::kSave));
}

void BillFamilyWindow::CommissionCalculatorKey() {
  // ARPBill and the receipt window share the bill family's key table, so this flag alone decides
  // whether the key does anything.
  if (window_traits_.receipt) ShowCommissionCalculator();
}

// The close prompt saves without reloading, because the window is about to go.
bool BillFamilyWindow::SaveForClose() { return SaveBill(false); }

// OnQueryUnload calls this after every close request, whatever the answer, even when the close is
// cancelled or no prompt was shown.
void BillFamilyWindow::AfterClosePrompt() { SaveHotTraceOption(); }

ReferenceField& BillFamilyWindow::AddFixedClassField(ReferenceField description,
                                                     int32_t item_class) {
  // The pointers are copied out before `description` is moved into AddReferenceField. The lambdas
  // capture these copies, so they stay valid after the move.
  controls::TextBox* field = description.field;
  controls::Control* number_holder = description.number_holder;
  // A constant class. When item_class <= 0, OnReferenceGotFocus neither selects the text nor
  // attaches the name list.
  description.item_class = [item_class] { return item_class; };
  // The lookup picks and the resolve matches typed text, both only within `item_class`, and both
  // are given the number holder along with the text box.
  description.lookup = [this, field, number_holder, item_class] {
    support::PickItem(services_, *field, item_class, false, true, number_holder);
  };
  description.resolve = [this, field, number_holder, item_class] {
    support::ResolveItemByNumber(services_, *field, item_class, false, true, number_holder, false);
  };
  return AddReferenceField(std::move(description));
}

bool BillFamilyWindow::PeopleMissingAccepted(const ReferenceField& department,
                                             const ReferenceField& employee) {
  auto missing = [](const ReferenceField& f) {
    // A disabled field never counts as missing. An enabled one counts as missing when ItemIdOf
    // gives no positive id, even when it holds typed text.
    return f.field->enabled() && support::ItemIdOf(*f.field) <= 0;
  };
  // With both present, the save goes ahead without asking.
  if (!missing(department) && !missing(employee)) return true;
  const platform::MsgAnswer answer =
      services_.ui().MessageBox("没有录入部门或业务员信息，是否继续保存单据？", kPromptTitle,
                                platform::MsgIcon::kExclamation, platform::MsgButtons::kYesNo);
  if (answer == platform::MsgAnswer::kYes) return true;
  // The department is focused first and the employee second, so when both are empty the employee
  // ends up focused. Each focus is skipped once the window has closed or the field cannot take it.
  for (const ReferenceField* f : {&department, &employee}) {
    if (f->field->enabled() && IsOpen() && CanFocus(*f->field)) SetFocus(*f->field);
  }
  return false;
}

}  // namespace pelmora::windows
