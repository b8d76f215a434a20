// InvoiceFamilyWindow: the base of the four invoice windows (frmInvoiceAr, frmInvoiceAp,
// frmVATInvoiceAr, frmVATInvoiceAp). The commands are the window's (SaveCommand,
// NewInvoice, CheckInvoice, ...); the options and the status line are kept here.
//
// Tools (band "ToolBar", "Code" also on "View", menu entries "Note" and "Option" that do
// nothing), after the OnlyView rule:
//   Exit      close (the close request below)
//   Save      SaveCommand()
//   Check     CheckInvoice(true) while the tool is not checked, CheckInvoice(false) while
//             it is (its checked state shows that the invoice is checked)
//   New       NewInvoice(false); FCopy: NewInvoice(true), then the copy counts as changed
//   Delete    DeleteInvoice();  Refresh: RefreshInvoice();  Voucher: ViewVoucher()
//   HotTrace  the automatic list option on/off, F8 sent to the focused control
//   AutoCalc, NegativeRed  the option on/off (NegativeRed redraws the grids)
//   Code      F7 sent to the focused control (which runs its own lookup)
//   InsertRecord, DeleteRecord  InsertRecord(), DeleteRecord()
//   Accessory ShowInvoiceAttachments()
//   Print, PrintPreview, First, Previous, Next, Last, Note, Option  nothing
// Keys: Ctrl+N / Ctrl+S click "New" / "Save" when enabled; Ctrl+Alt+D turns detailed error
// messages on or off and Ctrl+Alt+R red negatives, each reported on status panel 2; F11
// calculator; every key but Enter then also goes to focus movement. Esc does not close.
// Close request: a changed invoice whose "Save" tool is enabled asks "数据已经更改,是否保存?"
// (question, Yes/No/Cancel): Yes runs SaveInvoice() and stays open when it fails, Cancel
// stays open, No closes. Closing then stores the options and both grids' column widths,
// unless Shift is held at that moment.
#pragma once

#include <string>

#include "windows/family_window.h"
#include "windows/window_options.h"

namespace pelmora::windows {

inline constexpr char kDetailGridName[] = "spDetail";
inline constexpr char kPlanGridName[] = "spGather";

class InvoiceFamilyWindow : public FamilyWindow {
 public:
  // ---- options (the window's properties) ----
  bool NegativeRed() const { return negative_red_; }
  // Sets the option and the tool's checked state; a change redraws the grids
  // (ApplyNegativeRed).
  void SetNegativeRed(bool on);
  bool DetailError() const { return detail_error_; }
  void SetDetailError(bool on) { detail_error_ = on; }
  bool AutoCalc() const { return auto_calc_; }
  void SetAutoCalc(bool on);
  InvoiceOptions options() const;

 protected:
  explicit InvoiceFamilyWindow(services::Services& services, std::string name);

  // Opening: unless Shift is held, the stored options and both grids' column widths;
  // with Shift the start state (HotTrace off, AutoCalc on, NegativeRed on, DetailError off)
  // and the grids' own widths.
  void ReadOptionsAtOpening();
  // Opening: the toolbar with the look of "ViewFlag" (non-zero: large buttons with
  // captions; zero or missing: small buttons), docked, and the checked states of
  // "HotTrace", "AutoCalc" and "NegativeRed".
  controls::Toolbar& PrepareInvoiceToolbar();
  // Stores the four options and both grids' column widths.
  void SaveOptions();
  // The section of the column widths: "InvoiceAR", "InvoiceAP", "InvoiceAPNL",
  // "InvoiceAPYF", "VATInvoiceAR" or "VATInvoiceAP".
  virtual std::string ColumnWidthSection() const = 0;

  // ---- the window's commands ----

  virtual void SaveCommand() = 0;
  // Validates and stores the invoice (the close prompt's Yes); true when stored.
  virtual bool SaveInvoice() = 0;
  // Starts a new invoice (a copy when `copy`); false when it did not start.
  virtual bool NewInvoice(bool copy) = 0;
  virtual void RefreshInvoice() = 0;
  // check true = check, false = uncheck.
  virtual void CheckInvoice(bool check) = 0;
  virtual void DeleteInvoice() = 0;
  virtual void ViewVoucher() = 0;
  // The stored invoice in the print preview (`preview`) or the printer dialog.
  virtual void PrintInvoice(bool preview) = 0;
  virtual void InsertRecord() {}
  virtual void DeleteRecord() {}
  // The stored invoice; 0 for one never saved.
  virtual int32_t CurrentInvoiceId() const = 0;
  // Attachments of a typed-in invoice: screen 2903 (receivable) or 2904 (payable), the
  // invoice id, changeable while "Save" is enabled. Imported invoices override it.
  virtual void ShowInvoiceAttachments();
  // Redraws the grids after NegativeRed changed.
  virtual void ApplyNegativeRed() {}

 private:
  void SaveTool() final { SaveCommand(); }
  // The tool's checked state shows that the invoice is checked.
  void CheckTool() final { CheckInvoice(!ToolChecked(tool::kCheck)); }
  bool NewTool(bool copy) final { return NewInvoice(copy); }
  void DeleteTool() final { DeleteInvoice(); }
  void RefreshTool() final { RefreshInvoice(); }
  void AutoCalcTool() final { SetAutoCalc(!ToolChecked(tool::kAutoCalc)); }
  void NegativeRedTool() final { SetNegativeRed(!ToolChecked(tool::kNegativeRed)); }
  void VoucherTool() final { ViewVoucher(); }
  void PrintTool(bool preview) final { PrintInvoice(preview); }
  // The focused field runs its own lookup on F7.
  void LookupTool() final { SendKeyToFocused(controls::kKeyF7); }
  void InsertRecordTool() final { InsertRecord(); }
  void DeleteRecordTool() final { DeleteRecord(); }
  void AttachmentsTool() final { ShowInvoiceAttachments(); }
  void ToggleDetailErrorKey() final;
  void ToggleNegativeRedKey() final;
  bool SaveForClose() final;
  void BeforeClose() final;
  void ApplyOptions(const InvoiceOptions& options);

  bool negative_red_ = true;
  bool detail_error_ = false;
  bool auto_calc_ = true;
};

}  // namespace pelmora::windows
