// ListPane: one ledger list of the main window. It shows the list's bills from the ledger
// (a table over the query's Recordset, which is also the "mrs" the list actions read), a
// number filter, and the toolbar: New (Bill::Show mode 0), Open (mode 1 with the list's rows
// as rec, and bImport for an invoice), Check, Uncheck, Delete and View voucher (through the
// list actions with "m_ListID", "ToolName", "mrs" and "Ldg", whose selection counts rows
// from 3), Refresh. The filter Show answers is appended to the list's filter and the list is
// read again after every action.
//
// The keys are a desktop ledger's (see list_commands.cpp): Enter or a double click opens
// the selected bill, Del deletes it (both in the table only), Ins or Ctrl+N makes a new one,
// F5 reads the list again; the table's context menu holds every command. A refused action
// tells why, in a message and on the list's status line, which keeps it after the refresh.
#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QWidget>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/ledger_lists.h"
#include "app/list_commands.h"
#include "platform/recordset.h"

namespace pelmora::app {

class LedgerHost;

// The list's rows for the table view: the visible columns of the list, read from the
// Recordset's stored rows.
class RecordsetModel : public QAbstractTableModel {
 public:
  RecordsetModel(const ListDef& list, QObject* parent);
  void SetRecordset(platform::RecordsetPtr rs);
  const platform::RecordsetPtr& recordset() const { return rs_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The stored value of `field` in `row` (from 0); Empty when there is no such field.
  platform::Variant Value(int row, std::string_view field) const;

 private:
  // The status bits of `row` (FStatus); 0 when the row has none.
  int32_t StatusAt(int row) const;

  const ListDef& list_;
  platform::RecordsetPtr rs_;
};

class ListPane : public QWidget {
 public:
  ListPane(LedgerHost& host, const ListDef& list, QWidget* parent = nullptr);

  const ListDef& list() const { return list_; }
  const ListFilter& filter() const { return filter_; }
  QTableView* table() const { return table_; }
  RecordsetModel* model() const { return model_; }
  // The action of `command`; nullptr when this list has no such command.
  QAction* action(ListCommand command) const;
  // This list's actions in toolbar order (the main window's menu shows them).
  const std::vector<QAction*>& actions_in_order() const { return ordered_actions_; }
  QLineEdit* number_filter() const { return number_filter_; }
  // The list's status line: the number of bills, and why the last action was refused.
  QString status_text() const { return status_->text(); }
  // Puts the keys into the number filter with its text selected.
  void FocusNumberFilter();

  // Reads the list from the ledger again, keeping the selected row where it can.
  void Refresh();
  // Selects the row of bill `id`; false when the list does not show it.
  bool SelectBill(int32_t id);
  // Runs one toolbar command on the selected row.
  void Run(ListCommand command);
  // The last answer of Z7ListInPut (0 or -1), or nullopt before any.
  std::optional<int16_t> last_answer() const { return last_answer_; }

 private:
  void AddAction(ListCommand command);
  void UpdateActions();
  void ShowBill(int32_t mode, std::string_view new_kind = {});
  void RunListAction(ListCommand command, std::string_view tool);
  // The list as shown (its filter, its columns and their texts) in the print preview.
  void PrintList();

  LedgerHost& host_;
  const ListDef& list_;
  ListFilter filter_;
  QToolBar* toolbar_;
  QLineEdit* number_filter_;
  QTableView* table_;
  RecordsetModel* model_;
  QLabel* status_;
  std::map<ListCommand, QAction*> actions_;
  std::vector<QAction*> ordered_actions_;
  std::optional<int16_t> last_answer_;
  // Why the last action was not carried out; empty when it was, or before any.
  QString refusal_;
};

}  // namespace pelmora::app
