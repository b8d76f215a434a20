// SuiteNameRoll: entries, the list grid under the field, and the keys it acts on.
#include "suite/name_roll.h"

#include <algorithm>
#include <memory>

#include "platform/com_error.h"
#include "platform/text.h"
#include "services/gl_view.h"

namespace pelmora::suite {

namespace {

constexpr char kSource[] = "NameRollLib.NameRoll";
constexpr int32_t kListWidth = 3600;
constexpr int32_t kListHeight = 1800;
constexpr int32_t kNumberWidth = 1200;
// What the list's frame and a vertical scroll bar take of its width: the names' column
// leaves it free, so that no horizontal scroll bar comes up under the entries.
constexpr int32_t kListChrome = 330;

// Whether `text` begins with `folded_prefix` (already letter-case folded), case ignored.
bool BeginsWithFolded(const std::string& text, const std::string& folded_prefix) {
  return platform::LCase(text).rfind(folded_prefix, 0) == 0;
}

// The keys an open list takes from its field: moving the selection, taking it, closing.
bool IsListKey(int key_code) {
  switch (key_code) {
    case controls::kKeyDown:
    case controls::kKeyUp:
    case controls::kKeyPageDown:
    case controls::kKeyPageUp:
    case controls::kKeyReturn:
    case controls::kKeyEscape:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SuiteNameRoll::Attach(controls::TextBox& field, int16_t list_kind) {
  if (list_kind != services::kNameListItems && list_kind != services::kNameListCurrency) {
    throw platform::ComError(platform::err::kInvalidCall, kSource,
                             "List kind " + std::to_string(list_kind) + " is not a name list");
  }
  if (field.form() == nullptr) {
    throw platform::ComError(platform::err::kInvalidCall, kSource,
                             "The field '" + field.FullName() + "' is on no window");
  }
  Detach();
  HookWindowKeys(*field.form());
  field_ = &field;
  list_kind_ = list_kind;
  entries_.reset();
  last_text_ = platform::Trim(field.text());
}

void SuiteNameRoll::HookWindowKeys(controls::Form& form) {
  if (std::find(hooked_.begin(), hooked_.end(), &form) != hooked_.end()) return;
  hooked_.push_back(&form);
  // The list takes its keys before the window's own handlers see them (an Enter that picks
  // an item moves no focus). The handler outlives neither the window nor, through the weak
  // reference, the list: a list that is gone lets every key through.
  std::weak_ptr<platform::Object> weak = weak_from_this();
  const controls::Form* window = &form;
  form.events().key_down.ConnectFirst([weak, window](int& key, int shift) {
    if (auto self = std::static_pointer_cast<SuiteNameRoll>(weak.lock())) {
      self->CaptureKey(*window, key, shift);
    }
  });
}

bool SuiteNameRoll::CaptureKey(const controls::Form& form, int& key_code, int shift) {
  if (field_ == nullptr || field_->form() != &form || form.ActiveControl() != field_ || !IsOpen() ||
      (shift & (controls::kCtrlMask | controls::kAltMask)) != 0) {
    return false;
  }
  if (!IsListKey(key_code)) return false;
  OnKeyDown(key_code, shift);
  return key_code == 0;
}

void SuiteNameRoll::Detach() {
  // The list stays on the window, hidden, for the next field: a renderer may be handing it
  // a click at this very moment.
  Close();
  grid_ = nullptr;
  field_ = nullptr;
}

void SuiteNameRoll::set_ItemClassID(int32_t item_class_id) {
  if (item_class_id != item_class_) entries_.reset();
  item_class_ = item_class_id;
}

void SuiteNameRoll::LoadEntries() {
  if (entries_) return;
  std::vector<PickEntry> entries;
  platform::RecordsetPtr rows;
  const char* id_field = "FItemID";
  if (list_kind_ == services::kNameListCurrency) {
    rows =
        context_->registry().CreateObject<services::GLData>(services::kGLDataClass)->CurrencySet();
    id_field = "FCurrencyID";
  } else {
    rows = context_->Query(
        "select FItemID, FNumber, FName from t_item where FItemClassID = ? and FDeleted = 0 "
        "and FDetail <> 0 order by FNumber",
        {item_class_});
  }
  if (rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      entries.push_back({.id = rows->Field(id_field).ToInt32(),
                         .number = rows->Field("FNumber").ToString(),
                         .name = rows->Field("FName").ToString()});
    }
  }
  entries_ = std::move(entries);
}

void SuiteNameRoll::Offer(const std::string& text, bool all) {
  if (field_ == nullptr) return;
  LoadEntries();
  offered_.clear();
  // Folded once per offer, not once per entry: the offer follows every keystroke.
  const std::string folded = platform::LCase(text);
  for (const PickEntry& entry : *entries_) {
    if (all || BeginsWithFolded(entry.number, folded) || BeginsWithFolded(entry.name, folded)) {
      offered_.push_back(&entry);
    }
  }
  if (offered_.empty()) {
    Close();
    return;
  }
  controls::Form& form = *field_->form();
  if (grid_ == nullptr) {
    auto* existing = dynamic_cast<controls::Grid*>(form.Find(kNameRollGrid));
    grid_ = existing != nullptr ? existing : &form.Add<controls::Grid>(kNameRollGrid);
    grid_->SetTabStop(false);
    grid_->SetMaxCols(2);
    grid_->SetColHeadersShown(false);
    grid_->SetRowHeadersShown(false);
    grid_->SetCellFormat(controls::Grid::kAll, controls::Grid::kAll,
                         controls::CellFormat::StaticText());
    // A click on an offered item takes it, as Enter does; a list that is gone ignores it.
    // The grid outlives a Detach: the click is connected once per list, not per field.
    std::weak_ptr<platform::Object> weak = weak_from_this();
    grid_click_.Disconnect();
    grid_click_ = grid_->grid_events().click.Connect([weak](int32_t, int32_t row) {
      if (auto self = std::static_pointer_cast<SuiteNameRoll>(weak.lock())) self->TakeRow(row);
    });
  }
  grid_->SetContainer(field_->container());
  Place(form);
  grid_->BeginUpdate();
  grid_->SetMaxRows(static_cast<int32_t>(offered_.size()));
  for (size_t i = 0; i < offered_.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i) + 1;
    grid_->SetText(1, row, offered_[i]->number);
    grid_->SetText(2, row, offered_[i]->name);
    grid_->SetRowData(row, offered_[i]->id);
  }
  grid_->EndUpdate();
  // The item whose number is exactly the text comes first in the selection.
  selection_ = 0;
  for (size_t i = 0; i < offered_.size(); ++i) {
    if (platform::LCase(offered_[i]->number) == folded) selection_ = static_cast<int32_t>(i);
  }
  grid_->SetActiveCell(1, selection_ + 1);
  grid_->SetVisible(true);
}

void SuiteNameRoll::Place(const controls::Form& form) {
  // The room the list has: the frame the field sits in, or the window's client area. A
  // room without a size (a window not laid out) does not limit the list.
  const controls::Control* room = &form;
  if (!field_->container().empty()) {
    if (const controls::Control* frame = form.FindPath(field_->container())) room = frame;
  }
  int32_t width = std::max(field_->width(), kListWidth);
  int32_t left = field_->left();
  if (room->width() > 0) {
    width = std::min(width, room->width());
    left = std::max(0, std::min(left, room->width() - width));
  }
  int32_t top = field_->top() + field_->height();
  const bool room_below = room->height() <= 0 || top + kListHeight <= room->height();
  if (!room_below && field_->top() - kListHeight >= 0) top = field_->top() - kListHeight;
  grid_->Move(left, top, width, kListHeight);
  grid_->SetColWidth(1, kNumberWidth);
  grid_->SetColWidth(2, std::max(width - kNumberWidth - kListChrome, kNumberWidth));
}

void SuiteNameRoll::Move(int32_t delta) {
  const int32_t count = static_cast<int32_t>(offered_.size());
  selection_ = std::clamp(selection_ + delta, 0, count - 1);
  grid_->SetActiveCell(1, selection_ + 1);
}

void SuiteNameRoll::Take() {
  if (field_ == nullptr || selection_ < 0 || selection_ >= static_cast<int32_t>(offered_.size())) {
    return;
  }
  const std::string number = offered_[static_cast<size_t>(selection_)]->number;
  Close();
  last_text_ = number;
  // The field holds the number while it has the focus; the window resolves it to the item.
  field_->SetText(number);
  field_->SetSelStart(static_cast<int32_t>(field_->text().size()));
}

void SuiteNameRoll::TakeRow(int32_t row) {
  if (field_ == nullptr || !IsOpen() || row < 1 || row > static_cast<int32_t>(offered_.size())) {
    return;
  }
  selection_ = row - 1;
  Take();
}

void SuiteNameRoll::Close() {
  if (grid_ != nullptr) grid_->SetVisible(false);
  offered_.clear();
  selection_ = -1;
}

void SuiteNameRoll::OnKeyDown(int& key_code, int shift) {
  if (field_ == nullptr) return;
  const bool plain = (shift & (controls::kCtrlMask | controls::kAltMask)) == 0;
  if (key_code == controls::kKeyF8 && plain) {
    Offer(platform::Trim(field_->text()), true);
    key_code = 0;
    return;
  }
  if (!IsOpen()) return;
  switch (key_code) {
    case controls::kKeyDown:
    case controls::kKeyUp:
      Move(key_code == controls::kKeyDown ? 1 : -1);
      key_code = 0;
      break;
    case controls::kKeyPageDown:
    case controls::kKeyPageUp:
      Move(key_code == controls::kKeyPageDown ? 8 : -8);
      key_code = 0;
      break;
    case controls::kKeyReturn:
      // One Enter takes the entry and, left to the window, moves on to the next field as
      // Enter always does there: a second Enter would be a surprise, and whatever is typed
      // between the two would land in the field that was meant to be done.
      Take();
      break;
    case controls::kKeyEscape:
      Close();
      key_code = 0;
      break;
    default:
      break;
  }
}

void SuiteNameRoll::OnKeyUp(int& key_code, int) {
  if (field_ == nullptr) return;
  // Keys the list acted on (or that open it, or leave the field) leave the offer as it is.
  if (key_code == 0 || key_code == controls::kKeyF8 || key_code == controls::kKeyTab ||
      IsListKey(key_code)) {
    return;
  }
  // Only a change of the text changes the offer.
  const std::string text = platform::Trim(field_->text());
  if (text == last_text_) return;
  last_text_ = text;
  if (text.empty()) {
    Close();
    return;
  }
  Offer(text, false);
}

}  // namespace pelmora::suite
