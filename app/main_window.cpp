// MainWindow: the list of ledger lists and the list shown.
#include "app/main_window.h"

#include <QApplication>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

#include "app/host.h"
#include "frontend/qt/qt_text.h"

namespace pelmora::app {

using frontend::Q;

MainWindow::MainWindow(LedgerHost& host, QWidget* parent)
    : QMainWindow(parent), host_(host), nav_(new QListWidget), stack_(new QStackedWidget) {
  setObjectName("MainWindow");
  setWindowTitle("Pelmora 应收应付 - " + Q(host_.ledger_path().string()));
  for (const ListDef& list : LedgerLists()) {
    nav_->addItem(Q(list.title));
    auto* pane = new ListPane(host_, list, stack_);
    stack_->addWidget(pane);
    panes_.push_back(pane);
  }
  connect(nav_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    stack_->setCurrentIndex(row);
    panes_[static_cast<size_t>(row)]->Refresh();
  });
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
  connect(quit, &QAction::triggered, this, &QWidget::close);
  statusBar()->showMessage("用户: " + Q(LedgerHost::kDemoUser) +
                           "    账套: " + Q(host_.ledger_path().string()));
  resize(960, 600);
  // The list of lists takes only the width it may have; the list shown gets the rest (else
  // the splitter leaves a blank strip beside the narrow list).
  splitter->setSizes({nav_->maximumWidth(), width() - nav_->maximumWidth()});
  nav_->setCurrentRow(0);
  host_.ui().set_main_window(this);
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
