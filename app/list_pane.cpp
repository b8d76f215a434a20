// ListPane and RecordsetModel: a ledger list and its buttons.
#include "app/list_pane.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <span>
#include <vector>

#include "app/host.h"
#include "component/list_actions.h"
#include "frontend/qt/qt_text.h"
#include "platform/com_error.h"
#include "platform/dictionary.h"
#include "platform/format.h"
#include "print/bill_printer.h"
#include "print/print_format.h"
#include "services/services.h"
#include "session/network_task.h"
#include "support/audit.h"

namespace pelmora::app {

using frontend::Q;
using frontend::S;

namespace {

// The list's grid as the list actions see it: its selection is the table's current row,
// counted from 3 as the list grid counts its rows (two header rows above).
class TableSelection : public component::ListSelection {
 public:
  // Stores the row exactly as given; TableListGrid has already added kFirstListDataRow, so the
  // first bill of the table arrives here as kFirstListDataRow itself.
  explicit TableSelection(int32_t row) : row_(row) {}
  int32_t Row() const override { return row_; }

 private:
  int32_t row_;
};

// Holds the table through a QPointer, so a grid the list actions keep after the pane's table is
// destroyed answers no selection instead of reading a deleted view.
class TableListGrid : public component::ListGrid {
 public:
  explicit TableListGrid(QTableView* table) : table_(table) {}
  std::shared_ptr<component::ListSelection> Sel() const override {
    // No selection when the table is gone or has no current row; otherwise the table's 0-based row
    // is shifted by kFirstListDataRow, e.g. table row 4 becomes 4 + kFirstListDataRow.
    if (table_.isNull() || !table_->currentIndex().isValid()) return nullptr;
    return std::make_shared<TableSelection>(table_->currentIndex().row() +
                                            component::kFirstListDataRow);
  }

