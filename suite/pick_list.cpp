// PickListForm: layout, filtering as the user types, selection and picking.
#include "suite/pick_list.h"

#include <algorithm>
#include <utility>

#include "controls/grid_columns.h"
#include "platform/text.h"

namespace pelmora::suite {

namespace {

using controls::ControlKind;
using controls::LayoutRow;

// Shows request_.entries in a two-column grid under a find box and lets the user narrow, move
// through, tick and pick them. Refill rebuilds shown_ (pointers into request_.entries) from the
// find text and the detail check box, redraws the grid and keeps the previous selection when it is
// still shown. Select keeps selected_ a valid position in shown_, or -1 on an empty list. Toggle
// edits ticked_, and Pick fills chosen_ and chosen_all_ before closing. RunPickList and
// RunMultiPickList load the form, run it modally and copy the chosen entries out before the form
// is destroyed.
constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kLabel,
     .name = "lblFind",
     .caption = "查找：",
     .left = 120,
     .top = 150,
     .width = 720,
     .height = 255},
    {.kind = ControlKind::kTextBox,
     .name = "txtFind",
     .left = 840,
     .top = 105,
     .width = 3000,
     .height = 315,
     .tab_index = 0},
    {.kind = ControlKind::kCheckBox,
     .name = "chkDetail",
     .caption = "只显示明细",
     .left = 4020,
     .top = 120,
     .width = 1500,
     .height = 285,
     .tab_index = 1,
     .visible = false},
    {.kind = ControlKind::kGrid,
     .name = "spList",
     .left = 120,
     .top = 540,
     .width = 5400,
     .height = 3600,
     .tab_index = 2,
     .max_cols = 2},
    {.kind = ControlKind::kButton,
     .name = "cmdOK",
     .caption = "确定",
     .left = 3060,
     .top = 4320,
     .width = 1095,
     .height = 375,
     .tab_index = 3},
    {.kind = ControlKind::kButton,
     .name = "cmdCancel",
     .caption = "取消",
     .left = 4425,
     .top = 4320,
     .width = 1095,
     .height = 375,
     .tab_index = 4},
};

// Row headers (600) + number + name + a vertical scroll bar fit the grid's 5400 twips.
constexpr controls::GridColumn kListColumns[] = {
    {.caption = "代码", .width = 1800, .type = controls::CellType::kStaticText},
    {.caption = "名称", .width = 2700, .type = controls::CellType::kStaticText},
};

// The find text as the match compares it: trimmed, letter case folded.
std::string FoldedFindText(std::string_view find_text) {
  // Trimmed first, so surrounding blanks never affect the match.
  return platform::LCase(platform::Trim(find_text));
}

// `find` already folded by FoldedFindText.
bool MatchesFolded(const PickEntry& entry, const std::string& find) {
  if (find.empty()) return true;
  // The number must begin with the text, while the name may contain it anywhere. Find "10" matches
  // number "1002" but not "2100", unless that entry's name contains "10".
  return platform::LCase(entry.number).rfind(find, 0) == 0 ||
         platform::LCase(entry.name).find(find) != std::string::npos;
}

}  // namespace

bool PickEntryMatches(const PickEntry& entry, std::string_view find_text) {
  return MatchesFolded(entry, FoldedFindText(find_text));
}

