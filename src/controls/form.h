// Form: a window. It owns its controls in the order they were added (the "control order"
// focus movement visits), finds them by name and index without regard to letter case
// (`Get<TextBox>("txtItem", 0)` or `FindPath("txtItem(0)")`), holds the active control and
// moves the focus (Validate, which may cancel, then LostFocus, then GotFocus), routes keys
// through the key preview, and has a life: Load, then QueryUnload and Unload on Close.
//
// A window declares its controls as data, the way a form designer would: a table of
// LayoutRow rows (kind, name, index, caption, geometry in twips, tab index, ...) given to
// BuildLayout once.
//
// Keys: SendKeyDown/SendKeyPress/SendKeyUp deliver a key to a control, the form seeing it
// first when key_preview is on; any handler may swallow it by setting it to 0 (no later
// handler, the control's included, sees it then), and the functions answer what is left. They are
// the one path for the renderer and the test robot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "controls/control.h"
#include "controls/errors.h"

namespace pelmora::controls {

class Button;

// Why a window is being closed.
enum class UnloadMode {
  kControlMenu = 0,  // the user closed it (close box, system menu)
  kCode = 1,         // the window's code closed it
};

enum class FormState { kNotLoaded, kOpen, kClosed };

// Signals like ControlEvents: a handler that cancels ends the round.
struct FormEvents {
  Signal<> load;
  // First step of closing; cancel = true keeps the window open.
  Signal<bool& /*cancel*/, UnloadMode> query_unload;
  // Second step of closing; cancel = true keeps the window open.
  Signal<bool& /*cancel*/> unload;
  // The window's width or height changed (by the user or by code).
  Signal<> resize;
};

// One row of a window's layout table. Fields that do not apply to a kind are ignored.
struct LayoutRow {
  ControlKind kind = ControlKind::kLabel;
  std::string_view name;
  int32_t index = -1;
  // Caption of labels, buttons, frames, check boxes, option buttons and menu entries;
  // initial text of text boxes and editable combos.
  std::string_view caption;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t tab_index = -1;
  bool tab_stop = true;
  std::string_view container;  // full name of the frame it sits in, "" = the window
  std::string_view tag;
  std::string_view tooltip;
  bool visible = true;
  bool enabled = true;
  bool locked = false;
  int32_t max_length = 0;  // text boxes, in characters; 0 = no limit
  int32_t decimals = -1;   // number boxes; -1 keeps the default of 2
  bool editable = false;   // combo boxes: true = editable combo, false = drop-down list
  int32_t max_cols = 0;    // grids
  int32_t max_rows = 0;    // grids
};

class Form : public Control {
 public:
  explicit Form(std::string name);
  ~Form() override;

  // ---- controls ----

  // Creates a control of type T (a class of this layer) named `name`, element `index` of a
  // control array or -1. ComError 360 when the name and index are taken, or when the name is
  // used both as an array and as a single control.
  template <class T>
  T& Add(std::string_view name, int32_t index = -1) {
    auto owned = std::make_unique<T>(std::string(name), index);
    T& ref = *owned;
    Adopt(std::move(owned));
    return ref;
  }
  Control& AddControl(ControlKind kind, std::string_view name, int32_t index = -1);
  // Builds every row of a layout table, in order.
  void BuildLayout(std::span<const LayoutRow> rows);
  // Unloads one control (an element added at run time). The active control loses the focus
  // without events.
  void Remove(Control& control);

  // nullptr when there is no such control.
  Control* Find(std::string_view name, int32_t index = -1) const;
  // "name" or "name(index)".
  Control* FindPath(std::string_view path) const;
  // ComError 730 when there is no such control.
  Control& Get(std::string_view name, int32_t index = -1) const;
  // ComError 730 when missing, 13 when the control is of another kind.
  template <class T>
  T& Get(std::string_view name, int32_t index = -1) const {
    Control& c = Get(name, index);
    T* typed = dynamic_cast<T*>(&c);
    if (typed == nullptr) WrongKind(c);
    return *typed;
  }
  // The elements of a control array, by rising index.
  std::vector<Control*> ControlArray(std::string_view name) const;
  // Every control, in the order added.
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

  // ---- focus ----

  Control* ActiveControl() const { return active_; }
  // Moves the focus to `target`: the active control's Validate runs first (unless the target
  // does not cause validation) and may cancel, which keeps the focus and answers false;
  // then the active control lets go (a grid ends its edit and reports leaving its cell),
  // LostFocus, GotFocus. ComError 5 when the target cannot take the focus (another window's,
  // a label or frame, hidden or disabled).
  bool SetFocus(Control& target);
  // Whether `c` could take the focus now: a focusable kind, shown and usable.
  bool CanFocus(const Control& c) const;
  // The next (or previous) control in tab order from `from` (nullptr = from the start):
  // among focusable controls with a tab stop, by tab index and then control order, wrapping
  // around. nullptr when there is no other such control.
  Control* NextInTabOrder(const Control* from, bool forward = true) const;
  Button* DefaultButton() const;
  Button* CancelButton() const;

  // ---- keys ----

  bool key_preview() const { return key_preview_; }
  void SetKeyPreview(bool v);
  // Delivers a key to `target` (the form itself, or the active control when nullptr).
  // With key preview, or when the form is the target, the form's handler runs first.
  // Answers the key left after the handlers (0 = swallowed).
  int SendKeyDown(Control* target, int key, int shift);
  int SendKeyPress(Control* target, int key_ascii);
  int SendKeyUp(Control* target, int key, int shift);

  // ---- life ----

  FormState state() const { return state_; }
  bool IsOpen() const { return state_ == FormState::kOpen; }
  // Opens the window: raises Load once. A closed window may be loaded again.
  void Load();
  // QueryUnload (may cancel), then Unload (may cancel); then the window is closed and
  // hidden. Answers whether it closed; closing a window that is not open answers true.
  bool Close(UnloadMode mode = UnloadMode::kCode);

  FormEvents& form_events() { return form_events_; }

 protected:
  void OnGeometryChanged(bool size_changed) override;

 private:
  void Adopt(std::unique_ptr<Control> control);
  [[noreturn]] static void WrongKind(const Control& c);
  static std::string Key(std::string_view name, int32_t index);

  std::vector<std::unique_ptr<Control>> controls_;
  std::unordered_map<std::string, Control*> by_key_;
  // Lower-case name -> whether it names a control array.
  std::unordered_map<std::string, bool> name_is_array_;
  Control* active_ = nullptr;
  bool key_preview_ = false;
  FormState state_ = FormState::kNotLoaded;
  bool closing_ = false;
  FormEvents form_events_;
};

}  // namespace pelmora::controls
