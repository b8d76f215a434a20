// Control base: properties, container chain, observers and event raising.
#include "controls/control.h"

#include <algorithm>

#include "controls/form.h"

namespace pelmora::controls {

// Values outside the enum fall through to the generic name "Control".
const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kForm:
      return "Form";
    case ControlKind::kLabel:
      return "Label";
    case ControlKind::kTextBox:
      return "TextBox";
    case ControlKind::kNumberBox:
      return "NumberBox";
    case ControlKind::kComboBox:
      return "ComboBox";
    case ControlKind::kCheckBox:
      return "CheckBox";
    case ControlKind::kOptionButton:
      return "OptionButton";
    case ControlKind::kDatePicker:
      return "DatePicker";
    case ControlKind::kButton:
      return "Button";
    case ControlKind::kFrame:
      return "Frame";
    case ControlKind::kGrid:
      return "Grid";
    case ControlKind::kToolbar:
      return "Toolbar";
    case ControlKind::kStatusBar:
      return "StatusBar";
    case ControlKind::kMenu:
      return "Menu";
  }
  return "Control";
}

Control::Control(ControlKind kind, std::string name, int32_t index)
    : kind_(kind), name_(std::move(name)), index_(index) {}

Control::~Control() = default;

std::string Control::FullName() const {
  // A negative index means the control is not part of an indexed set. For example, name "txt" with
  // index 2 gives "txt(2)".
  if (index_ < 0) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

void Control::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
  // An unchanged rectangle returns without notifying anyone.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Tells subclasses whether only the position moved, so they can skip resizing work.
  bool size_changed = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Observers hear about the new geometry before the subclass hook runs.
  Notify(prop::kGeometry);
  OnGeometryChanged(size_changed);
}

// Each setter stores the value and notifies only on a real change, so setting the same value twice
// fires nothing.
void Control::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Notify(prop::kVisible);
}

void Control::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Notify(prop::kEnabled);
}

void Control::SetLocked(bool v) {
  if (v == locked_) return;
  locked_ = v;
  Notify(prop::kLocked);
}

void Control::SetTabIndex(int32_t v) {
  if (v == tab_index_) return;
  tab_index_ = v;
  Notify(prop::kTabIndex);
}

void Control::SetTabStop(bool v) {
  if (v == tab_stop_) return;
  tab_stop_ = v;
  Notify(prop::kTabStop);
}

void Control::SetTag(std::string_view v) {
  if (v == tag_) return;
  tag_ = v;
  Notify(prop::kTag);
}

void Control::SetToolTip(std::string_view v) {
  if (v == tooltip_) return;
  tooltip_ = v;
  Notify(prop::kToolTip);
}

void Control::SetCaption(std::string_view v) {
  if (v == caption_) return;
  caption_ = v;
  Notify(prop::kCaption);
  OnCaptionChanged();
}

void Control::SetContainer(std::string_view v) {
  if (v == container_) return;
  container_ = v;
  Notify(prop::kContainer);
}

void Control::SetForeColor(Color v) {
  if (v == fore_color_) return;
  fore_color_ = v;
  Notify(prop::kForeColor);
}

const Control* Control::ContainerControl() const {
  // The container is looked up by its path through the owning form. A control that names itself as
  // its container counts as having none, which stops a self-loop.
  if (container_.empty() || form_ == nullptr) return nullptr;
  const Control* c = form_->FindPath(container_);
  return c == this ? nullptr : c;
}

bool Control::IsShown() const {
  const Control* c = this;
  // Walks up the container chain, and a hidden ancestor hides this control. The depth cap stops a
  // cycle between containers from looping forever; past the cap the control counts as shown.
  for (int depth = 0; c != nullptr && depth < kMaxContainerDepth; ++depth) {
    if (!c->visible_) return false;
    c = c->ContainerControl();
  }
  return true;
}

bool Control::IsUsable() const {
  const Control* c = this;
  for (int depth = 0; c != nullptr && depth < kMaxContainerDepth; ++depth) {
    // Same walk as IsShown, but over the enabled flags.
    if (!c->enabled_) return false;
    c = c->ContainerControl();
  }
  return true;
}

bool Control::HasFocus() const { return form_ != nullptr && form_->ActiveControl() == this; }

int32_t Control::AddObserver(PropertyListener listener) {
  // Ids only increase, so an id that was removed is never handed out again.
  int32_t id = next_observer_id_++;
  observers_.emplace_back(id, std::make_shared<PropertyListener>(std::move(listener)));
  return id;
}

void Control::RemoveObserver(int32_t id) {
  // The entry is only emptied here, so the index loop of a running Notify stays valid.
  for (auto& entry : observers_) {
    if (entry.first == id) entry.second = nullptr;
  }
  // Erasing waits while a notification runs; the outermost Notify erases instead.
  if (notifying_ == 0) {
    std::erase_if(observers_, [](const auto& entry) { return !entry.second; });
  }
}

void Control::Notify(std::string_view property) {
  if (observers_.empty()) return;
  // A counter rather than a flag, because a listener may set a property and start a nested Notify.
  ++notifying_;
  // By index: a listener may add observers (appended, not called this time) or remove some
  // (emptied now, erased once no notification is running).
  size_t count = observers_.size();
  for (size_t i = 0; i < count && i < observers_.size(); ++i) {
    // The local shared_ptr keeps the listener alive while it runs, even if it removes itself.
    if (std::shared_ptr<PropertyListener> listener = observers_[i].second) {
      (*listener)(*this, property);
    }
  }
  // Only the outermost Notify erases the emptied entries.
  if (--notifying_ == 0) {
    std::erase_if(observers_, [](const auto& entry) { return !entry.second; });
  }
}

// The Raise methods fire event signals, which are separate from the property observers above.
void Control::RaiseChange() { events_.change.Emit(); }

void Control::RaiseClick() { events_.click.Emit(); }

void Control::RaiseDblClick() { events_.dbl_click.Emit(); }

void Control::RaiseGotFocus() { events_.got_focus.Emit(); }

void Control::RaiseLostFocus() { events_.lost_focus.Emit(); }

}  // namespace pelmora::controls
