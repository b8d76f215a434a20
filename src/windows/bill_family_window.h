// BillFamilyWindow: the base of the bill family, ARPBill (other receivable/payable bill) and
// NewReceiveBill (receipt/payment bill). What the two windows differ in is a BillWindowTraits;
// the commands are the window's (SaveBill, StartNewBill, StepTo, ...).
//
// Tools (band "TolBar", "Code" also on "View"), after the OnlyView rule:
//   Exit      close (the close request below)
//   Save      SaveBill(reload = true), as the Save command (in_save_command())
//   Refresh   RefreshBill()
//   New       StartNewBill(false); FCopy: StartNewBill(true), then the copy counts as changed
//   First, Previous, Next, Last
//             a changed bill first asks "单据内容已经改变，是否保存？" (Yes/No); Yes saves
//             with reload and a failed save stops the step; then StepTo(key)
//   Print, PrintPreview  nothing
//   HotTrace  the automatic list option on/off, F8 sent to the focused control
//   Code      LookupFocusedField() (the focused reference field's lookup, as F7)
//   Check     CheckBill();  Voucher: ViewVoucher()
//   Accessory the attachments of CurrentBillId() under the window's screen id, changeable
//             while "Save" is enabled
//   receipt window only: InsertRecord, DeleteRecord (InsertGridRow, DeleteGridRow), HeXiao
//             (WriteOffBill), and the key F6 (ShowCommissionCalculator)
// Keys: Esc closes; Ctrl+N / Ctrl+S click "New" / "Save" when enabled; F11 calculator;
// every other key goes to focus movement.
// Close request: a changed bill that may still be edited (its customer field "FCustomer" is
// not locked) asks "单据内容已经改变，是否存盘?" (Yes/No/Cancel): Yes runs SaveBill(false) and
// stays open when it fails, Cancel stays open, No closes. A window opened for viewing
// (OnlyView) asks nothing and stores nothing. Whatever the answer, the
// automatic list option is stored ("pHotTrace" / "rHotTrace" in section "AR"/"AP").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recordset.h"
#include "windows/family_window.h"

namespace pelmora::windows {

struct BillWindowTraits {
  // The option key of the automatic list: "pHotTrace" (ARPBill), "rHotTrace" (receipt).
  std::string_view hot_trace_key;
  // The receipt window: grid-line tools, write-off tool and the commission key F6.
  bool receipt = false;
  // Screen id of the attachments: 2902 ARPBill, 2901 NewReceiveBill.
  int32_t attachment_screen = 0;
};

// The prompt before stepping away from a changed bill.
inline constexpr char kStepSavePrompt[] = "单据内容已经改变，是否保存？";

class BillFamilyWindow : public FamilyWindow {
 public:
  // ---- list properties, set by Show before the window loads ----

  // The calling list's filter text, kept but not used by the window.
  std::string SQL;
  // The calling list's rows, to step between its bills; nullptr when the host passed none.
  platform::RecordsetPtr rs;
  // "New" or "Edit".
  std::string WorkMode = "New";
  // The bill to open; 0 for a new bill.
  int32_t BillID = 0;

  const BillWindowTraits& window_traits() const { return window_traits_; }
  // True while the Save command (the "Save" tool or Ctrl+S) runs; the saves the step, check
  // and close prompts ask for are not the Save command.
  bool in_save_command() const { return in_save_command_; }
  // True while the window holds a new, unsaved bill.
  bool is_new_bill() const { return new_bill_; }

 protected:
  BillFamilyWindow(services::Services& services, std::string name, BillWindowTraits window_traits);

  void SetNewBill(bool new_bill) { new_bill_ = new_bill; }

  // Opening: the toolbar prepared with large buttons (captions under the images) and
  // docked, and the automatic list option read and shown on the "HotTrace" tool.
  controls::Toolbar& PrepareBillToolbar();
  // A reference field of one fixed item class (department, employee): offered, picked and
  // resolved by number in that class.
  ReferenceField& AddFixedClassField(ReferenceField description, int32_t item_class);
  // Saving with an enabled department or employee field left empty asks "没有录入部门或业务员
  // 信息，是否继续保存单据？" (Yes/No); false when the user says No, with the focus put on the
  // empty fields (the employee's last). True when both are filled or the user says Yes.
  bool PeopleMissingAccepted(const ReferenceField& department, const ReferenceField& employee);

  // The automatic list option in the settings store.
  bool ReadHotTraceOption();
  void SaveHotTraceOption();

  // ---- the window's commands ----

  // Saves the bill (then reloads it when `reload`); true when stored.
  virtual bool SaveBill(bool reload) = 0;
  virtual void RefreshBill() = 0;
  // Starts a new bill (a copy of the one shown when `copy`); false when it did not start
  // (a refused right, say): the window keeps its bill.
  virtual bool StartNewBill(bool copy) = 0;
  // "First", "Previous", "Next" or "Last".
  virtual void StepTo(std::string_view key) = 0;
  virtual void CheckBill() = 0;
  virtual void ViewVoucher() = 0;
  // The stored bill's printed form.
  virtual print::PrintDocument PrintedBill() = 0;
  // The bill the attachments belong to; 0 for a bill never saved.
  virtual int32_t CurrentBillId() const = 0;
  // A stored bill shown for editing (see BillWindow's lost connection).
  bool EditsStoredBill() const override { return !is_new_bill() && BillID > 0 && !OnlyView; }
  // The "Code" tool: by default the lookup of the focused reference field; windows with
  // further lookup fields (contract, account, bank) extend it.
  virtual void LookupFocusedField();
  virtual void InsertGridRow() {}
  virtual void DeleteGridRow() {}
  virtual void WriteOffBill() {}
  virtual void ShowCommissionCalculator() {}

 private:
  void SaveTool() final;
  void RefreshTool() final { RefreshBill(); }
  bool NewTool(bool copy) final { return StartNewBill(copy); }
  void StepTool(std::string_view key) final;
  void LookupTool() final { LookupFocusedField(); }
  void CheckTool() final { CheckBill(); }
  void VoucherTool() final { ViewVoucher(); }
  void PrintTool(bool preview) final;
  void AttachmentsTool() final;
  void InsertRecordTool() final { InsertGridRow(); }
  void DeleteRecordTool() final { DeleteGridRow(); }
  void WriteOffTool() final { WriteOffBill(); }
  void CommissionCalculatorKey() final;
  bool SaveForClose() final;
  void AfterClosePrompt() final;

  BillWindowTraits window_traits_;
  bool new_bill_ = false;
  bool in_save_command_ = false;
};

}  // namespace pelmora::windows
