// Grid: cell types and their texts, decimals, user edit events versus silent code writes,
// LeaveCell cancel, row insertion and deletion, locks, hidden columns, notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/controls.h"

namespace pelmora::controls {
namespace {

using platform::ComError;

// Runs fn and returns the number of the ComError it throws, or 0 when fn returns normally. Any
// other exception type is not caught here, so it reaches gtest and fails the test.
int ErrorNumber(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ComError& e) {
    return e.number();
  }
  return 0;
}

// A grid with its events written to a log as "Event(col,row...)".
class GridTest : public ::testing::Test {
 protected:
  // Builds a 4-column by 5-row grid and sends five grid events into log_, so each test can compare
  // the exact order of events. The leave_cell handler copies cancel_moves_ into cancel, so a test
  // can veto user moves by setting that flag before acting.
  void SetUp() override {
    grid_.SetMaxCols(4);
    grid_.SetMaxRows(5);
    GridEvents& ev = grid_.grid_events();
    ev.change.Connect([this](int32_t c, int32_t r) { Log("Change", {c, r}); });
    ev.edit_mode.Connect([this](int32_t c, int32_t r, bool entering, bool changed) {
      // The third value is changed as 1 or 0. For example, "Leave(2,1,1)" follows an edit that
      // altered the text, and "Leave(2,1,0)" follows one that did not.
      Log(entering ? "Enter" : "Leave", {c, r, changed ? 1 : 0});
    });
    ev.leave_cell.Connect([this](int32_t c, int32_t r, int32_t nc, int32_t nr, bool& cancel) {
      Log("LeaveCell", {c, r, nc, nr});
      // Mirrors the fixture flag, so a test refuses moves just by setting cancel_moves_ to true
      // and allows them again by clearing it.
      cancel = cancel_moves_;
    });
    ev.click.Connect([this](int32_t c, int32_t r) { Log("Click", {c, r}); });
    ev.button_clicked.Connect([this](int32_t c, int32_t r) { Log("Button", {c, r}); });
  }
  void Log(const std::string& what, std::initializer_list<int32_t> args) {
    std::string entry;
    // Joins the numbers with a comma between each pair and none before the first. {2,1,0} becomes
    // "2,1,0", and an empty list gives "".
    for (int32_t a : args) entry += (entry.empty() ? "" : ",") + std::to_string(a);
    log_.push_back(what + "(" + entry + ")");
  }
  Grid grid_{"spDetail"};
  std::vector<std::string> log_;
  bool cancel_moves_ = false;
};

// One row of the table: a format, the text written by code, the canonical text Value must return,
// and the text Text must show. The two texts differ when the display adds something, such as
// thousands separators or a button caption.
struct CellCase {
  const char* name;
  CellFormat format;
  const char* written;
  const char* value;  // canonical text
  const char* shown;  // Text()
};

class CellTypeTest : public ::testing::TestWithParam<CellCase> {};

// Each case uses its own single-cell grid and writes through SetText, a code write. It then checks
// both the stored form and the shown form of the same cell.
TEST_P(CellTypeTest, CodeWritesAreKeptInTheTypesForm) {
  const CellCase& c = GetParam();
  Grid grid("spGather");
  grid.SetMaxCols(1);
  grid.SetMaxRows(1);
  grid.SetCellFormat(1, 1, c.format);
  grid.SetText(1, 1, c.written);
  EXPECT_EQ(grid.Value(1, 1), c.value);
  EXPECT_EQ(grid.Text(1, 1), c.shown);
}

// A Float format with thousands turned on, which changes only the shown text. Value stays
// "1234567.89" while Text reads "1,234,567.89".
CellFormat FloatWithSeparators(int32_t decimals) {
  CellFormat f = CellFormat::Float(decimals);
  f.thousands = true;
  return f;
}

// Worked values from the table: at two places "1.005" becomes "1.01" and "-0.125" becomes "-0.13",
// so halves move away from zero. "1,170" is read as 1170 and padded to "1170.00". "12.5" in an
// Integer cell becomes "13". "-1" and "False" in a check box become "1" and "0".
INSTANTIATE_TEST_SUITE_P(
    Cases, CellTypeTest,
    ::testing::Values(
        CellCase{"FloatRoundsHalfAwayFromZero", CellFormat::Float(2), "1.005", "1.01", "1.01"},
        CellCase{"FloatNegativeHalf", CellFormat::Float(2), "-0.125", "-0.13", "-0.13"},
        CellCase{"FloatPadsDecimals", CellFormat::Float(4), "17", "17.0000", "17.0000"},
        CellCase{"FloatShowsThousands", FloatWithSeparators(2), "1234567.891", "1234567.89",
                 "1,234,567.89"},
        CellCase{"FloatReadsSeparators", CellFormat::Float(2), "1,170", "1170.00", "1170.00"},
        CellCase{"FloatBlankStaysEmpty", CellFormat::Float(2), " ", "", ""},
        // Texts already in a cell's own form are taken as they stand; near misses are not.
        CellCase{"FloatInItsFormStays", CellFormat::Float(2), "-1234.50", "-1234.50", "-1234.50"},
        CellCase{"FloatNegativeZeroLosesItsSign", CellFormat::Float(2), "-0.00", "0.00", "0.00"},
        CellCase{"FloatLeadingZerosDropped", CellFormat::Float(2), "007.50", "7.50", "7.50"},
        CellCase{"FloatTooFewPlacesPadded", CellFormat::Float(2), "7.5", "7.50", "7.50"},
        CellCase{"FloatPointWithoutPlaces", CellFormat::Float(0), "8.", "8", "8"},
        CellCase{"IntegerRounds", CellFormat::Integer(), "12.5", "13", "13"},
        CellCase{"DateFromMonthDayYear", CellFormat::Date(), "03312024", "2024-03-31",
                 "2024-03-31"},
        CellCase{"DateFromIso", CellFormat::Date(), "2024-3-5", "2024-03-05", "2024-03-05"},
        CellCase{"CheckBoxTrue", CellFormat::CheckBox(), "-1", "1", "1"},
        CellCase{"CheckBoxFalse", CellFormat::CheckBox(), "False", "0", "0"},
        CellCase{"ComboAcceptsAnyTextFromCode", CellFormat::ComboList({"人民币", "美元"}), "港币",
                 "港币", "港币"},
        CellCase{"ButtonShowsItsCaptionWhenEmpty", CellFormat::Button("..."), "", "", "..."},
        CellCase{"EditKeepsTextAsWritten", CellFormat::Edit(3), " 备注很长 ", " 备注很长 ",
                 " 备注很长 "},
        CellCase{"StaticTextKeepsTextAsWritten", CellFormat::StaticText(), " 12,5 ", " 12,5 ",
                 " 12,5 "}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// A format paired with a text that format must reject.
struct BadCase {
  const char* name;
  CellFormat format;
  const char* written;
};

class BadCellTextTest : public ::testing::TestWithParam<BadCase> {};

// The cell is first emptied by code, so the last check shows that a rejected write leaves nothing
// behind. The error's description must name the cell as "(1, 1)".
TEST_P(BadCellTextTest, TextTheTypeCannotTakeRaisesTypeMismatch) {
  const BadCase& c = GetParam();
  Grid grid("spGather");
  grid.SetMaxCols(1);
  grid.SetMaxRows(1);
  grid.SetCellFormat(1, 1, c.format);
  grid.SetText(1, 1, "");
  try {
    grid.SetText(1, 1, c.written);
    // Reached only when SetText takes a text the case expects to be refused.
    FAIL() << "accepted " << c.written;
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
    EXPECT_NE(e.description().find("(1, 1)"), std::string::npos) << e.description();
  }
  EXPECT_EQ(grid.Value(1, 1), "");
}

// In the month-day-year order that DateFromMonthDayYear reads, "02302024" names February 30, a day
// no year has. "1.2.3" fails on its second point.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCellTextTest,
    ::testing::Values(BadCase{"WordInFloat", CellFormat::Float(2), "abc"},
                      BadCase{"TwoPointsInFloat", CellFormat::Float(2), "1.2.3"},
                      BadCase{"WordInInteger", CellFormat::Integer(), "x1"},
                      BadCase{"NoSuchDay", CellFormat::Date(), "02302024"},
                      BadCase{"NotADate", CellFormat::Date(), "tomorrow"},
                      BadCase{"CheckBoxWord", CellFormat::CheckBox(), "yes"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// SetText, SetNumber and ClearRange are code writes and raise no event at all, not even LeaveCell.
// Passing kAll in all four positions clears every cell, so the text just written at (2,3) is gone.
TEST_F(GridTest, CodeWritesRaiseNoChange) {
  grid_.SetText(2, 3, "abc");
  grid_.SetNumber(3, 3, 12.5);
  grid_.ClearRange(Grid::kAll, Grid::kAll, Grid::kAll, Grid::kAll);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(grid_.Value(2, 3), "");
}

// A user entry raises LeaveCell from the starting cell (1,1), then Enter, Change and Leave. Typing
// the same text again into the cell already active raises no LeaveCell, because the cell does not
// move. It also raises no Change, and Leave reports changed as 0.
TEST_F(GridTest, UserTypingRaisesEnterChangeLeave) {
  ASSERT_TRUE(grid_.UserTypeCell(2, 1, "12"));
  ASSERT_TRUE(grid_.UserTypeCell(2, 1, "12"));  // same text: no Change, nothing changed
  EXPECT_EQ(log_, (std::vector<std::string>{"LeaveCell(1,1,2,1)", "Enter(2,1,0)", "Change(2,1)",
                                            "Leave(2,1,1)", "Enter(2,1,0)", "Leave(2,1,0)"}));
  EXPECT_FALSE(grid_.edit_mode());
}

// Records edit_mode() inside each handler. It reads true during Enter and Change and false during
// Leave, so the flag is set before Enter is raised and cleared before Leave is raised.
TEST_F(GridTest, EditModeIsOnWhileEnteringAndOffWhileLeaving) {
  std::vector<bool> modes;
  grid_.grid_events().edit_mode.Connect(
      [&](int32_t, int32_t, bool, bool) { modes.push_back(grid_.edit_mode()); });
  grid_.grid_events().change.Connect([&](int32_t, int32_t) { modes.push_back(grid_.edit_mode()); });
  grid_.UserTypeCell(1, 1, "x");
  EXPECT_EQ(modes, (std::vector<bool>{true, true, false}));
}

// The Enter handler moves the active cell to column 2 of the same row. The typed text then lands
// in (2,2), and (4,2) stays empty, so the entry follows the active cell rather than the cell first
// asked for.
TEST_F(GridTest, EnterHandlerMayRedirectTheEdit) {
  // An empty row is edited from its first column: the typing lands there.
  grid_.grid_events().edit_mode.Connect([&](int32_t c, int32_t r, bool entering, bool) {
    if (entering && c >= 3) grid_.SetActiveCell(2, r);
  });
  ASSERT_TRUE(grid_.UserTypeCell(4, 2, "P-01"));
  EXPECT_EQ(grid_.Value(2, 2), "P-01");
  EXPECT_EQ(grid_.Value(4, 2), "");
  EXPECT_EQ(grid_.active_col(), 2);
}

// With cancel set, both a plain move and a typed entry stop at LeaveCell. Each returns false, the
// active row stays 2, no text is written and no Enter follows. Once the flag is cleared, the same
// move succeeds.
TEST_F(GridTest, LeaveCellCancelKeepsTheActiveCell) {
  grid_.SetActiveCell(1, 2);
  cancel_moves_ = true;
  EXPECT_FALSE(grid_.UserMoveTo(1, 4));
  EXPECT_FALSE(grid_.UserTypeCell(3, 4, "9"));
  EXPECT_EQ(grid_.active_row(), 2);
  EXPECT_EQ(grid_.Value(3, 4), "");
  EXPECT_EQ(log_, (std::vector<std::string>{"LeaveCell(1,2,1,4)", "LeaveCell(1,2,3,4)"}));
  cancel_moves_ = false;
  EXPECT_TRUE(grid_.UserMoveTo(1, 4));
  EXPECT_EQ(grid_.active_row(), 4);
}

// UserEnterCell and UserEditText split a user entry into steps. Moving away while the edit is open
// closes it first, with Change then Leave, and only then raises LeaveCell. There is no opening
// LeaveCell because (1,1) is already the active cell.
TEST_F(GridTest, MovingOutOfAnEditEndsItFirst) {
  ASSERT_TRUE(grid_.UserEnterCell(1, 1));
  grid_.UserEditText("a");
  ASSERT_TRUE(grid_.UserMoveTo(1, 2));
  EXPECT_EQ(log_, (std::vector<std::string>{"Enter(1,1,0)", "Change(1,1)", "Leave(1,1,1)",
                                            "LeaveCell(1,1,1,2)"}));
}

// Column 1 is a two-place Float with a range, and -5 falls outside that range. Column 2 is a combo
// list. Column 3 is Edit(4), which cuts typed text to four characters, so "收款金额合计" is kept as
// "收款金额".
TEST_F(GridTest, UserEntriesAreHeldToTheCellsRules) {
  grid_.SetCellFormat(1, Grid::kAll, CellFormat::Float(2, 0, 1000));
  grid_.SetCellFormat(2, Grid::kAll, CellFormat::ComboList({"人民币", "美元"}));
  grid_.SetCellFormat(3, Grid::kAll, CellFormat::Edit(4));
  // An out-of-range number and a word each make the user entry throw, with different error
  // numbers. After a failed entry no edit stays open.
  EXPECT_EQ(ErrorNumber([&] { grid_.UserTypeCell(1, 1, "-5"); }), 380);
  EXPECT_EQ(ErrorNumber([&] { grid_.UserTypeCell(1, 1, "abc"); }), 13);
  EXPECT_FALSE(grid_.edit_mode());
  // From the user, the combo accepts only its own items, while a code write may put any text there
  // (see ComboAcceptsAnyTextFromCode).
  EXPECT_EQ(ErrorNumber([&] { grid_.UserTypeCell(2, 1, "港币"); }), 380);
  ASSERT_TRUE(grid_.UserTypeCell(2, 1, "美元"));
  ASSERT_TRUE(grid_.UserTypeCell(3, 1, "收款金额合计"));
  EXPECT_EQ(grid_.Value(3, 1), "收款金额");
  grid_.SetNumber(1, 2, -5);  // code is not held to the range
  // The code write is still formatted to the column's two places.
  EXPECT_EQ(grid_.Value(1, 2), "-5.00");
}

// The column starts at 4 places. Cell (2,3) gets a format of its own with 0 places, so "7.6" is
// stored as "8". Setting the whole column to 2 places then re-rounds every number already held,
// including that cell: "1.23456" ends as "1.23", "2.5" as "2.50" and "8" as "8.00".
TEST_F(GridTest, ColumnDecimalsApplyToEveryRowAndRoundExistingNumbers) {
  grid_.SetCellFormat(2, Grid::kAll, CellFormat::Float(4));
  grid_.SetText(2, 1, "1.23456");
  grid_.SetText(2, 5, "2.5");
  grid_.SetFloatDecimals(2, 3, 0);  // one cell of its own
  grid_.SetText(2, 3, "7.6");
  grid_.SetFloatDecimals(2, Grid::kAll, 2);
  EXPECT_EQ(grid_.Value(2, 1), "1.23");
  EXPECT_EQ(grid_.Value(2, 5), "2.50");
  EXPECT_EQ(grid_.Value(2, 3), "8.00");  // its own format changed decimals too
  // Inserting at 6 on a 5-row grid appends a row after the last one.
  grid_.InsertRows(6);
  grid_.SetText(2, 6, "1");
  EXPECT_EQ(grid_.Value(2, 6), "1.00");  // a new row takes the column's format
  // Column 1 never got a format, so its cell in the new row has the default Edit type.
  EXPECT_EQ(grid_.CellTypeAt(1, 6), CellType::kEdit);
}

// Only (1,2) gets 4 places, while (1,3) keeps the 2 places set for all cells. Number returns the
// stored, rounded value 3.1416, not the 3.14159 that was written.
TEST_F(GridTest, OneCellsDecimalsLeaveItsNeighboursAlone) {
  grid_.SetCellFormat(Grid::kAll, Grid::kAll, CellFormat::Float(2));
  grid_.SetFloatDecimals(1, 2, 4);
  grid_.SetNumber(1, 2, 3.14159);
  grid_.SetNumber(1, 3, 3.14159);
  EXPECT_EQ(grid_.Value(1, 2), "3.1416");
  EXPECT_EQ(grid_.Value(1, 3), "3.14");
  EXPECT_DOUBLE_EQ(grid_.Number(1, 2), 3.1416);
}

// Switching text cells to Float(1) converts each text that parses, so "12.345" becomes "12.3". A
// text that does not parse, such as "备注", is cleared without raising an error.
TEST_F(GridTest, ChangingTheTypeConvertsOrClears) {
  grid_.SetText(1, 1, "12.345");
  grid_.SetText(1, 2, "备注");
  grid_.SetCellFormat(1, Grid::kAll, CellFormat::Float(1));
  EXPECT_EQ(grid_.Value(1, 1), "12.3");
  EXPECT_EQ(grid_.Value(1, 2), "");
}

// Rows 1 to 5 hold "row1" to "row5" with row data 10 to 50. InsertRows(3) makes an empty row 3
// with data 0. The old row 3 moves to row 4 and takes along its text, its data 30, its 3 places
// and its red colour in column 2, while the new row 3 is black.
TEST_F(GridTest, InsertAndDeleteRowsMoveCellsRowDataAndFormats) {
  for (int32_t r = 1; r <= 5; ++r) {
    grid_.SetText(1, r, "row" + std::to_string(r));
    grid_.SetRowData(r, r * 10);
  }
  grid_.SetFloatDecimals(2, 3, 3);
  grid_.SetCellForeColor(2, 3, kRed);
  grid_.InsertRows(3);
  EXPECT_EQ(grid_.max_rows(), 6);
  EXPECT_EQ(grid_.Value(1, 3), "");
  EXPECT_EQ(grid_.RowData(3), 0);
  EXPECT_EQ(grid_.Value(1, 4), "row3");
  EXPECT_EQ(grid_.RowData(4), 30);
  EXPECT_EQ(grid_.FloatDecimals(2, 4), 3);
  EXPECT_EQ(grid_.CellForeColor(2, 4), kRed);
  EXPECT_EQ(grid_.CellForeColor(2, 3), kBlack);

  // Removes two rows starting at row 1, that is "row1" and "row2". The inserted blank row moves to
  // 1 and "row3" to 2, and "row5", with data 50, ends at row 4 of 4.
  grid_.DeleteRows(1, 2);
  EXPECT_EQ(grid_.max_rows(), 4);
  EXPECT_EQ(grid_.Value(1, 1), "");  // the inserted row
  EXPECT_EQ(grid_.Value(1, 2), "row3");
  EXPECT_EQ(grid_.RowData(4), 50);
  // On 4 rows, deleting two rows from row 4 would run past the end, and inserting at 6 lies beyond
  // row 5, the last place a row can be appended. Both throw 9. None of these row changes raised an
  // event.
  EXPECT_EQ(ErrorNumber([&] { grid_.DeleteRows(4, 2); }), 9);
  EXPECT_EQ(ErrorNumber([&] { grid_.InsertRows(6); }), 9);
  EXPECT_TRUE(log_.empty());
}

// The active cell is (2,5). Deleting rows 4 and 5 leaves 3 rows, so the active row is pulled back
// to 3. With zero rows the active row reads 1, and any cell read throws 9.
TEST_F(GridTest, DeletingTheActiveRowKeepsTheActiveCellInsideTheGrid) {
  grid_.SetActiveCell(2, 5);
  grid_.DeleteRows(4, 2);
  EXPECT_EQ(grid_.active_row(), 3);
  grid_.SetMaxRows(0);
  EXPECT_EQ(grid_.active_row(), 1);
  EXPECT_EQ(ErrorNumber([&] { grid_.Value(1, 1); }), 9);
}

// Row 0 and column 0 are headers that take text from code. Inserting a row at 1 moves the header
// at (0,1) to (0,2). Column 5 lies beyond the grid's 4 columns, so reading it throws even in the
// header row.
TEST_F(GridTest, HeadersAtRowAndColumnZero) {
  grid_.SetText(1, 0, "应收日期");
  grid_.SetText(0, 1, "合计");
  EXPECT_EQ(grid_.Text(1, 0), "应收日期");
  EXPECT_EQ(grid_.Text(0, 1), "合计");
  grid_.InsertRows(1);
  EXPECT_EQ(grid_.Text(0, 2), "合计");  // row headers travel with their rows
  EXPECT_EQ(ErrorNumber([&] { grid_.Text(5, 0); }), 9);
}

// Locks bind only the user, and only while protection is on, which the first refusal shows is
// already the case. A cell setting made after a column setting overrides it for that cell, so
// (2,4) stays editable. The block runs from (1,2) to (4,3), so (4,3) is locked and (4,4) is not.
TEST_F(GridTest, LockedCellsRefuseTheUserWhileProtected) {
  grid_.SetCellLocked(2, Grid::kAll, true);
  grid_.SetCellLocked(2, 4, false);
  EXPECT_FALSE(grid_.IsCellEditable(2, 1));
  EXPECT_TRUE(grid_.IsCellEditable(2, 4));
  EXPECT_EQ(ErrorNumber([&] { grid_.UserTypeCell(2, 1, "x"); }), 5);
  EXPECT_EQ(grid_.WhyNotEditable(2, 1), "is locked");
  grid_.SetText(2, 1, "code may");
  grid_.SetProtect(false);
  EXPECT_TRUE(grid_.UserTypeCell(2, 1, "x"));
  grid_.SetProtect(true);
  grid_.SetBlockLocked(1, 2, 4, 3, true);
  EXPECT_TRUE(grid_.CellLocked(4, 3));
  EXPECT_FALSE(grid_.CellLocked(4, 4));
  grid_.SetCellLocked(2, Grid::kAll, false);  // a column setting replaces its cells' own
  EXPECT_FALSE(grid_.CellLocked(2, 3));
}

// StaticText and Button cells refuse an edit with error 5. A user click on the button cell still
// moves the active cell there, raising LeaveCell, and then raises Click and Button, with no Enter
// or Leave.
TEST_F(GridTest, StaticAndButtonCellsAreNotTypedInto) {
  grid_.SetCellFormat(3, 1, CellFormat::StaticText());
  grid_.SetCellFormat(4, 1, CellFormat::Button("..."));
  EXPECT_EQ(ErrorNumber([&] { grid_.UserEnterCell(3, 1); }), 5);
  EXPECT_EQ(ErrorNumber([&] { grid_.UserEnterCell(4, 1); }), 5);
  grid_.UserClickCell(4, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"LeaveCell(1,1,4,1)", "Click(4,1)", "Button(4,1)"}));
}

// A click on an unlocked check box toggles it and raises Change between Click and Button. Once the
// cell is locked, a further click leaves it checked.
TEST_F(GridTest, CheckBoxClickTogglesUnlessLocked) {
  grid_.SetCellFormat(1, Grid::kAll, CellFormat::CheckBox());
  grid_.UserClickCell(1, 1);
  EXPECT_TRUE(grid_.IsChecked(1, 1));
  EXPECT_EQ(log_, (std::vector<std::string>{"Click(1,1)", "Change(1,1)", "Button(1,1)"}));
  grid_.SetCellLocked(1, 1, true);
  grid_.UserClickCell(1, 1);
  EXPECT_TRUE(grid_.IsChecked(1, 1));
}

// A hidden column stops only the user: moving there throws 9. Code still reads and writes the
// cell, and WhyNotEditable gives the reason as text.
TEST_F(GridTest, HiddenColumnsCannotBeReached) {
  grid_.SetColHidden(3, true);
  EXPECT_TRUE(grid_.ColHidden(3));
  EXPECT_EQ(ErrorNumber([&] { grid_.UserMoveTo(3, 1); }), 9);
  grid_.SetText(3, 1, "hidden data");  // code still reads and writes it
  EXPECT_EQ(grid_.Value(3, 1), "hidden data");
  EXPECT_EQ(grid_.WhyNotEditable(3, 1), "is in a hidden column");
}

// col_width_change reports a range of columns, here "2-2". The scroll event gives the old left and
// top, then the new ones. Because SetLeftCol(2) moved silently first, the old position reads 2,1.
// A second scroll to the same place raises nothing.
TEST_F(GridTest, UserWidthAndScrollEvents) {
  std::vector<std::string> seen;
  grid_.grid_events().col_width_change.Connect([&](int32_t c1, int32_t c2) {
    seen.push_back("width " + std::to_string(c1) + "-" + std::to_string(c2));
  });
  grid_.grid_events().top_left_change.Connect([&](int32_t ol, int32_t ot, int32_t nl, int32_t nt) {
    seen.push_back("scroll " + std::to_string(ol) + "," + std::to_string(ot) + "->" +
                   std::to_string(nl) + "," + std::to_string(nt));
  });
  grid_.SetColWidth(2, 2000);  // code: no event
  grid_.UserSetColWidth(2, 1500);
  grid_.SetLeftCol(2);  // code: no event
  grid_.UserScrollTo(3, 4);
  grid_.UserScrollTo(3, 4);  // no move, no event
  EXPECT_EQ(grid_.ColWidth(2), 1500);
  EXPECT_EQ(seen, (std::vector<std::string>{"width 2-2", "scroll 2,1->3,4"}));
}

// When the focus moves to another control during an edit, the edit is closed first. LeaveCell then
// reports -1,-1 as the new cell and its cancel is disregarded. lost_focus is raised last, and the
// text box ends up as the active control.
TEST(GridFocusTest, FocusLeavingEndsTheEditAndReportsMinusOne) {
  Form form("frmInvoiceAr");
  auto& grid = form.Add<Grid>("spDetail");
  auto& field = form.Add<TextBox>("txtExp");
  grid.SetMaxCols(2);
  grid.SetMaxRows(2);
  std::vector<std::string> log;
  grid.grid_events().edit_mode.Connect(
      [&](int32_t, int32_t, bool entering, bool) { log.push_back(entering ? "enter" : "leave"); });
  grid.grid_events().leave_cell.Connect(
      [&](int32_t c, int32_t r, int32_t nc, int32_t nr, bool& cancel) {
        log.push_back("LeaveCell " + std::to_string(c) + "," + std::to_string(r) + "->" +
                      std::to_string(nc) + "," + std::to_string(nr));
        cancel = true;  // ignored when the focus goes elsewhere
      });
  grid.events().lost_focus.Connect([&] { log.push_back("lost"); });
  form.SetFocus(grid);
  grid.UserEnterCell(1, 1);
  ASSERT_TRUE(form.SetFocus(field));
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave", "LeaveCell 1,1->-1,-1", "lost"}));
  EXPECT_EQ(form.ActiveControl(), &field);
}

// Counts renderer notifications.
class CountingObserver : public GridObserver {
 public:
  void CellsChanged(int32_t, int32_t, int32_t, int32_t) override { ++cells; }
  void RowsAboutToBeInserted(int32_t, int32_t count) override { about += count; }
  void RowsInserted(int32_t, int32_t count) override { inserted += count; }
  void RowsRemoved(int32_t, int32_t count) override { removed += count; }
  void ModelReset() override { ++resets; }
  int cells = 0, about = 0, inserted = 0, removed = 0, resets = 0;
};

// SetMaxRows(3) is announced as three rows about to be inserted and then inserted. Writing the
// same text twice gives one cell notice. Between BeginUpdate and EndUpdate, the growth to 1000
// rows, the 1000 writes and the deletion send no notice of their own, only one ModelReset.
// Deleting row 1 moves the cell holding 2 up to row 1.
TEST(GridObserverTest, BulkUpdatesFoldIntoOneReset) {
  Grid grid("spDetail");
  CountingObserver seen;
  grid.AddGridObserver(&seen);
  grid.SetMaxCols(40);
  grid.SetMaxRows(3);
  EXPECT_EQ(seen.about, 3);
  EXPECT_EQ(seen.inserted, 3);
  grid.SetText(1, 1, "a");
  grid.SetText(1, 1, "a");  // unchanged: no notice
  EXPECT_EQ(seen.cells, 1);

  grid.BeginUpdate();
  grid.SetMaxRows(1000);
  for (int32_t r = 1; r <= 1000; ++r) grid.SetNumber(5, r, r);
  grid.DeleteRows(1);
  grid.EndUpdate();
  EXPECT_EQ(seen.cells, 1);
  EXPECT_EQ(seen.inserted, 3);
  EXPECT_EQ(seen.removed, 0);
  EXPECT_EQ(seen.resets, 1);
  EXPECT_EQ(grid.Value(5, 1), "2");

  // After removal the observer hears nothing, so the count stays at 1.
  grid.RemoveGridObserver(&seen);
  grid.SetText(1, 1, "b");
  EXPECT_EQ(seen.cells, 1);
}

// CellDate reads the value of a Date cell, and it also reads an Edit cell whose text is an ISO
// date. A text that is not a date and an empty Date cell both give no value.
TEST(GridDateTest, CellDateReadsDateCellsAndDateTexts) {
  Grid grid("spGather");
  grid.SetMaxCols(2);
  grid.SetMaxRows(2);
  grid.SetCellFormat(1, Grid::kAll, CellFormat::Date());
  grid.SetText(1, 1, "03312024");
  grid.SetText(2, 1, "2024-04-01");  // an edit cell holding a date text
  grid.SetText(2, 2, "下月");
  ASSERT_TRUE(grid.CellDate(1, 1).has_value());
  EXPECT_EQ(grid.CellDate(1, 1)->ToIso(), "2024-03-31");
  EXPECT_EQ(grid.CellDate(2, 1)->ToIso(), "2024-04-01");
  EXPECT_FALSE(grid.CellDate(2, 2).has_value());
  EXPECT_FALSE(grid.CellDate(1, 2).has_value());
}

}  // namespace
}  // namespace pelmora::controls