PickListForm::PickListForm(PickListRequest request)
    : controls::Form(request.form_name), request_(std::move(request)) {
  SetCaption(request_.caption);
  Move(0, 0, 5760, 5205);
  BuildLayout(kLayout);
  auto& grid = Get<controls::Grid>("spList");
  controls::ApplyGridColumns(grid, kListColumns);
  // Extra width beyond the name column's 2700. With name_width 4000 this is 1300: the form and the
  // grid grow by 1300 and both buttons shift right by 1300. With 0 or anything up to 2700 nothing
  // changes.
  const int32_t wider = std::max<int32_t>(request_.name_width - kListColumns[1].width, 0);
  if (wider > 0) {
    Move(0, 0, width() + wider, height());
    grid.SetWidth(grid.width() + wider);
    // Column 2 holds the name, column 1 the number; column 0 is the row header.
    grid.SetColWidth(2, request_.name_width);
    for (const char* name : {"cmdOK", "cmdCancel"}) {
      controls::Control& button = Get(name);
      button.SetLeft(button.left() + wider);
    }
  }
  grid.grid_events().click.Connect([this](int32_t, int32_t row) {
    // Grid rows are 1-based, with row 0 the header, so shown_ position = row - 1.
    if (row >= 1) Select(row - 1);
  });
  grid.grid_events().dbl_click.Connect([this](int32_t, int32_t row) {
    if (row < 1) return;
    Select(row - 1);
    if (request_.multi_select) {
      Toggle();
    } else {
      Pick();
    }
  });
  // Enter and the arrows in the grid itself pick and move as in the find box.
  grid.events().key_down.Connect([this](int& key, int) {
    if (key == controls::kKeyUp || key == controls::kKeyDown) {
      // Select clamps, so Up on the first row or Down on the last row stays put.
      Select(selected_ + (key == controls::kKeyDown ? 1 : -1));
      // Setting key to 0 swallows the key so the grid does not move its own cell as well.
      key = 0;
    } else if (key == controls::kKeySpace && request_.multi_select) {
      Toggle();
      key = 0;
    }
  });
  auto& find = Get<controls::TextBox>("txtFind");
  find.events().change.Connect([this] { Refill(); });
  find.events().key_down.Connect([this](int& key, int) {
    switch (key) {
      case controls::kKeyDown:
      case controls::kKeyUp:
        Select(selected_ + (key == controls::kKeyDown ? 1 : -1));
        key = 0;
        break;
      case controls::kKeyPageDown:
      case controls::kKeyPageUp:
        // Page keys move by 10 rows; Select clamps to the first or last entry.
        Select(selected_ + (key == controls::kKeyPageDown ? 10 : -10));
        key = 0;
        break;
      case controls::kKeySpace:
        // In a list of several choices Space ticks; a number or name has no blank to find.
        if (request_.multi_select) {
          Toggle();
          key = 0;
        }
        break;
      default:
        break;
    }
  });
  auto& detail = Get<controls::CheckBox>("chkDetail");
  detail.SetVisible(request_.offers_detail_filter);
  detail.events().click.Connect([this] { Refill(); });
  auto& ok = Get<controls::Button>("cmdOK");
  ok.SetDefault(true);
  ok.events().click.Connect([this] { Pick(); });
  auto& cancel = Get<controls::Button>("cmdCancel");
  cancel.SetCancel(true);
  // Esc or Cancel closes without validating the find box first.
  cancel.SetCausesValidation(false);
  cancel.events().click.Connect([this] { Close(controls::UnloadMode::kCode); });

  // The start text narrows the list like typed text; the start entry is selected when shown.
  find.SetText(request_.start_text);
  // Fills the list whether or not setting the text raised the change event.
  Refill();
  if (request_.start_id) {
    for (size_t i = 0; i < shown_.size(); ++i) {
      // No break: if several shown entries share the id, the last of them stays selected.
      if (shown_[i]->id == *request_.start_id) Select(static_cast<int32_t>(i));
    }
  }
  form_events().load.Connect([this] {
    auto& box = Get<controls::TextBox>("txtFind");
    SetFocus(box);
    // The start text is selected, so the first keystroke replaces it.
    box.SelectAllText();
  });
}

const PickEntry* PickListForm::selected() const {
  if (selected_ < 0 || selected_ >= static_cast<int32_t>(shown_.size())) return nullptr;
  return shown_[static_cast<size_t>(selected_)];
}

