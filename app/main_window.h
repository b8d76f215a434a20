// MainWindow: the ledger application's window: the ledger lists on the left (sales and
// purchase invoices, other receivable and payable bills, receipt, payment, prepayment and
// refund bills), the chosen list on the right. Its menus reach everything by keyboard:
// 文件 (退出, Ctrl+Q), 单据 (the shown list's commands with their keys, and 查找单据号,
// Ctrl+F, into the list's number filter) and 列表 (each list, Ctrl+1 .. Ctrl+0). The status
// bar keeps the user and the ledger on its right, where the toolbars' hover tips never
// reach.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <vector>

#include "app/list_pane.h"

namespace pelmora::app {

class LedgerHost;

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(LedgerHost& host, QWidget* parent = nullptr);

  // Shows the list `key` (see LedgerLists); nullptr for an unknown key.
  ListPane* ShowList(std::string_view key);
  ListPane* Pane(std::string_view key) const;
  const std::vector<ListPane*>& panes() const { return panes_; }
  // The list shown.
  ListPane* CurrentPane() const;
  QMenu* bill_menu() const { return bill_menu_; }
  // The user and ledger shown in the status bar.
  QString session_text() const { return session_->text(); }

 private:
  // The 单据 menu holds the shown list's own actions, so their keys work for that list alone.
  void FillBillMenu();
  void BuildListMenu(QMenu* menu);

  LedgerHost& host_;
  QListWidget* nav_;
  QMenu* bill_menu_ = nullptr;
  QAction* find_ = nullptr;
  QStackedWidget* stack_;
  QLabel* session_;
  std::vector<ListPane*> panes_;
};

}  // namespace pelmora::app
