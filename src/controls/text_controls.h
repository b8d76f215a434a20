// Controls that edit a line of text: TextBox, NumberBox (the numeric box with decimal places)
// and ComboBox (a list of entries with item data, as a drop-down list or an editable combo).
//
// Text is UTF-8; lengths, caret positions and selections count characters, not bytes.
// Writes from code (SetText, SetValue, SetListIndex) raise Change or Click exactly as the
// user's edit would, and nothing when the value does not change. The User* members are what
// a person can do (the robot and the renderer call them); they respect MaxLength and the
// list, while code writes are not cut to MaxLength (the limit is on typing, as in an edit
// field). Whether a user may edit at all (visible, enabled, not locked) is checked by the
// caller that stands for the person.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/control.h"

namespace pelmora::controls {

// Common part of the controls that hold an editable text and a selection.
class TextEntry : public Control {
 public:
  const std::string& text() const { return text_; }
  // Code write: raises Change when the text differs; the caret goes to the start.
  virtual void SetText(std::string_view text);

  int32_t sel_start() const { return sel_start_; }
  int32_t sel_length() const { return sel_length_; }
  // Both are clamped to the text; the length is clamped to what follows the start.
  void SetSelStart(int32_t chars);
  void SetSelLength(int32_t chars);
  std::string SelText() const;

  std::optional<Caret> GetCaret() const override;
  bool SelectAllText() override;

  // The user replaces the whole text (caret at the end). Raises Change when it differs.
  virtual void UserSetText(std::string_view text);
  // The user types `text` over the selection (or at the caret).
  virtual void UserInsertText(std::string_view text);

 protected:
  TextEntry(ControlKind kind, std::string name, int32_t index)
      : Control(kind, std::move(name), index) {}
  // Stores the text and notifies observers; answers whether it differed. Raises no event:
  // the caller raises Change once the caret is in place.
  bool StoreText(std::string text);
  // Called after a new text was stored (an editable combo follows it with its selection).
  virtual void OnTextStored() {}
  void SetSelection(int32_t start, int32_t length);
  // Characters a user may type in total; 0 = no limit.
  virtual int32_t UserLimit() const { return 0; }

 private:
  std::string text_;
  int32_t sel_start_ = 0;
  int32_t sel_length_ = 0;
};

class TextBox : public TextEntry {
 public:
  TextBox(std::string name, int32_t index = -1)
      : TextEntry(ControlKind::kTextBox, std::move(name), index) {}
  bool CanHaveFocus() const override { return true; }

  // Most characters the user may type; 0 = no limit.
  int32_t max_length() const { return max_length_; }
  void SetMaxLength(int32_t chars);
  // Character shown instead of each typed one ("" = the text itself).
  const std::string& password_char() const { return password_char_; }
  void SetPasswordChar(std::string_view c);
  bool multi_line() const { return multi_line_; }
  void SetMultiLine(bool v) { multi_line_ = v; }

 protected:
  int32_t UserLimit() const override { return max_length_; }

 private:
  int32_t max_length_ = 0;
  std::string password_char_;
  bool multi_line_ = false;
};

// Numeric box: a double shown with a fixed number of decimal places (and, optionally, ","
// between thousands). The value is kept rounded to the decimal places, halves away from
// zero; the text is always the value's display. Setting fewer decimals rounds the value.
class NumberBox : public TextEntry {
 public:
  static constexpr int32_t kMaxDecimals = 10;

  NumberBox(std::string name, int32_t index = -1)
      : TextEntry(ControlKind::kNumberBox, std::move(name), index) {
    Reformat();
  }
  bool CanHaveFocus() const override { return true; }

  double value() const { return value_; }
  // Rounded to the decimal places; raises Change when the shown value differs.
  void SetValue(double value);
  // Reads a number ("1,234.5", "-3", blank = 0); anything else raises ComError 13.
  void SetText(std::string_view text) override;