void PickListForm::Refill() {
  // Folded once per keystroke, not once per entry.
  const std::string find = FoldedFindText(Get<controls::TextBox>("txtFind").text());
  const bool detail_only = Get<controls::CheckBox>("chkDetail").IsChecked();
  // Captured before shown_ is cleared. The pointer is into request_.entries, which Refill never
  // changes, so comparing it against the new shown_ finds the same entry again.
  const PickEntry* was = selected();
  shown_.clear();
  for (const PickEntry& entry : request_.entries) {
    if (detail_only && !entry.detail) continue;
    if (MatchesFolded(entry, find)) shown_.push_back(&entry);
  }
  auto& grid = Get<controls::Grid>("spList");
  // Rows are written between BeginUpdate and EndUpdate so the grid is redrawn once.
  grid.BeginUpdate();
  grid.SetMaxRows(static_cast<int32_t>(shown_.size()));
  for (size_t i = 0; i < shown_.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i) + 1;
    // Ticks survive refiltering: a ticked entry hidden and shown again keeps its mark.
    grid.SetText(1, row, Ticked(shown_[i]) ? "√ " + shown_[i]->number : shown_[i]->number);
    grid.SetText(2, row, shown_[i]->name);
    grid.SetRowData(row, shown_[i]->id);
  }
  grid.EndUpdate();
  // Reset first, so a stale position is not read while Select runs. If the old entry is no longer
  // shown, keep stays 0 and the first row is selected.
  selected_ = -1;
  int32_t keep = 0;
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i] == was) keep = static_cast<int32_t>(i);
  }
  Select(keep);
}

void PickListForm::Select(int32_t position) {
  const int32_t count = static_cast<int32_t>(shown_.size());
  if (count == 0) {
    selected_ = -1;
    return;
  }
  // Clamped into range, e.g. with 5 entries, PageDown from position 3 gives 13, which becomes 4.
  if (position < 0) position = 0;
  if (position >= count) position = count - 1;
  selected_ = position;
  Get<controls::Grid>("spList").SetActiveCell(1, position + 1);
}

bool PickListForm::Ticked(const PickEntry* entry) const {
  return std::find(ticked_.begin(), ticked_.end(), entry) != ticked_.end();
}

void PickListForm::Toggle() {
  const PickEntry* entry = selected();
  if (entry == nullptr) return;
  // Ticking twice removes the entry again, so ticked_ never holds duplicates.
  auto at = std::find(ticked_.begin(), ticked_.end(), entry);
  if (at == ticked_.end()) {
    ticked_.push_back(entry);
  } else {
    ticked_.erase(at);
  }
  // Only the number cell of that one row is redrawn; Toggle acts only on a shown entry, so
  // selected_ is its position.
  const int32_t row = selected_ + 1;
  Get<controls::Grid>("spList").SetText(1, row,
                                        Ticked(entry) ? "√ " + entry->number : entry->number);
}

void PickListForm::Pick() {
  // With multi_select but nothing ticked, the code falls through and picks the selected entry
  // alone.
  if (request_.multi_select && !ticked_.empty()) {
    // In list order, whatever order they were ticked in.
    for (const PickEntry& entry : request_.entries) {
      // Ticked compares addresses, which works because ticked_ points into request_.entries.
      if (Ticked(&entry)) chosen_all_.push_back(&entry);
    }
    // chosen_ is the first ticked entry in list order, so chosen() is non-null for a multi pick
    // too.
    chosen_ = chosen_all_.front();
    Close(controls::UnloadMode::kCode);
    return;
  }
  const PickEntry* entry = selected();
  // Enter on an empty list picks nothing; the list stays open for another search.
  if (entry == nullptr) return;
  chosen_ = entry;
  chosen_all_ = {entry};
  Close(controls::UnloadMode::kCode);
}

std::vector<PickEntry> RunMultiPickList(platform::UiHost& ui, PickListRequest request) {
  // Forced on, whatever the caller set.
  request.multi_select = true;
  PickListForm form(std::move(request));
  form.Load();
  // Runs the modal loop only if the form is still open after Load.
  if (form.IsOpen()) ui.RunModal(form);
  form.Close(controls::UnloadMode::kCode);
  std::vector<PickEntry> out;
  // Entries are copied out, because chosen_all() points into the form's own request_, which dies
  // with the form.
  for (const PickEntry* entry : form.chosen_all()) out.push_back(*entry);
  return out;
}

std::optional<PickEntry> RunPickList(platform::UiHost& ui, PickListRequest request) {
  PickListForm form(std::move(request));
  form.Load();
  if (form.IsOpen()) ui.RunModal(form);
  form.Close(controls::UnloadMode::kCode);
  // nullptr here means the list was cancelled or closed without a pick.
  if (form.chosen() == nullptr) return std::nullopt;
  return *form.chosen();
}

}  // namespace pelmora::suite
