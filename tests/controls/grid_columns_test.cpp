// GridColumn tables: what ApplyGridColumns gives a grid, and what it refuses.
#include "controls/grid_columns.h"

#include <gtest/gtest.h>

#include "controls/controls.h"

namespace pelmora::controls {
namespace {

// Fields left out take their defaults: the third column gets Grid::kDefaultColWidth and the
// integer type's own format. The fourth column is hidden with width 0.
constexpr GridColumn kColumns[] = {
    {.caption = "日期", .width = 1500, .type = CellType::kDate},
    {.caption = "金额", .width = 1800, .type = CellType::kFloat, .decimals = 3},
    {.caption = "数量", .type = CellType::kInteger, .locked = true},
    {.caption = "内码", .width = 0, .type = CellType::kEdit, .hidden = true},
};

class Counting : public GridObserver {
 public:
  // Counts each kind of notification the grid sends, so a test can check which ones one call
  // produced.
  void CellsChanged(int32_t, int32_t, int32_t, int32_t) override { ++cells; }
  void LayoutChanged() override { ++layouts; }
  void ModelReset() override { ++resets; }
  int cells = 0, layouts = 0, resets = 0;
};

TEST(GridColumnsTest, EachColumnGetsItsHeaderWidthFormatHiddenFlagAndLock) {
  Grid grid("spPlan");
  grid.SetMaxCols(7);
  grid.SetMaxRows(2);
  // The table replaces the column count (7 becomes 4) and writes its captions into row 0. Data
  // columns count from 1, and formats and locks apply to the rows from 1 on.
  ApplyGridColumns(grid, kColumns);
  ASSERT_EQ(grid.max_cols(), 4) << "the table is all the columns the grid has";
  EXPECT_EQ(grid.Text(1, 0), "日期");
  EXPECT_EQ(grid.Text(4, 0), "内码");
  EXPECT_EQ(grid.ColWidth(1), 1500);
  EXPECT_EQ(grid.ColWidth(3), Grid::kDefaultColWidth);
  EXPECT_EQ(grid.CellTypeAt(1, 2), CellType::kDate);
  EXPECT_EQ(grid.CellTypeAt(2, 1), CellType::kFloat);
  EXPECT_EQ(grid.FloatDecimals(2, 1), 3);
  EXPECT_EQ(grid.CellFormatAt(3, 1), CellFormat::Integer()) << "the type's own range";
  EXPECT_TRUE(grid.CellLocked(3, 1));
  EXPECT_FALSE(grid.CellLocked(2, 1));
  EXPECT_TRUE(grid.ColHidden(4));
  EXPECT_FALSE(grid.ColHidden(1));
}

TEST(GridColumnsTest, RowsAddedLaterTakeTheColumnsFormatAndLock) {
  Grid grid("spPlan");
  grid.SetMaxRows(1);
  ApplyGridColumns(grid, kColumns);
  // Rows added after the table take the column's type, decimals and lock. Text in the
  // three-decimal column is rounded, so 1.23456 becomes 1.235.
  grid.SetMaxRows(12);
  grid.InsertRows(1);
  EXPECT_EQ(grid.CellTypeAt(1, 13), CellType::kDate);
  EXPECT_EQ(grid.FloatDecimals(2, 1), 3);
  EXPECT_TRUE(grid.CellLocked(3, 1));
  grid.SetText(2, 13, "1.23456");
  EXPECT_EQ(grid.Value(2, 13), "1.235");
}

TEST(GridColumnsTest, AppliedAgainItConvertsTheTextsAndResetsEarlierSettings) {
  Grid grid("spPlan");
  grid.SetMaxRows(2);
  ApplyGridColumns(grid, kColumns);
  grid.SetText(2, 1, "2.345");
  grid.SetColWidth(1, 4000);
  grid.SetCellLocked(2, 1, true);
  const GridColumn fewer[] = {{.caption = "日期", .width = 1500, .type = CellType::kDate},
                              {.caption = "金额", .type = CellType::kFloat, .decimals = 2}};
  // Applying a table again replaces the hand-set width and cell lock with the table's values and
  // re-formats the stored texts, so 2.345 at two decimals becomes 2.35.
  ApplyGridColumns(grid, fewer);
  EXPECT_EQ(grid.max_cols(), 2);
  EXPECT_EQ(grid.Value(2, 1), "2.35") << "fewer decimals round the number";
  EXPECT_EQ(grid.ColWidth(1), 1500);
  EXPECT_FALSE(grid.CellLocked(2, 1)) << "the column's lock is the table's";
}

TEST(GridColumnsTest, ARendererSeesOneReset) {
  Grid grid("spPlan");
  grid.SetMaxRows(3);
  Counting seen;
  grid.AddGridObserver(&seen);
  // The whole application reaches an observer as a single ModelReset, with no cell or layout
  // notices.
  ApplyGridColumns(grid, kColumns);
  EXPECT_EQ(seen.resets, 1);
  EXPECT_EQ(seen.cells + seen.layouts, 0);
  grid.RemoveGridObserver(&seen);
}

TEST(GridColumnsTest, ATableTheGridWouldRefuseChangesNothing) {
  Grid grid("spPlan");
  grid.SetMaxCols(3);
  const GridColumn too_precise[] = {{.caption = "甲"},
                                    {.caption = "乙", .type = CellType::kFloat, .decimals = 16}};
  const GridColumn negative[] = {{.caption = "甲", .width = -1}};
  // Each table is refused before anything changes: 16 decimals or a width of -1 throws
  // kInvalidPropertyValue, and the column count and header row keep their earlier values.
  for (auto table :
       {std::span<const GridColumn>(too_precise), std::span<const GridColumn>(negative)}) {
    try {
      ApplyGridColumns(grid, table);
      ADD_FAILURE() << "accepted";
    } catch (const platform::ComError& error) {
      EXPECT_EQ(error.number(), err::kInvalidPropertyValue);
    }
    EXPECT_EQ(grid.max_cols(), 3);
    EXPECT_EQ(grid.Text(1, 0), "");
  }
}

}  // namespace
}  // namespace pelmora::controls
