// Control: the base of every headless control a window is made of. A control has a name and,
// inside a control array, an index (`txtItem(0)`); geometry in twips (left, top, width,
// height) relative to the window's client area; visible, enabled and locked states; a real
// tab index and tab stop (focus movement by Enter and the arrows is computed from them and
// from the geometry); tag, tooltip and caption texts; the name of the frame it sits in, if
// any; and its event slots.
//
// Semantics the window code relies on:
// - Values set from code raise the same Change/Click as a user edit; a value set to what the
//   control already holds raises nothing.
// - Every property change notifies the observers with the property's name (prop::k...), so a
//   renderer can follow the model. Notification is skipped cheaply when nobody observes.
// - Events are Signals in ControlEvents: any number of handlers, run in the order they were
//   connected. KeyDown/KeyUp/KeyPress handlers swallow a key by setting it to 0, which ends
//   the round; a Validate handler that cancels ends it as well.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/signal.h"

namespace pelmora::controls {

class Form;

enum class ControlKind {
  kForm,
  kLabel,
  kTextBox,
  kNumberBox,
  kComboBox,
  kCheckBox,
  kOptionButton,
  kDatePicker,
  kButton,
  kFrame,
  kGrid,
  kToolbar,
  kStatusBar,
  kMenu,
};

// "TextBox", "Grid", ... for messages.
const char* KindName(ControlKind kind);

// Colours in the host framework's form: red in the low byte, so Rgb(255, 0, 0) is 255.
using Color = uint32_t;
constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kRed = Rgb(255, 0, 0);

// Names passed to property observers.
namespace prop {
inline constexpr std::string_view kGeometry = "Geometry";  // left, top, width or height
inline constexpr std::string_view kVisible = "Visible";
inline constexpr std::string_view kEnabled = "Enabled";
inline constexpr std::string_view kLocked = "Locked";
inline constexpr std::string_view kTabIndex = "TabIndex";
inline constexpr std::string_view kTabStop = "TabStop";
inline constexpr std::string_view kTag = "Tag";
inline constexpr std::string_view kToolTip = "ToolTipText";
inline constexpr std::string_view kCaption = "Caption";
inline constexpr std::string_view kContainer = "Container";
inline constexpr std::string_view kForeColor = "ForeColor";
inline constexpr std::string_view kText = "Text";
inline constexpr std::string_view kSelection = "Selection";  // SelStart / SelLength
inline constexpr std::string_view kMaxLength = "MaxLength";
inline constexpr std::string_view kValue = "Value";    // check box, option button, date, number
inline constexpr std::string_view kFormat = "Format";  // decimals, separators, password char
inline constexpr std::string_view kList = "List";      // combo box entries
inline constexpr std::string_view kListIndex = "ListIndex";
inline constexpr std::string_view kStyle = "Style";
inline constexpr std::string_view kActiveControl = "ActiveControl";  // form
inline constexpr std::string_view kControls = "Controls";            // form: added or removed
inline constexpr std::string_view kOpen = "Open";                    // form: loaded or closed
inline constexpr std::string_view kKeyPreview = "KeyPreview";
inline constexpr std::string_view kActiveCell = "ActiveCell";  // grid
inline constexpr std::string_view kEditMode = "EditMode";      // grid
inline constexpr std::string_view kTopLeft = "TopLeft";        // grid scroll position
inline constexpr std::string_view kProtect = "Protect";        // grid
inline constexpr std::string_view kTools = "Tools";            // toolbar: any tool or band
inline constexpr std::string_view kPanels = "Panels";          // status bar
inline constexpr std::string_view kChecked = "Checked";        // menu item
inline constexpr std::string_view kDefault = "Default";        // button default/cancel flags
}  // namespace prop

// Caret and selection of a control that edits text, in characters.
struct Caret {
  int32_t sel_start = 0;
  int32_t sel_length = 0;
  int32_t text_length = 0;
};

// Every layer of a window connects its own handlers (see signal.h): they run in the order
// connected, and a handler that swallows a key or cancels ends the round.
struct ControlEvents {
  Signal<> change;
  Signal<> click;
  Signal<> dbl_click;
  // A handler swallows the key by setting it to 0, or changes it for the later handlers.
  Signal<int& /*key*/, int /*shift*/> key_down;
  Signal<int& /*key_ascii*/> key_press;
  Signal<int& /*key*/, int /*shift*/> key_up;
  Signal<> got_focus;
  Signal<> lost_focus;
  // Runs before the focus leaves the control; cancel = true keeps the focus where it is.
  Signal<bool& /*cancel*/> validate;
};

class Control;
using PropertyListener = std::function<void(Control& control, std::string_view property)>;

class Control {
 public:
  Control(ControlKind kind, std::string name, int32_t index);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  // Index inside a control array, -1 for a control that is not in one.
  int32_t index() const { return index_; }
  // "txtItem(0)" for an array element, the plain name otherwise.
  std::string FullName() const;
  // The window the control belongs to; nullptr until it is added to one. A Form is its own.
  Form* form() const { return form_; }

