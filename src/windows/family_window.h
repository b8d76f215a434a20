// FamilyWindow: the behaviour both window families share, driven by the family's tables:
// the toolbar built from the tool table and its dispatch (with the OnlyView rule and one
// error trap), the keyboard table seen before the focused control, the close request with
// its prompt, the reference-field protocol with the name list, the calculator key, the
// status line and the toolbar look. BillFamilyWindow and InvoiceFamilyWindow fill in what
// each family does with a command; the windows fill in the commands.
//
// Events the family base listens to: the window's KeyDown (key preview is on), QueryUnload
// and Unload, and the toolbar's tool click. A window does its own work through the hooks
// below; a handler it connects to these events runs after the base's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"
#include "platform/ui_host.h"
#include "print/print_document.h"
#include "services/suite_windows.h"
#include "windows/bill_window.h"
#include "windows/key_table.h"
#include "windows/reference_field.h"
#include "windows/tool_table.h"

namespace pelmora::windows {

// When the close request asks to save.
enum class CloseCondition {
  kEditableFieldUnlocked,  // bill family: the bill may be edited (its customer field is unlocked)
  kSaveToolEnabled,        // invoice family: the "Save" tool is enabled
};

// What the two families do differently in the shared behaviour.
struct FamilyTraits {
  WindowFamily family;
  std::string_view close_prompt;
  platform::MsgIcon close_icon;
  CloseCondition close_condition;
  ReferenceStorage reference_storage;
  // Bill family: a change of a reference field's text forgets its id and number.
  bool change_clears_reference;
  // Bill family: lookups run only while the "Save" tool is enabled.
  bool lookup_needs_save;
};

const FamilyTraits& FamilyTraitsOf(WindowFamily family);

inline constexpr char kStatusBarName[] = "staBar";
inline constexpr char kReadyText[] = "就绪";

// A control that takes the calculator's value while it has the focus: a numeric or text
// field, or a grid's cells in the listed columns on rows above 0.
struct CalculatorTarget {
  std::string control;  // "FAmountFor", "spDetail", "txtItem(0)"
  std::vector<int32_t> grid_columns;
};

class FamilyWindow : public BillWindow {
 public:
  ~FamilyWindow() override;

  const FamilyTraits& traits() const { return traits_; }
  WindowFamily family() const { return traits_.family; }

  // The automatic list option (HotTrace): a reference field opens its list on entry.
  bool hot_trace() const { return hot_trace_; }

  // The window's toolbar ("ab") and status bar ("staBar"); nullptr when it has none.
  controls::Toolbar* toolbar() const;
  controls::StatusBar* status_bar() const;

  // Tool states; a tool the toolbar lacks reads as disabled and unchecked, and setting it
  // is passed over (a window's UpdateMenu goes on with its next step).
  bool ToolEnabled(std::string_view key) const;
  bool ToolChecked(std::string_view key) const;
  void SetToolEnabled(std::string_view key, bool enabled);
  void SetToolChecked(std::string_view key, bool checked);

  // A click of the tool `key`, from the toolbar or a key standing for it: nothing but
  // "Exit" and "Voucher" with OnlyView; otherwise the family's command, under one error trap
  // (the shared error display titled "错误").
  void DispatchTool(std::string_view key);

 protected:
  FamilyWindow(services::Services& services, std::string name, WindowFamily family, bool receipt);

  // ---- opening ----

  // Finds or adds the toolbar "ab", puts the family's tools on it, gives the button band
  // large (caption under the image) or small buttons, and docks it at the top: the toolbar
  // takes the height of its bands, every other control moves down by that height and the
  // window grows by it, so the layout below keeps its size. Docking happens once; a window
  // that keeps its controls in proportion attaches its clsFrmResize after it.
  controls::Toolbar& PrepareToolbar(bool large_buttons);
  // Creates the window's name list ("NameRollLib.NameRoll"). A name list that cannot be
  // created leaves the fields without one: typing and lookups still work.
  void CreateNameList();
  services::NameRoll* name_list() const { return name_list_.get(); }
  // Sets the automatic list option and the "HotTrace" tool's checked state; switching it
  // off detaches the name list.
  void SetHotTrace(bool on);
  // The opening failed: the error is shown titled "错误", the edit lock released, the
  // changed flag cleared and the window closed.
  void AbortOpening(const platform::ComError& error);

  // ---- reference fields ----

  // Binds the entry protocol to `description.field`; handlers the window connects to the
  // field later run after the protocol's (a key the protocol swallows reaches none of them):
  //  - focus gained (field not locked): the number into the field; "Code" enabled; invoice
  //    family: status panel 1 "number-name", panel 2 the prompt; with a chosen class: the
  //    whole text selected, the name list detached, given the class and attached; with the
  //    automatic list option, F8 sent to the field so that the list opens;
  //  - keys: F7 runs the lookup; F8 (and F9) select the whole text; every key but F7 goes
  //    to the name list's OnKeyDown and every release to its OnKeyUp (field not locked);
  //  - text changed: bill family: id and number forgotten, the bill marked changed (not
  //    while a guard is set); invoice family: the change counts through the number label;
  //  - focus lost: the name list detached, "Code" disabled; bill family: a typed text
  //    without an id is resolved; invoice family: both panels cleared and the name shown.
  // Answers the stored description (kept as long as the window).
  ReferenceField& AddReferenceField(ReferenceField description);
  // The reference field bound to `control`; nullptr when it is none.
  ReferenceField* FindReferenceField(const controls::Control* control) const;
  // Runs the field's lookup under the error trap (bill family: only while "Save" is
  // enabled).
  void RunFieldLookup(ReferenceField& field);
  // Puts an item into a reference field as a lookup or the loading does: id in the tag,
  // number and name where the family keeps them, and the text the field shows (the number
  // while it has the focus, else the name). Id 0 and empty texts clear it.
  void SetReferenceItem(ReferenceField& field, int32_t id, const std::string& number,
                        const std::string& name);
  // The number kept with the field.
  std::string ReferenceNumber(const ReferenceField& field) const;

