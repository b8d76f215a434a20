// Grid: the spreadsheet control the bill windows keep their lines in.
//
// Addressing: cells by (col, row), both from 1; row 0 holds the column headers and column 0
// the row headers (an empty row header is shown as the row number). Grid::kAll (-1) as a
// column or row of a format, lock or colour setter means every data column or row.
//
// Per cell: a text, a format (cell type with its decimals, range, list items, ...), a lock
// flag and a foreground colour. Formats, locks and colours set for a whole column apply to
// every row of it, rows inserted later included; a cell's own setting overrides its
// column's. Per row: a 32-bit data word and a hidden flag. Per column: width in twips,
// hidden flag, header text.
//
// Cell text is kept in the cell type's canonical form, which is also what Value() answers:
//   edit, static text, button, drop-down list: the text as written;
//   float: the number rounded (halves away from zero) to the cell's decimals, "1234.50";
//   integer: "-12"; date: "yyyy-mm-dd"; check box: "1" or "0"; any type: "" = empty.
// Text() is what the cell shows: the same, except that a float cell with the thousands
// separator shows "1,234.50". Code may write a date as "yyyy-mm-dd" or "MMDDYYYY".
// Changing a cell's format converts its text to the new type (a float cell given fewer
// decimals rounds its number); text that does not convert is cleared.
//
// Events follow the user, not the code: a cell written by code raises no Change, a code move
// of the active cell no LeaveCell, SetEditMode no EditMode. The User* members are what a
// person does (the robot and the renderer call them) and raise the events:
//   UserMoveTo:    [EditMode leave] -> LeaveCell(col, row, new_col, new_row, cancel) -> move
//   UserEnterCell: UserMoveTo -> EditMode enter (edit mode is on while the handler runs)
//   UserEditText:  the edited cell's text changes -> Change(col, row) (edit mode still on)
//   UserLeaveEdit: EditMode leave with change_made (edit mode already off in the handler)
//   UserTypeCell:  UserEnterCell, UserEditText, UserLeaveEdit
// The cell being edited is always the active cell; an EditMode-enter handler that moves the
// active cell moves the edit with it. When the focus leaves the grid it ends the edit and
// raises LeaveCell with new column and row -1 (cancel is ignored then).
//
// Storage is compact for long grids (10,000 rows x 40 columns): a row keeps a vector of
// small cells only once one of its cells is written, formats are shared through a table,
// and there are no per-cell callbacks. Renderers follow the grid through GridObserver
// (coarse: cells, rows, layout) and the Control property notifications (active cell, edit
// mode, scrolling); BeginUpdate/EndUpdate fold a bulk load into one ModelReset.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/control.h"
#include "platform/date.h"

namespace pelmora::controls {

enum class CellType {
  kEdit,        // free text, optional maximum length
  kStaticText,  // shown, never typed into
  kFloat,       // number with decimal places, range
  kInteger,     // whole number, range
  kDate,        // calendar day
  kCheckBox,    // "1" / "0"
  kComboList,   // drop-down list: the user picks one of the items
  kButton,      // a push button in the cell; clicking raises ButtonClicked
};

const char* CellTypeName(CellType type);

struct CellFormat {
  static constexpr double kDefaultMin = -99999999999.99;
  static constexpr double kDefaultMax = 99999999999.99;

  CellType type = CellType::kEdit;
  int32_t decimals = 2;      // float
  double min = kDefaultMin;  // float, integer: what a user may enter
  double max = kDefaultMax;
  bool thousands = false;          // float: "," between thousands in Text()
  int32_t max_length = 0;          // edit: characters a user may type, 0 = no limit
  std::vector<std::string> items;  // drop-down list
  std::string button_text;         // button: caption when the cell's text is empty

  static CellFormat Edit(int32_t max_length = 0);
  static CellFormat StaticText();
  static CellFormat Float(int32_t decimals, double min = kDefaultMin, double max = kDefaultMax);
  static CellFormat Integer(double min = -2147483648.0, double max = 2147483647.0);
  static CellFormat Date();
  static CellFormat CheckBox();
  static CellFormat ComboList(std::vector<std::string> items);
  static CellFormat Button(std::string text);

  friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

// Coarse change notifications for a renderer. Each arrives after the change, except the
// AboutTo ones, which arrive before the grid's row count changes.
class GridObserver {
 public:
  virtual ~GridObserver() = default;
  // Text, format, lock or colour of the cells in the block changed.
  virtual void CellsChanged(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    (void)col1, (void)row1, (void)col2, (void)row2;
  }
  virtual void RowsAboutToBeInserted(int32_t row, int32_t count) { (void)row, (void)count; }
  virtual void RowsInserted(int32_t row, int32_t count) { (void)row, (void)count; }
  virtual void RowsAboutToBeRemoved(int32_t row, int32_t count) { (void)row, (void)count; }
  virtual void RowsRemoved(int32_t row, int32_t count) { (void)row, (void)count; }
  // Columns changed: count, widths, hidden flags, headers; or row headers / hidden rows.
  virtual void LayoutChanged() {}
  // Anything may have changed (end of a bulk update): read everything again.
  virtual void ModelReset() {}
};

// Signals like ControlEvents (see signal.h): every layer connects its own handlers, run in
// the order connected.
struct GridEvents {
  // A user edit changed the text of a cell (never raised for writes by code).
  Signal<int32_t /*col*/, int32_t /*row*/> change;
  Signal<int32_t /*col*/, int32_t /*row*/> click;
  Signal<int32_t /*col*/, int32_t /*row*/> dbl_click;
  // A button or check-box cell was clicked.
  Signal<int32_t /*col*/, int32_t /*row*/> button_clicked;
  // entering: true when edit mode starts, false when it ends (change_made then tells whether
  // the user changed the text).
  Signal<int32_t /*col*/, int32_t /*row*/, bool /*entering*/, bool /*change_made*/> edit_mode;
  // The active cell is about to move from (col, row) to (new_col, new_row); -1, -1 when the
  // focus leaves the grid. cancel = true keeps it where it is and ends the round; when the
  // focus leaves, cancel has no effect and every handler runs.
  Signal<int32_t /*col*/, int32_t /*row*/, int32_t /*new_col*/, int32_t /*new_row*/,
         bool& /*cancel*/>
      leave_cell;
  // The user changed the widths of columns col1..col2.
  Signal<int32_t /*col1*/, int32_t /*col2*/> col_width_change;
  // The user scrolled: first visible column and row before and after.
  Signal<int32_t /*old_left*/, int32_t /*old_top*/, int32_t /*new_left*/, int32_t /*new_top*/>
      top_left_change;
};

class Grid : public Control {
 public:
  static constexpr int32_t kAll = -1;
  static constexpr int32_t kDefaultColWidth = 1200;       // twips
  static constexpr int32_t kDefaultRowHeaderWidth = 600;  // twips, column 0

  Grid(std::string name, int32_t index = -1);
  ~Grid() override;
  bool CanHaveFocus() const override { return true; }

  // ---- size ----
  int32_t max_cols() const { return static_cast<int32_t>(cols_.size()) - 1; }
  int32_t max_rows() const { return static_cast<int32_t>(rows_.size()); }
  // Growing adds empty columns/rows; shrinking drops the last ones with their data.
  void SetMaxCols(int32_t cols);
  void SetMaxRows(int32_t rows);

  // ---- cell content ----
  // What the cell shows; headers at row 0 / column 0. ComError 9 outside the grid.
  std::string Text(int32_t col, int32_t row) const;
  // The canonical text (see above).
  const std::string& Value(int32_t col, int32_t row) const;
  // Code write, converted to the cell's type; raises no Change. Text that the type cannot
  // take (a word in a float cell, a day that does not exist) raises ComError 13. Code writes
  // are not held to the cell's range or list. Row 0 / column 0 write headers.
  void SetText(int32_t col, int32_t row, std::string_view text);
  // The cell's number: 0 when empty or not a number.
  double Number(int32_t col, int32_t row) const;
  // Writes a number in the cell's type (float: rounded to its decimals).
  void SetNumber(int32_t col, int32_t row, double value);
  std::optional<platform::Date> CellDate(int32_t col, int32_t row) const;
  bool IsChecked(int32_t col, int32_t row) const;
  // Whether the text is empty once blanks are trimmed.
  bool IsCellBlank(int32_t col, int32_t row) const;
  // Empties the text of every data cell of the block (formats, locks, colours and row data
  // stay). kAll for every column / row.
  void ClearRange(int32_t col1, int32_t row1, int32_t col2, int32_t row2);

