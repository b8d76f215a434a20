// GridView and GridModel over a controls::Grid on the offscreen platform: the model stays
// consistent through row changes, cells show their types, colours and locks, and the user's
// edits, moves, column resizing and scrolling reach the grid with their events.
#include "frontend/qt/grid_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "frontend/qt/qt_text.h"

namespace pelmora::frontend {
namespace {

using controls::CellFormat;
using controls::Grid;

class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.SetMaxCols(4);
    grid.SetMaxRows(5);
    grid.SetText(1, 0, "产品");
    grid.SetText(2, 0, "数量");
    grid.SetText(3, 0, "金额");
    grid.SetText(4, 0, "内部");
    grid.SetCellFormat(2, Grid::kAll, CellFormat::Float(2));
    grid.SetCellFormat(3, Grid::kAll, CellFormat::Float(2));
    grid.SetCellLocked(3, Grid::kAll, true);
    grid.SetColHidden(4, true);
    grid.SetColWidth(1, 1500);
  }

  void Show(GridView& view) {
    view.resize(500, 300);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  }

  Grid grid{"spDetail"};
};

TEST_F(GridViewTest, ModelStaysConsistentThroughRowInsertDeleteAndReset) {
  GridView view(grid);
  QAbstractItemModelTester tester(&view.grid_model(),
                                  QAbstractItemModelTester::FailureReportingMode::Warning);
  grid.InsertRows(2, 3);
  EXPECT_EQ(view.model()->rowCount(), 8);
  grid.SetText(1, 4, "P001");
  EXPECT_EQ(view.model()->index(3, 0).data().toString(), "P001");
  grid.DeleteRows(1, 2);
  EXPECT_EQ(view.model()->rowCount(), 6);
  EXPECT_EQ(view.model()->index(1, 0).data().toString(), "P001");
  grid.BeginUpdate();
  grid.SetMaxRows(100);
  grid.EndUpdate();
  EXPECT_EQ(view.model()->rowCount(), 100);
  grid.SetMaxCols(6);
  EXPECT_EQ(view.model()->columnCount(), 6);
}

TEST_F(GridViewTest, ActiveCellStaysShownWhenTheCodeRefillsOrRemovesRows) {
  GridView view(grid);
  Show(view);
  grid.SetActiveCell(1, 2);
  int leaves = 0;
  grid.grid_events().leave_cell.Connect(
      [&](int32_t, int32_t, int32_t, int32_t, bool&) { ++leaves; });
  const auto shown = [&] {
    const QModelIndex current = view.currentIndex();
    return current.isValid() && current.row() + 1 == grid.active_row() &&
           current.column() + 1 == grid.active_col() && view.selectionModel()->isSelected(current);
  };
  ASSERT_TRUE(shown());
  // A refill between BeginUpdate and EndUpdate resets the model.
  grid.BeginUpdate();
  grid.SetMaxRows(3);
  grid.SetText(1, 2, "P002");
  grid.EndUpdate();
  EXPECT_TRUE(shown());
  // Rows removed under the current cell: Qt moves its current cell, the grid keeps its own.
  grid.SetActiveCell(1, 3);
  ASSERT_TRUE(shown());
  grid.DeleteRows(3, 1);
  EXPECT_EQ(leaves, 0) << "the view reported a move the user did not make";
  EXPECT_TRUE(shown() || grid.active_row() > grid.max_rows());
  grid.SetMaxRows(6);
  EXPECT_EQ(leaves, 0);
  EXPECT_TRUE(shown() || grid.active_row() > grid.max_rows());
}

TEST_F(GridViewTest, CellsShowTheirTypesColoursLocksAndHeaders) {
  grid.SetCellFormat(2, 1, CellFormat::Float(2, -1e9, 1e9));
  grid.SetCellFormat(2, 1, [] {
    CellFormat f = CellFormat::Float(2);
    f.thousands = true;
    return f;
  }());
  grid.SetNumber(2, 1, 1234.5);
  grid.SetCellForeColor(2, 1, controls::kRed);
  GridView view(grid);
  const QAbstractItemModel& model = *view.model();
  EXPECT_EQ(model.index(0, 1).data().toString(), "1,234.50");
  EXPECT_EQ(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "数量");
  EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), "3");
  EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_TRUE(view.isColumnHidden(3));
  EXPECT_EQ(view.columnWidth(0), 100);

  grid.SetCellFormat(1, 2, CellFormat::CheckBox());
  grid.SetText(1, 2, "1");
  EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  grid.SetColHidden(4, false);
  EXPECT_FALSE(view.isColumnHidden(3));
}

