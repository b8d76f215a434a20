// SuiteNameRoll (NameRollLib.NameRoll): the name list of a reference field. Attached to a
// text box, it offers under the field the items whose number or name begins with what the
// user has typed; F8 opens it with every item, Up/Down move the selection, Enter takes the
// selected item's number into the field, Esc closes it. The window passes the field's keys
// on (OnKeyDown before the field acts on a key, OnKeyUp after), and the list consumes the
// keys it acts on, except Enter: the Enter that takes an item goes on to the window, which
// moves to the next field as it does for every Enter, so one Enter finishes the field.
//
// While the list is open it has the keyboard like any drop-down: the bill windows look at
// every key first (key preview) and would move the focus on the arrows and close on Esc, so
// on its first Attach to a window the name list puts itself in front of the window's own key
// handler, and takes Up, Down, Page Up, Page Down, Enter and Esc pressed in the attached
// field while it is open; every other key, and every key while it is closed, goes to the
// window's handler as before.
//
// The list is a grid "NameRollList" the name list adds to the field's window on first use
// and hides when it closes or is detached (two columns: number, name; one row per offered
// item), placed under the field (above it when there is no room below, and moved left as far
// as needed to stay inside the window), so the renderer shows it where a person expects it.
// Its entries come from the ledger when the list first opens after Attach: list kind 4 the
// detail items of ItemClassID that are not deleted, kind 2 the currencies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "services/suite_windows.h"
#include "suite/pick_list.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

inline constexpr char kNameRollGrid[] = "NameRollList";

class SuiteNameRoll : public services::NameRoll {
 public:
  explicit SuiteNameRoll(SuiteContextPtr context) : context_(std::move(context)) {}

  // List kinds other than 2 and 4 raise ComError 5.
  void Attach(controls::TextBox& field, int16_t list_kind) override;
  void Detach() override;
  int32_t ItemClassID() override { return item_class_; }
  void set_ItemClassID(int32_t item_class_id) override;
  void OnKeyDown(int& key_code, int shift) override;
  void OnKeyUp(int& key_code, int shift) override;

  bool IsOpen() const { return grid_ != nullptr && grid_->visible(); }
  // The entries offered now, in order.
  const std::vector<const PickEntry*>& offered() const { return offered_; }
  // Position of the selection in offered(); -1 when none.
  int32_t selection() const { return selection_; }

 private:
  // Puts the list in front of the window's key handler (once per window).
  void HookWindowKeys(controls::Form& form);
  // A key the open list takes before the window; true when it took it.
  bool CaptureKey(const controls::Form& form, int& key_code, int shift);
  void LoadEntries();
  // Offers the entries matching `text` (all of them for ""); closes when none match.
  void Offer(const std::string& text, bool all);
  // Puts the list under the field (or above it), inside the field's frame or window.
  void Place(const controls::Form& form);
  void Move(int32_t delta);
  void Take();
  // A click on row `row` of the list.
  void TakeRow(int32_t row);
  void Close();

  SuiteContextPtr context_;
  controls::TextBox* field_ = nullptr;
  controls::Grid* grid_ = nullptr;
  int16_t list_kind_ = services::kNameListItems;
  int32_t item_class_ = 0;
  std::vector<const controls::Form*> hooked_;      // windows whose keys pass us first
  controls::Connection grid_click_;                // the list grid's click, to take an item
  std::optional<std::vector<PickEntry>> entries_;  // loaded on first use after Attach
  std::vector<const PickEntry*> offered_;
  std::string last_text_;  // the field text the offer was made for
  int32_t selection_ = -1;
};

}  // namespace pelmora::suite
