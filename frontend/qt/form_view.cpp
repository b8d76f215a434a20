// FormView: a controls::Form as a modal dialog; see form_view.h for what it forwards.
#include "frontend/qt/form_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "frontend/qt/grid_view.h"
#include "frontend/qt/qt_text.h"
#include "frontend/qt/toolbar_view.h"
#include "platform/com_error.h"
#include "platform/ui_host.h"

namespace pelmora::frontend {

using controls::Control;
using controls::ControlKind;

namespace {

// The "no day" of a date picker whose check box is cleared: shown as an empty field.
const QDate kNoDay(1752, 9, 14);

QDate ToQDate(const platform::Date& day) { return QDate(day.year(), day.month(), day.day()); }

int ContainerDepth(const controls::Form& form, const Control& control) {
  int depth = 0;
  const Control* c = &control;
  while (c != nullptr && !c->container().empty() && depth < 16) {
    c = form.FindPath(c->container());
    ++depth;
  }
  return depth;
}

// A menu entry's enabled, visible and checked states on its action.
void SyncMenuAction(const controls::MenuItem& item, QAction* action) {
  action->setEnabled(item.IsUsable());
  action->setVisible(item.IsShown());
  action->setCheckable(item.checked() || action->isCheckable());
  action->setChecked(item.checked());
}

// Characters (not UTF-16 units) before `position` of `text`: the model counts characters.
int32_t CharsBefore(const QString& text, int position) {
  return static_cast<int32_t>(text.left(std::max(position, 0)).toUcs4().size());
}

// The line a person types into for a control's widget: the text or number box itself, an
// editable combo's line; nullptr for the others.
QLineEdit* TypingLine(QWidget* widget) {
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line;
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    return combo->isEditable() ? combo->lineEdit() : nullptr;
  return nullptr;
}

// The key that opens a combo box's list (Alt+Down, or F4): the field's own, not the window's.
bool IsDropDownKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  return (event.key() == Qt::Key_Down && mods == Qt::AltModifier) ||
         (event.key() == Qt::Key_F4 && mods == Qt::NoModifier);
}

// A locked field shows its value but takes no typing: it is drawn on the background the
// style gives a field one cannot type into, so that a checked bill does not look editable.
// Its text keeps the colour the window gave it, readable as before.
void ShowLocked(QWidget* widget, bool locked) {
  const QPalette standard = QApplication::palette(widget);
  const QColor base =
      standard.color(locked ? QPalette::Disabled : QPalette::Active, QPalette::Base);
  QPalette palette = widget->palette();
  if (palette.color(QPalette::Active, QPalette::Base) == base &&
      palette.color(QPalette::Inactive, QPalette::Base) == base) {
    return;
  }
  palette.setColor(QPalette::Active, QPalette::Base, base);
  palette.setColor(QPalette::Inactive, QPalette::Base, base);
  widget->setPalette(palette);
}

bool IsUserFocusReason(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
         reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace

// ---- FittedLabel ----

bool FittedLabel::Fit(QFont* font, QString* text) const {
  *font = this->font();
  *text = this->text();
  if (text->isEmpty() || wordWrap() || text->contains('\n') || textFormat() == Qt::RichText) {
    return false;
  }
  const qreal room = contentsRect().width() - 2 * std::max(margin(), 0);
  const qreal need = QFontMetricsF(*font).horizontalAdvance(*text);
  if (room <= 0 || need <= room) return false;
  // Text does not shrink exactly with the font (hinting): step down until it fits or the
  // font reaches its smallest.
  const QFont base = *font;
  for (qreal scale = std::max(kMinScale, room / need);; scale = std::max(kMinScale, scale - 0.02)) {
    if (base.pointSizeF() > 0) {
      font->setPointSizeF(base.pointSizeF() * scale);
    } else {
      font->setPixelSize(std::max(1, static_cast<int>(base.pixelSize() * scale)));
    }
    if (scale <= kMinScale || QFontMetricsF(*font).horizontalAdvance(*text) <= room) break;
  }
  const QFontMetricsF smaller(*font);
  if (smaller.horizontalAdvance(*text) > room) {
    *text = smaller.elidedText(*text, Qt::ElideRight, room);
  }
  return true;
}

QFont FittedLabel::ShownFont() const {
  QFont shown;
  QString text;
  Fit(&shown, &text);
  return shown;
}

QString FittedLabel::ShownText() const {
  QFont shown;
  QString text;
  Fit(&shown, &text);
  return text;
}

void FittedLabel::paintEvent(QPaintEvent* event) {
  QFont shown;
  QString text;
  if (!Fit(&shown, &text)) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  painter.setFont(shown);
  const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, box, static_cast<int>(alignment()), palette(), isEnabled(), text,
                        foregroundRole());
}

FormView::FormView(controls::Form& form, platform::UiHost* ui, QWidget* parent)
    : QDialog(parent), form_(form), ui_(ui), content_(new QWidget(this)) {
  setObjectName(Q(form_.name()));
  setWindowTitle(Q(form_.caption()));
  setModal(true);
  setSizeGripEnabled(false);
  form_observer_ =
      form_.AddObserver([this](Control&, std::string_view property) { OnFormProperty(property); });
  BuildAll();
}

FormView::~FormView() {
  // Widgets still alive (a cell editor whose deletion is pending, say) die after the view's
  // members: what they signal must not reach the view any more.
  *alive_ = false;
  form_.RemoveObserver(form_observer_);
  const auto& controls = form_.Controls();
  for (const Binding& b : bindings_) {
    const bool alive = std::any_of(controls.begin(), controls.end(),
                                   [&](const auto& c) { return c.get() == b.control; });
    if (alive) b.control->RemoveObserver(b.observer_id);
  }
}

QWidget* FormView::WidgetFor(const Control& control) const {
  auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

QWidget* FormView::WidgetFor(std::string_view path) const {
  Control* c = form_.FindPath(path);
  return c == nullptr ? nullptr : WidgetFor(*c);
}

ToolbarView* FormView::FirstToolbar() const {
  for (const auto& c : form_.Controls()) {
    if (c->kind() == ControlKind::kToolbar) return dynamic_cast<ToolbarView*>(WidgetFor(*c));
  }
  return nullptr;
}

// ---- building ----

void FormView::BuildAll() {
  for (const auto& control : form_.Controls()) AddBinding(*control);
  BuildMenus();
  // Frames lie under the controls they hold: the outermost lowest.
  std::vector<std::pair<int, QWidget*>> frames;
  for (const Binding& b : bindings_) {
    if (b.control->kind() == ControlKind::kFrame) {
      frames.emplace_back(ContainerDepth(form_, *b.control), b.widget);
    }
  }
  std::stable_sort(frames.begin(), frames.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [depth, widget] : frames) widget->lower();
  SyncStates();
  SyncFormSize();
  FollowActiveControl();
}

void FormView::SyncControlSet() {
  const auto& controls = form_.Controls();
  std::set<const Control*> present;
  for (const auto& c : controls) present.insert(c.get());
  for (auto it = bindings_.begin(); it != bindings_.end();) {
    if (present.count(it->control) == 0) {
      widgets_.erase(it->control);
      pending_.erase(it->control);
      for (auto o = owners_.begin(); o != owners_.end();) {
        o = o->second == it->control ? owners_.erase(o) : std::next(o);
      }
      // The control is gone already: its views must not reach back into it.
      if (auto* grid = dynamic_cast<GridView*>(it->widget)) grid->Detach();
      if (auto* bar = dynamic_cast<ToolbarView*>(it->widget)) bar->Detach();
      if (auto* status = dynamic_cast<StatusBarView*>(it->widget)) status->Detach();
      delete it->widget;
      it = bindings_.erase(it);
    } else {
      ++it;
    }
  }
  bool menus = false;
  for (const auto& c : controls) {
    if (c->kind() == ControlKind::kMenu) {
      menus = true;
    } else if (widgets_.count(c.get()) == 0) {
      AddBinding(*c);
      if (QWidget* w = WidgetFor(*c)) w->show();
    }
  }
  if (menus || menu_bar_ != nullptr) BuildMenus();
  SyncStates();
}

void FormView::AddBinding(Control& control) {
  if (control.kind() == ControlKind::kForm) return;
  Binding binding;
  binding.control = &control;
  binding.observer_id = control.AddObserver(
      [this](Control& c, std::string_view property) { OnControlProperty(c, property); });
  if (control.kind() != ControlKind::kMenu) {
    binding.widget = MakeWidget(control);
    widgets_[&control] = binding.widget;
    ConnectWidget(control, binding.widget);
    Watch(control, binding.widget);
    SyncGeometry(control, binding.widget);
    SyncValue(control, binding.widget);
  }
  bindings_.push_back(binding);
}

QWidget* FormView::MakeWidget(Control& control) {
  QWidget* w = nullptr;
  switch (control.kind()) {
    case ControlKind::kLabel: {
      auto* label = new FittedLabel(content_);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      w = label;
      break;
    }
    case ControlKind::kTextBox:
      w = new QLineEdit(content_);
      break;
    case ControlKind::kNumberBox: {
      auto* line = new QLineEdit(content_);
      line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      w = line;
      break;
    }
    case ControlKind::kComboBox: {
      auto* combo = new QComboBox(content_);
      combo->setInsertPolicy(QComboBox::NoInsert);
      w = combo;
      break;
    }
    case ControlKind::kCheckBox:
      w = new QCheckBox(content_);
      break;
    case ControlKind::kOptionButton: {
      auto* radio = new QRadioButton(content_);
      // The model keeps the group: setting one option clears the others.
      radio->setAutoExclusive(false);
      w = radio;
      break;
    }
    case ControlKind::kDatePicker: {
      auto* date = new QDateEdit(content_);
      date->setCalendarPopup(true);
      date->setDisplayFormat("yyyy-MM-dd");
      date->setMinimumDate(kNoDay);
      date->setSpecialValueText(" ");
      w = date;
      break;
    }
    case ControlKind::kButton: {
      auto* button = new QPushButton(content_);
      // Enter and Escape are the window's business (default and cancel buttons).
      button->setAutoDefault(false);
      button->setDefault(false);
      w = button;
      break;
    }
    case ControlKind::kFrame: {
      if (control.caption().empty()) {
        auto* frame = new QFrame(content_);
        // A frame only a few pixels high is a drawn line.
        frame->setFrameShape(Px(control.height()) <= 4 ? QFrame::HLine : QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Sunken);
        w = frame;
      } else {
        w = new QGroupBox(content_);
      }
      break;
    }
    case ControlKind::kGrid:
      w = new GridView(static_cast<controls::Grid&>(control), content_);
      break;
    case ControlKind::kToolbar: {
      auto* view = new ToolbarView(static_cast<controls::Toolbar&>(control), content_);
      view->before_click = [this] { CommitPendingEntries(); };
      view->on_height_changed = [this] {
        if (syncing_ == 0) SyncFormSize();
      };
      w = view;
      break;
    }
    case ControlKind::kStatusBar:
      w = new StatusBarView(static_cast<controls::StatusBar&>(control), content_);
      break;
    case ControlKind::kForm:
    case ControlKind::kMenu:
      return nullptr;
  }
  w->setObjectName(Q(control.FullName()));
  w->setFocusPolicy(control.CanHaveFocus() ? Qt::StrongFocus : Qt::NoFocus);
  if (control.kind() == ControlKind::kToolbar) w->setFocusPolicy(Qt::NoFocus);
  return w;
}

void FormView::Watch(Control& control, QWidget* widget) {
  owners_[widget] = &control;
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    owners_[child] = &control;
    child->installEventFilter(this);
  }
}

void FormView::ConnectWidget(Control& control, QWidget* widget) {
  Control* c = &control;
  switch (control.kind()) {
    case ControlKind::kTextBox: {
      auto* line = static_cast<QLineEdit*>(widget);
      connect(line, &QLineEdit::textEdited, this, [this, c](const QString& text) {
        if (syncing_ > 0) return;
        try {
          static_cast<controls::TextEntry*>(c)->UserSetText(S(text));
        } catch (const platform::ComError& e) {
          Refused(e.description());
          SyncValue(*c, WidgetFor(*c));
        }
      });
      break;
    }
    case ControlKind::kNumberBox: {
      auto* line = static_cast<QLineEdit*>(widget);
      connect(line, &QLineEdit::textEdited, this, [this, c](const QString&) {
        if (syncing_ == 0) pending_.insert(c);
      });
      break;
    }
    case ControlKind::kComboBox: {
      auto* combo = static_cast<QComboBox*>(widget);
      connect(combo, &QComboBox::activated, this, [this, c](int index) {
        if (syncing_ > 0) return;
        auto* model = static_cast<controls::ComboBox*>(c);
        if (model->locked() || (form_.ActiveControl() != c && !UserFocus(*c))) {
          SyncValue(*c, WidgetFor(*c));
          return;
        }
        try {
          model->UserSelect(index);
        } catch (const platform::ComError& e) {
          Refused(e.description());
        }
        SyncValue(*c, WidgetFor(*c));
      });
      // An editable combo's line is made and connected when the combo becomes editable.
      break;
    }
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton: {
      auto* button = static_cast<QAbstractButton*>(widget);
      connect(button, &QAbstractButton::clicked, this, [this, c] {
        if (syncing_ > 0) return;
        if (!c->locked() && (form_.ActiveControl() == c || UserFocus(*c))) {
          if (c->kind() == ControlKind::kCheckBox) {
            static_cast<controls::CheckBox*>(c)->UserClick();
          } else {
            static_cast<controls::OptionButton*>(c)->UserClick();
          }
        }
        if (QWidget* w = WidgetFor(*c)) SyncValue(*c, w);
      });
      break;
    }
    case ControlKind::kButton: {
      auto* button = static_cast<QPushButton*>(widget);
      connect(button, &QPushButton::clicked, this, [this, c] {
        if (syncing_ > 0) return;
        CommitPendingEntries();
        if (form_.ActiveControl() != c && !UserFocus(*c)) return;
        c->RaiseClick();
      });
      break;
    }
    case ControlKind::kDatePicker: {
      auto* edit = static_cast<QDateEdit*>(widget);
      connect(edit, &QDateEdit::dateChanged, this, [this, c](const QDate& date) {
        if (syncing_ > 0) return;
        auto* picker = static_cast<controls::DatePicker*>(c);
        try {
          if (date == kNoDay) {
            if (picker->show_check_box()) picker->UserSetValue(std::nullopt);
          } else {
            picker->UserSetValue(platform::Date::FromYmd(date.year(), date.month(), date.day()));
          }
        } catch (const platform::ComError& e) {
          Refused(e.description());
          SyncValue(*c, WidgetFor(*c));
        }
      });
      break;
    }
    case ControlKind::kGrid: {
      auto* view = static_cast<GridView*>(widget);
      view->delegate().on_refused = [this](const std::string& why) { Refused(why); };
      view->delegate().on_editor_created = [this, c](QWidget* editor) {
        owners_[editor] = c;
        editor->installEventFilter(this);
        connect(editor, &QObject::destroyed, this, [this, alive = alive_](QObject* gone) {
          if (*alive) owners_.erase(gone);
        });
      };
      break;
    }
    case ControlKind::kLabel:
    case ControlKind::kFrame:
    case ControlKind::kToolbar:
    case ControlKind::kStatusBar:
    case ControlKind::kForm:
    case ControlKind::kMenu:
      break;
  }
}

void FormView::ConnectComboLine(Control& control, QComboBox* combo) {
  QLineEdit* line = combo->lineEdit();
  if (line == nullptr) return;
  Control* c = &control;
  owners_[line] = c;
  line->installEventFilter(this);
  connect(line, &QObject::destroyed, this, [this, alive = alive_](QObject* gone) {
    if (*alive) owners_.erase(gone);
  });
  connect(line, &QLineEdit::textEdited, this, [this, c](const QString& text) {
    if (syncing_ > 0) return;
    auto* model = static_cast<controls::ComboBox*>(c);
    if (!model->IsEditable()) return;
    try {
      model->UserSetText(S(text));
    } catch (const platform::ComError& e) {
      Refused(e.description());
      SyncValue(*c, WidgetFor(*c));
    }
  });
}

void FormView::BuildMenus() {
  delete menu_bar_;
  menu_bar_ = nullptr;
  menu_actions_.clear();
  std::vector<Control*> items;
  for (const auto& c : form_.Controls()) {
    if (c->kind() == ControlKind::kMenu) items.push_back(c.get());
  }
  if (items.empty()) {
    content_->move(0, 0);
    return;
  }
  menu_bar_ = new QMenuBar(this);
  std::map<std::string, QMenu*> menus;  // by full name
  auto has_children = [&](const Control* item) {
    return std::any_of(items.begin(), items.end(), [&](const Control* other) {
      return other->container() == item->FullName();
    });
  };
  std::function<void(Control*, QWidget*)> add = [&](Control* item, QWidget* into) {
    auto* model = static_cast<controls::MenuItem*>(item);
    if (has_children(item)) {
      auto* menu = new QMenu(Q(item->caption()), into);
      menus[item->FullName()] = menu;
      if (auto* bar = qobject_cast<QMenuBar*>(into)) {
        menu_actions_[item] = bar->addMenu(menu);
      } else {
        menu_actions_[item] = static_cast<QMenu*>(into)->addMenu(menu);
      }
      for (Control* child : items) {
        if (child->container() == item->FullName()) add(child, menu);
      }
      return;
    }
    QAction* action = nullptr;
    if (item->caption() == "-") {
      action = static_cast<QMenu*>(into)->addSeparator();
    } else {
      action = new QAction(Q(item->caption()), into);
      into->addAction(action);
      connect(action, &QAction::triggered, this, [this, model] {
        CommitPendingEntries();
        model->RaiseClick();
      });
    }
    menu_actions_[item] = action;
  };
  for (Control* item : items) {
    if (item->container().empty()) add(item, menu_bar_);
  }
  for (auto& [item, action] : menu_actions_) {
    SyncMenuAction(static_cast<const controls::MenuItem&>(*item), action);
  }
  menu_bar_->adjustSize();
  menu_bar_->show();
  content_->move(0, menu_bar_->sizeHint().height());
  SyncFormSize();
}

// ---- following the model ----

void FormView::OnFormProperty(std::string_view property) {
  namespace prop = controls::prop;
  if (property == prop::kCaption) {
    setWindowTitle(Q(form_.caption()));
  } else if (property == prop::kGeometry) {
    SyncFormSize();
  } else if (property == prop::kActiveControl) {
    FollowActiveControl();
  } else if (property == prop::kOpen) {
    if (!form_.IsOpen() && !closing_) {
      closing_ = true;
      done(QDialog::Accepted);
    }
  } else if (property == prop::kControls) {
    SyncControlSet();
  }
}

void FormView::OnControlProperty(Control& control, std::string_view property) {
  namespace prop = controls::prop;
  if (control.kind() == ControlKind::kMenu) {
    auto it = menu_actions_.find(&control);
    if (property == prop::kCaption) {
      BuildMenus();
    } else if (it != menu_actions_.end()) {
      SyncMenuAction(static_cast<const controls::MenuItem&>(control), it->second);
    }
    return;
  }
  QWidget* widget = WidgetFor(control);
  if (widget == nullptr) return;
  if (property == prop::kGeometry) {
    SyncGeometry(control, widget);
  } else if (property == prop::kVisible || property == prop::kEnabled ||
             property == prop::kContainer) {
    SyncStates();
  } else if (property == prop::kToolTip) {
    widget->setToolTip(Q(control.tooltip()));
  } else if (property == prop::kText && control.kind() == ControlKind::kNumberBox) {
    // Code wrote the box: its value replaces whatever was being typed.
    pending_.erase(&control);
    SyncValue(control, widget);
  } else if (property == prop::kSelection) {
    if (syncing_ > 0) return;  // the model learning the widget's own caret
    if (auto* line = TypingLine(widget)) {
      if (auto caret = control.GetCaret()) {
        ++syncing_;
        line->setSelection(caret->sel_start, caret->sel_length);
        --syncing_;
      }
    }
  } else if (property == prop::kCaption || property == prop::kText || property == prop::kValue ||
             property == prop::kList || property == prop::kListIndex ||
             property == prop::kMaxLength || property == prop::kFormat ||
             property == prop::kStyle || property == prop::kForeColor ||
             property == prop::kLocked || property == prop::kDefault) {
    SyncValue(control, widget);
  }
}

void FormView::SyncGeometry(Control& control, QWidget* widget) {
  if (control.kind() == ControlKind::kToolbar && control.width() <= 0) {
    // A toolbar without a width of its own lies across the top of the window.
    auto* view = static_cast<ToolbarView*>(widget);
    widget->setGeometry(0, 0, width(), std::max(view->sizeHint().height(), view->BandsHeight()));
    return;
  }
  if (IsDockedToolbar(control)) {
    widget->setGeometry(Px(control.left()), 0, std::max(Px(control.width()), 1),
                        std::max(Px(control.height()), 1) + toolbar_extra_);
    return;
  }
  if (control.kind() == ControlKind::kStatusBar && control.width() <= 0) {
    const int h = 22;
    widget->setGeometry(0, content_->height() - h, content_->width(), h);
    return;
  }
  // Controls below a docked toolbar move down by what it needs beyond its twips height.
  const int shift = widget->parentWidget() == content_ ? toolbar_extra_ : 0;
  widget->setGeometry(Px(control.left()), Px(control.top()) + shift,
                      std::max(Px(control.width()), 1), std::max(Px(control.height()), 1));
}

bool FormView::IsDockedToolbar(const Control& control) const {
  return control.kind() == ControlKind::kToolbar && control.top() == 0 && control.width() > 0 &&
         control.visible();
}

int FormView::ToolbarExtra() const {
  for (const Binding& b : bindings_) {
    if (b.widget == nullptr || b.widget->parentWidget() != content_) continue;
    if (b.control->kind() != ControlKind::kToolbar) continue;
    auto* view = static_cast<ToolbarView*>(b.widget);
    const int model = b.control->width() <= 0 ? view->BandsHeight() : Px(b.control->height());
    if (b.control->width() <= 0 || IsDockedToolbar(*b.control)) {
      return std::max(0, view->sizeHint().height() - model);
    }
  }
  return 0;
}

void FormView::SyncStates() {
  ++syncing_;
  for (const Binding& b : bindings_) {
    if (b.widget == nullptr) continue;
    b.widget->setVisible(b.control->IsShown());
    b.widget->setEnabled(b.control->IsUsable());
  }
  --syncing_;
}

void FormView::SyncValue(Control& control, QWidget* widget) {
  if (widget == nullptr) return;
  ++syncing_;
  widget->setToolTip(Q(control.tooltip()));
  QPalette palette = widget->palette();
  const QColor fore =
      control.fore_color() == controls::kBlack ? QColor(Qt::black) : ToQColor(control.fore_color());
  if (palette.color(QPalette::WindowText) != fore || palette.color(QPalette::Text) != fore) {
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::Text, fore);
    widget->setPalette(palette);
  }
  switch (control.kind()) {
    case ControlKind::kLabel:
      static_cast<QLabel*>(widget)->setText(WithoutAccessKey(control.caption()));
      break;
    case ControlKind::kTextBox: {
      auto& box = static_cast<controls::TextBox&>(control);
      auto* line = static_cast<QLineEdit*>(widget);
      line->setMaxLength(box.max_length() > 0 ? box.max_length() : 32767);
      line->setEchoMode(box.password_char().empty() ? QLineEdit::Normal : QLineEdit::Password);
      line->setReadOnly(box.locked());
      ShowLocked(line, box.locked());
      if (line->text() != Q(box.text())) line->setText(Q(box.text()));
      break;
    }
    case ControlKind::kNumberBox: {
      auto& box = static_cast<controls::NumberBox&>(control);
      auto* line = static_cast<QLineEdit*>(widget);
      line->setReadOnly(box.locked());
      ShowLocked(line, box.locked());
      if (pending_.count(&control) == 0 && line->text() != Q(box.text())) {
        line->setText(Q(box.text()));
      }
      break;
    }
    case ControlKind::kComboBox: {
      auto& combo = static_cast<controls::ComboBox&>(control);
      auto* widget_combo = static_cast<QComboBox*>(widget);
      bool same = widget_combo->count() == combo.ListCount();
      for (int32_t i = 0; same && i < combo.ListCount(); ++i) {
        same = widget_combo->itemText(i) == Q(combo.ItemText(i));
      }
      if (!same) {
        widget_combo->clear();
        for (const controls::ComboItem& item : combo.items()) widget_combo->addItem(Q(item.text));
      }
      if (widget_combo->isEditable() != combo.IsEditable()) {
        widget_combo->setEditable(combo.IsEditable());
        if (combo.IsEditable()) ConnectComboLine(control, widget_combo);
      }
      if (widget_combo->currentIndex() != combo.list_index()) {
        widget_combo->setCurrentIndex(combo.list_index());
      }
      if (combo.IsEditable() && widget_combo->currentText() != Q(combo.text())) {
        widget_combo->setEditText(Q(combo.text()));
      }
      if (QLineEdit* line = widget_combo->lineEdit()) line->setReadOnly(combo.locked());
      ShowLocked(widget_combo, combo.locked());
      break;
    }
    case ControlKind::kCheckBox: {
      auto& box = static_cast<controls::CheckBox&>(control);
      auto* check = static_cast<QCheckBox*>(widget);
      check->setText(Q(box.caption()));
      check->setTristate(box.value() == 2);
      check->setCheckState(box.value() == 1   ? Qt::Checked
                           : box.value() == 2 ? Qt::PartiallyChecked
                                              : Qt::Unchecked);
      break;
    }
    case ControlKind::kOptionButton: {
      auto& option = static_cast<controls::OptionButton&>(control);
      auto* radio = static_cast<QRadioButton*>(widget);
      radio->setText(Q(option.caption()));
      radio->setChecked(option.value());
      break;
    }
    case ControlKind::kDatePicker: {
      auto& picker = static_cast<controls::DatePicker&>(control);
      auto* edit = static_cast<QDateEdit*>(widget);
      edit->setReadOnly(picker.locked());
      ShowLocked(edit, picker.locked());
      const QDate day = picker.value() ? ToQDate(*picker.value()) : kNoDay;
      if (edit->date() != day) edit->setDate(day);
      break;
    }
    case ControlKind::kButton:
      static_cast<QPushButton*>(widget)->setText(Q(control.caption()));
      break;
    case ControlKind::kFrame:
      if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(Q(control.caption()));
      break;
    case ControlKind::kGrid:
    case ControlKind::kToolbar:
    case ControlKind::kStatusBar:
    case ControlKind::kForm:
    case ControlKind::kMenu:
      break;
  }
  --syncing_;
}

