// GridModel, GridCellDelegate and GridView: a controls::Grid on screen.
#include "frontend/qt/grid_view.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include "frontend/qt/qt_text.h"
#include "platform/com_error.h"

namespace pelmora::frontend {

using controls::CellType;
using controls::Grid;

namespace {

// The first (or last) row and column the grid shows; 0 when it shows none.
int32_t EdgeRow(const Grid& grid, bool last) {
  // Counts i from 1 up; with `last` it walks rows from the bottom instead, as max_rows + 1 - i:
  // with 5 rows it tries 5, 4, 3 and so on, and returns the first one that is not hidden. It
  // returns 0 when there are no rows or every row is hidden.
  for (int32_t i = 1; i <= grid.max_rows(); ++i) {
    const int32_t row = last ? grid.max_rows() + 1 - i : i;
    if (!grid.RowHidden(row)) return row;
  }
  return 0;
}

// The same walk as EdgeRow, over columns: forward from column 1, or back from max_cols when `last`
// is set.
int32_t EdgeCol(const Grid& grid, bool last) {
  for (int32_t i = 1; i <= grid.max_cols(); ++i) {
    const int32_t col = last ? grid.max_cols() + 1 - i : i;
    if (!grid.ColHidden(col)) return col;
  }
  return 0;
}

}  // namespace

// Decides whether Tab or Shift+Tab should take the focus out of the grid rather than move it
// between cells. Alt+Tab never leaves and Ctrl+Tab always does. Otherwise Tab leaves only from the
// last shown cell, and Shift+Tab only from the first. Example: in a 3x4 grid with nothing hidden,
// Tab at row 3, column 4 leaves, while Tab at row 3, column 3 stays in the grid.
bool TabLeavesGrid(const Grid& grid, const QKeyEvent& event) {
  if (event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab) return false;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::AltModifier) return false;
  if (mods & Qt::ControlModifier) return true;
  // Backtab, or Tab with Shift, counts as backward, so the edge searched is the first row and
  // column.
  const bool forward = event.key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
  const int32_t row = EdgeRow(grid, forward);
  const int32_t col = EdgeCol(grid, forward);
  // When no row or column is shown there is no cell to move to, so the key always leaves.
  if (row == 0 || col == 0) return true;
  return grid.active_row() == row && grid.active_col() == col;
}

// ---------------------------------------------------------------------------------------
// GridModel

GridModel::GridModel(Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
  // Remembered so that LayoutChanged can tell a change in the column count, which needs a full
  // reset, from a heading-only change.
  last_cols_ = grid_.max_cols();
  grid_.AddGridObserver(this);
}

GridModel::~GridModel() {
  // Once detached_ is set, the model no longer touches the grid.
  if (!detached_) grid_.RemoveGridObserver(this);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent index has no children.
  return parent.isValid() ? 0 : grid_.max_rows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.max_cols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Qt counts from 0 and the grid counts from 1, with 0 kept for the headings: Qt (0,0) is grid
  // column 1, row 1.
  const int32_t col = index.column() + 1;
  const int32_t row = index.row() + 1;
  // An index can outlast a shrink of the grid; cells past the edge show nothing.
  if (col > grid_.max_cols() || row > grid_.max_rows()) return {};
  const controls::CellFormat& format = grid_.CellFormatAt(col, row);
  switch (role) {
    case Qt::DisplayRole:
      // A check-box cell shows only its check state, never text.
      if (format.type == CellType::kCheckBox) return {};
      // The grid's own text: a button cell without a value shows its button text.
      return Q(grid_.Text(col, row));
    case Qt::EditRole:
      return Q(grid_.Value(col, row));
    case Qt::CheckStateRole:
      if (format.type != CellType::kCheckBox) return {};
      return grid_.IsChecked(col, row) ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole: {
      const controls::Color color = grid_.CellForeColor(col, row);
      // Black returns no value, so the view's palette colour is used.
      if (color == controls::kBlack) return {};
      return ToQColor(color);
    }
    case Qt::BackgroundRole:
      // Locked cells of a protected grid are shaded, as the user cannot type into them.
      if (grid_.protect() && grid_.CellLocked(col, row)) return QColor(0xF0, 0xF0, 0xF0);
      return {};
    case Qt::TextAlignmentRole:
      if (format.type == CellType::kFloat || format.type == CellType::kInteger) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      }
      if (format.type == CellType::kCheckBox || format.type == CellType::kButton) {
        return QVariant::fromValue(Qt::AlignCenter);
      }
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Roles other than display fall back to Qt's defaults.
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    if (section + 1 > grid_.max_cols()) return {};
    // Grid row 0 holds the column headings; column 0, below, holds the row headings.
    return Q(grid_.Text(section + 1, 0));
  }
  if (section + 1 > grid_.max_rows()) return {};
  std::string header = grid_.Text(0, section + 1);
  // An empty row heading shows the row number, counted from 1: section 4 shows 5.
  if (header.empty()) return section + 1;
  return Q(header);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int32_t col = index.column() + 1;
  const int32_t row = index.row() + 1;
  const CellType type = grid_.CellTypeAt(col, row);
  // Check boxes and buttons act on a click (GridView), never through an editor.
  if (type != CellType::kCheckBox && type != CellType::kButton && grid_.IsCellEditable(col, row)) {
    flags |= Qt::ItemIsEditable;
  }
  return flags;
}

