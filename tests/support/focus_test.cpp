// Keyboard focus movement: tab order with wrap, nearest field by direction with the same-line
// tolerances, ties, tag markers and the caret rules.
#include "support/focus.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"

namespace pelmora::support {
namespace {

using controls::ControlKind;
using controls::LayoutRow;
// Modifier masks passed as the `shift` argument of MoveFocus.
constexpr int kShift = controls::kShiftMask;
constexpr int kCtrl = controls::kCtrlMask;

// A field of the usual size (900 x 300 twips) at (left, top).
constexpr LayoutRow Field(ControlKind kind, std::string_view name, int32_t left, int32_t top,
                          int32_t tab_index = -1) {
  // Every field gets the same 900 x 300 size. visible and enabled keep the LayoutRow defaults,
  // which Hidden and Disabled override.
  return {.kind = kind,
          .name = name,
          .left = left,
          .top = top,
          .width = 900,
          .height = 300,
          .tab_index = tab_index};
}
constexpr LayoutRow Box(std::string_view name, int32_t left, int32_t top, int32_t tab_index = -1) {
  return Field(ControlKind::kTextBox, name, left, top, tab_index);
}
// Takes the row by value, so the shared constexpr rows are not changed.
constexpr LayoutRow Hidden(LayoutRow row) {
  row.visible = false;
  return row;
}
constexpr LayoutRow Disabled(LayoutRow row) {
  row.enabled = false;
  return row;
}

// A window of fields (left, top in twips):
//   t1 (1000,1000)  t2 (3000,1250)  t3 (5000,1350)
//   t4 (1400,2000)
//   t5 (1600,3000)                  btn (3000,3000)
// t2 is 250 twips below t1 (same line), t3 350 (not the same line as t1, but 100 below t2).
// t4 is 400 twips right of t1 (same column), t5 600 (not the same column as t1).
// The label and the hidden and disabled boxes never take the focus. The boxes are empty, so
// the caret always allows Left and Right.
constexpr std::array<LayoutRow, 10> kFields = {{
    Field(ControlKind::kLabel, "lbl", 1000, 500),
    Box("t1", 1000, 1000, 1),
    Box("t2", 3000, 1250, 2),
    Box("t3", 5000, 1350, 3),
    Box("t4", 1400, 2000, 4),
    Box("t5", 1600, 3000, 5),
    Field(ControlKind::kButton, "btn", 3000, 3000, 6),
    Hidden(Box("hidden", 2000, 1000, 7)),
    Disabled(Box("disabled", 1000, 1500, 8)),
    Box("untabbed", 9000, 9000),
}};

// Two fields at the same distance to the right of f: g and h (g added first).
constexpr std::array<LayoutRow, 3> kTies = {
    {Box("f", 1000, 1000, 1), Box("g", 3000, 1000, 2), Box("h", 3000, 1100, 3)}};

// One field that can take the focus, and a label that cannot.
constexpr std::array<LayoutRow, 2> kSingle = {
    {Box("only", 100, 100, 1), Field(ControlKind::kLabel, "lbl", 100, 600)}};

// A check box (no caret) left of a text box.
constexpr std::array<LayoutRow, 2> kCheckAndBox = {
    {Field(ControlKind::kCheckBox, "chk", 1000, 1000, 1), Box("txt", 3000, 1000, 2)}};

// Builds a form from a layout, kFields by default. Press puts the focus on a named field, runs
// MoveFocus for one key and returns the name of the control that ends up focused.
class FieldsWindow {
 public:
  explicit FieldsWindow(std::span<const LayoutRow> layout = kFields) { form.BuildLayout(layout); }
  // Focuses `from`, presses the key and answers where the focus is.
  std::string Press(const std::string& from, int key, int shift) {
    // MoveFocus starts from the form's active control, so the focus must be set first.
    form.SetFocus(form.Get(from));
    MoveFocus(form, key, shift);
    return form.ActiveControl()->name();
  }
  controls::Form form{"frmFields"};
};

struct MoveCase {
  std::string name;
  std::string from;
  int key;
  int shift;
  std::string to;
  // Defaults to kFields, so only the tie, single-field and check-box cases name a layout.
  std::span<const LayoutRow> layout = kFields;
};

class MoveFocusTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveFocusTest, MovesToTheExpectedField) {
  const MoveCase& c = GetParam();
  FieldsWindow window(c.layout);
  EXPECT_EQ(window.Press(c.from, c.key, c.shift), c.to);
}

// Enter follows tab_index, and Ctrl does not change the direction. The hidden (7) and disabled (8)
// boxes and the label are skipped, so Shift+Enter from t1 wraps to btn at 6. A button keeps Enter
// for itself but still gives way to Shift+Enter. "untabbed" counts as index 0, so Enter takes it
// to t1 at 1.
INSTANTIATE_TEST_SUITE_P(
    TabOrder, MoveFocusTest,
    ::testing::Values(
        MoveCase{"EnterGoesToTheNextTabIndex", "t1", controls::kKeyReturn, 0, "t2"},
        MoveCase{"CtrlEnterAlsoGoesForward", "t2", controls::kKeyReturn, kCtrl, "t3"},
        MoveCase{"ShiftEnterGoesBack", "t3", controls::kKeyReturn, kShift, "t2"},
        MoveCase{"ShiftEnterFromTheFirstWrapsToTheLast", "t1", controls::kKeyReturn, kShift, "btn"},
        MoveCase{"EnterOnAButtonStaysForTheButton", "btn", controls::kKeyReturn, 0, "btn"},
        MoveCase{"ShiftEnterOnAButtonGoesBack", "btn", controls::kKeyReturn, kShift, "t5"},
        MoveCase{"EnterGoesOnToTheButton", "t5", controls::kKeyReturn, 0, "btn"},
        MoveCase{"EnterFromTheLastWrapsToTheFirst", "h", controls::kKeyReturn, 0, "f", kTies},
        MoveCase{"NoTabIndexCountsAsZero", "untabbed", controls::kKeyReturn, 0, "t1"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// The same-line limit lies between 250 and 350 twips. From t3, Right has nothing further right and
// wraps to the leftmost field on its line: t1 is 350 higher and excluded, t2 only 100, so t2 is
// chosen. The same-column limit lies between 400 and 600: Down from t5 wraps to the top of its
// column, skipping t1 (600 aside) for t4 (200 aside). In kTies, g and h are equally near: the
// nearest move takes g, the first in control order, but the wrap takes h, the last.
INSTANTIATE_TEST_SUITE_P(
    Nearest, MoveFocusTest,
    ::testing::Values(
        MoveCase{"RightTakes250TwipsLowerAsTheSameLine", "t1", controls::kKeyRight, 0, "t2"},
        MoveCase{"RightGoesToTheNearestOnTheLine", "t2", controls::kKeyRight, 0, "t3"},
        MoveCase{"RightWrapIgnoresAField350TwipsHigher", "t3", controls::kKeyRight, 0, "t2"},
        MoveCase{"LeftFromTheLeftmostWrapsToTheRightmost", "t1", controls::kKeyLeft, 0, "t2"},
        MoveCase{"LeftGoesToTheNearestOnTheLine", "t3", controls::kKeyLeft, 0, "t2"},
        MoveCase{"DownTakes400TwipsAsideAsTheSameColumn", "t1", controls::kKeyDown, 0, "t4"},
        MoveCase{"DownGoesToTheNearestBelow", "t4", controls::kKeyDown, 0, "t5"},
        MoveCase{"DownWrapIgnoresAField600TwipsAside", "t5", controls::kKeyDown, 0, "t4"},
        MoveCase{"UpGoesToTheNearestAbove", "t4", controls::kKeyUp, 0, "t1"},
        MoveCase{"UpFromTheTopWrapsToTheLowest", "t1", controls::kKeyUp, 0, "t4"},
        MoveCase{"OtherKeysDoNothing", "t1", controls::kKeyF8, 0, "t1"},
        MoveCase{"NearestTieGoesToTheFirstInControlOrder", "f", controls::kKeyRight, 0, "g", kTies},
        MoveCase{"WrapTieGoesToTheLastInControlOrder", "f", controls::kKeyLeft, 0, "h", kTies},
        MoveCase{"ControlWithoutACaretLetsTheArrowsGo", "chk", controls::kKeyRight, 0, "txt",
                 kCheckAndBox}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// With only one field able to take the focus, every movement key lands back on it; the label never
// qualifies.
INSTANTIATE_TEST_SUITE_P(
    SingleCandidate, MoveFocusTest,
    ::testing::Values(MoveCase{"Enter", "only", controls::kKeyReturn, 0, "only", kSingle},
                      MoveCase{"ShiftEnter", "only", controls::kKeyReturn, kShift, "only", kSingle},
                      MoveCase{"Left", "only", controls::kKeyLeft, 0, "only", kSingle},
                      MoveCase{"Right", "only", controls::kKeyRight, 0, "only", kSingle},
                      MoveCase{"Up", "only", controls::kKeyUp, 0, "only", kSingle},
                      MoveCase{"Down", "only", controls::kKeyDown, 0, "only", kSingle}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// Arriving in a text box selects all of its text: "ef" gives start 0 and length 2.
TEST(MoveFocus, TargetTextIsSelected) {
  FieldsWindow window;
  auto& t2 = window.form.Get<controls::TextBox>("t2");
  t2.SetText("ef");
  window.Press("t1", controls::kKeyReturn, 0);
  EXPECT_EQ(t2.sel_start(), 0);
  EXPECT_EQ(t2.sel_length(), 2);
}

// A NumberBox set to 0 shows four characters, so length 4 covers the whole text.
TEST(MoveFocus, ANumericBoxIsSelectedLikeATextBox) {
  controls::Form form("frmNumbers");
  const std::vector<LayoutRow> layout = {Box("txt", 1000, 1000, 1),
                                         Field(ControlKind::kNumberBox, "amount", 3000, 1000, 2)};
  form.BuildLayout(layout);
  auto& amount = form.Get<controls::NumberBox>("amount");
  amount.SetValue(0);
  form.SetFocus(form.Get("txt"));
  MoveFocus(form, controls::kKeyReturn, 0);
  ASSERT_EQ(form.ActiveControl(), &amount);
  // "0.00" selected: a typed 500 replaces it instead of following it.
  EXPECT_EQ(amount.sel_start(), 0);
  EXPECT_EQ(amount.sel_length(), 4);
}

// ---- markers -------------------------------------------------------------------------------

struct MarkerCase {
  std::string name;
  // Markers are found anywhere in the tag and regardless of letter case, as in "grid NOT_CONTROL"
  // and "x;NOT_LEFT_RIGHT".
  std::string tag;
  int key;
  bool moves;
};

class MarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTest, MarkerKeepsOrLetsTheFocusGo) {
  const MarkerCase& c = GetParam();
  FieldsWindow window;
  // The marker is put on the field the key is pressed in, t1. moves compares whether the focus
  // left it.
  window.form.Get("t1").SetTag(c.tag);
  EXPECT_EQ(window.Press("t1", c.key, 0) != "t1", c.moves);
}

// NOT_CONTROL blocks Enter and the arrows. NOT_UP_DOWN blocks only Up and Down. NOT_LEFT_RIGHT
// blocks only Left and Right, so Down and Enter still move.
INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerTest,
    ::testing::Values(
        MarkerCase{"NotControlStopsEnter", "grid NOT_CONTROL", controls::kKeyReturn, false},
        MarkerCase{"NotControlInLowerCaseStopsArrows", "not_control", controls::kKeyDown, false},
        MarkerCase{"NotUpDownStopsDown", "Not_Up_Down", controls::kKeyDown, false},
        MarkerCase{"NotUpDownStopsUp", "NOT_UP_DOWN", controls::kKeyUp, false},
        MarkerCase{"NotUpDownLetsRightGo", "NOT_UP_DOWN", controls::kKeyRight, true},
        MarkerCase{"NotLeftRightStopsRight", "x;NOT_LEFT_RIGHT", controls::kKeyRight, false},
        MarkerCase{"NotLeftRightStopsLeft", "NOT_LEFT_RIGHT", controls::kKeyLeft, false},
        MarkerCase{"NotLeftRightLetsDownGo", "NOT_LEFT_RIGHT", controls::kKeyDown, true},
        MarkerCase{"NotLeftRightLetsEnterGo", "NOT_LEFT_RIGHT", controls::kKeyReturn, true}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

// ---- caret ---------------------------------------------------------------------------------

struct CaretCase {
  std::string name;
  int key;
  int32_t sel_start;
  int32_t sel_length;
  bool moves;
};

class CaretTest : public ::testing::TestWithParam<CaretCase> {};

// t1 holds "abcd", four characters. Right leaves only with the caret at 4 and nothing selected:
// start 2 with length 2 also reaches the end but stays, because text is selected. Left leaves only
// at 0 with nothing selected. Up and Down ignore the caret.
TEST_P(CaretTest, ArrowsLeaveOnlyFromTheEdgeOfTheText) {
  const CaretCase& c = GetParam();
  FieldsWindow window;
  auto& t1 = window.form.Get<controls::TextBox>("t1");
  t1.SetText("abcd");
  window.form.SetFocus(t1);
  t1.SetSelStart(c.sel_start);
  t1.SetSelLength(c.sel_length);
  MoveFocus(window.form, c.key, 0);
  EXPECT_EQ(window.form.ActiveControl() != &t1, c.moves);
}

INSTANTIATE_TEST_SUITE_P(
    Caret, CaretTest,
    ::testing::Values(CaretCase{"RightInTheMiddleStays", controls::kKeyRight, 2, 0, false},
                      CaretCase{"RightAtTheEndMoves", controls::kKeyRight, 4, 0, true},
                      CaretCase{"RightWithTheTailSelectedStays", controls::kKeyRight, 2, 2, false},
                      CaretCase{"LeftAtTheStartMoves", controls::kKeyLeft, 0, 0, true},
                      CaretCase{"LeftWithAllSelectedStays", controls::kKeyLeft, 0, 4, false},
                      CaretCase{"LeftInTheMiddleStays", controls::kKeyLeft, 1, 0, false},
                      CaretCase{"UpIgnoresTheCaret", controls::kKeyUp, 2, 1, true}),
    [](const ::testing::TestParamInfo<CaretCase>& info) { return info.param.name; });

// An editable combo is a text field: its caption "人民币" has three characters and all three are
// selected. A drop-down list has no editable text, so its selection length stays 0 even with an
// item chosen.
TEST(MoveFocus, EditableComboIsSelectedAndDropDownListIsNot) {
  controls::Form form("frmCombos");
  LayoutRow editable_row = Field(ControlKind::kComboBox, "editable", 3000, 1000, 2);
  editable_row.caption = "人民币";
  editable_row.editable = true;
  const std::vector<LayoutRow> layout = {Box("txt", 1000, 1000, 1), editable_row,
                                         Field(ControlKind::kComboBox, "list", 5000, 1000, 3)};
  form.BuildLayout(layout);
  form.SetFocus(form.Get("txt"));
  MoveFocus(form, controls::kKeyReturn, 0);
  auto& editable = form.Get<controls::ComboBox>("editable");
  ASSERT_EQ(form.ActiveControl(), &editable);
  EXPECT_EQ(editable.sel_length(), 3);
  auto& list = form.Get<controls::ComboBox>("list");
  list.AddItem("客户", 1);
  list.SetListIndex(0);
  MoveFocus(form, controls::kKeyReturn, 0);
  ASSERT_EQ(form.ActiveControl(), &list);
  EXPECT_EQ(list.sel_length(), 0);
}

// No SetFocus was made, so there is no active control and MoveFocus changes nothing.
TEST(MoveFocus, NoFocusedControlDoesNothing) {
  FieldsWindow window;
  MoveFocus(window.form, controls::kKeyReturn, 0);
  EXPECT_EQ(window.form.ActiveControl(), nullptr);
}

TEST(MoveFocus, AValidationThatKeepsTheFocusIsRespected) {
  FieldsWindow window;
  auto& t1 = window.form.Get("t1");
  // A validate handler that sets cancel keeps the focus on t1 even though Enter would go on to t2.
  t1.events().validate.Connect([](bool& cancel) { cancel = true; });
  window.form.SetFocus(t1);
  MoveFocus(window.form, controls::kKeyReturn, 0);
  EXPECT_EQ(window.form.ActiveControl(), &t1);
}

}  // namespace
}  // namespace pelmora::support