  // ---- formats ----
  // Gives the cell (or, with kAll, the column / row / whole grid) the format.
  void SetCellFormat(int32_t col, int32_t row, const CellFormat& format);
  const CellFormat& CellFormatAt(int32_t col, int32_t row) const;
  CellType CellTypeAt(int32_t col, int32_t row) const { return CellFormatAt(col, row).type; }
  // Changes only the decimal places (0..15) of the cells' formats, keeping the rest.
  void SetFloatDecimals(int32_t col, int32_t row, int32_t decimals);
  int32_t FloatDecimals(int32_t col, int32_t row) const { return CellFormatAt(col, row).decimals; }
  // Changes only the range of the cells' formats.
  void SetFloatRange(int32_t col, int32_t row, double min, double max);

  // ---- colour ----
  Color CellForeColor(int32_t col, int32_t row) const;
  void SetCellForeColor(int32_t col, int32_t row, Color color);

  // ---- lock ----
  // Locked cells refuse the user's edits while the grid is protected (it is by default).
  bool protect() const { return protect_; }
  void SetProtect(bool v);
  bool CellLocked(int32_t col, int32_t row) const;
  void SetCellLocked(int32_t col, int32_t row, bool locked);
  void SetBlockLocked(int32_t col1, int32_t row1, int32_t col2, int32_t row2, bool locked);
  // Whether a user may type into the cell now: a data cell, shown, not locked under
  // protection, of a type that is typed into, in a grid that is not locked itself.
  bool IsCellEditable(int32_t col, int32_t row) const;
  // Why a user cannot type into the cell ("is locked", ...); "" when they can.
  std::string WhyNotEditable(int32_t col, int32_t row) const;

  // ---- rows ----
  int32_t RowData(int32_t row) const;
  void SetRowData(int32_t row, int32_t data);
  bool RowHidden(int32_t row) const;
  void SetRowHidden(int32_t row, bool hidden);
  // Inserts `count` empty rows before `row` (1..max_rows + 1); the grid grows by `count`.
  // Cells, row data and hidden flags below move down; the active cell keeps its numbers.
  void InsertRows(int32_t row, int32_t count = 1);
  // Deletes rows row..row+count-1; the grid shrinks by `count` and the rows below move up.
  void DeleteRows(int32_t row, int32_t count = 1);

  // ---- columns ----
  // Width in twips; column 0 is the row-header column. kAll sets every data column.
  int32_t ColWidth(int32_t col) const;
  void SetColWidth(int32_t col, int32_t twips);
  bool ColHidden(int32_t col) const;
  void SetColHidden(int32_t col, bool hidden);
  bool col_headers_shown() const { return col_headers_shown_; }
  void SetColHeadersShown(bool v);
  bool row_headers_shown() const { return row_headers_shown_; }
  void SetRowHeadersShown(bool v);

  // ---- active cell, edit mode, scrolling ----
  int32_t active_col() const { return active_col_; }
  int32_t active_row() const { return active_row_; }
  // Code move (no LeaveCell). An edit in progress moves with it.
  void SetActiveCell(int32_t col, int32_t row);
  bool edit_mode() const { return edit_mode_; }
  // Code switch of edit mode on the active cell (no EditMode event).
  void SetEditMode(bool on);
  int32_t left_col() const { return left_col_; }
  int32_t top_row() const { return top_row_; }
  void SetLeftCol(int32_t col);
  void SetTopRow(int32_t row);

  // ---- what a user does ----
  // Answers false when a LeaveCell handler cancelled. ComError 9 for a cell outside the grid
  // or in a hidden row or column.
  bool UserMoveTo(int32_t col, int32_t row);
  // Moves there and starts editing; answers whether edit mode is on afterwards (false when
  // the move was cancelled or a handler ended the edit). ComError 5 for a cell the user
  // cannot edit.
  bool UserEnterCell(int32_t col, int32_t row);
  // Replaces the text of the cell being edited, checked as a user's entry: a float or
  // integer must be a number within the range, a date a day, a list cell one of its items,
  // a check box 0/1; edit cells keep at most max_length characters. ComError 13 / 380 for
  // an entry the cell refuses, 5 when not in edit mode.
  void UserEditText(std::string_view text);
  void UserLeaveEdit();
  // UserEnterCell, UserEditText, UserLeaveEdit; false when the cell could not be reached or
  // the edit was ended by a handler before the text was typed.
  bool UserTypeCell(int32_t col, int32_t row, std::string_view text);
  // A click: moves there (headers do not move), raises Click; a check-box cell then toggles
  // (Change) and a button cell raises ButtonClicked, both only when the move went through
  // and the cell is not locked.
  void UserClickCell(int32_t col, int32_t row);
  void UserDblClickCell(int32_t col, int32_t row);
  void UserSetColWidth(int32_t col, int32_t twips);
  void UserScrollTo(int32_t left_col, int32_t top_row);

