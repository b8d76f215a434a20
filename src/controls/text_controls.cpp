// Text box, numeric box and combo box behaviour (see text_controls.h).
#include "controls/text_controls.h"

#include <algorithm>
#include <cmath>

#include "controls/errors.h"
#include "controls/text_util.h"

namespace pelmora::controls {

// ---- TextEntry ----

bool TextEntry::StoreText(std::string text) {
  // Equal text returns before anything runs, so OnTextStored, Notify and the caller's Change are
  // all skipped.
  if (text == text_) return false;
  text_ = std::move(text);
  // Keep the selection inside the new text.
  int32_t len = text::CharCount(text_);
  // Clamps in characters: with new text "abc", a start of 5 becomes 3, and start 1 with length 5
  // keeps length 2.
  if (sel_start_ > len) sel_start_ = len;
  if (sel_start_ + sel_length_ > len) sel_length_ = len - sel_start_;
  // Runs before the text Notify, so a combo's list index already follows the new text when
  // observers hear of it.
  OnTextStored();
  Notify(prop::kText);
  return true;
}

void TextEntry::SetSelection(int32_t start, int32_t length) {
  int32_t len = text::CharCount(text_);
  // In a 4-character text, start 6 becomes 4, and then any length becomes 0.
  start = std::clamp(start, 0, len);
  length = std::clamp(length, 0, len - start);
  if (start == sel_start_ && length == sel_length_) return;
  sel_start_ = start;
  sel_length_ = length;
  Notify(prop::kSelection);
}

void TextEntry::SetText(std::string_view text) {
  bool changed = StoreText(std::string(text));
  // The caret goes to the start even when the text did not change; Change comes only after it is
  // placed.
  SetSelection(0, 0);
  if (changed) RaiseChange();
}

void TextEntry::SetSelStart(int32_t chars) { SetSelection(chars, 0); }

void TextEntry::SetSelLength(int32_t chars) { SetSelection(sel_start_, chars); }

std::string TextEntry::SelText() const {
  size_t from = text::ByteOffset(text_, sel_start_);
  size_t to = text::ByteOffset(text_, sel_start_ + sel_length_);
  return text_.substr(from, to - from);
}

std::optional<Caret> TextEntry::GetCaret() const {
  return Caret{sel_start_, sel_length_, text::CharCount(text_)};
}

bool TextEntry::SelectAllText() {
  SetSelection(0, text::CharCount(text_));
  return true;
}

void TextEntry::UserSetText(std::string_view text) {
  int32_t limit = UserLimit();
  // A positive limit keeps only that many leading characters; 0 keeps the text whole.
  std::string_view kept = limit > 0 ? text::LeftChars(text, limit) : text;
  bool changed = StoreText(std::string(kept));
  SetSelection(text::CharCount(text_), 0);
  if (changed) RaiseChange();
}

void TextEntry::UserInsertText(std::string_view text) {
  size_t from = text::ByteOffset(text_, sel_start_);
  size_t to = text::ByteOffset(text_, sel_start_ + sel_length_);
  std::string before = text_.substr(0, from);
  std::string after = text_.substr(to);
  std::string_view typed = text;
  int32_t limit = UserLimit();
  if (limit > 0) {
    // Room is what the limit leaves beside the unselected text: limit 5 on "abcd" with "b"
    // selected gives 5 - 1 - 2 = 2, so typing "xyz" stores "axycd" with the caret at 3. Code-set
    // text can exceed the limit, and then room is 0 and typing only deletes the selection.
    int32_t room = limit - text::CharCount(before) - text::CharCount(after);
    typed = text::LeftChars(text, room < 0 ? 0 : room);
  }
  int32_t caret = sel_start_ + text::CharCount(typed);
  bool changed = StoreText(before + std::string(typed) + after);
  SetSelection(caret, 0);
  if (changed) RaiseChange();
}

// ---- TextBox ----

void TextBox::SetMaxLength(int32_t chars) {
  // Zero means no limit; the text already held is not cut to a new, shorter limit.
  if (chars < 0) {
    Fail(err::kInvalidPropertyValue,
         "MaxLength of '" + FullName() + "' cannot be negative (" + std::to_string(chars) + ")");
  }
  if (chars == max_length_) return;
  max_length_ = chars;
  Notify(prop::kMaxLength);
}

void TextBox::SetPasswordChar(std::string_view c) {
  if (text::CharCount(c) > 1) {
    Fail(err::kInvalidPropertyValue,
         "PasswordChar of '" + FullName() + "' must be a single character");
  }
  if (c == password_char_) return;
  password_char_ = c;
  Notify(prop::kFormat);
}

// ---- NumberBox ----

void NumberBox::Reformat() { StoreText(text::FormatFixed(value_, decimals_, thousands_)); }

void NumberBox::SetValue(double value) {
  if (!std::isfinite(value)) {
    Fail(err::kInvalidPropertyValue, "'" + FullName() + "' cannot hold a value that is not finite");
  }
  // For example, 1.125 at 2 places is stored as 1.13 and -1.125 as -1.13.
  double rounded = text::RoundHalfAway(value, decimals_);
  // If rounding yields negative zero, the assignment stores positive zero in its place.
  if (rounded == 0) rounded = 0;  // no negative zero
  bool changed = rounded != value_;
  value_ = rounded;
  // The text is rewritten and the caret reset even when the value is unchanged, so a code write
  // always leaves the value's display.
  Reformat();
  SetSelection(0, 0);
  if (changed) {
    Notify(prop::kValue);
    RaiseChange();
  }
}

void NumberBox::SetText(std::string_view text) {
  if (text::Trim(text).empty()) {
    SetValue(0);
    return;
  }
  // ParseNumber also takes a leading sign, commas between digits and an exponent; anything it
  // rejects goes to Fail with kTypeMismatch.
  std::optional<double> v = text::ParseNumber(text);
  if (!v) {
    Fail(err::kTypeMismatch,
         "'" + std::string(text) + "' is not a number (numeric box '" + FullName() + "')");
  }
  SetValue(*v);
}

void NumberBox::SetDecimalPlaces(int32_t decimals) {
  if (decimals < 0 || decimals > kMaxDecimals) {
    Fail(err::kInvalidPropertyValue, "Decimal places of '" + FullName() + "' must be 0 to " +
                                         std::to_string(kMaxDecimals) + ", not " +
                                         std::to_string(decimals));
  }
  if (decimals == decimals_) return;
  decimals_ = decimals;
  Notify(prop::kFormat);
  // The held value is re-rounded to the new places: 1.25 at 1 place becomes 1.3 and raises Change,
  // while more places only lengthen the text.
  double rounded = text::RoundHalfAway(value_, decimals_);
  if (rounded == 0) rounded = 0;
  bool changed = rounded != value_;
  value_ = rounded;
  Reformat();
  SetSelection(0, 0);
  if (changed) {
    Notify(prop::kValue);
    RaiseChange();
  }
}

void NumberBox::SetThousandsSeparator(bool v) {
  if (v == thousands_) return;
  thousands_ = v;
  Notify(prop::kFormat);
  // Only the display changes, so observers are notified but no Change is raised.
  Reformat();
  SetSelection(0, 0);
}

void NumberBox::SetRange(std::optional<double> min, std::optional<double> max) {
  if (min && max && *min > *max) {
    Fail(err::kInvalidPropertyValue,
         "Range of '" + FullName() + "': the minimum is above the maximum");
  }
  // Only user entry is checked against the range; the value already held is not compared with the
  // new bounds.
  min_ = min;
  max_ = max;
  Notify(prop::kFormat);
}

void NumberBox::UserSetText(std::string_view text) {
  double v = 0;
  if (!text::Trim(text).empty()) {
    std::optional<double> parsed = text::ParseNumber(text);
    if (!parsed) {
      Fail(err::kTypeMismatch,
           "'" + std::string(text) + "' is not a number (numeric box '" + FullName() + "')");
    }
    v = *parsed;
  }
  // Blank input reads as 0 and is checked too: with a minimum of 1, clearing the box is refused.
  if ((min_ && v < *min_) || (max_ && v > *max_)) {
    std::string range = (min_ ? text::FormatShortest(*min_) : std::string("any")) + " to " +
                        (max_ ? text::FormatShortest(*max_) : std::string("any"));
    Fail(err::kInvalidPropertyValue,
         "'" + FullName() + "' takes numbers from " + range + ", not " + std::string(text));
  }
  SetValue(v);
  // SetValue left the caret at 0; a user's entry puts it after the formatted text instead.
  SetSelection(text::CharCount(this->text()), 0);
}

void NumberBox::UserInsertText(std::string_view typed) {
  const std::string& shown = text();
  size_t from = text::ByteOffset(shown, sel_start());
  size_t to = text::ByteOffset(shown, sel_start() + sel_length());
  // The selection is spliced into the shown, formatted text and the whole result is parsed again:
  // typing "2" before "1.00" gives "21.00", read as 21.
  UserSetText(shown.substr(0, from) + std::string(typed) + shown.substr(to));
}

// ---- ComboBox ----

void ComboBox::SetStyle(ComboStyle style) {
  if (style == style_) return;
  style_ = style;
  // A drop-down list's text must equal the selected entry's text, so switching to it overwrites
  // typed text with that entry or ""; switching to editable keeps the text. No Change is raised.
  if (style_ == ComboStyle::kDropdownList) {
    StoreText(list_index_ >= 0 ? items_[static_cast<size_t>(list_index_)].text : std::string());
  }
  SetSelection(0, 0);
  Notify(prop::kStyle);
}

void ComboBox::CheckIndex(int32_t index) const {
  if (index < 0 || index >= ListCount()) {
    Fail(err::kInvalidArrayIndex, "'" + FullName() + "' has no entry " + std::to_string(index) +
                                      " (it has " + std::to_string(ListCount()) + ")");
  }
}

int32_t ComboBox::AddItem(std::string_view text, int32_t item_data) {
  items_.push_back(ComboItem{std::string(text), item_data});
  Notify(prop::kList);
  return ListCount() - 1;
}

void ComboBox::InsertItem(int32_t index, std::string_view text, int32_t item_data) {
  if (index < 0 || index > ListCount()) {
    Fail(err::kInvalidPropertyValue, "'" + FullName() + "' cannot insert an entry at " +
                                         std::to_string(index) + " (it has " +
                                         std::to_string(ListCount()) + ")");
  }
  items_.insert(items_.begin() + index, ComboItem{std::string(text), item_data});
  Notify(prop::kList);
  // The selection keeps pointing at its entry: with entry 2 selected, inserting at 2 moves it to
  // 3. With no selection, -1 lies below every accepted index and stays.
  if (list_index_ >= index) {
    ++list_index_;
    Notify(prop::kListIndex);
  }
}

void ComboBox::RemoveItem(int32_t index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
  Notify(prop::kList);
  // Removing the selected entry leaves no selection; a drop-down list's text is cleared to match,
  // while an editable combo keeps its text. No Click is raised.
  if (list_index_ == index) {
    list_index_ = -1;
    if (!IsEditable()) StoreText(std::string());
    Notify(prop::kListIndex);
  } else if (list_index_ > index) {
    --list_index_;
    Notify(prop::kListIndex);
  }
}

void ComboBox::Clear() {
  items_.clear();
  Notify(prop::kList);
  // In an editable combo whose text changes, OnTextStored finds no entry in the emptied list and
  // sets the index to -1 already, so the check below sends no second notice.
  StoreText(std::string());
  SetSelection(0, 0);
  if (list_index_ != -1) {
    list_index_ = -1;
    Notify(prop::kListIndex);
  }
}

const std::string& ComboBox::ItemText(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].text;
}