 private:
  QPointer<QTableView> table_;
};

bool IsMoney(const ListColumn& column) { return column.kind != ColumnKind::kText; }

// Used both to grey out actions in UpdateActions and to refuse them in Run when no row is current.
bool NeedsRow(ListCommand command) { return CommandDef(command).needs_row; }

// Whether the list has `command`: the list actions only on the lists they act on, the VAT
// invoice only on invoice lists.
bool ListHas(const ListDef& list, ListCommand command) {
  switch (command) {
    case ListCommand::kNewTax:
      return list.table == ListTable::kInvoices;
    case ListCommand::kNewAgricultural:
    case ListCommand::kNewFreight:
      return list.table == ListTable::kInvoices && !list.arp;
    case ListCommand::kCheck:
    case ListCommand::kUncheck:
    case ListCommand::kDelete:
    case ListCommand::kVoucher:
      // Lists with a list_id of 0 have no list actions to run, so they get no check, uncheck,
      // delete or voucher buttons.
      return list.list_id != 0;
    case ListCommand::kNew:
    case ListCommand::kOpen:
    case ListCommand::kRefresh:
    case ListCommand::kPrint:
      return true;
  }
  // Reached only for a value outside the listed enumerators.
  return false;
}

// Why the ledger refused a list action: its own words, else what the error number means.
std::string ReasonOf(const platform::ComError& e) {
  // The error's own description wins over any reading of its number.
  if (!e.description().empty()) return e.description();
  // A refused task: another workstation is working on the bill.
  if (e.number() == platform::err::kTaskRefused) return "该单据正在被其他工作站使用，请稍后再试!";
  // Any other number is shown bare, e.g. error number 42 gives "错误 42".
  return "错误 " + std::to_string(e.number());
}

// "新增 (Ins, Ctrl+N)": the caption with the keys, as the tooltip and status tip say it.
QString WithKeys(const ListCommandDef& def, const QList<QKeySequence>& keys) {
  QStringList names;
  // Each key is shown in the platform's native spelling, and the names are joined with ", " after
  // the caption.
  for (const QKeySequence& key : keys) names << key.toString(QKeySequence::NativeText);
  return Q(def.caption) + " (" + names.join(", ") + ")";
}

}  // namespace

// ---- RecordsetModel ----

RecordsetModel::RecordsetModel(const ListDef& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

void RecordsetModel::SetRecordset(platform::RecordsetPtr rs) {
  // A model reset makes the view drop all its indexes, so the current row is lost here; Refresh
  // remembers the selected bill before calling this. A null recordset leaves an empty table.
  beginResetModel();
  rs_ = std::move(rs);
  endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
  // A flat table: child indexes have no rows, and neither does a model without a recordset.
  return parent.isValid() || !rs_ ? 0 : static_cast<int>(rs_->StoredRowCount());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
  // The column count depends only on the list's definition, so the headers stay in place even
  // while the recordset is null.
  return parent.isValid() ? 0 : static_cast<int>(VisibleColumns(list_).size());
}

platform::Variant RecordsetModel::Value(int row, std::string_view field) const {
  // An out-of-range row, a missing recordset or an unknown field all give a default Variant
  // instead of failing.
  if (!rs_ || row < 0 || static_cast<size_t>(row) >= rs_->StoredRowCount()) return {};
  const int column = rs_->FieldIndex(field);
  if (column < 0) return {};
  return rs_->StoredValue(static_cast<size_t>(row), static_cast<size_t>(column));
}

int32_t RecordsetModel::StatusAt(int row) const {
  const platform::Variant status = Value(row, "FStatus");
  // A null or empty FStatus reads as 0, meaning no status bits are set.
  return status.IsNull() || status.IsEmpty() ? 0 : status.ToInt32();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !rs_) return {};
  // A valid index always has a column below columnCount, so this lookup stays inside
  // VisibleColumns.
  const ListColumn& column = VisibleColumns(list_)[index.column()];
  const std::string_view field = column.field;
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(IsMoney(column) ? Qt::AlignRight | Qt::AlignVCenter
                                               : Qt::AlignLeft | Qt::AlignVCenter);
  }
  // FStatusText is not a stored field; both its colour and its text come from the FStatus bits. A
  // checked bill is drawn in dark blue.
  if (role == Qt::ForegroundRole && field == "FStatusText") {
    if ((StatusAt(index.row()) & component::bill_status::kChecked) != 0) return QColor(0, 0, 160);
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  if (field == "FStatusText") return Q(StatusText(StatusAt(index.row())));
  const platform::Variant value = Value(index.row(), field);
  // Null and empty values show a blank cell before any field-specific formatting is applied, so a
  // missing FImport shows nothing.
  if (value.IsNull() || value.IsEmpty()) return {};
  // Any non-zero FImport shows "是"; zero shows nothing.
  if (field == "FImport") return value.ToInt32() != 0 ? QString("是") : QString();
  if (field == "FCheckerName") return Q(support::ShownCheckerName(value.ToString()));
  // Money is grouped with two decimals, e.g. 1234.5 shows as "1,234.50".
  if (IsMoney(column)) return Q(platform::Format(value, "#,##0.00"));
  return Q(value.ToString());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  // Row headers count from 1: section 0 shows 1.
  if (orientation == Qt::Vertical) return section + 1;
  return Q(VisibleColumns(list_)[section].header);
}

// ---- ListPane ----

ListPane::ListPane(LedgerHost& host, const ListDef& list, QWidget* parent)
    : QWidget(parent),
      host_(host),
      list_(list),
      toolbar_(new QToolBar(this)),
      number_filter_(new QLineEdit(this)),
      table_(new QTableView(this)),
      model_(new RecordsetModel(list, this)),
      status_(new QLabel(this)) {
  setObjectName(Q(list.key));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Actions are created in ListCommands() order and only for the commands this list has. This
  // order becomes the toolbar's, the context menu's and the 单据 menu's.
  for (const ListCommandDef& def : ListCommands()) {
    if (ListHas(list_, def.command)) AddAction(def.command);
  }

  auto* filter_row = new QHBoxLayout;
  auto* filter_label = new QLabel("单据号包含(&S):", this);
  filter_label->setBuddy(number_filter_);
  filter_row->addWidget(filter_label);
  number_filter_->setObjectName("numberFilter");
  number_filter_->setMaxLength(40);
  filter_row->addWidget(number_filter_, 1);
  auto* search = new QPushButton("查询(&Q)", this);
  search->setAutoDefault(false);
  filter_row->addWidget(search);
  connect(search, &QPushButton::clicked, this, [this] {
    // The filter changes only when a search is run, not while the user types; the text is trimmed
    // first.
    filter_.number_contains = S(number_filter_->text().trimmed());
    Refresh();
  });
  // Enter in the number field runs the same search as the button.
  connect(number_filter_, &QLineEdit::returnPressed, search, &QPushButton::click);

  table_->setModel(model_);
  table_->setObjectName("bills");
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With this off, Tab leaves the table instead of stepping between its cells.
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->setDefaultSectionSize(22);
  table_->horizontalHeader()->setStretchLastSection(true);
  // Right-click shows every command of the list.
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Relies on the AddAction loop above having filled ordered_actions_.
  table_->addActions(QList<QAction*>(ordered_actions_.begin(), ordered_actions_.end()));
  connect(table_, &QTableView::doubleClicked, this, [this] { Run(ListCommand::kOpen); });
  // Moving the current row re-enables or greys out the commands that need a row.
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateActions(); });
  // The toolbar takes no focus (its commands have keys); Tab goes from the search to the
  // table.
  setTabOrder(number_filter_, search);
  setTabOrder(search, table_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* title = new QLabel("<b>" + Q(list_.title) + "</b>", this);
  layout->addWidget(title);
  layout->addWidget(toolbar_);
  layout->addLayout(filter_row);
  layout->addWidget(table_, 1);
  layout->addWidget(status_);
  // Done last, because it uses the table, the model and the status label set up above.
  Refresh();
}

