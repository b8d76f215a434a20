// ListPane: one ledger list of the main window. It shows the list's bills from the ledger
// (a table over the query's Recordset, which is also the "mrs" the list actions read), a
// number filter, and the toolbar: New (Bill::Show mode 0), Open (mode 1 with the list's rows
// as rec, and bImport for an invoice), Check, Uncheck, Delete and View voucher (through
// Bill::Z7ListInPut with "m_ListID", "ToolName", "mrs" and "Ldg", whose selection counts
// rows from 3), Refresh. The filter Show answers is appended to the list's filter and the
// list is read again after every action.
#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QWidget>
#include <map>
#include <string>

#include "app/ledger_lists.h"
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

// The tools of a list, by what they do; the key is the name the tool has on screen.
enum class ListCommand { kNew, kNewTax, kOpen, kCheck, kUncheck, kDelete, kVoucher, kRefresh };

class ListPane : public QWidget {
 public:
  ListPane(LedgerHost& host, const ListDef& list, QWidget* parent = nullptr);

  const ListDef& list() const { return list_; }
  const ListFilter& filter() const { return filter_; }
  QTableView* table() const { return table_; }
  RecordsetModel* model() const { return model_; }
  QAction* action(ListCommand command) const;
  QLineEdit* number_filter() const { return number_filter_; }

  // Reads the list from the ledger again, keeping the selected row where it can.
  void Refresh();
  // Selects the row of bill `id`; false when the list does not show it.
  bool SelectBill(int32_t id);
  // Runs one toolbar command on the selected row.
  void Run(ListCommand command);
  // The last answer of Z7ListInPut (0 or -1), or nullopt before any.
  std::optional<int16_t> last_answer() const { return last_answer_; }

 private:
  void AddAction(ListCommand command, const QString& text);
  void UpdateActions();
  void ShowBill(int32_t mode);
  void RunListAction(std::string_view tool);

  LedgerHost& host_;
  const ListDef& list_;
  ListFilter filter_;
  QToolBar* toolbar_;
  QLineEdit* number_filter_;
  QTableView* table_;
  RecordsetModel* model_;
  QLabel* status_;
  std::map<ListCommand, QAction*> actions_;
  std::optional<int16_t> last_answer_;
};

}  // namespace pelmora::app
