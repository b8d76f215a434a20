// GridColumn: a grid's columns declared as a table, the way a form designer shows them:
// for each column its header, width, cell type with decimal places, and whether it is hidden
// or locked. ApplyGridColumns gives a grid exactly those columns, so a window states its
// grid once as data instead of a run of setter calls.
//
//   constexpr controls::GridColumn kPlanColumns[] = {
//       {.caption = "应收日期", .type = controls::CellType::kDate},
//       {.caption = "收款金额", .type = controls::CellType::kFloat, .decimals = 2},
//   };
//   controls::ApplyGridColumns(grid, kPlanColumns);
//
// Column i of the table (from 0) is grid column i + 1. A column's format, lock and hidden
// flag are set for the whole column, so rows added later take them too.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "controls/grid.h"

namespace pelmora::controls {

struct GridColumn {
  std::string_view caption;                // header text (row 0)
  int32_t width = Grid::kDefaultColWidth;  // twips
  CellType type = CellType::kEdit;         // with the type's default range, list and length
  int32_t decimals = 2;                    // kFloat: decimal places (0..15)
  bool hidden = false;
  bool locked = false;  // refuses the user's edits while protected
};

// The format a column of `type` with `decimals` gets: the type's own defaults otherwise.
CellFormat FormatOf(const GridColumn& column);

// Gives the grid as many columns as the table has and each column its header, width,
// format, hidden flag and lock. Rows, cell texts and row data stay (a column given another
// type converts its texts as Grid::SetCellFormat does). One ModelReset for a renderer.
// ComError 380 for decimals outside 0..15 or a negative width.
void ApplyGridColumns(Grid& grid, std::span<const GridColumn> columns);

}  // namespace pelmora::controls
