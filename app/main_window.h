// MainWindow: the ledger application's window: the ledger lists on the left (sales and
// purchase invoices, other receivable and payable bills, receipt, payment, prepayment and
// refund bills), the chosen list on the right.
#pragma once

#include <QListWidget>
#include <QMainWindow>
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

 private:
  LedgerHost& host_;
  QListWidget* nav_;
  QStackedWidget* stack_;
  std::vector<ListPane*> panes_;
};

}  // namespace pelmora::app
