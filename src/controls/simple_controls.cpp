// Behaviour of the small controls (see simple_controls.h).
#include "controls/simple_controls.h"

#include "controls/errors.h"
#include "controls/form.h"
#include "controls/text_util.h"

namespace pelmora::controls {

void Button::SetDefault(bool v) {
  if (v == is_default_) return;
  is_default_ = v;
  Notify(prop::kDefault);
}

void Button::SetCancel(bool v) {
  if (v == is_cancel_) return;
  is_cancel_ = v;
  Notify(prop::kDefault);
}

void CheckBox::SetValue(int32_t value) {
  // Only the three CheckState values 0, 1 and 2 are accepted; anything else goes to Fail with
  // kInvalidPropertyValue before the value is compared.
  if (value < 0 || value > 2) {
    Fail(err::kInvalidPropertyValue,
         "Value of check box '" + FullName() + "' must be 0, 1 or 2, not " + std::to_string(value));
  }
  if (value == value_) return;
  value_ = value;
  Notify(prop::kValue);
  RaiseClick();
}

void CheckBox::UserClick() {
  // Checked (1) becomes 0, while unchecked (0) and grayed (2) both become 1, so the new value
  // always differs and Notify and Click run without an equality test.
  int32_t next = value_ == 1 ? 0 : 1;
  value_ = next;
  Notify(prop::kValue);
  RaiseClick();
}

void OptionButton::SetValue(bool value) {
  if (value == value_) return;
  value_ = value;
  Notify(prop::kValue);
  // Clearing a button raises no Click and leaves the rest of the group as it is.
  if (!value) return;
  if (Form* f = form()) {
    for (const auto& c : f->Controls()) {
      // The group is the other option buttons whose container names match this one's under ASCII
      // case folding; the kind check is what lets the static_cast below treat the control as an
      // OptionButton.
      if (c.get() == this || c->kind() != ControlKind::kOptionButton) continue;
      if (!text::EqualsIgnoreCase(c->container(), container())) continue;
      auto* other = static_cast<OptionButton*>(c.get());
      // Others are cleared through value_ rather than SetValue, so they raise no Click and start
      // no second pass over the form.
      if (other->value_) {
        other->value_ = false;
        other->Notify(prop::kValue);
      }
    }
  }
  RaiseClick();
}

void DatePicker::SetValue(std::optional<platform::Date> value) {
  if (!value && !show_check_box_) {
    Fail(err::kInvalidPropertyValue,
         "Date picker '" + FullName() + "' must hold a day: it has no check box to clear");
  }
  if (value == value_) return;
  value_ = value;
  Notify(prop::kValue);
  RaiseChange();
}

std::string DatePicker::Text() const { return value_ ? value_->ToIso() : std::string(); }

void DatePicker::SetText(std::string_view text) {
  std::string_view t = text::Trim(text);
  if (t.empty()) {
    SetValue(std::nullopt);
    return;
  }
  std::optional<platform::Date> day;
  // Eight digits are read as MMDDYYYY: the month from the first two, the day from the next two and
  // the year from the last four. An impossible day leaves day empty and ends in the type-mismatch
  // Fail below.
  bool eight_digits = t.size() == 8 && t.find_first_not_of("0123456789") == std::string_view::npos;
  if (eight_digits) {
    int month = (t[0] - '0') * 10 + (t[1] - '0');
    int dd = (t[2] - '0') * 10 + (t[3] - '0');
    int year = std::stoi(std::string(t.substr(4)));
    if (platform::Date::IsValidYmd(year, month, dd)) day = platform::Date::FromYmd(year, month, dd);
  } else {
    day = platform::Date::TryParseIso(t);
  }
  if (!day) {
    Fail(err::kTypeMismatch, "'" + std::string(text) + "' is not a date (date picker '" +
                                 FullName() + "'; expected yyyy-mm-dd)");
  }
  SetValue(day);
}

void DatePicker::SetShowCheckBox(bool v) {
  if (v == show_check_box_) return;
  show_check_box_ = v;
  Notify(prop::kFormat);
  // Without a check box the picker must hold a day, so one holding none gets day 0, which passes
  // SetValue's check.
  if (!v && !value_) SetValue(platform::Date());
}

void MenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Notify(prop::kChecked);
}

}  // namespace pelmora::controls