void ListPane::AddAction(ListCommand command) {
  const ListCommandDef& def = CommandDef(command);
  QAction* action = toolbar_->addAction(Q(def.caption));
  action->setObjectName(Q(def.caption));
  action->setIconText(Q(def.caption));
  // The toolbar shows the caption (icon text); menus and the context menu show menu_text. The
  // object name uses the caption.
  action->setText(Q(def.menu_text));
  const QList<QKeySequence> keys =
      QKeySequence::listFromString(Q(def.keys), QKeySequence::PortableText);
  action->setShortcuts(keys);
  // Table keys work where the table has the focus: the action is added to the table below.
  action->setShortcutContext(def.scope == KeyScope::kTable ? Qt::WidgetShortcut
                                                           : Qt::WindowShortcut);
  action->setToolTip(WithKeys(def, keys));
  action->setStatusTip(WithKeys(def, keys));
  connect(action, &QAction::triggered, this, [this, command] { Run(command); });
  // actions_ gives lookup by command; ordered_actions_ keeps the toolbar order that the map loses.
  actions_[command] = action;
  ordered_actions_.push_back(action);
}

QAction* ListPane::action(ListCommand command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void ListPane::UpdateActions() {
  const bool has_row = table_->currentIndex().isValid();
  // With no current row, e.g. right after an empty query, Check and Delete are disabled while New
  // stays enabled.
  for (auto& [command, action] : actions_) action->setEnabled(!NeedsRow(command) || has_row);
}

void ListPane::FocusNumberFilter() {
  number_filter_->setFocus(Qt::ShortcutFocusReason);
  number_filter_->selectAll();
}

void ListPane::Refresh() {
  // The selected bill's FInterID is read before the reset wipes the current index; 0 stands for no
  // selection.
  const int32_t selected = table_->currentIndex().isValid()
                               ? model_->Value(table_->currentIndex().row(), "FInterID").ToInt32()
                               : 0;
  try {
    model_->SetRecordset(host_.Query(BuildListQuery(list_, filter_)));
    QString status = QString("共 %1 张单据").arg(model_->rowCount());
    // refusal_ is set during Run, before Run calls Refresh, so the reason survives the reload on
    // the status line.
    if (!refusal_.isEmpty()) status += "    " + refusal_;
    status_->setText(status);
  } catch (const platform::ComError& e) {
    // On a failed query the table empties and the status line shows only the error, not the count
    // or the refusal.
    model_->SetRecordset(nullptr);
    status_->setText(Q(e.description()));
  }
  // The column widths set here are the ones PrintList copies into the print table.
  table_->resizeColumnsToContents();
  // When the old bill is gone or nothing was selected, the first row becomes current, provided
  // there is one.
  if (selected == 0 || !SelectBill(selected)) {
    if (model_->rowCount() > 0) table_->setCurrentIndex(model_->index(0, 0));
  }
  UpdateActions();
}

bool ListPane::SelectBill(int32_t id) {
  // A linear scan; the first row whose FInterID matches wins.
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (model_->Value(row, "FInterID").ToInt32() == id) {
      table_->setCurrentIndex(model_->index(row, 0));
      return true;
    }
  }
  return false;
}

