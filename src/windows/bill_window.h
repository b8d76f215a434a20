// BillWindow: what every bill-entry window is to Show, and the state every window keeps. A
// window is a Form with plain properties: setting one only stores the value. Show creates the
// window (its own defaults apply), sets the properties, and only then loads and shows it, so
// the window's loading code sees the values Show set. NewFilter is read after the window has
// closed.
//
// Common state: the changed flag (the user changed something since the last load, new bill
// or save), two guards (loading: the window fills its controls from a bill; clearing: it
// clears or copies for a new bill) during which no control event sets the changed flag, the
// edit lock (the one network task the window holds), first-save pending (NewFilter is set by
// the first new bill saved in the window) and save-then-new (the ledger parameter
// "FARSaveAdd"/"FAPSaveAdd": a successful Save command starts a new bill at once).
//
// The two window families build on this: BillFamilyWindow (ARPBill, NewReceiveBill) and
// InvoiceFamilyWindow (the four invoice windows), through FamilyWindow.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "controls/form.h"
#include "platform/com_error.h"
#include "platform/ui_host.h"
#include "services/services.h"
#include "windows/edit_lock.h"

namespace pelmora::windows {

inline constexpr char kErrorTitle[] = "错误";
inline constexpr char kPromptTitle[] = "系统提示";

class BillWindow : public controls::Form {
 public:
  ~BillWindow() override;

  // Direction: true = receivable side, false = payable side.
  bool arp = true;
  // View-only request: only "Exit" and "Voucher" act.
  bool OnlyView = false;
  // Refresh filter for the calling list; set by the first save of a new bill.
  std::string NewFilter;

  // Loads the window (its Load runs now) and, while it stays open, gives the focus to its
  // first field in tab order (unless the loading focused one) and shows it modally.
  // Returns when the window has closed.
  void ShowModal(platform::UiHost& ui);

  // ---- common state ----

  bool changed() const { return changed_; }
  // Sets or clears the changed flag unconditionally (loading, new bill, save, copy).
  void SetChanged(bool changed) { changed_ = changed; }
  // A control reported a change: sets the changed flag unless a guard is set.
  void MarkChanged();
  bool loading() const { return loading_depth_ > 0; }
  bool clearing() const { return clearing_depth_ > 0; }
  bool first_save_pending() const { return first_save_pending_; }
  bool save_then_new() const { return save_then_new_; }
  EditLock& edit_lock() { return edit_lock_; }
  // The connection to the ledger server was lost and the bill not opened again since.
  bool connection_lost() const { return connection_lost_; }

 protected:
  BillWindow(services::Services& services, std::string name);
  // The window's loading: runs once the properties are set.
  virtual void OnLoad() = 0;

  enum class Guard { kLoading, kClearing };
  // Sets a guard for as long as it lives (nests; also released when an error unwinds).
  class GuardScope {
   public:
    GuardScope(BillWindow& window, Guard guard);
    ~GuardScope();
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

   private:
    int& depth_;  // the window's depth of this guard
  };

  // Makes `control` report its changes to MarkChanged: text boxes, number boxes, date
  // pickers and labels through Change, lists and check boxes through Click, grids through
  // their cell Change. The mark runs after the handlers connected before it and before those
  // connected later. Controls of other kinds are passed over.
  void TrackChanges(controls::Control& control);
  // The same for controls named "name" or "name(index)"; a name the window lacks raises
  // ComError 730.
  void TrackChanges(std::initializer_list<std::string_view> paths);

  // NewFilter = "" and first-save pending (opening).
  void ResetNewFilter();
  // Sets NewFilter to `filter` when the first new bill is saved; later calls change nothing.
  // Answers whether it was set.
  bool RecordFirstSave(std::string filter);
  // Reads save-then-new: ledger option "FARSaveAdd" (receivable) or "FAPSaveAdd" (payable),
  // default "1". Errors of the options object pass to the caller.
  void ReadSaveThenNew();

  // The shared error display (LedgerPublic.ShowError) under `title`, with no extra text. A
  // lost connection to the ledger server while the window edits a stored bill is answered
  // instead by the offer to open the bill again (see OfferReopen).
  void ShowCommandError(const platform::ComError& error, std::string_view title = kErrorTitle);

  // ---- a lost connection to the ledger server ----
  // The work under way was not done, and the window's edit task went with the server
  // session: another workstation may have changed the bill since. The window asks whether to
  // open the bill again (as stored, under its edit task in the new session, unsaved changes
  // given up). Declined, it keeps what it shows to be read, and every save asks again
  // instead of saving, so nothing shown from before the loss is stored over another's work.

  // Whether the window edits a stored bill (not a new one, not one only viewed).
  virtual bool EditsStoredBill() const { return false; }
  // Opens the shown bill again as stored and takes its edit task; errors pass to the caller
  // or are shown by the window's own traps.
  virtual void ReopenBill() {}
  // Every save command calls this first: true when the save must not run because the
  // connection was lost and the bill not opened again (the offer is made once more).
  bool SaveRefusedAfterLostConnection();

  services::Services& services_;

 private:
  void OfferReopen();

  bool changed_ = false;
  int loading_depth_ = 0;
  int clearing_depth_ = 0;
  bool first_save_pending_ = true;
  bool save_then_new_ = false;
  bool connection_lost_ = false;
  bool reopening_ = false;
  EditLock edit_lock_;
};

}  // namespace pelmora::windows