  // ---- status line (invoice family) ----

  // Panel 1 or 2 of the status bar; panel 2 shows "就绪" for an empty text. Passed over
  // when the window has no status bar or no such panel.
  void SetStatusText(int32_t panel, std::string_view text);

  // ---- keys ----

  // Sends `key` (down and up) to the focused control, the window's key preview first.
  void SendKeyToFocused(int key);
  // Clicks the tool, as the user would, when it is enabled.
  void ClickToolIfEnabled(std::string_view key);

  // ---- calculator ----

  void SetCalculatorTargets(std::vector<CalculatorTarget> targets) {
    calculator_targets_ = std::move(targets);
  }
  // Writes a non-zero calculator value into the focused target: a numeric box takes the
  // value, a text box its text, a grid cell of a listed column on a row above 0 the number
  // (and the bill counts as changed). A locked field or cell the user could not type into
  // takes nothing. Windows with other rules override it.
  virtual void ApplyCalculatorValue(double value);

  // ---- hooks of the family bases ----

  // The commands the tools reach (the tool table says which tool reaches which command in
  // each family; "Exit" and "HotTrace" are handled here). Each runs under the dispatch's
  // error trap; a hook a family does not override does nothing.
  virtual void SaveTool() {}
  virtual void RefreshTool() {}
  // "New" (copy false) or "FCopy": answers whether the new bill started; a started copy
  // then counts as changed.
  virtual bool NewTool(bool copy) {
    (void)copy;
    return false;
  }
  // "First", "Previous", "Next" or "Last".
  virtual void StepTool(std::string_view key) { (void)key; }
  virtual void LookupTool() {}
  virtual void CheckTool() {}
  virtual void VoucherTool() {}
  virtual void AttachmentsTool() {}
  virtual void DeleteTool() {}
  virtual void InsertRecordTool() {}
  virtual void DeleteRecordTool() {}
  virtual void AutoCalcTool() {}
  virtual void NegativeRedTool() {}
  virtual void WriteOffTool() {}
  virtual void UncheckTool() {}
  // "Print" (preview false) or "PrintPreview": the stored bill on paper.
  virtual void PrintTool(bool preview) { (void)preview; }
  // Hands `doc` to the desktop's printer (the preview when `preview`, else the printer
  // dialog); a ledger run without one says so.
  void PrintOnPaper(const print::PrintDocument& doc, bool preview);
  // Key actions of a family's own: the commission calculator (F6, receipt window), the
  // invoice family's detailed-error and red-negative toggles.
  virtual void CommissionCalculatorKey() {}
  virtual void ToggleDetailErrorKey() {}
  virtual void ToggleNegativeRedKey() {}
  // Close prompt answered Yes: save; false keeps the window open.
  virtual bool SaveForClose() = 0;
  // After the close prompt, whatever the answer (bill family: the list option is saved).
  virtual void AfterClosePrompt() {}
  // Closing is decided, before the lock is released (invoice family: options saved).
  virtual void BeforeClose() {}

  // ---- hook of the windows ----

  // The window's own last steps once closing is decided (give back an unused number, drop
  // result sets), after the edit lock was released. Errors are passed over.
  virtual void OnWindowClosed() {}

 private:
  // The tool `key` of the window's toolbar; nullptr when there is no toolbar or no such tool.
  controls::Tool* FindTool(std::string_view key) const;
  void HandleFormKey(int key, int shift);
  void RunKeyAction(KeyAction action);
  void RunToolCommand(ToolCommand command, std::string_view key);
  void OnQueryUnload(bool& cancel);
  void OnUnload();
  bool ShouldAskToClose() const;
  void BindReferenceField(ReferenceField& field);
  void OnReferenceGotFocus(ReferenceField& field);
  void OnReferenceLostFocus(ReferenceField& field);
  void OnReferenceKeyDown(ReferenceField& field, int& key, int shift);
  void OnReferenceKeyUp(ReferenceField& field, int& key, int shift);
  void OnReferenceChange(ReferenceField& field);
  void AttachNameList(ReferenceField& field, int32_t item_class);
  void DetachNameList();

  const FamilyTraits& traits_;
  bool receipt_;
  bool hot_trace_ = false;
  bool docked_ = false;
  controls::Connection tool_click_;
  std::shared_ptr<services::NameRoll> name_list_;
  std::vector<std::unique_ptr<ReferenceField>> reference_fields_;
  std::vector<CalculatorTarget> calculator_targets_;
};

}  // namespace pelmora::windows
