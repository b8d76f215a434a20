// The test robot: acts like a person (focus, typing, keys through the key preview, clicks,
// tools, grid cells, closing) and refuses what a person could not do.
#include "testing/robot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmora::testing {
namespace {

using namespace pelmora::controls;  // NOLINT(build/namespaces): a test of the whole layer

// The form's controls as data rows for BuildLayout. FNumber is limited to 5 characters and
// FChecker is locked. The grid sits inside the frame fraPlan, so disabling the frame reaches it.
// mnuOption is nested under mnuFile. Tab indexes 0 to 6 set the tab order that Tab and Shift+Tab
// follow.
constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kToolbar, .name = "ab"},
    {.kind = ControlKind::kTextBox,
     .name = "FNumber",
     .left = 1000,
     .top = 100,
     .width = 1500,
     .height = 300,
     .tab_index = 0,
     .max_length = 5},
    {.kind = ControlKind::kTextBox,
     .name = "FChecker",
     .left = 3000,
     .top = 100,
     .width = 1500,
     .height = 300,
     .tab_index = 1,
     .locked = true},
    {.kind = ControlKind::kNumberBox,
     .name = "FAmountFor",
     .left = 1000,
     .top = 500,
     .width = 1500,
     .height = 300,
     .tab_index = 2},
    {.kind = ControlKind::kComboBox,
     .name = "FCurrency",
     .left = 3000,
     .top = 500,
     .width = 1500,
     .height = 300,
     .tab_index = 3},
    {.kind = ControlKind::kFrame,
     .name = "fraPlan",
     .left = 0,
     .top = 900,
     .width = 6000,
     .height = 3000},
    {.kind = ControlKind::kGrid,
     .name = "FGrid",
     .left = 100,
     .top = 1000,
     .width = 5000,
     .height = 2000,
     .tab_index = 4,
     .container = "fraPlan",
     .max_cols = 3,
     .max_rows = 4},
    {.kind = ControlKind::kButton, .name = "cmdOK", .caption = "确定", .tab_index = 5},
    {.kind = ControlKind::kButton, .name = "cmdCancel", .caption = "取消", .tab_index = 6},
    {.kind = ControlKind::kMenu, .name = "mnuFile", .caption = "文件(&F)"},
    {.kind = ControlKind::kMenu,
     .name = "mnuOption",
     .caption = "选项(&O)...",
     .container = "mnuFile"},
};

// Builds the layout, adds two tools to the band TolBar and logs their clicks by key, and fills the
// currency list. Only then does it load the form.
class RobotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.BuildLayout(kLayout);
    toolbar().AddTool("TolBar", "Save", "存盘", "存盘");
    toolbar().AddTool("TolBar", "New", "新增", "新增单据");
    toolbar().toolbar_events().tool_click.Connect(
        [this](Tool& t) { log_.push_back("tool " + t.key()); });
    auto& currency = form_.Get<ComboBox>("FCurrency");
    currency.AddItem("人民币", 1);
    currency.AddItem("美元", 2);
    form_.Load();
  }
  Toolbar& toolbar() { return form_.Get<Toolbar>("ab"); }
  TextBox& number() { return form_.Get<TextBox>("FNumber"); }
  Grid& grid() { return form_.Get<Grid>("FGrid"); }

  Form form_{"ARPBill"};
  // Declared after form_, so it is constructed with a form that already exists.
  Robot robot_{form_};
  std::vector<std::string> log_;
};

// For the Locked and DropDownListIsNotTypedInto cases the function changes nothing. FChecker is
// locked by the layout, and the combo box as built is expected to refuse typing.
struct RefusalCase {
  const char* name;
  const char* control;
  void (*spoil)(Form&);  // makes the control unusable for a person
};

class RobotRefusalTest : public RobotTest, public ::testing::WithParamInterface<RefusalCase> {};