void ListPane::Run(ListCommand command) {
  // Run is also reached from a double click and from callers outside the pane, so the row check is
  // repeated here.
  if (NeedsRow(command) && !table_->currentIndex().isValid()) return;
  // Only the latest command's refusal is kept.
  refusal_.clear();
  try {
    switch (command) {
      case ListCommand::kNew:
        ShowBill(0);
        break;
      case ListCommand::kNewTax:
        ShowBill(0, "InvoiceTax");
        break;
      case ListCommand::kNewAgricultural:
        ShowBill(0, "InvoiceNL");
        break;
      case ListCommand::kNewFreight:
        ShowBill(0, "InvoiceYF");
        break;
      case ListCommand::kOpen:
        ShowBill(1);
        break;
      case ListCommand::kCheck:
        RunListAction(command, list_.check_tool);
        break;
      case ListCommand::kUncheck:
        RunListAction(command, list_.uncheck_tool);
        break;
      case ListCommand::kDelete:
        RunListAction(command, list_.delete_tool);
        break;
      case ListCommand::kVoucher:
        RunListAction(command, list_.voucher_tool);
        break;
      case ListCommand::kRefresh:
        // Nothing to do here; the Refresh after the switch does the work.
        break;
      case ListCommand::kPrint:
        PrintList();
        return;  // printing changes nothing in the list
    }
  } catch (const platform::ComError& e) {
    // A failure is shown in a message box, and the list is still read again afterwards.
    host_.ui().MessageBox(e.description(), "错误", platform::MsgIcon::kCritical,
                          platform::MsgButtons::kOk);
  }
  Refresh();
}

// mode 0 new (of `kind` when given, else the list's kind), 1 open the selected bill.
void ListPane::ShowBill(int32_t mode, std::string_view new_kind) {
  host_.LoginFor(list_.arp);
  // The kind passed in overrides the list's default new kind; when opening an invoice it is
  // replaced below by the row's own kind.
  std::string kind(new_kind.empty() ? list_.new_kind : new_kind);
  int32_t bill_id = 0;
  component::ShowOptions options;
  platform::RecordsetPtr rs = model_->recordset();
  if (mode == 1) {
    const int row = table_->currentIndex().row();
    bill_id = model_->Value(row, "FInterID").ToInt32();
    if (list_.table == ListTable::kInvoices) {
      kind = std::string(InvoiceKindOf(model_->Value(row, "FType").ToInt32()));
      options.bImport = platform::Variant(model_->Value(row, "FImport").ToInt32() != 0);
    }
    if (rs) {
      // The window steps through the list's bills from the one the user opened.
      rs->SetAbsolutePosition(row + 1);
      // options.rec points at the local rs, which lives until Show returns.
      options.rec = &rs;
    }
  }
  const std::string answer =
      host_.bill().Show(kind, list_.arp, mode == 1 ? 1 : 0, bill_id, list_.receipt_kind,
                        filter_.Describe(list_), options);
  // The filter text Show answers is added to filter_, so the Refresh that Run does next reads the
  // list with it.
  filter_.AppendRefresh(list_, answer);
}

