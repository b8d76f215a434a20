// QtUi: message boxes, modal windows, cursor, keyboard state and file dialogs with Qt.
#include "frontend/qt/qt_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>

#include "controls/form.h"
#include "frontend/qt/form_view.h"
#include "frontend/qt/qt_text.h"
#include "platform/text.h"

namespace pelmora::frontend {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// Room the title bar gives its buttons and the window's icon beside the title, in pixels.
constexpr int kTitleBarChrome = 140;

// A message box is as wide as its text; a short text makes a box whose title bar cuts the
// title ("系…"). The box is made wide enough for its title, with the title bar's buttons
// beside it (the title is drawn in a bold face by most desktops).
void WidenForTitle(QMessageBox& box, const QString& title) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr || title.isEmpty()) return;
  QFont bold = box.font();
  bold.setBold(true);
  const int need = QFontMetrics(bold).horizontalAdvance(title) + kTitleBarChrome;
  grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QWidget* QtUi::DialogParent() const {
  if (FormView* top = TopWindow()) return top;
  return main_window_;
}

QtUi::~QtUi() {
  while (busy_depth_ > 0) SetBusyCursor(false);
}

MsgAnswer QtUi::MessageBox(std::string_view text, std::string_view title, MsgIcon icon,
                           MsgButtons buttons) {
  messages_.push_back({std::string(text), std::string(title), icon, buttons});
  if (answer_message) return answer_message(messages_.back());

  QWidget* parent = DialogParent();
  QMessageBox box(parent);
  box.setWindowTitle(Q(title));
  box.setText(Q(text));
  switch (icon) {
    case MsgIcon::kNone:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MsgIcon::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::kExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::kCritical:
      box.setIcon(QMessageBox::Critical);
      break;
    case MsgIcon::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MsgButtons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MsgButtons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MsgButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MsgButtons::kYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  WidenForTitle(box, Q(title));
  // A message box shows the arrow even while the window behind it is busy.
  const bool busy = busy_depth_ > 0;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  // The window behind the box has the keys again, as after a modal window: the field the
  // window puts the focus into after the message is where the user types next.
  if (parent != nullptr && parent->isVisible()) parent->activateWindow();
  switch (answer) {
    case QMessageBox::Yes:
      return MsgAnswer::kYes;
    case QMessageBox::No:
      return MsgAnswer::kNo;
    case QMessageBox::Cancel:
      return MsgAnswer::kCancel;
    default:
      // Closing a Yes/No box by other means answers No, an OK box OK.
      return buttons == MsgButtons::kYesNo                                   ? MsgAnswer::kNo
             : buttons == MsgButtons::kYesNoCancel                           ? MsgAnswer::kCancel
             : buttons == MsgButtons::kOkCancel && answer != QMessageBox::Ok ? MsgAnswer::kCancel
                                                                             : MsgAnswer::kOk;
  }
}

void QtUi::RunModal(controls::Form& form) {
  if (!form.IsOpen()) return;
  QWidget* parent = DialogParent();
  FormView view(form, this, parent);
  stack_.push_back(&view);
  // While the window is up, the cursor is the arrow even if the caller was busy.
  const bool busy = busy_depth_ > 0;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  if (on_window_shown) {
    QTimer::singleShot(0, &view, [this, &view] {
      if (view.isVisible() && on_window_shown) on_window_shown(view);
    });
  }
  if (form.IsOpen()) view.exec();
  if (busy) QApplication::restoreOverrideCursor();
  stack_.pop_back();
  // The window beneath gets the keys back (a look-up picked from a field goes on in that
  // field); not every desktop hands them back to it by itself.
  if (parent != nullptr && parent->isVisible()) {
    parent->activateWindow();
  }
}

void QtUi::Beep() {
  ++beeps_;
  QApplication::beep();
}

void QtUi::SetBusyCursor(bool busy) {
  if (busy) {
    ++busy_depth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_depth_ > 0) {
    --busy_depth_;
    QApplication::restoreOverrideCursor();
  }
}

bool QtUi::IsShiftDown() {
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

void QtUi::DoEvents() { QCoreApplication::processEvents(); }

std::optional<std::string> QtUi::ComputerName() {
  const QString name = QSysInfo::machineHostName();
  if (name.isEmpty()) return std::nullopt;
  return S(name);
}

uint32_t QtUi::ProcessId() { return static_cast<uint32_t>(QCoreApplication::applicationPid()); }

std::string QtUi::QtNameFilter(std::string_view filter) {
  const std::vector<std::string> parts = platform::Split(filter, "|");
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + platform::Replace(parts[i + 1], ";", " ") + ")";
  }
  if (out.empty() && !filter.empty()) out = std::string(filter);
  return out;
}

std::optional<std::string> QtUi::PickOpenFile(std::string_view title, std::string_view filter) {
  const QString file =
      QFileDialog::getOpenFileName(DialogParent(), Q(title), QString(), Q(QtNameFilter(filter)));
  if (file.isEmpty()) return std::nullopt;
  return S(file);
}

std::optional<std::string> QtUi::PickSaveFile(std::string_view title,
                                              std::string_view suggested_name) {
  const QString file = QFileDialog::getSaveFileName(DialogParent(), Q(title), Q(suggested_name));
  if (file.isEmpty()) return std::nullopt;
  return S(file);
}

}  // namespace pelmora::frontend
