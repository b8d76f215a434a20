// The spreadsheet grid on screen: GridModel adapts a controls::Grid to Qt's item model (no
// widget per cell: the view paints only the rows in sight, so a grid of 10,000 lines scrolls
// as fast as one of ten), and GridView is the table view that reports what the user does to
// the grid: moving the active cell (LeaveCell may cancel), entering, typing and leaving a
// cell (EditMode, Change), clicking check boxes and buttons, resizing columns and scrolling.
//
// Model rows and columns count from 0; grid rows and columns from 1 (row 0 and column 0 are
// the grid's headers, shown in the view's header sections).
#pragma once

#include <QAbstractTableModel>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "controls/grid.h"

namespace pelmora::frontend {

// Whether a Tab key pressed in the grid leaves it for the next (Shift: previous) control in
// tab order: Ctrl+Tab always does, a plain Tab from the last shown cell (Shift+Tab from the
// first), and any Tab in a grid without cells. Every other Tab moves from cell to cell.
bool TabLeavesGrid(const controls::Grid& grid, const QKeyEvent& event);

class GridModel : public QAbstractTableModel, public controls::GridObserver {
 public:
  explicit GridModel(controls::Grid& grid, QObject* parent = nullptr);
  ~GridModel() override;

  controls::Grid& grid() const { return grid_; }
  // The grid is going away first (its window removed it): stop observing it.
  void Detach() { detached_ = true; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Check-box cells only: a user's click (the grid toggles it and raises Change).
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Called after the grid's columns, widths, hidden flags or headers changed.
  std::function<void()> on_layout_changed;

  // GridObserver
  void CellsChanged(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
  void RowsAboutToBeInserted(int32_t row, int32_t count) override;
  void RowsInserted(int32_t row, int32_t count) override;
  void RowsAboutToBeRemoved(int32_t row, int32_t count) override;
  void RowsRemoved(int32_t row, int32_t count) override;
  void LayoutChanged() override;
  void ModelReset() override;

 private:
  controls::Grid& grid_;
  int last_cols_ = 0;
  bool detached_ = false;
};

// Edits one cell at a time, in the grid's edit mode: creating the editor enters the cell
// (UserEnterCell: LeaveCell and EditMode may refuse), committing types the text
// (UserEditText: the cell may refuse it), closing the editor leaves edit mode.
class GridCellDelegate : public QStyledItemDelegate {
 public:
  GridCellDelegate(controls::Grid& grid, QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  // Called with each editor created (the form view routes its keys through the window).
  std::function<void(QWidget*)> on_editor_created;
  // Called when the grid refuses a cell entry (the form view beeps).
  std::function<void(const std::string&)> on_refused;

 protected:
  // A Tab that leaves the grid goes on to the window instead of to the next cell.
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  controls::Grid& grid_;
};

class GridView : public QTableView {
 public:
  explicit GridView(controls::Grid& grid, QWidget* parent = nullptr);
  ~GridView() override;

  controls::Grid& grid() const { return grid_; }
  GridModel& grid_model() const { return *model_; }
  GridCellDelegate& delegate() const { return *delegate_; }

  // The grid is going away first: the view stops observing it.
  void Detach();
  // Applies the grid's columns, widths, hidden rows and columns and header visibility.
  void ApplyLayout();
  // Follows a property of the grid changed by code (active cell, scroll position, edit mode).
  void FollowProperty(std::string_view property);
  // Hands what the open cell editor holds to the grid and closes it; nothing when no cell
  // is being edited. Called before the focus leaves the grid by a key, so that the typed
  // text is not lost with the editor.
  void FinishEdit();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void scrollContentsBy(int dx, int dy) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  // Closes the cell editor. An editor closed while a message box has the keys (the message
  // of a refused entry) was still the window's place for them: the grid takes that place,
  // so that when the box closes the user goes on in the cell being edited and not in
  // whichever control the window would otherwise fall back to.
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void ShowActiveCell();
  void ReportScroll();

  controls::Grid& grid_;
  GridModel* model_;
  GridCellDelegate* delegate_;
  int observer_id_ = 0;
  bool detached_ = false;
  // Set while the view follows the grid, so that its own signals are not reported back.
  int following_ = 0;
  // Set while the view scrolls to the grid's own first row and column: a scroll for any
  // other reason (the current cell brought into sight, a scroll bar) is reported to the grid.
  int following_top_left_ = 0;
};

}  // namespace pelmora::frontend