void FormView::SyncFormSize() {
  int w = Px(form_.width());
  int h = Px(form_.height());
  if (w <= 0 || h <= 0) {
    // A window without a size of its own is as large as its controls.
    for (const Binding& b : bindings_) {
      if (b.widget == nullptr) continue;
      w = std::max(w, Px(b.control->left() + b.control->width()) + 8);
      h = std::max(h, Px(b.control->top() + b.control->height()) + 8);
    }
  }
  w = std::max(w, 120);
  h = std::max(h, 60);
  const int menu_height = menu_bar_ != nullptr ? menu_bar_->sizeHint().height() : 0;
  const int extra = ToolbarExtra();
  const bool shifted = extra != toolbar_extra_;
  toolbar_extra_ = extra;
  h += extra;
  ++syncing_;
  content_->setGeometry(0, menu_height, w, h);
  if (menu_bar_ != nullptr) menu_bar_->setGeometry(0, 0, w, menu_height);
  resize(w, h + menu_height);
  for (const Binding& b : bindings_) {
    if (b.widget != nullptr && (shifted || b.control->kind() == ControlKind::kToolbar ||
                                b.control->kind() == ControlKind::kStatusBar)) {
      SyncGeometry(*b.control, b.widget);
    }
  }
  --syncing_;
}