// In every case Type must throw RobotError before anything happens: no change event fires and no
// control takes the focus after Load.
TEST_P(RobotRefusalTest, RefusesWhatAPersonCouldNotDo) {
  const RefusalCase& c = GetParam();
  c.spoil(form_);
  Control& target = form_.Get(c.control);
  int changes = 0;
  target.events().change.Connect([&] { ++changes; });
  EXPECT_THROW(robot_.Type(target, "12"), RobotError);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(form_.ActiveControl(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RobotRefusalTest,
    ::testing::Values(
        RefusalCase{"Disabled", "FNumber", [](Form& f) { f.Get("FNumber").SetEnabled(false); }},
        RefusalCase{"Hidden", "FAmountFor", [](Form& f) { f.Get("FAmountFor").SetVisible(false); }},
        RefusalCase{"Locked", "FChecker", [](Form&) {}},
        RefusalCase{"WindowClosed", "FNumber", [](Form& f) { f.Close(); }},
        RefusalCase{"DropDownListIsNotTypedInto", "FCurrency", [](Form&) {}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Typing is a user edit. The field takes the focus, MaxLength 5 cuts "AR-000123" to "AR-00", and
// one change event fires for the whole text. A word typed into the number box throws ComError from
// the control itself rather than RobotError.
TEST_F(RobotTest, TypingIsAUserEdit) {
  int changes = 0;
  number().events().change.Connect([&] { ++changes; });
  robot_.Type(number(), "AR-000123");
  EXPECT_EQ(number().text(), "AR-00");  // MaxLength 5
  EXPECT_TRUE(number().HasFocus());
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(robot_.Type("FAmountFor", "abc"), platform::ComError);
}

// Once FNumber's validate cancels, the focus cannot leave it. Focus returns false, Type throws
// because its target never gets the focus, and clicking the button returns false.
TEST_F(RobotTest, TypingFailsLoudlyWhenValidateKeepsTheFocus) {
  robot_.Focus(number());
  number().events().validate.Connect([](bool& cancel) { cancel = true; });
  EXPECT_FALSE(robot_.Focus("FAmountFor"));
  EXPECT_THROW(robot_.Type("FAmountFor", "10"), RobotError);
  EXPECT_FALSE(robot_.Click(form_.Get("cmdOK")));
}

// With key preview on, the window's key_down runs first and swallows Ctrl+S by setting the key to
// 0, so the field logs nothing for it. Plain S reaches the field as key_down 83 and then key_press
// 115, typing a lowercase "s".
TEST_F(RobotTest, KeysGoThroughThePreviewAndSwallowedKeysStop) {
  form_.SetKeyPreview(true);
  form_.events().key_down.Connect([&](int& key, int shift) {
    if (key == kKeyS && shift == kCtrlMask) {
      toolbar().ClickTool("Save");  // the window's Ctrl+S
      key = 0;
    }
  });
  number().events().key_down.Connect(
      [&](int& key, int) { log_.push_back("field down " + std::to_string(key)); });
  number().events().key_press.Connect(
      [&](int& ascii) { log_.push_back("field press " + std::to_string(ascii)); });
  robot_.Focus(number());
  robot_.PressKey(kKeyS, kCtrlMask);
  robot_.PressKey(kKeyS);  // plain S types a letter
  EXPECT_EQ(log_, (std::vector<std::string>{"tool Save", "field down 83", "field press 115"}));
  EXPECT_EQ(number().text(), "s");
}

// Each character is sent as keys, so letters, a space and a digit all arrive, while "-" is refused
// with RobotError.
TEST_F(RobotTest, TypeKeysTypesCharacterByCharacter) {
  robot_.Focus(number());
  robot_.TypeKeys("Ab 1");
  EXPECT_EQ(number().text(), "Ab 1");
  EXPECT_THROW(robot_.TypeKeys("-"), RobotError);
}

// Tab follows the tab indexes and also stops on a locked control, and Shift+Tab goes back. Return
// with no default button goes to the field. Once cmdOK is the default, Return clicks it exactly
// once and the focus stays on FNumber.
TEST_F(RobotTest, TabFollowsTheTabOrderAndEnterClicksTheDefaultButton) {
  robot_.Focus(number());
  robot_.PressKey(kKeyTab);
  EXPECT_EQ(form_.ActiveControl()->name(), "FChecker");  // locked controls take the focus
  robot_.PressKey(kKeyTab, kShiftMask);
  EXPECT_EQ(form_.ActiveControl()->name(), "FNumber");
  int ok_clicks = 0;
  auto& ok = form_.Get<Button>("cmdOK");
  ok.events().click.Connect([&] { ++ok_clicks; });
  robot_.PressKey(kKeyReturn);  // no default button yet: the key reaches the field
  ok.SetDefault(true);
  robot_.PressKey(kKeyReturn);
  EXPECT_EQ(ok_clicks, 1);
  EXPECT_EQ(form_.ActiveControl()->name(), "FNumber");
}

// A disabled tool, a tool on a hidden band and an unknown key all throw RobotError. Only the first
// click reaches the log.
TEST_F(RobotTest, ToolsMustBeEnabledAndVisible) {
  robot_.ClickTool("Save");
  toolbar().GetTool("Save").SetEnabled(false);
  EXPECT_THROW(robot_.ClickTool("Save"), RobotError);
  toolbar().Band("TolBar").SetVisible(false);
  EXPECT_THROW(robot_.ClickTool("New"), RobotError);
  EXPECT_THROW(robot_.ClickTool("Exit"), RobotError);
  EXPECT_EQ(log_, std::vector<std::string>{"tool Save"});
}

// A menu entry can be clicked only while its parent menu is enabled. The refused click does not
// raise the event.
TEST_F(RobotTest, MenuEntriesFollowTheirParentMenu) {
  int clicks = 0;
  form_.Get("mnuOption").events().click.Connect([&] { ++clicks; });
  robot_.ClickMenu("mnuOption");
  form_.Get("mnuFile").SetEnabled(false);
  EXPECT_THROW(robot_.ClickMenu("mnuOption"), RobotError);
  EXPECT_EQ(clicks, 1);
}

// Typing "500" into the Float(2) column stores "500.00" and gives the grid the focus. The locked
// column is refused, and disabling the containing frame makes the grid unreachable. Only the first
// entry raised Change.
TEST_F(RobotTest, GridCellsAreTypedAndLockedCellsRefused) {
  grid().SetCellFormat(2, Grid::kAll, CellFormat::Float(2));
  grid().SetCellLocked(3, Grid::kAll, true);
  int changes = 0;
  grid().grid_events().change.Connect([&](int32_t, int32_t) { ++changes; });
  EXPECT_TRUE(robot_.TypeCell(grid(), 2, 1, "500"));
  EXPECT_EQ(grid().Value(2, 1), "500.00");
  EXPECT_TRUE(grid().HasFocus());
  EXPECT_THROW(robot_.TypeCell(grid(), 3, 1, "x"), RobotError);
  form_.Get("fraPlan").SetEnabled(false);
  EXPECT_THROW(robot_.TypeCell(grid(), 2, 2, "1"), RobotError);
  EXPECT_EQ(changes, 1);
}

// Right from column 1 skips hidden column 2 and lands on 3. Once the grid's key_down swallows
// Down, the row stays at 2. Right in the last column leaves the cell where it is.
TEST_F(RobotTest, ArrowsMoveTheActiveCellAroundHiddenColumns) {
  grid().SetColHidden(2, true);
  robot_.MoveToCell(grid(), 1, 1);
  robot_.PressKey(kKeyRight);
  EXPECT_EQ(grid().active_col(), 3);
  robot_.PressKey(kKeyDown);
  EXPECT_EQ(grid().active_row(), 2);
  grid().events().key_down.Connect([](int& key, int) {
    if (key == kKeyDown) key = 0;  // the window keeps Down for itself
  });
  robot_.PressKey(kKeyDown);
  EXPECT_EQ(grid().active_row(), 2);
  robot_.PressKey(kKeyRight);  // already in the last column
  EXPECT_EQ(grid().active_col(), 3);
}

// Closing goes through the close box, so query_unload reports kControlMenu. A second Close on the
// closed window throws.
TEST_F(RobotTest, CloseUsesTheCloseBox) {
  UnloadMode seen = UnloadMode::kCode;
  form_.form_events().query_unload.Connect([&](bool&, UnloadMode mode) { seen = mode; });
  EXPECT_TRUE(robot_.Close());
  EXPECT_EQ(seen, UnloadMode::kControlMenu);
  EXPECT_THROW(robot_.Close(), RobotError);
}

}  // namespace
}  // namespace pelmora::testing