  GridEvents& grid_events() { return grid_events_; }

  // ---- renderer ----
  void AddGridObserver(GridObserver* observer);
  void RemoveGridObserver(GridObserver* observer);
  // Nested; notifications are held back until the outermost EndUpdate, which sends one
  // ModelReset when anything changed.
  void BeginUpdate();
  void EndUpdate();

 protected:
  void OnFocusLeaving() override;

 private:
  static constexpr uint16_t kInheritFormat = 0xFFFF;

  struct Cell {
    std::string text;
    uint16_t format = kInheritFormat;  // index into formats_, or the column's
    int8_t lock = -1;                  // -1 the column's, 0 unlocked, 1 locked
    bool has_color = false;
    Color color = kBlack;
  };
  struct Row {
    std::vector<Cell> cells;  // by column; shorter than the grid when the rest is untouched
    std::string header;
    int32_t data = 0;
    bool hidden = false;
  };
  struct Column {
    std::string header;
    int32_t width = kDefaultColWidth;
    bool hidden = false;
    uint16_t format = 0;
    bool locked = false;
    Color color = kBlack;
  };

  void CheckCell(int32_t col, int32_t row) const;      // 0..max on both axes
  void CheckDataCell(int32_t col, int32_t row) const;  // 1..max, or kAll
  void CheckRowIndex(int32_t row) const;               // 1..max_rows
  void CheckColIndex(int32_t col) const;               // 0..max_cols, or kAll
  [[noreturn]] void FailCell(int32_t number, int32_t col, int32_t row,
                             const std::string& what) const;

  const Cell* PeekCell(int32_t col, int32_t row) const;
  Cell& TouchCell(int32_t col, int32_t row);
  uint16_t FormatIdAt(int32_t col, int32_t row) const;
  uint16_t Intern(const CellFormat& format);
  // The canonical text of `text` for `format`; user entries are held to the range, list and
  // length. Answers nullopt, with the error number and reason, when the cell refuses it.
  static std::optional<std::string> Normalize(const CellFormat& format, std::string_view text,
                                              bool user, int32_t* error, std::string* why);
  void CheckUserTarget(int32_t col, int32_t row) const;
  void StoreCellText(int32_t col, int32_t row, std::string text);
  // Applies `fn(cell_col, cell_row)` to every data cell the (col, row) pair names, setting
  // column-wide state through `column_fn(col)` when row is kAll.
  template <class CellFn, class ColumnFn>
  void ForBlock(int32_t col, int32_t row, CellFn cell_fn, ColumnFn column_fn);
  void ChangeFormats(int32_t col, int32_t row,
                     const std::function<CellFormat(const CellFormat&)>& change);
  void ReformatCell(int32_t col, int32_t row, const CellFormat& old_format);

  void NotifyCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
  void NotifyLayout();
  template <class Fn>
  void ForObservers(Fn fn);

  std::vector<Column> cols_;  // cols_[0] is the row-header column
  std::vector<Row> rows_;     // rows_[r - 1] is row r
  std::vector<CellFormat> formats_;
  std::string corner_text_;
  bool protect_ = true;
  bool cell_locks_ = false;  // some cell has had a lock of its own
  bool col_headers_shown_ = true;
  bool row_headers_shown_ = true;
  int32_t active_col_ = 1;
  int32_t active_row_ = 1;
  bool edit_mode_ = false;
  bool edit_changed_ = false;
  int32_t left_col_ = 1;
  int32_t top_row_ = 1;
  GridEvents grid_events_;
  std::vector<GridObserver*> observers_;
  int32_t update_depth_ = 0;
  bool update_pending_ = false;
};

}  // namespace pelmora::controls