void FormView::FollowActiveControl() {
  Control* active = form_.ActiveControl();
  if (active == nullptr) return;
  QWidget* widget = WidgetFor(*active);
  if (widget == nullptr || widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()))
    return;
  ++syncing_;
  widget->setFocus(Qt::TabFocusReason);
  // As on the window's own platform, a field the focus is moved to - by Enter, Tab, or the
  // window putting it back after a message - has its whole text selected, so that what is
  // typed next replaces the value instead of running on after it. The selection is set here
  // and not left to the focus event: a window that is not active yet (a message box has
  // just closed) gets its focus event later, for the activation, which selects nothing.
  // The window may choose another selection afterwards (its GotFocus runs after this).
  if (QLineEdit* line = TypingLine(widget)) line->selectAll();
  --syncing_;
}

void FormView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The windows are used from the keyboard: the focused field shows its focus frame from
  // the start, not only after the first Tab (a drop-down list shows no caret).
  setAttribute(Qt::WA_KeyboardFocusChange, true);
  // A window shown without a focused control gives the focus to its first control in tab
  // order, as the window's platform does; otherwise no field would show the caret and the
  // keys would reach no field.
  if (form_.IsOpen() && form_.ActiveControl() == nullptr) {
    if (Control* first = form_.NextInTabOrder(nullptr, true)) UserFocus(*first);
  }
  FollowActiveControl();
  // Once the window is up (activated, its widgets settled), the focused control's widget has
  // the keys: a focus given before the window could take it is given again.
  QTimer::singleShot(0, this, [this] { FollowActiveControl(); });
}