int32_t ComboBox::ItemData(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].item_data;
}

void ComboBox::SetItemData(int32_t index, int32_t item_data) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)].item_data = item_data;
  Notify(prop::kList);
}

int32_t ComboBox::FindItemData(int32_t item_data) const {
  // The first match wins, so duplicates resolve to the lowest index; FindItem below matches text
  // exactly and case-sensitively.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].item_data == item_data) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t ComboBox::FindItem(std::string_view text) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].text == text) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t ComboBox::SelectedItemData() const {
  return list_index_ >= 0 ? items_[static_cast<size_t>(list_index_)].item_data : 0;
}

bool ComboBox::Select(int32_t index) {
  // Select does no range check itself; SetListIndex and UserSelect check the index before calling
  // it.
  if (index == list_index_) return false;
  StoreText(index >= 0 ? items_[static_cast<size_t>(index)].text : std::string());
  // After storing: an editable combo's text follower must not pick an earlier entry of the
  // same text.
  list_index_ = index;
  SetSelection(0, 0);
  Notify(prop::kListIndex);
  return true;
}

void ComboBox::SetListIndex(int32_t index) {
  if (index < -1 || index >= ListCount()) {
    Fail(err::kInvalidPropertyValue, "ListIndex of '" + FullName() + "' must be -1 to " +
                                         std::to_string(ListCount() - 1) + ", not " +
                                         std::to_string(index));
  }
  // Click is raised only when the selection moved, so reselecting the current entry from code
  // raises nothing.
  if (Select(index)) RaiseClick();
}

