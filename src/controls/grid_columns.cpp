// ApplyGridColumns: a grid's columns from their table (see grid_columns.h).
#include "controls/grid_columns.h"

#include <string>

#include "controls/errors.h"

namespace pelmora::controls {

// Turns one declared column into a grid format and applies a whole table of them. FormatOf gives
// each cell type its factory defaults and passes only decimals on, for float columns.
// ApplyGridColumns checks every row of the table before touching the grid, then, inside one
// BeginUpdate/EndUpdate bracket, sizes the grid to the table and sets each column's header, width,
// whole-column format, hidden flag and lock.
CellFormat FormatOf(const GridColumn& column) {
  switch (column.type) {
    case CellType::kEdit:
      return CellFormat::Edit();
    case CellType::kStaticText:
      return CellFormat::StaticText();
    case CellType::kFloat:
      return CellFormat::Float(column.decimals);
    case CellType::kInteger:
      return CellFormat::Integer();
    case CellType::kDate:
      return CellFormat::Date();
    case CellType::kCheckBox:
      return CellFormat::CheckBox();
    case CellType::kComboList:
      return CellFormat::ComboList({});
    case CellType::kButton:
      return CellFormat::Button("");
  }
  // Reached only for a type value outside the enumerators, which then gets a plain edit format.
  return CellFormat::Edit();
}

void ApplyGridColumns(Grid& grid, std::span<const GridColumn> columns) {
  // A table the grid would refuse changes nothing, rather than half the columns.
  for (size_t i = 0; i < columns.size(); ++i) {
    const GridColumn& column = columns[i];
    if (column.width < 0 ||
        (column.type == CellType::kFloat && (column.decimals < 0 || column.decimals > 15))) {
      // The message counts columns from 1, as the grid does: table entry 0 is reported as column
      // 1.
      Fail(err::kInvalidPropertyValue,
           "Grid '" + grid.FullName() + "': column " + std::to_string(i + 1) +
               " needs a width of 0 or more and 0 to 15 decimal places");
    }
  }
  grid.BeginUpdate();
  // The guard's destructor ends the update even when a setter below throws, so the grid is never
  // left holding back its notifications.
  struct EndUpdate {
    Grid& grid;
    ~EndUpdate() { grid.EndUpdate(); }
  } end_update{grid};
  // Shrinking drops grid columns past the table along with their cell data.
  grid.SetMaxCols(static_cast<int32_t>(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    const GridColumn& column = columns[i];
    const int32_t col = static_cast<int32_t>(i) + 1;
    grid.SetText(col, 0, column.caption);
    grid.SetColWidth(col, column.width);
    grid.SetCellFormat(col, Grid::kAll, FormatOf(column));
    grid.SetColHidden(col, column.hidden);
    grid.SetCellLocked(col, Grid::kAll, column.locked);
  }
}

}  // namespace pelmora::controls