  int32_t decimal_places() const { return decimals_; }
  // 0..kMaxDecimals, else ComError 380.
  void SetDecimalPlaces(int32_t decimals);
  bool thousands_separator() const { return thousands_; }
  void SetThousandsSeparator(bool v);
  // Range a user may enter; code writes are not limited (the window owns its values).
  std::optional<double> min_value() const { return min_; }
  std::optional<double> max_value() const { return max_; }
  void SetRange(std::optional<double> min, std::optional<double> max);

  // Like SetText, and refuses a number outside the range with ComError 380.
  void UserSetText(std::string_view text) override;
  // Typing into a numeric box is done with UserSetText; this replaces the selection in the
  // shown text and reads the result as a number.
  void UserInsertText(std::string_view text) override;

 private:
  void Reformat();
  double value_ = 0;
  int32_t decimals_ = 2;
  bool thousands_ = false;
  std::optional<double> min_;
  std::optional<double> max_;
};

enum class ComboStyle {
  kDropdownCombo,  // editable text with a list
  kDropdownList,   // choice from the list only
};

struct ComboItem {
  std::string text;
  int32_t item_data = 0;
};

class ComboBox : public TextEntry {
 public:
  ComboBox(std::string name, int32_t index = -1)
      : TextEntry(ControlKind::kComboBox, std::move(name), index) {}
  bool CanHaveFocus() const override { return true; }

  ComboStyle style() const { return style_; }
  void SetStyle(ComboStyle style);
  bool IsEditable() const { return style_ == ComboStyle::kDropdownCombo; }

  // Appends an entry; answers its index.
  int32_t AddItem(std::string_view text, int32_t item_data = 0);
  // Inserts before `index` (0..ListCount); ComError 380 outside.
  void InsertItem(int32_t index, std::string_view text, int32_t item_data = 0);
  // Removes an entry; the selection follows its entry or becomes -1 when it is removed.
  void RemoveItem(int32_t index);
  // Removes every entry; the selection becomes -1 (and a drop-down list's text ""). Raises
  // nothing.
  void Clear();
  int32_t ListCount() const { return static_cast<int32_t>(items_.size()); }
  const std::vector<ComboItem>& items() const { return items_; }
  // Entry text and item data; ComError 381 for an index outside the list.
  const std::string& ItemText(int32_t index) const;
  int32_t ItemData(int32_t index) const;
  void SetItemData(int32_t index, int32_t item_data);
  // First entry with this item data / exactly this text; -1 when none.
  int32_t FindItemData(int32_t item_data) const;
  int32_t FindItem(std::string_view text) const;

  // Selected entry, -1 for none.
  int32_t list_index() const { return list_index_; }
  // Selects an entry from code (-1 = none): the text follows and Click is raised when the
  // selection changes. ComError 380 outside -1..ListCount-1.
  void SetListIndex(int32_t index);
  // Item data of the selected entry, 0 when none is selected.
  int32_t SelectedItemData() const;

  // Editable combo: the text; the selection becomes the entry with exactly that text or -1
  // (no Click). Drop-down list: selects the entry with that text and raises Click, "" selects
  // none; a text that is no entry raises ComError 383.
  void SetText(std::string_view text) override;

  // The user picks an entry: Click is raised even when it was already selected.
  void UserSelect(int32_t index);
  // Typing is possible only in an editable combo (ComError 383 for a drop-down list).
  void UserSetText(std::string_view text) override;
  void UserInsertText(std::string_view text) override;

  std::optional<Caret> GetCaret() const override;
  bool SelectAllText() override;

 protected:
  void OnTextStored() override;

 private:
  void CheckIndex(int32_t index) const;
  // Changes the selection and the text; answers whether the selection changed.
  bool Select(int32_t index);

  ComboStyle style_ = ComboStyle::kDropdownList;
  std::vector<ComboItem> items_;
  int32_t list_index_ = -1;
};

}  // namespace pelmora::controls
