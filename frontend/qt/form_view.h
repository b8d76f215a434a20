// FormView: any controls::Form as a modal dialog. One widget per control, placed at the
// control's twips geometry (15 twips to the pixel) in the dialog's client area, showing its
// caption or text, visibility, enabled and locked states, tooltip, maximum length and number
// format. The dialog forwards what the user does to the model, the way the window code
// expects it:
//   - edits: text boxes and editable combos report each edit as the user's (Change fires);
//     a numeric box holds the digits being typed and hands them over when the user leaves
//     it, presses a key that is not a character, or clicks a tool;
//   - focus: Tab, Shift+Tab and mouse clicks ask the form to move the focus (Validate may
//     refuse, and the focus then stays where it was);
//   - keys: each key goes once to the form's KeyDown/KeyPress first (with key preview) and
//     reaches the widget only when no handler swallowed it; Enter clicks the default button and
//     Escape the cancel button, as on the window's own platform.
// Every model change comes back to its widget; the widgets are updated under a guard and
// only when they differ, so an update never echoes back as an edit.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/controls.h"

namespace pelmora::platform {
class UiHost;
}

namespace pelmora::frontend {

class ToolbarView;
class StatusBarView;
class GridView;

// A control's label, kept in its twips box: a one-line caption wider than the box is drawn
// in a slightly smaller font and, when even that does not fit, cut short with "…", so that
// it never runs under the field next to it. text() stays the whole caption.
class FittedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // The smallest font a caption is shrunk to, as a share of the label's font.
  static constexpr double kMinScale = 0.8;

  // The font and text the caption is drawn with at the label's present width.
  QFont ShownFont() const;
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // False when the caption fits as it is (or is not a one-line caption).
  bool Fit(QFont* font, QString* text) const;
};

class FormView : public QDialog {
 public:
  // `ui` beeps on refused entries; it may be null.
  explicit FormView(controls::Form& form, platform::UiHost* ui = nullptr,
                    QWidget* parent = nullptr);
  ~FormView() override;

  controls::Form& form() const { return form_; }
  // The widget that shows a control; nullptr for a control without one (a menu entry).
  QWidget* WidgetFor(const controls::Control& control) const;
  QWidget* WidgetFor(std::string_view path) const;
  ToolbarView* FirstToolbar() const;

  // Hands a numeric box's pending digits to the model (see the file comment).
  void CommitPendingEntries();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  struct Binding {
    controls::Control* control = nullptr;
    QWidget* widget = nullptr;
    int observer_id = 0;
  };

  void BuildAll();
  void SyncControlSet();
  void AddBinding(controls::Control& control);
  QWidget* MakeWidget(controls::Control& control);
  void ConnectWidget(controls::Control& control, QWidget* widget);
  void Watch(controls::Control& control, QWidget* widget);
  // The line of a combo that has just become editable: its keys and edits reach the model.
  void ConnectComboLine(controls::Control& control, QComboBox* combo);
  void BuildMenus();

  void OnFormProperty(std::string_view property);
  void OnControlProperty(controls::Control& control, std::string_view property);
  void SyncGeometry(controls::Control& control, QWidget* widget);
  void SyncStates();
  void SyncValue(controls::Control& control, QWidget* widget);
  void SyncFormSize();
  // A toolbar across the top of the window at its twips place; what it needs on screen
  // beyond its twips height (pixels, >= 0), which the controls below it move down by.
  bool IsDockedToolbar(const controls::Control& control) const;
  int ToolbarExtra() const;
  void FollowActiveControl();

  // Key handling for a key pressed in the widget of `control`; true = the key is used up.
  bool HandleKeyPress(controls::Control* control, QKeyEvent* event);
  // A widget got the focus from the user: ask the form to move its focus there.
  void UserFocused(controls::Control& control);
  bool UserFocus(controls::Control& control);
  // Tells a text control's model where the caret and selection of its widget are.
  void TellCaret(controls::Control& control);
  void Refused(const std::string& why);
  void CommitPending(controls::Control& control);

  controls::Form& form_;
  platform::UiHost* ui_;
  QWidget* content_;
  QMenuBar* menu_bar_ = nullptr;
  int form_observer_ = 0;
  std::vector<Binding> bindings_;
  std::map<const controls::Control*, QWidget*> widgets_;
  std::map<const QObject*, controls::Control*> owners_;  // widgets and their children
  std::map<const controls::Control*, QAction*> menu_actions_;
  std::set<controls::Control*> pending_;  // numeric boxes holding typed digits
  int syncing_ = 0;                       // > 0 while the view follows the model
  int toolbar_extra_ = 0;                 // see ToolbarExtra()
  bool closing_ = false;
  // False once the view is being destroyed; shared with the handlers of widgets that may
  // outlive its members.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  // The key event the window already handled in a control's widget, while Qt passes it on
  // to the widget's parents (which are watched too, up to the dialog): each key reaches the
  // window once. Cleared by the next key event, so a reused address is never mistaken.
  struct PassedKey {
    const QEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool Is(const QKeyEvent& e) const;
    void Set(const QKeyEvent& e);
    void Clear() { event = nullptr; }
  };
  PassedKey passed_key_;
};

}  // namespace pelmora::frontend