void FormView::TellCaret(Control& control) {
  auto* entry = dynamic_cast<controls::TextEntry*>(&control);
  QLineEdit* line = TypingLine(WidgetFor(control));
  if (entry == nullptr || line == nullptr || pending_.count(&control) > 0) return;
  if (Q(entry->text()) != line->text()) return;  // the line shows something else for now
  const QString text = line->text();
  int32_t start = CharsBefore(text, line->cursorPosition());
  int32_t length = 0;
  if (line->hasSelectedText()) {
    start = CharsBefore(text, line->selectionStart());
    length = CharsBefore(text, line->selectionEnd()) - start;
  }
  ++syncing_;
  entry->SetSelStart(start);
  entry->SetSelLength(length);
  --syncing_;
}

// ---- what the user does ----

void FormView::Refused(const std::string&) {
  if (ui_ != nullptr) ui_->Beep();
}

bool FormView::UserFocus(Control& control) {
  if (form_.ActiveControl() == &control) return true;
  bool moved = false;
  try {
    moved = form_.SetFocus(control);
  } catch (const platform::ComError&) {
    moved = false;
  }
  return moved;
}

void FormView::UserFocused(Control& control) {
  if (form_.ActiveControl() == &control) return;
  if (Control* active = form_.ActiveControl()) CommitPending(*active);
  if (!UserFocus(control)) {
    // Validate kept the focus: give it back to the control that still has it.
    QTimer::singleShot(0, this, [this] { FollowActiveControl(); });
  }
}