bool GridModel::setData(const QModelIndex&, const QVariant&, int) {
  // Every user entry reaches the grid through the delegate or a click; nothing is stored here.
  return false;
}

// Turns a grid range into Qt indexes. Values below 1 mean from the first, or through the last,
// column or row. Example: with 10 columns and 8 rows, (0, 0, -1, 3) gives Qt columns 0..9 and rows
// 0..2, and the headings change too.
void GridModel::CellsChanged(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
  // An empty grid has no index to report.
  if (grid_.max_rows() == 0 || grid_.max_cols() == 0) return;
  const int c1 = std::max(col1, 1) - 1;
  const int r1 = std::max(row1, 1) - 1;
  const int c2 = std::min(col2 < 1 ? grid_.max_cols() : col2, grid_.max_cols()) - 1;
  const int r2 = std::min(row2 < 1 ? grid_.max_rows() : row2, grid_.max_rows()) - 1;
  // The range lies wholly outside the grid or is inverted, so nothing is emitted.
  if (c1 > c2 || r1 > r2) return;
  emit dataChanged(index(r1, c1), index(r2, c2));
  // Row 0 is the heading row, so a range that starts there changes the column headings too.
  if (row1 <= 0) emit headerDataChanged(Qt::Horizontal, c1, c2);
}

// Grid row 5 with count 2 becomes Qt rows 4..5. Qt needs each begin call to be matched by
// RowsInserted or RowsRemoved before any other model change.
void GridModel::RowsAboutToBeInserted(int32_t row, int32_t count) {
  beginInsertRows(QModelIndex(), row - 1, row - 1 + count - 1);
}
void GridModel::RowsInserted(int32_t, int32_t) { endInsertRows(); }
void GridModel::RowsAboutToBeRemoved(int32_t row, int32_t count) {
  beginRemoveRows(QModelIndex(), row - 1, row - 1 + count - 1);
}
void GridModel::RowsRemoved(int32_t, int32_t) { endRemoveRows(); }

// A change in the column count resets the model. Otherwise only the headings are refreshed. In
// both cases the view then reapplies widths and hidden sections through on_layout_changed.
void GridModel::LayoutChanged() {
  if (grid_.max_cols() != last_cols_) {
    // The column count changed: the views must read everything again.
    beginResetModel();
    last_cols_ = grid_.max_cols();
    endResetModel();
  } else if (grid_.max_cols() > 0) {
    emit headerDataChanged(Qt::Horizontal, 0, grid_.max_cols() - 1);
  }
  if (on_layout_changed) on_layout_changed();
}

void GridModel::ModelReset() {
  // The grid has already changed; views re-read it from scratch.
  beginResetModel();
  last_cols_ = grid_.max_cols();
  endResetModel();
  if (on_layout_changed) on_layout_changed();
}

// ---------------------------------------------------------------------------------------
// GridCellDelegate

GridCellDelegate::GridCellDelegate(Grid& grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid) {}

// The grid decides first whether the cell may be entered. A false answer or a ComError means no
// editor, and the reason for an error goes to on_refused. A combo-list cell gets a combo with its
// items; every other type gets a line edit.
QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
  const int32_t col = index.column() + 1;
  const int32_t row = index.row() + 1;
  try {
    if (!grid_.UserEnterCell(col, row)) return nullptr;
  } catch (const platform::ComError& e) {
    if (on_refused) on_refused(e.description());
    return nullptr;
  }
  const controls::CellFormat& format = grid_.CellFormatAt(col, row);
  QWidget* editor = nullptr;
  if (format.type == CellType::kComboList) {
    auto* combo = new QComboBox(parent);
    for (const std::string& item : format.items) combo->addItem(Q(item));
    editor = combo;
  } else {
    auto* line = new QLineEdit(parent);
    // A max_length of 0 sets no limit.
    if (format.type == CellType::kEdit && format.max_length > 0) {
      line->setMaxLength(format.max_length);
    }
    if (format.type == CellType::kFloat || format.type == CellType::kInteger) {
      line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (format.type == CellType::kDate) line->setPlaceholderText("yyyy-mm-dd");
    editor = line;
  }
  if (on_editor_created) on_editor_created(editor);
  return editor;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString value = index.data(Qt::EditRole).toString();
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // findText gives -1 for a value not in the list, which leaves no item selected.
    combo->setCurrentIndex(combo->findText(value));
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // A key that opened the editor has been typed into it already.
    if (line->text().isEmpty()) line->setText(value);
  }
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                    const QModelIndex& index) const {
  // Text is written only while the grid is in edit mode and this index is still its active cell;
  // otherwise the editor's text is dropped.
  if (!grid_.edit_mode()) return;
  if (grid_.active_col() != index.column() + 1 || grid_.active_row() != index.row() + 1) return;
  QString text;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    text = combo->currentText();
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    text = line->text();
  }
  const std::string typed = S(text);
  // Unchanged text is not sent, so closing an untouched editor does not count as an edit.
  if (typed == grid_.Value(index.column() + 1, index.row() + 1)) return;
  try {
    grid_.UserEditText(typed);
  } catch (const platform::ComError& e) {
    if (on_refused) on_refused(e.description());
  }
}

void GridCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // Ends the grid's edit mode whenever the editor goes, whether or not its text was written back.
  if (grid_.edit_mode()) grid_.UserLeaveEdit();
  QStyledItemDelegate::destroyEditor(editor, index);
}

bool GridCellDelegate::eventFilter(QObject* object, QEvent* event) {
  // Qt's delegate turns Tab into a commit and a move to the next cell. A Tab that leaves the grid
  // skips that handling and goes on to the editor and its parents.
  if (event->type() == QEvent::KeyPress && TabLeavesGrid(grid_, *static_cast<QKeyEvent*>(event))) {
    return false;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------------------------------
// GridView

GridView::GridView(Grid& grid, QWidget* parent)
    : QTableView(parent),
      grid_(grid),
      model_(new GridModel(grid, this)),
      delegate_(new GridCellDelegate(grid, this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Editing starts on a double click, the edit key, any typed key, or a click on the selected
  // cell.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setWordWrap(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setHighlightSections(false);
  // The model calls this after a layout change or a reset, so widths and hidden sections follow
  // the grid.
  model_->on_layout_changed = [this] { ApplyLayout(); };

  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int logical, int, int new_size) {
            // While following_ > 0 the view is setting widths itself in ApplyLayout; those resizes
            // are not the user's and are not reported.
            if (following_ > 0 || logical + 1 > grid_.max_cols()) return;
            grid_.UserSetColWidth(logical + 1, Twips(new_size));
          });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    grid_.UserClickCell(index.column() + 1, index.row() + 1);
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    grid_.UserDblClickCell(index.column() + 1, index.row() + 1);
  });
  // The id is kept so the destructor can remove this observer.
  observer_id_ = grid_.AddObserver(
      [this](controls::Control&, std::string_view property) { FollowProperty(property); });
  // Rows the code adds, removes or refills leave the grid's active cell where it was: the view
  // shows it again (a reset forgets the current cell; a removal may have moved it).
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { ShowActiveCell(); });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { ShowActiveCell(); });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { ShowActiveCell(); });
  ApplyLayout();
  ShowActiveCell();
}

void GridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // Qt moves the current cell off removed rows by itself; that is no move of the user's.
  ++following_;
  QTableView::rowsAboutToBeRemoved(parent, start, end);
  --following_;
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Qt gives the focus back to the view only when the editor has it at this moment; with a
  // message box up it does not, and the editor leaving would leave the window without a
  // focus of its own to return to.
  QWidget* top = window();
  // True when the editor is, or contains, the window's focus widget but does not have the focus
  // right now, as when a message box is up.
  const bool window_focus =
      editor != nullptr && top != nullptr && !editor->hasFocus() &&
      (top->focusWidget() == editor || editor->isAncestorOf(top->focusWidget()));
  QTableView::closeEditor(editor, hint);
  // The view takes the window's focus itself, so the window is not left without one once the
  // editor is gone.
  if (window_focus && focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
}

// After Detach, neither the view nor its model unregisters from the grid when destroyed.
void GridView::Detach() {
  detached_ = true;
  model_->Detach();
}

GridView::~GridView() {
  if (!detached_) grid_.RemoveObserver(observer_id_);
  // The model goes with the view; it stops observing the grid in its destructor.
}

void GridView::ApplyLayout() {
  // Keeps the sectionResized and row changes caused here from being reported back to the grid.
  ++following_;
  horizontalHeader()->setVisible(grid_.col_headers_shown());
  verticalHeader()->setVisible(grid_.row_headers_shown());
  // Column 0's width is the row-heading width, and it is never narrower than 20 pixels.
  verticalHeader()->setFixedWidth(std::max(Px(grid_.ColWidth(0)), 20));
  for (int32_t col = 1; col <= grid_.max_cols(); ++col) {
    setColumnHidden(col - 1, grid_.ColHidden(col));
    // Only widths that differ are set, so no resize signals fire for nothing.
    if (columnWidth(col - 1) != Px(grid_.ColWidth(col))) {
      setColumnWidth(col - 1, Px(grid_.ColWidth(col)));
    }
  }
  for (int32_t row = 1; row <= grid_.max_rows(); ++row) {
    const bool hidden = grid_.RowHidden(row);
    if (isRowHidden(row - 1) != hidden) setRowHidden(row - 1, hidden);
  }
  --following_;
}

