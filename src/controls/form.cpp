// Form: control ownership and lookup, layout tables, focus, key routing and the window's life.
#include "controls/form.h"

#include <algorithm>
#include <cstdlib>

#include "controls/grid.h"
#include "controls/simple_controls.h"
#include "controls/text_controls.h"
#include "controls/text_util.h"
#include "controls/toolbar.h"

namespace pelmora::controls {

namespace {

// Resets a flag when the scope ends, also when a handler throws.
class FlagGuard {
 public:
  // Sets the flag on construction and clears it on destruction. It holds a reference, so the flag
  // must outlive the guard. Copying is deleted so that only one guard clears a given flag.
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Index -1 because a form is never an element of a control array; its FullName is its plain name.
Form::Form(std::string name) : Control(ControlKind::kForm, std::move(name), -1) {
  // A form is the window of its own key handlers and focus questions.
  static_cast<Control*>(this)->form_ = this;
}

Form::~Form() = default;

// Builds the lookup key: the ASCII lower case of the name, with "(index)" added for an array
// element. For example, ("TxtItem", 0) gives "txtitem(0)" and ("TxtItem", -1) gives "txtitem".
// Adopt forbids parentheses in names, so an element key can never equal a single control's key.
std::string Form::Key(std::string_view name, int32_t index) {
  std::string key = text::AsciiLower(name);
  if (index >= 0) key += "(" + std::to_string(index) + ")";
  return key;
}

// Used by Get<T> when the dynamic_cast fails. It raises a type mismatch naming the control's real
// kind.
void Form::WrongKind(const Control& c) {
  Fail(err::kTypeMismatch,
       "Control '" + c.FullName() + "' is a " + KindName(c.kind()) + ", not the kind asked for");
}

// Every check runs before any state changes. A rejected control therefore leaves the form
// untouched and is destroyed with the unique_ptr. Names may not contain spaces or parentheses,
// since those would make Key and FindPath ambiguous.
void Form::Adopt(std::unique_ptr<Control> control) {
  const std::string& name = control->name();
  if (name.empty() || name.find_first_of("() ") != std::string::npos) {
    Fail(err::kInvalidPropertyValue,
         "'" + name + "' is not a control name (form '" + FullName() + "')");
  }
  if (control->index() < -1) {
    Fail(err::kInvalidPropertyValue,
         "Control '" + name + "' cannot have the index " + std::to_string(control->index()));
  }
  std::string lower = text::AsciiLower(name);
  bool is_array = control->index() >= 0;
  // A name keeps its arrayness while any control bears it. Adding txtA and then txtA(0) fails,
  // even though their keys "txta" and "txta(0)" differ.
  auto arrayness = name_is_array_.find(lower);
  if (arrayness != name_is_array_.end() && arrayness->second != is_array) {
    Fail(err::kControlExists, "'" + name + "' is used on form '" + FullName() +
                                  "' both as a control array and as a single control");
  }
  std::string key = Key(name, control->index());
  // Keys are lower case, so "TXTITEM(0)" collides with an existing "txtItem(0)".
  if (by_key_.count(key) != 0) {
    Fail(err::kControlExists,
         "Control '" + control->FullName() + "' is already on form '" + FullName() + "'");
  }
  control->form_ = this;
  name_is_array_[lower] = is_array;
  by_key_[key] = control.get();
  controls_.push_back(std::move(control));
  // Observers are told only once the control is owned and findable, so they can look it up by
  // name.
  Notify(prop::kControls);
}

// Maps a kind to its class. kForm leaves the switch and reaches Fail, which never returns, so no
// return statement is needed after it.
Control& Form::AddControl(ControlKind kind, std::string_view name, int32_t index) {
  switch (kind) {
    case ControlKind::kLabel:
      return Add<Label>(name, index);
    case ControlKind::kTextBox:
      return Add<TextBox>(name, index);
    case ControlKind::kNumberBox:
      return Add<NumberBox>(name, index);
    case ControlKind::kComboBox:
      return Add<ComboBox>(name, index);
    case ControlKind::kCheckBox:
      return Add<CheckBox>(name, index);
    case ControlKind::kOptionButton:
      return Add<OptionButton>(name, index);
    case ControlKind::kDatePicker:
      return Add<DatePicker>(name, index);
    case ControlKind::kButton:
      return Add<Button>(name, index);
    case ControlKind::kFrame:
      return Add<Frame>(name, index);
    case ControlKind::kGrid:
      return Add<Grid>(name, index);
    case ControlKind::kToolbar:
      return Add<Toolbar>(name, index);
    case ControlKind::kStatusBar:
      return Add<StatusBar>(name, index);
    case ControlKind::kMenu:
      return Add<MenuItem>(name, index);
    case ControlKind::kForm:
      break;
  }
  Fail(err::kInvalidPropertyValue,
       "A form cannot hold another form ('" + std::string(name) + "' on '" + FullName() + "')");
}

// Rows are built one by one. A row that fails throws, and the rows before it stay on the form.
// Geometry and the common properties are applied first, then the kind's own settings.
void Form::BuildLayout(std::span<const LayoutRow> rows) {
  for (const LayoutRow& item : rows) {
    Control& c = AddControl(item.kind, item.name, item.index);
    c.Move(item.left, item.top, item.width, item.height);
    c.SetTabIndex(item.tab_index);
    c.SetTabStop(item.tab_stop);
    c.SetContainer(item.container);
    c.SetTag(item.tag);
    c.SetToolTip(item.tooltip);
    c.SetVisible(item.visible);
    c.SetEnabled(item.enabled);
    c.SetLocked(item.locked);
    switch (item.kind) {
      case ControlKind::kTextBox: {
        auto& box = static_cast<TextBox&>(c);
        box.SetMaxLength(item.max_length);
        box.SetText(item.caption);
        break;
      }
      case ControlKind::kNumberBox: {
        auto& box = static_cast<NumberBox&>(c);
        // A decimals value of -1 or an empty caption leaves the number box's defaults as they are.
        if (item.decimals >= 0) box.SetDecimalPlaces(item.decimals);
        if (!item.caption.empty()) box.SetText(item.caption);
        break;
      }
      case ControlKind::kComboBox: {
        auto& combo = static_cast<ComboBox&>(c);
        // The style is set before the text. A drop-down list ignores the caption.
        combo.SetStyle(item.editable ? ComboStyle::kDropdownCombo : ComboStyle::kDropdownList);
        if (item.editable) combo.SetText(item.caption);
        break;
      }
      case ControlKind::kGrid: {
        auto& grid = static_cast<Grid&>(c);
        grid.SetMaxCols(item.max_cols);
        grid.SetMaxRows(item.max_rows);
        break;
      }
      case ControlKind::kLabel:
      case ControlKind::kButton:
      case ControlKind::kFrame:
      case ControlKind::kCheckBox:
      case ControlKind::kOptionButton:
      case ControlKind::kMenu:
        c.SetCaption(item.caption);
        break;
      case ControlKind::kDatePicker:
      case ControlKind::kToolbar:
      case ControlKind::kStatusBar:
      case ControlKind::kForm:
        break;
    }
  }
}

// Rejects the form itself and controls of other windows. An active control being removed is simply
// cleared, without Validate, LostFocus or OnFocusLeaving.
void Form::Remove(Control& control) {
  if (control.form() != this || &control == this) {
    Fail(err::kInvalidCall,
         "Control '" + control.FullName() + "' is not on form '" + FullName() + "'");
  }
  if (active_ == &control) {
    active_ = nullptr;
    Notify(prop::kActiveControl);
  }
  by_key_.erase(Key(control.name(), control.index()));
  std::string lower = text::AsciiLower(control.name());
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& owned) { return owned.get() == &control; });
  // Kept alive in `removed` until the function returns. Observers notified below therefore still
  // see a live object.
  std::unique_ptr<Control> removed = std::move(*it);
  controls_.erase(it);
  bool name_left = std::any_of(controls_.begin(), controls_.end(), [&](const auto& owned) {
    return text::EqualsIgnoreCase(owned->name(), lower);
  });
  // The arrayness is forgotten only when no control of that name remains. Removing txtItem(2)
  // keeps txtItem an array while txtItem(0) is still there.
  if (!name_left) name_is_array_.erase(lower);
  Notify(prop::kControls);
}

Control* Form::Find(std::string_view name, int32_t index) const {
  auto it = by_key_.find(Key(name, index));
  return it == by_key_.end() ? nullptr : it->second;
}

// Parses a trailing "(digits)". For "txtItem(12)", open is 7 and the digits are "12". "txtItem()"
// fails the open + 2 < size test (9 < 9 is false). Any path ending in ')' that does not parse
// answers nullptr instead of being tried as a plain name. At most 9 digits, so atoi stays within
// int32.
Control* Form::FindPath(std::string_view path) const {
  path = text::Trim(path);
  if (!path.empty() && path.back() == ')') {
    size_t open = path.rfind('(');
    if (open != std::string_view::npos && open + 2 < path.size()) {
      std::string_view digits = path.substr(open + 1, path.size() - open - 2);
      if (digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        return Find(path.substr(0, open), std::atoi(std::string(digits).c_str()));
      }
    }
    return nullptr;
  }
  return Find(path, -1);
}

Control& Form::Get(std::string_view name, int32_t index) const {
  Control* c = Find(name, index);
  if (c == nullptr) {
    std::string full(name);
    if (index >= 0) full += "(" + std::to_string(index) + ")";
    Fail(err::kControlNotFound, "Form '" + FullName() + "' has no control '" + full + "'");
  }
  return *c;
}

// A linear scan over all controls. Single controls are skipped, so the result is empty for an
// unknown name or a non-array name.
std::vector<Control*> Form::ControlArray(std::string_view name) const {
  std::vector<Control*> out;
  for (const auto& c : controls_) {
    if (c->index() >= 0 && text::EqualsIgnoreCase(c->name(), name)) out.push_back(c.get());
  }
  std::sort(out.begin(), out.end(),
            [](const Control* a, const Control* b) { return a->index() < b->index(); });
  return out;
}

bool Form::CanFocus(const Control& c) const {
  return c.form() == this && &c != this && c.CanHaveFocus() && c.IsShown() && c.IsUsable();
}

// Validate runs only when the target causes validation and the active control has Validate
// handlers. EmitUntil stops at the first handler that sets cancel. After Validate and after
// OnFocusLeaving, a handler may have moved the focus itself. That move stands, and the answer is
// whether it landed on the target.
bool Form::SetFocus(Control& target) {
  if (&target == active_) return true;
  if (!CanFocus(target)) {
    // The reasons are tested in the same order as the conditions in CanFocus.
    std::string why = target.form() != this ? "it is not on this window"
                      : !target.CanHaveFocus()
                          ? std::string("a ") + KindName(target.kind()) + " cannot take the focus"
                      : !target.IsShown() ? "it is hidden"
                                          : "it is disabled";
    Fail(err::kInvalidCall,
         "Cannot move the focus to '" + target.FullName() + "' on '" + FullName() + "': " + why);
  }
  Control* previous = active_;
  if (previous != nullptr) {
    if (target.causes_validation() && !previous->events().validate.empty()) {
      bool cancel = false;
      previous->events().validate.EmitUntil([&cancel] { return cancel; }, cancel);
      if (cancel) return false;
      // The handler moved the focus itself: that move stands.
      if (active_ != previous) return active_ == &target;
    }
    previous->OnFocusLeaving();
    if (active_ != previous) return active_ == &target;
  }
  // active_ is changed before LostFocus, so HasFocus is already false inside the old control's
  // LostFocus handlers. If one of those handlers moves the focus, the target's GotFocus is not
  // raised.
  active_ = &target;
  Notify(prop::kActiveControl);
  if (previous != nullptr) previous->RaiseLostFocus();
  if (active_ == &target) target.RaiseGotFocus();
  return active_ == &target;
}

// Sorts candidates by (tab index, position in controls_). Take A with tab 1, B with tab 0 and C
// with tab 1, added in that order. The order becomes B(0,1), A(1,0), C(1,2). Forward from A gives
// C; forward from C wraps to B; backward from B wraps to C. `from` need not be a candidate,
// because the bounds place it by its own key. order_of is a linear search, so the method is
// quadratic in the number of controls.
Control* Form::NextInTabOrder(const Control* from, bool forward) const {
  // Position of a control in the tab order: tab index, then control order.
  auto order_of = [this](const Control* c) {
    auto it = std::find_if(controls_.begin(), controls_.end(),
                           [c](const auto& owned) { return owned.get() == c; });
    return std::pair<int32_t, int64_t>(c->tab_index(), it - controls_.begin());
  };
  std::vector<std::pair<std::pair<int32_t, int64_t>, Control*>> candidates;
  for (const auto& c : controls_) {
    if (CanFocus(*c) && c->tab_stop()) candidates.emplace_back(order_of(c.get()), c.get());
  }
  if (candidates.empty()) return nullptr;
  std::sort(candidates.begin(), candidates.end());
  Control* target = nullptr;
  if (from == nullptr) {
    target = forward ? candidates.front().second : candidates.back().second;
  } else {
    auto here = order_of(from);
    if (forward) {
      auto it =
          std::upper_bound(candidates.begin(), candidates.end(), here,
                           [](const auto& key, const auto& entry) { return key < entry.first; });
      target = it == candidates.end() ? candidates.front().second : it->second;
    } else {
      auto it =
          std::lower_bound(candidates.begin(), candidates.end(), here,
                           [](const auto& entry, const auto& key) { return entry.first < key; });
      target = it == candidates.begin() ? candidates.back().second : std::prev(it)->second;
    }
  }
  // With a single candidate that is `from` itself, there is nowhere to move.
  return target == from ? nullptr : target;
}

// Answers the first button, in control order, that is flagged default and is shown and usable.
// CancelButton does the same with the cancel flag.
Button* Form::DefaultButton() const {
  for (const auto& c : controls_) {
    if (c->kind() == ControlKind::kButton && static_cast<Button*>(c.get())->is_default() &&
        c->IsShown() && c->IsUsable()) {
      return static_cast<Button*>(c.get());
    }
  }
  return nullptr;
}

Button* Form::CancelButton() const {
  for (const auto& c : controls_) {
    if (c->kind() == ControlKind::kButton && static_cast<Button*>(c.get())->is_cancel() &&
        c->IsShown() && c->IsUsable()) {
      return static_cast<Button*>(c.get());
    }
  }
  return nullptr;
}

void Form::SetKeyPreview(bool v) {
  if (v == key_preview_) return;
  key_preview_ = v;
  Notify(prop::kKeyPreview);
}

// The target defaults to the active control, or else the form. A form handler may swallow the key
// or change it, and the control's handlers then see the changed value. The control's handlers run
// only if the key is still nonzero.
int Form::SendKeyDown(Control* target, int key, int shift) {
  if (target == nullptr) target = active_ != nullptr ? active_ : this;
  auto swallowed = [&key] { return key == 0; };
  if (key_preview_ || target == this) events().key_down.EmitUntil(swallowed, key, shift);
  if (key != 0 && target != this) target->events().key_down.EmitUntil(swallowed, key, shift);
  return key;
}

// Same routing as SendKeyDown, for the character code.
int Form::SendKeyPress(Control* target, int key_ascii) {
  if (target == nullptr) target = active_ != nullptr ? active_ : this;
  auto swallowed = [&key_ascii] { return key_ascii == 0; };
  if (key_preview_ || target == this) events().key_press.EmitUntil(swallowed, key_ascii);
  if (key_ascii != 0 && target != this) {
    target->events().key_press.EmitUntil(swallowed, key_ascii);
  }
  return key_ascii;
}

// Same routing as SendKeyDown, for the key release.
int Form::SendKeyUp(Control* target, int key, int shift) {
  if (target == nullptr) target = active_ != nullptr ? active_ : this;
  auto swallowed = [&key] { return key == 0; };
  if (key_preview_ || target == this) events().key_up.EmitUntil(swallowed, key, shift);
  if (key != 0 && target != this) target->events().key_up.EmitUntil(swallowed, key, shift);
  return key;
}

// Does nothing when already open. A closed window opens again. The window is shown and observers
// are told before Load handlers run.
void Form::Load() {
  if (state_ == FormState::kOpen) return;
  state_ = FormState::kOpen;
  SetVisible(true);
  Notify(prop::kOpen);
  form_events_.load.Emit();
}

// While QueryUnload or Unload handlers run, closing_ is set, so a nested Close answers false
// without raising anything. Unload runs only when QueryUnload did not cancel.
bool Form::Close(UnloadMode mode) {
  if (state_ != FormState::kOpen) return true;
  if (closing_) return false;  // a close request while one is being asked
  bool cancel = false;
  {
    FlagGuard guard(closing_);
    auto cancelled = [&cancel] { return cancel; };
    form_events_.query_unload.EmitUntil(cancelled, cancel, mode);
    if (!cancel) form_events_.unload.EmitUntil(cancelled, cancel);
  }
  // When cancelled, or when a handler changed the state, nothing more happens. The answer is
  // whether the window has nonetheless stopped being open.
  if (cancel || state_ != FormState::kOpen) return state_ != FormState::kOpen;
  state_ = FormState::kClosed;
  SetVisible(false);
  Notify(prop::kOpen);
  return true;
}

// A move that keeps the size does not raise Resize.
void Form::OnGeometryChanged(bool size_changed) {
  if (size_changed) form_events_.resize.Emit();
}

}  // namespace pelmora::controls