void FormView::CommitPending(Control& control) {
  if (pending_.erase(&control) == 0) return;
  QWidget* widget = WidgetFor(control);
  auto* line = qobject_cast<QLineEdit*>(widget);
  if (line == nullptr) return;
  try {
    static_cast<controls::NumberBox&>(control).UserSetText(S(line->text()));
  } catch (const platform::ComError& e) {
    Refused(e.description());
  }
  SyncValue(control, widget);
}

void FormView::CommitPendingEntries() {
  std::vector<Control*> pending(pending_.begin(), pending_.end());
  for (Control* c : pending) CommitPending(*c);
}

bool FormView::HandleKeyPress(Control* control, QKeyEvent* event) {
  if (!form_.IsOpen()) return true;
  const int key = KeyCodeOf(*event);
  const int shift = ShiftMaskOf(*event);
  const bool plain = (shift & (controls::kCtrlMask | controls::kAltMask)) == 0;
  Control* target = control != nullptr ? control : form_.ActiveControl();
  const QString text = event->text();
  int ascii = 0;
  if (text.size() == 1 && text[0].unicode() < 127) {
    ascii = text[0].unicode();
  } else if (key != 0) {
    ascii = controls::KeyAsciiFor(key, shift);
  }
  if (key == 0 && ascii < 32) return false;  // a key the window code has no code for

  if (key == controls::kKeyTab && (shift & controls::kAltMask) == 0) {
    // In a grid Tab goes from cell to cell; it leaves the grid from its last cell, or with
    // Ctrl, as in any control that uses Tab itself.
    auto* grid = target != nullptr && target->kind() == ControlKind::kGrid
                     ? dynamic_cast<GridView*>(WidgetFor(*target))
                     : nullptr;
    if (grid != nullptr ? TabLeavesGrid(grid->grid(), *event) : plain) {
      if (grid != nullptr) grid->FinishEdit();
      if (target != nullptr) CommitPending(*target);
      const bool forward = (shift & controls::kShiftMask) == 0;
      if (Control* next = form_.NextInTabOrder(target, forward)) UserFocus(*next);
      return true;
    }
    if (grid != nullptr) return false;
  }
  const bool on_button = target != nullptr && target->kind() == ControlKind::kButton;
  if (ascii < 32 && target != nullptr) CommitPending(*target);
  if (key == controls::kKeyReturn && plain && !on_button) {
    if (controls::Button* b = form_.DefaultButton()) {
      b->RaiseClick();
      return true;
    }
  }
  if (key == controls::kKeyEscape && plain) {
    if (controls::Button* b = form_.CancelButton()) {
      b->RaiseClick();
      return true;
    }
  }
  // The key that opens a combo box's list is the field's: the window's focus rules would
  // take Alt+Down for a move to the field below.
  if (target != nullptr && target->kind() == ControlKind::kComboBox && IsDropDownKey(*event)) {
    return false;
  }
  if (key != 0) {
    // The window's focus rules look at the caret (Left and Right leave a field only from
    // its very start or end): they see where the user put it.
    if (target != nullptr) TellCaret(*target);
    Control* focused = form_.ActiveControl();
    const int left = form_.SendKeyDown(target, key, shift);
    if (!form_.IsOpen() || left == 0) return true;
    // The window moved the focus on this key (an arrow, Enter): the key was the window's.
    // Passed on, it would act in the field just left - Down would change a drop-down
    // list's entry.
    if (form_.ActiveControl() != focused) return true;
  }
  if (ascii != 0) {
    const int left = form_.SendKeyPress(target, ascii);
    if (!form_.IsOpen() || left == 0) return true;
    if (left != ascii && left >= 32 && left < 127) {
      // The window replaced the character (an upper-case letter, say): type that one.
      if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        if (!line->isReadOnly()) {
          line->insert(QString(QChar(left)));
          emit line->textEdited(line->text());
        }
      }
      return true;
    }
  }
  if (on_button && plain && (key == controls::kKeyReturn || key == controls::kKeySpace)) {
    target->RaiseClick();
    return true;
  }
  if (key == controls::kKeyEscape) return true;
  if (key == controls::kKeyReturn && (target == nullptr || target->kind() != ControlKind::kGrid)) {
    return true;
  }
  return false;
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
  auto it = owners_.find(watched);
  if (it == owners_.end()) return QDialog::eventFilter(watched, event);
  Control* control = it->second;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key_event = static_cast<QKeyEvent*>(event);
      // A key the widget left unused goes on to its parents: the window had it already.
      if (passed_key_.Is(*key_event)) return false;
      passed_key_.Clear();
      const bool used = HandleKeyPress(control, key_event);
      if (!used) passed_key_.Set(*key_event);
      return used;
    }
    case QEvent::KeyRelease: {
      auto* key_event = static_cast<QKeyEvent*>(event);
      if (passed_key_.Is(*key_event)) return false;
      passed_key_.Clear();
      const int key = KeyCodeOf(*key_event);
      if (key != 0 && !key_event->isAutoRepeat() && form_.IsOpen()) {
        form_.SendKeyUp(control, key, ShiftMaskOf(*key_event));
      }
      passed_key_.Set(*key_event);
      return false;
    }
    case QEvent::ShortcutOverride: {
      // Ctrl+letter keys belong to the window (Ctrl+S saves), not to the line edit.
      auto* key_event = static_cast<QKeyEvent*>(event);
      if (key_event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return true;
      }
      return false;
    }
    case QEvent::FocusIn: {
      auto* focus = static_cast<QFocusEvent*>(event);
      if (syncing_ == 0 && IsUserFocusReason(focus->reason())) UserFocused(*control);
      return false;
    }
    case QEvent::MouseButtonDblClick:
      if (control->kind() != ControlKind::kGrid && form_.IsOpen()) control->RaiseDblClick();
      return false;
    case QEvent::MouseButtonRelease:
      if ((control->kind() == ControlKind::kLabel || control->kind() == ControlKind::kFrame) &&
          control->IsUsable()) {
        control->RaiseClick();
      }
      return false;
    default:
      return false;
  }
}