void GridView::FollowProperty(std::string_view property) {
  if (property == controls::prop::kActiveCell) {
    ShowActiveCell();
  } else if (property == controls::prop::kTopLeft) {
    // A top-left change that the view itself reported in ReportScroll is not applied back.
    if (following_ > 0) return;
    ++following_;
    // Stops scrollContentsBy from reporting this scroll to the grid again.
    ++following_top_left_;
    // No scroll happens when the grid's top row or left column is 0 or past the edge, which gives
    // an invalid index.
    const QModelIndex top = model_->index(grid_.top_row() - 1, grid_.left_col() - 1);
    if (top.isValid()) {
      // Scrolling by items, a scroll bar counts the shown sections before the first one in
      // sight; by pixels, it is the offset.
      const auto position = [](const QHeaderView& header, ScrollMode mode, int section,
                               int pixels) {
        // Example for item scrolling: rows 1..6 with row 2 hidden and top row 5 (Qt row 4) count
        // the shown rows 1, 3 and 4, giving 3.
        if (mode == QAbstractItemView::ScrollPerPixel) return pixels;
        int shown = 0;
        for (int visual = 0; visual < header.visualIndex(section); ++visual) {
          if (!header.isSectionHidden(header.logicalIndex(visual))) ++shown;
        }
        return shown;
      };
      verticalScrollBar()->setValue(position(*verticalHeader(), verticalScrollMode(), top.row(),
                                             rowViewportPosition(top.row()) + verticalOffset()));
      horizontalScrollBar()->setValue(
          position(*horizontalHeader(), horizontalScrollMode(), top.column(),
                   columnViewportPosition(top.column()) + horizontalOffset()));
    }
    --following_top_left_;
    --following_;
  } else if (property == controls::prop::kEditMode) {
    // Code ended the edit: close the open editor without writing it back.
    if (!grid_.edit_mode() && state() == QAbstractItemView::EditingState && following_ == 0) {
      ++following_;
      if (QWidget* editor = indexWidget(currentIndex())) {
        // commitData is not called, so the typed text never reaches the grid.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
      } else {
        // With no editor widget, only the editing state is ended.
        setState(QAbstractItemView::NoState);
      }
      --following_;
    }
  } else if (property == controls::prop::kProtect || property == controls::prop::kLocked ||
             property == controls::prop::kEnabled) {
    // A repaint shows the new shading, since the shading and the editable flags depend on these
    // properties.
    viewport()->update();
  }
}

// Writes the open editor's text back through setModelData, where the grid may still refuse it, and
// then closes the editor.
void GridView::FinishEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  QWidget* editor = indexWidget(currentIndex());
  if (editor == nullptr) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridView::ShowActiveCell() {
  const QModelIndex index = model_->index(grid_.active_row() - 1, grid_.active_col() - 1);
  // An invalid index means the grid has no active cell in range. Nothing changes when the view
  // already shows the active cell.
  if (!index.isValid() || index == currentIndex()) return;
  ++following_;
  // following_ keeps currentChanged from reporting this as a move of the user's.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  --following_;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (following_ > 0 || !current.isValid()) return;
  const int32_t col = current.column() + 1;
  const int32_t row = current.row() + 1;
  // A move onto the cell that is already active needs no request.
  if (col == grid_.active_col() && row == grid_.active_row()) return;
  bool moved = false;
  try {
    moved = grid_.UserMoveTo(col, row);
  } catch (const platform::ComError&) {
    moved = false;
  }
  if (!moved) {
    // LeaveCell kept the active cell: the view goes back to it.
    ShowActiveCell();
  }
}

void GridView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // Bringing a cell the code made current into sight scrolls too: the grid hears of it.
  if (following_top_left_ == 0) ReportScroll();
}

void GridView::ReportScroll() {
  // rowAt(0) and columnAt(0) give the first row and column in sight, or -1 when there is none.
  const int first_row = rowAt(0);
  const int first_col = columnAt(0);
  if (first_row < 0 || first_col < 0) return;
  const int32_t top = first_row + 1;
  const int32_t left = first_col + 1;
  if (top == grid_.top_row() && left == grid_.left_col()) return;
  // Raised so that the kTopLeft notice this call causes is not scrolled back in FollowProperty.
  ++following_;
  grid_.UserScrollTo(left, top);
  --following_;
}

}  // namespace pelmora::frontend
