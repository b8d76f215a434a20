// PickListForm: the suite's one pick-list window, behind every look-up of the general-ledger
// and AR/AP views (items, accounts, currencies, units, sub-messages, contracts). It shows
// entries as number and name in a grid under a find box; typing in the find box narrows the
// list (number or name beginning with the text, name containing it, letter case ignored),
// Up/Down move the selection, Enter (the default button) picks, Esc (the cancel button)
// cancels, a double click on a row picks it.
//
// Data: a vector of PickEntry (id, number, name, detail flag) handed in by the view that
// opens the list; the window never reads the ledger itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"
#include "platform/ui_host.h"

namespace pelmora::suite {

struct PickEntry {
  int32_t id = 0;
  std::string number;
  std::string name;
  bool detail = true;  // false: a group (summary item)
};

struct PickListRequest {
  std::string form_name;  // "frmItemLookup", ...
  std::string caption;    // the window's title
  std::vector<PickEntry> entries;
  std::string start_text;             // typed into the find box at opening
  std::optional<int32_t> start_id;    // entry selected at opening, when shown
  bool offers_detail_filter = false;  // shows the "只显示明细" check box
  // Several entries may be chosen: Space (or a double click) ticks and unticks the selected
  // entry, marked "√" before its number; Enter answers the ticked entries in list order, or
  // the selected one when none is ticked.
  bool multi_select = false;
  // Twips of the name column when its entries are longer than names (0: the usual width);
  // the window widens with it.
  int32_t name_width = 0;
};

// Whether `entry` matches the find text (trimmed; empty matches everything).
bool PickEntryMatches(const PickEntry& entry, std::string_view find_text);

class PickListForm : public controls::Form {
 public:
  explicit PickListForm(PickListRequest request);

  // The picked entry once the user confirmed one; nullptr while open and after a cancel.
  const PickEntry* chosen() const { return chosen_; }
  // Every entry picked (several with multi_select), in list order; empty after a cancel.
  const std::vector<const PickEntry*>& chosen_all() const { return chosen_all_; }
  // The entries the grid shows, in order.
  const std::vector<const PickEntry*>& shown() const { return shown_; }
  // The selected entry; nullptr when the list is empty.
  const PickEntry* selected() const;

 private:
  void Refill();
  void Select(int32_t position);
  void Pick();
  void Toggle();
  bool Ticked(const PickEntry* entry) const;

  PickListRequest request_;
  std::vector<const PickEntry*> ticked_;
  std::vector<const PickEntry*> chosen_all_;
  std::vector<const PickEntry*> shown_;
  int32_t selected_ = -1;  // position in shown_
  const PickEntry* chosen_ = nullptr;
};

// Shows the list modally; answers the picked entry, nullopt when cancelled.
std::optional<PickEntry> RunPickList(platform::UiHost& ui, PickListRequest request);
// The same with several entries to choose (multi_select is set): empty when cancelled.
std::vector<PickEntry> RunMultiPickList(platform::UiHost& ui, PickListRequest request);

}  // namespace pelmora::suite