void ListPane::PrintList() {
  services::Services services(host_.Environment());
  print::PrintDocument doc;
  doc.title = std::string(list_.title);
  doc.file_kind = doc.title + "列表";
  // The document's number field carries today's date in ISO form.
  doc.number = services.env().clock.Today().ToIso();
  doc.company = print::CompanyName(services, host_.props());
  // The number filter appears in the header only when one is set.
  if (!filter_.number_contains.empty()) {
    doc.header.push_back({"单据号包含", filter_.number_contains});
  }
  print::PrintTable table;
  const std::span<const ListColumn> columns = VisibleColumns(list_);
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const ListColumn& column = columns[static_cast<size_t>(c)];
    // Each column as wide as the list shows it; only the local amounts add up (the bills'
    // own amounts are in their several currencies).
    table.columns.push_back({std::string(column.header), std::max(1, table_->columnWidth(c)),
                             IsMoney(column) ? print::Align::kRight : print::Align::kLeft,
                             column.kind == ColumnKind::kLocalMoney, 2});
  }
  for (int row = 0; row < model_->rowCount(); ++row) {
    print::PrintRow line;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      // Cells take the model's display text, so the printout matches the screen's formatting and
      // status texts.
      line.cells.push_back(S(model_->data(model_->index(row, c), Qt::DisplayRole).toString()));
      if (table.columns[static_cast<size_t>(c)].carried) {
        const platform::Variant v = model_->Value(row, columns[static_cast<size_t>(c)].field);
        // Carried amounts come from the raw stored values; a null or empty value counts as zero.
        // Each row gets one entry per carried column, in column order.
        line.carried.push_back(v.IsNull() || v.IsEmpty() ? platform::Currency() : v.ToCurrency());
      }
    }
    table.rows.push_back(std::move(line));
  }
  table.totals = print::TotalsRow(table);
  doc.tables.push_back(std::move(table));
  doc.summary.push_back({"共", std::to_string(model_->rowCount()) + " 张单据"});
  // A list with many columns goes across the page.
  doc.landscape = columns.size() > 6;
  services.Create<print::BillPrinter>(print::kBillPrinterClass)->Print(doc, true);
}

void ListPane::RunListAction(ListCommand command, std::string_view tool) {
  host_.LoginFor(list_.arp);
  auto dict = platform::Dictionary::Create();
  dict->SetValue("m_ListID", list_.list_id);
  dict->SetValue("ToolName", std::string(tool));
  // The list actions work on the same recordset the table shows.
  dict->SetValue("mrs", platform::Variant(model_->recordset()));
  dict->SetValue("Ldg", platform::Variant(std::make_shared<TableListGrid>(table_)));
  const QString caption = Q(CommandDef(command).caption);
  // Counting the messages beforehand lets the code below pick out only the messages the action
  // itself added.
  const size_t messages_before = host_.ui().messages().size();
  try {
    // The list actions themselves, as Bill::Z7ListInPut runs them, but with the ledger's
    // reason when it refuses (Z7ListInPut answers only -1 then, and nothing is shown).
    last_answer_ = component::RunListButton(host_.bill().services(), dict);
  } catch (const platform::ComError& e) {
    // A thrown refusal is reported here and the function returns, so the check on the answer below
    // is skipped.
    last_answer_ = -1;
    const std::string reason = ReasonOf(e);
    refusal_ = caption + "未执行：" + Q(reason);
    host_.ui().MessageBox(reason, "系统提示", platform::MsgIcon::kExclamation,
                          platform::MsgButtons::kOk);
    return;
  }
  // A refusal the list action told itself (a checked bill cannot be deleted, ...): the
  // status line keeps what it said.
  if (*last_answer_ != 0) {
    refusal_ = caption + "未执行";
    const auto& messages = host_.ui().messages();
    // Only the newest message the action added is kept; when it added none, the status line says
    // only that the command was not carried out.
    if (messages.size() > messages_before) refusal_ += "：" + Q(messages.back().text);
  }
}

}  // namespace pelmora::app