void ComboBox::SetText(std::string_view text) {
  if (!IsEditable()) {
    if (text.empty()) {
      SetListIndex(-1);
      return;
    }
    // An exact match is preferred and only then the first ASCII case-insensitive one: with entries
    // "Red" and "red", "red" selects 1 and "RED" selects 0.
    int32_t found = FindItem(text);
    if (found < 0) {
      for (size_t i = 0; i < items_.size() && found < 0; ++i) {
        if (text::EqualsIgnoreCase(items_[i].text, text)) found = static_cast<int32_t>(i);
      }
    }
    if (found < 0) {
      Fail(err::kTextReadOnly,
           "'" + std::string(text) + "' is not an entry of the list '" + FullName() + "'");
    }
    SetListIndex(found);
    return;
  }
  // An editable combo stores the text as given; OnTextStored then picks the first entry with
  // exactly that text, or -1, and no Click is raised.
  TextEntry::SetText(text);
}

void ComboBox::OnTextStored() {
  // A drop-down list's index is set by Select itself, so only an editable combo follows its text
  // here.
  if (!IsEditable()) return;
  int32_t found = FindItem(text());
  if (found != list_index_) {
    list_index_ = found;
    Notify(prop::kListIndex);
  }
}

void ComboBox::UserSelect(int32_t index) {
  // Unlike SetListIndex, this refuses -1, and it raises Click even if the entry was already
  // selected.
  CheckIndex(index);
  Select(index);
  RaiseClick();
}

void ComboBox::UserSetText(std::string_view text) {
  if (!IsEditable()) {
    Fail(err::kTextReadOnly, "'" + FullName() + "' is a drop-down list: pick an entry instead");
  }
  TextEntry::UserSetText(text);
}

void ComboBox::UserInsertText(std::string_view text) {
  if (!IsEditable()) {
    Fail(err::kTextReadOnly, "'" + FullName() + "' is a drop-down list: pick an entry instead");
  }
  TextEntry::UserInsertText(text);
}

std::optional<Caret> ComboBox::GetCaret() const {
  // A drop-down list has no caret or text selection to report, and select-all does nothing there.
  if (!IsEditable()) return std::nullopt;
  return TextEntry::GetCaret();
}

bool ComboBox::SelectAllText() {
  if (!IsEditable()) return false;
  return TextEntry::SelectAllText();
}

}  // namespace pelmora::controls
