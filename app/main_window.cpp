// MainWindow: the list of ledger lists and the list shown.
#include "app/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

#include "app/host.h"
#include "frontend/qt/qt_text.h"

namespace pelmora::app {

using frontend::Q;

MainWindow::MainWindow(LedgerHost& host, QWidget* parent)
    : QMainWindow(parent),
      host_(host),
      nav_(new QListWidget),
      stack_(new QStackedWidget),
      session_(new QLabel) {
  setObjectName("MainWindow");
  setWindowTitle("Pelmora 应收应付 - " + Q(host_.shown_location()));
  for (const ListDef& list : LedgerLists()) {
    nav_->addItem(Q(list.title));
    auto* pane = new ListPane(host_, list, stack_);
    stack_->addWidget(pane);
    panes_.push_back(pane);
  }
  nav_->setObjectName("lists");
  nav_->setMaximumWidth(160);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(nav_);
  splitter->addWidget(stack_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setCollapsible(0, false);
  setCentralWidget(splitter);

  QMenu* file = menuBar()->addMenu("文件(&F)");
  QAction* quit = file->addAction("退出(&X)");
  quit->setShortcut(QKeySequence("Ctrl+Q"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  bill_menu_ = menuBar()->addMenu("单据(&B)");
  find_ = new QAction("查找单据号(&S)", this);
  find_->setShortcut(QKeySequence("Ctrl+F"));
  find_->setStatusTip("查找单据号 (Ctrl+F)");
  connect(find_, &QAction::triggered, this, [this] {
    if (ListPane* pane = CurrentPane()) pane->FocusNumberFilter();
  });
  BuildListMenu(menuBar()->addMenu("列表(&L)"));

  connect(nav_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    stack_->setCurrentIndex(row);
    panes_[static_cast<size_t>(row)]->Refresh();
    FillBillMenu();
  });
  // Enter or a double click on a list's name goes into that list.
  connect(nav_, &QListWidget::itemActivated, this, [this] {
    if (ListPane* pane = CurrentPane()) pane->table()->setFocus(Qt::OtherFocusReason);
  });

  // The user and the ledger stay in view: a permanent widget is never covered by the status
  // tips that toolbar buttons and menu entries show (or clear) while the mouse passes.
  session_->setObjectName("session");
  session_->setText("用户: " + Q(LedgerHost::kDemoUser) + "    账套: " + Q(host_.shown_location()));
  statusBar()->addPermanentWidget(session_);
  resize(960, 600);
  // The list of lists takes only the width it may have; the list shown gets the rest (else
  // the splitter leaves a blank strip beside the narrow list).
  splitter->setSizes({nav_->maximumWidth(), width() - nav_->maximumWidth()});
  nav_->setCurrentRow(0);
  // The keys start in the first list's table: Enter opens its selected bill at once.
  panes_.front()->table()->setFocus(Qt::OtherFocusReason);
  host_.ui().set_main_window(this);
}

void MainWindow::BuildListMenu(QMenu* menu) {
  auto* group = new QActionGroup(this);
  for (size_t i = 0; i < panes_.size(); ++i) {
    QAction* show = menu->addAction(Q(panes_[i]->list().title));
    show->setCheckable(true);
    group->addAction(show);
    // Ctrl+1 .. Ctrl+9, Ctrl+0 for the tenth.
    if (i < 10) show->setShortcut(QKeySequence(QString("Ctrl+%1").arg((i + 1) % 10)));
    connect(show, &QAction::triggered, this, [this, i] {
      nav_->setCurrentRow(static_cast<int>(i));
      panes_[i]->table()->setFocus(Qt::ShortcutFocusReason);
    });
    connect(nav_, &QListWidget::currentRowChanged, show,
            [show, i](int row) { show->setChecked(row == static_cast<int>(i)); });
  }
}

void MainWindow::FillBillMenu() {
  bill_menu_->clear();
  if (ListPane* pane = CurrentPane()) {
    for (QAction* action : pane->actions_in_order()) {
      bill_menu_->addAction(action);
      // Separate the commands on the bill from those on the list.
      if (action == pane->action(ListCommand::kVoucher)) bill_menu_->addSeparator();
    }
  }
  bill_menu_->addSeparator();
  bill_menu_->addAction(find_);
}

ListPane* MainWindow::CurrentPane() const {
  const int row = stack_->currentIndex();
  return row < 0 ? nullptr : panes_[static_cast<size_t>(row)];
}

ListPane* MainWindow::Pane(std::string_view key) const {
  for (ListPane* pane : panes_) {
    if (pane->list().key == key) return pane;
  }
  return nullptr;
}

ListPane* MainWindow::ShowList(std::string_view key) {
  for (size_t i = 0; i < panes_.size(); ++i) {
    if (panes_[i]->list().key == key) {
      nav_->setCurrentRow(static_cast<int>(i));
      return panes_[i];
    }
  }
  return nullptr;
}

}  // namespace pelmora::app