TEST_F(GridViewTest, TypingIntoACellRunsTheEditProtocol) {
  std::vector<std::string> events;
  auto& e = grid.grid_events();
  e.edit_mode.Connect([&](int32_t col, int32_t row, bool entering, bool changed) {
    events.push_back(std::string(entering ? "enter " : "leave ") + std::to_string(col) + "," +
                     std::to_string(row) + (changed ? " changed" : ""));
  });
  e.change.Connect([&](int32_t col, int32_t row) {
    events.push_back("change " + std::to_string(col) + "," + std::to_string(row));
  });
  GridView view(grid);
  Show(view);
  view.setCurrentIndex(view.model()->index(0, 1));
  // The first key opens the editor with that key in it; the others go to the editor.
  QTest::keyClick(view.viewport(), '1');
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
  QTest::keyClicks(editor, "2.5");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the view commits and closes its editor queued
  EXPECT_EQ(grid.Value(2, 1), "12.50");
  EXPECT_FALSE(grid.edit_mode());
  EXPECT_EQ(events, (std::vector<std::string>{"enter 2,1", "change 2,1", "leave 2,1 changed"}));
}

TEST_F(GridViewTest, RefusedEntryLeavesTheCellAsItWas) {
  grid.SetNumber(2, 1, 3);
  GridView view(grid);
  std::string refused;
  view.delegate().on_refused = [&](const std::string& why) { refused = why; };
  Show(view);
  view.setCurrentIndex(view.model()->index(0, 1));
  QTest::keyClick(view.viewport(), 'a');
  QTest::keyClicks(QApplication::focusWidget(), "bc");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.Value(2, 1), "3.00");
  EXPECT_FALSE(refused.empty());
}

TEST_F(GridViewTest, LeaveCellCancelKeepsTheActiveCell) {
  bool cancel = true;
  grid.grid_events().leave_cell.Connect(
      [&](int32_t, int32_t, int32_t, int32_t, bool& c) { c = cancel; });
  GridView view(grid);
  Show(view);
  QTest::keyClick(view.viewport(), Qt::Key_Down);
  EXPECT_EQ(grid.active_row(), 1);
  EXPECT_EQ(view.currentIndex().row(), 0);
  cancel = false;
  QTest::keyClick(view.viewport(), Qt::Key_Down);
  EXPECT_EQ(grid.active_row(), 2);
  EXPECT_EQ(view.currentIndex().row(), 1);
  // A move by code shows in the view and raises no LeaveCell.
  cancel = true;
  grid.SetActiveCell(1, 5);
  EXPECT_EQ(view.currentIndex(), view.model()->index(4, 0));
}

TEST_F(GridViewTest, ColumnResizeAndScrollingAreReported) {
  grid.SetMaxRows(1000);
  std::pair<int32_t, int32_t> resized{0, 0};
  grid.grid_events().col_width_change.Connect([&](int32_t c1, int32_t c2) { resized = {c1, c2}; });
  int scrolls = 0;
  grid.grid_events().top_left_change.Connect(
      [&](int32_t, int32_t, int32_t, int32_t) { ++scrolls; });
  GridView view(grid);
  Show(view);
  view.horizontalHeader()->resizeSection(1, 150);
  EXPECT_EQ(grid.ColWidth(2), 2250);
  EXPECT_EQ(resized, std::make_pair(2, 2));

  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  EXPECT_GT(grid.top_row(), 900);
  EXPECT_GE(scrolls, 1);
  // Code scrolls the view back.
  grid.SetTopRow(1);
  EXPECT_EQ(view.rowAt(0), 0);

  // Wide columns scroll sideways; the first visible column is reported too.
  grid.SetColWidth(Grid::kAll, 6000);
  QCoreApplication::processEvents();  // the view lays its scroll bars out again
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  EXPECT_GT(grid.left_col(), 1);
  EXPECT_EQ(grid.left_col(), view.columnAt(0) + 1);
}

// The grid's own first row and column put the view there, hidden columns and all; a cell the
// code makes current out of sight scrolls the view, and the grid hears where it stands.
TEST_F(GridViewTest, CodeScrollsTheViewToTheGridsFirstRowAndColumn) {
  grid.SetMaxRows(1000);
  grid.SetMaxCols(30);
  grid.SetColWidth(Grid::kAll, 1500);
  grid.SetColHidden(3, true);
  grid.SetColHidden(7, true);
  GridView view(grid);
  Show(view);
  grid.SetLeftCol(12);
  grid.SetTopRow(500);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.columnAt(0) + 1, 12);
  EXPECT_EQ(view.rowAt(0) + 1, 500);
  grid.SetActiveCell(2, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.left_col(), view.columnAt(0) + 1);
  EXPECT_EQ(grid.top_row(), view.rowAt(0) + 1);
  EXPECT_EQ(grid.top_row(), 1);
}

}  // namespace
}  // namespace pelmora::frontend