void FormView::keyPressEvent(QKeyEvent* event) {
  // A key pressed in a control's widget reached the window through the event filter; the
  // dialog sees it again only because the widget had no use for it (F7 in a text box).
  const bool seen = passed_key_.Is(*event);
  passed_key_.Clear();
  if (seen || !HandleKeyPress(nullptr, event)) QDialog::keyPressEvent(event);
}

void FormView::keyReleaseEvent(QKeyEvent* event) {
  passed_key_.Clear();
  QDialog::keyReleaseEvent(event);
}

bool FormView::PassedKey::Is(const QKeyEvent& e) const {
  return event == &e && type == e.type() && key == e.key() && modifiers == e.modifiers();
}

void FormView::PassedKey::Set(const QKeyEvent& e) {
  event = &e;
  type = e.type();
  key = e.key();
  modifiers = e.modifiers();
}

void FormView::closeEvent(QCloseEvent* event) {
  if (closing_ || !form_.IsOpen()) {
    event->accept();
    return;
  }
  // The close box asks the window; its QueryUnload or Unload may keep it open.
  event->ignore();
  CommitPendingEntries();
  form_.Close(controls::UnloadMode::kControlMenu);
}

void FormView::reject() {
  if (closing_ || !form_.IsOpen()) {
    QDialog::reject();
    return;
  }
  form_.Close(controls::UnloadMode::kControlMenu);
}

void FormView::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (syncing_ > 0 || !isVisible()) return;
  const int menu_height = menu_bar_ != nullptr ? menu_bar_->height() : 0;
  const int32_t w = Twips(width());
  const int32_t h = Twips(height() - menu_height - toolbar_extra_);
  // The user resized the window: the window code lays its controls out again.
  if (std::abs(w - form_.width()) >= kTwipsPerPixel ||
      std::abs(h - form_.height()) >= kTwipsPerPixel) {
    form_.Move(form_.left(), form_.top(), w, h);
  }
}

}  // namespace pelmora::frontend