  int32_t left() const { return left_; }
  int32_t top() const { return top_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  void SetLeft(int32_t v) { Move(v, top_, width_, height_); }
  void SetTop(int32_t v) { Move(left_, v, width_, height_); }
  void SetWidth(int32_t v) { Move(left_, top_, v, height_); }
  void SetHeight(int32_t v) { Move(left_, top_, width_, v); }
  void Move(int32_t left, int32_t top, int32_t width, int32_t height);

  bool visible() const { return visible_; }
  void SetVisible(bool v);
  bool enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // A locked control shows its value and takes the focus but refuses the user's edits; code
  // may still change it.
  bool locked() const { return locked_; }
  void SetLocked(bool v);

  int32_t tab_index() const { return tab_index_; }
  void SetTabIndex(int32_t v);
  bool tab_stop() const { return tab_stop_; }
  void SetTabStop(bool v);
  // When false, moving the focus onto this control does not run the Validate of the control
  // that loses it (a Cancel button, for instance).
  bool causes_validation() const { return causes_validation_; }
  void SetCausesValidation(bool v) { causes_validation_ = v; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view v);
  const std::string& tooltip() const { return tooltip_; }
  void SetToolTip(std::string_view v);
  const std::string& caption() const { return caption_; }
  void SetCaption(std::string_view v);
  // Full name of the frame (or other container) the control sits in; "" for the window.
  const std::string& container() const { return container_; }
  void SetContainer(std::string_view v);
  Color fore_color() const { return fore_color_; }
  void SetForeColor(Color v);

  // Whether a control of this kind can hold the keyboard focus at all.
  virtual bool CanHaveFocus() const { return false; }
  // Visible, and every container it sits in is visible.
  bool IsShown() const;
  // Enabled, and every container it sits in is enabled.
  bool IsUsable() const;
  // Whether the control is its window's active control.
  bool HasFocus() const;

  // Caret of a control that edits text; nullopt for the others.
  virtual std::optional<Caret> GetCaret() const { return std::nullopt; }
  // Selects the whole text; false when the control has no text to select.
  virtual bool SelectAllText() { return false; }

  ControlEvents& events() { return events_; }
  const ControlEvents& events() const { return events_; }

  // Adds a property observer; answers an id for RemoveObserver. Observers may be added or
  // removed while a notification runs.
  int32_t AddObserver(PropertyListener listener);
  void RemoveObserver(int32_t id);

  // Raise an event as the user (or the window) causing it would.
  void RaiseChange();
  void RaiseClick();
  void RaiseDblClick();
  void RaiseGotFocus();
  void RaiseLostFocus();

 protected:
  void Notify(std::string_view property);
  virtual void OnCaptionChanged() {}
  virtual void OnGeometryChanged(bool size_changed) { (void)size_changed; }

  // The focus is about to leave this control (after its Validate allowed it, before
  // LostFocus). A grid ends its edit and reports the cell it leaves.
  virtual void OnFocusLeaving() {}

 private:
  friend class Form;

  // Resolves the container chain, at most this deep (a guard against cycles).
  static constexpr int kMaxContainerDepth = 16;
  const Control* ContainerControl() const;

  ControlKind kind_;
  std::string name_;
  int32_t index_;
  Form* form_ = nullptr;
  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool locked_ = false;
  int32_t tab_index_ = -1;
  bool tab_stop_ = true;
  bool causes_validation_ = true;
  std::string tag_;
  std::string tooltip_;
  std::string caption_;
  std::string container_;
  Color fore_color_ = kBlack;
  ControlEvents events_;

  // Shared so that a listener removed while it runs stays alive until it returns.
  std::vector<std::pair<int32_t, std::shared_ptr<PropertyListener>>> observers_;
  int32_t next_observer_id_ = 1;
  int notifying_ = 0;
};

}  // namespace pelmora::controls
