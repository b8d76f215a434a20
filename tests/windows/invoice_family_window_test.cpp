// The invoice family's common behaviour on a small window built on InvoiceFamilyWindow: tool
// dispatch with the OnlyView rule, the keyboard table, the options with their sections and
// defaults and the Shift key, the close prompt, the status line and the reference fields
// with hidden number and name labels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "services/accessory.h"
#include "services/suite_windows.h"
#include "testing/recording_lookups.h"
#include "testing/robot.h"
#include "testing/session_world.h"
#include "tests/windows/test_windows.h"
#include "windows/window_options.h"

namespace pelmora::windows {
namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using Calls = std::vector<std::string>;
constexpr int kCtrl = controls::kCtrlMask;
constexpr int kAlt = controls::kAltMask;

// Fixture for the invoice family. Each Open replaces the previous window and its robot, because
// OpenWindow assigns both fresh unique_ptrs.
class InvoiceWindowTest : public testing::FamilyWindowTest<testing::TestInvoiceWindow> {
 protected:
  // Passing false opens the payable window, whose options go to the AP section and whose widths go
  // to InvoiceAP; the default opens the receivable one.
  testing::TestInvoiceWindow& Open(bool receivable = true) { return OpenWindow(receivable); }
  // Reads an ARAP setting with "absent" as the fallback, so a test can tell a key that was never
  // written from one written with any value.
  std::string Stored(const std::string& section, const std::string& key) {
    return w.world.settings.GetSetting("ARAP", section, key, "absent");
  }
  // Returns a status bar panel's text. OnLoad adds the two panels that the tests read as 1 and 2.
  const std::string& Panel(int32_t panel) {
    return window->Get<controls::StatusBar>("staBar").PanelText(panel);
  }
};

// ---- tool dispatch -------------------------------------------------------------------------

struct ToolCase {
  // Becomes the gtest case name through the lambda at the end of the instantiation.
  std::string name;
  // Copied into win.OnlyView before the click.
  bool only_view;
  // The Check tool's checked state before the click, which chooses between checking and
  // unchecking.
  bool check_tool_checked;
  std::string key;
  // The whole expected log, so an empty list asserts that no command ran.
  Calls calls;
};

class InvoiceToolDispatchTest : public InvoiceWindowTest,
                                public ::testing::WithParamInterface<ToolCase> {};

// Every click, Delete and New included, must leave the window open.
TEST_P(InvoiceToolDispatchTest, ToolReachesItsCommand) {
  const ToolCase& c = GetParam();
  auto& win = Open();
  // In the cases below, OnlyView blocks Save, Delete and Check but still lets Voucher and Print
  // through.
  win.OnlyView = c.only_view;
  // Unchecked gives CheckInvoice(check) and checked gives CheckInvoice(uncheck).
  win.SetToolChecked("Check", c.check_tool_checked);
  robot->ClickTool(c.key);
  EXPECT_EQ(win.calls, c.calls);
  EXPECT_TRUE(win.IsOpen());
}

// Case names are used as gtest names, so each must be unique and a valid identifier. First, Next,
// Note and Option are expected to run no command on this window.
INSTANTIATE_TEST_SUITE_P(
    Tools, InvoiceToolDispatchTest,
    ::testing::Values(
        ToolCase{"Save", false, false, "Save", {"SaveCommand"}},
        ToolCase{"CheckOfAnUncheckedInvoiceChecks", false, false, "Check", {"CheckInvoice(check)"}},
        ToolCase{"CheckOfACheckedInvoiceUnchecks", false, true, "Check", {"CheckInvoice(uncheck)"}},
        ToolCase{"New", false, false, "New", {"NewInvoice(new)"}},
        ToolCase{"Copy", false, false, "FCopy", {"NewInvoice(copy)"}},
        ToolCase{"Delete", false, false, "Delete", {"DeleteInvoice"}},
        ToolCase{"Refresh", false, false, "Refresh", {"RefreshInvoice"}},
        ToolCase{"Voucher", false, false, "Voucher", {"ViewVoucher"}},
        ToolCase{"InsertRecord", false, false, "InsertRecord", {"InsertRecord"}},
        ToolCase{"DeleteRecord", false, false, "DeleteRecord", {"DeleteRecord"}},
        ToolCase{"FirstDoesNothing", false, false, "First", {}},
        ToolCase{"NextDoesNothing", false, false, "Next", {}},
        ToolCase{"Print", false, false, "Print", {"PrintInvoice(print)"}},
        ToolCase{"PrintPreview", false, false, "PrintPreview", {"PrintInvoice(preview)"}},
        ToolCase{"NoteMenuDoesNothing", false, false, "Note", {}},
        ToolCase{"OptionMenuDoesNothing", false, false, "Option", {}},
        ToolCase{"OnlyViewIgnoresSave", true, false, "Save", {}},
        ToolCase{"OnlyViewIgnoresDelete", true, false, "Delete", {}},
        ToolCase{"OnlyViewIgnoresCheck", true, false, "Check", {}},
        ToolCase{"OnlyViewStillShowsTheVoucher", true, false, "Voucher", {"ViewVoucher"}},
        ToolCase{"OnlyViewStillPrints", true, false, "Print", {"PrintInvoice(print)"}}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

// The toolbar must have the "ToolBar" band but neither a "TolBar" band nor a "HeXiao" tool, and
// the View band carries only the Code tool.
TEST_F(InvoiceWindowTest, ToolbarOfTheInvoiceFamily) {
  auto& win = Open();
  controls::Toolbar* bar = win.toolbar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->FindBand("ToolBar"), nullptr);
  EXPECT_EQ(bar->FindBand("TolBar"), nullptr);
  EXPECT_EQ(bar->FindTool("HeXiao"), nullptr);
  // Tooltips and captions are compared as exact strings, so any change to these texts in the
  // family base breaks the lines below.
  EXPECT_EQ(bar->GetTool("Code").tooltip(), "查找代码");
  EXPECT_EQ(bar->GetTool("New").tooltip(), "新增");
  EXPECT_EQ(bar->GetTool("First").tooltip(), "首条");
  EXPECT_EQ(bar->GetTool("Note").caption(), "套打(&N)");
  EXPECT_EQ(bar->GetTool("Option").caption(), "选项(&O)...");
  EXPECT_EQ(bar->Band("View").tool_keys(), (std::vector<std::string>{"Code"}));
}

// NewInvoice clears changed when it succeeds, yet FCopy leaves the window changed, so the marking
// happens after NewInvoice returns. The flag is then cleared so that Exit closes without the save
// prompt, which would otherwise need a scripted answer.
TEST_F(InvoiceWindowTest, ExitClosesAndCopyCountsAsChanged) {
  auto& win = Open();
  robot->ClickTool("FCopy");
  EXPECT_TRUE(win.changed());
  win.SetChanged(false);
  robot->ClickTool("Exit");
  EXPECT_FALSE(win.IsOpen());
}

// With nothing stored, AutoCalc and NegativeRed both start on. Each click turns the option and its
// tool's checked state off.
TEST_F(InvoiceWindowTest, OptionToolsToggleTheirOptions) {
  auto& win = Open();
  ASSERT_TRUE(win.AutoCalc());
  ASSERT_TRUE(win.NegativeRed());
  robot->ClickTool("AutoCalc");
  EXPECT_FALSE(win.AutoCalc());
  EXPECT_FALSE(win.ToolChecked("AutoCalc"));
  robot->ClickTool("NegativeRed");
  EXPECT_FALSE(win.NegativeRed());
  EXPECT_FALSE(win.ToolChecked("NegativeRed"));
  // Only NegativeRed reaches the window, through ApplyNegativeRed; AutoCalc records nothing.
  EXPECT_EQ(win.calls, (Calls{"ApplyNegativeRed"})) << "the grids are redrawn";
  robot->ClickTool("HotTrace");
  // HotTrace is compared against its tool rather than a fixed value, so the test holds whichever
  // state the click leaves.
  EXPECT_EQ(win.hot_trace(), win.ToolChecked("HotTrace"));
}

// With txtItem(0) focused, the Code tool reaches the reference field's lookup, which in
// TestInvoiceWindow only records "lookup".
TEST_F(InvoiceWindowTest, CodeToolSendsF7ToTheFocusedField) {
  auto& win = Open();
  robot->Focus("txtItem(0)");
  robot->ClickTool("Code");
  EXPECT_EQ(win.calls, (Calls{"lookup"}));
}

// The payable window is opened, and DisplayIDs must receive 2904, the invoice id and 2, in that
// order.
TEST_F(InvoiceWindowTest, AttachmentsOfATypedInInvoiceUseTheSidesScreen) {
  auto& win = Open(false);
  // Set after opening; CurrentInvoiceId reads it at click time, so 77 arrives as the second
  // argument.
  win.invoice_id = 77;
  robot->ClickTool("Accessory");
  const auto& call = accessories->log().LastCall("DisplayIDs");
  EXPECT_EQ(call.args[0].ToInt32(), 2904);
  EXPECT_EQ(call.args[1].ToInt32(), 77);
  EXPECT_EQ(call.args[2].ToInt32(), 2);
}

// ---- keys ----------------------------------------------------------------------------------

TEST_F(InvoiceWindowTest, EscDoesNotClose) {
  // Esc on a changed window must neither close it nor raise the save prompt, which would show up
  // in w.ui.boxes().
  auto& win = Open();
  win.SetChanged(true);
  robot->Focus("txtExp");
  robot->PressKey(controls::kKeyEscape);
  EXPECT_TRUE(win.IsOpen());
  EXPECT_TRUE(w.ui.boxes().empty());
}

// Ctrl+S and Ctrl+N each click their tool once. Once Save is disabled, Ctrl+S runs nothing and
// Ctrl+Alt+S is not taken for Ctrl+S, so the log keeps only the first two entries.
TEST_F(InvoiceWindowTest, CtrlSAndCtrlNClickTheirToolsWhenEnabled) {
  auto& win = Open();
  robot->Focus("txtExp");
  robot->PressKey(controls::kKeyS, kCtrl);
  robot->PressKey(controls::kKeyN, kCtrl);
  win.SetToolEnabled("Save", false);
  robot->PressKey(controls::kKeyS, kCtrl);
  robot->PressKey(controls::kKeyS, kCtrl | kAlt);
  EXPECT_EQ(win.calls, (Calls{"SaveCommand", "NewInvoice(new)"}));
}

// Ctrl+Alt+D flips DetailError on each press and writes an on or off text to panel 2. The final
// press with Ctrl alone must leave it off.
TEST_F(InvoiceWindowTest, CtrlAltDSwitchesDetailedErrorsAndSaysSo) {
  auto& win = Open();
  ASSERT_FALSE(win.DetailError());
  robot->Focus("txtExp");
  robot->PressKey(controls::kKeyD, kCtrl | kAlt);
  EXPECT_TRUE(win.DetailError());
  EXPECT_EQ(Panel(2), "详细错误提示.已经打开");
  robot->PressKey(controls::kKeyD, kCtrl | kAlt);
  EXPECT_FALSE(win.DetailError());
  EXPECT_EQ(Panel(2), "详细错误提示.已经关闭");
  robot->PressKey(controls::kKeyD, kCtrl);
  EXPECT_FALSE(win.DetailError()) << "Ctrl alone is not the switch";
}

// Ctrl+Alt+R does what the NegativeRed tool does. Starting from on, the first press turns the
// option and the tool off, redraws once through ApplyNegativeRed and reports on panel 2; the
// second press reports it on again.
TEST_F(InvoiceWindowTest, CtrlAltRSwitchesRedNegativesAndRedraws) {
  auto& win = Open();
  robot->Focus("txtExp");
  robot->PressKey(controls::kKeyR, kCtrl | kAlt);
  EXPECT_FALSE(win.NegativeRed());
  EXPECT_FALSE(win.ToolChecked("NegativeRed"));
  EXPECT_EQ(Panel(2), "负数红字显示.已经关闭");
  EXPECT_EQ(win.calls, (Calls{"ApplyNegativeRed"}));
  robot->PressKey(controls::kKeyR, kCtrl | kAlt);
  EXPECT_EQ(Panel(2), "负数红字显示.已经打开");
}

// Return stays in txtExp, while Down moves to fltExchRate, the control after txtExp in the
// layout's tab order (2 then 3).
TEST_F(InvoiceWindowTest, ArrowsMoveTheFocusButEnterIsLeftToTheFields) {
  auto& win = Open();
  robot->Focus("txtExp");
  robot->PressKey(controls::kKeyReturn);
  EXPECT_EQ(win.ActiveControl(), &win.Get("txtExp"));
  robot->PressKey(controls::kKeyDown);
  EXPECT_EQ(win.ActiveControl(), &win.Get("fltExchRate"));
}

// OnLoad lists spDetail columns 5, 6, 8 and 9 as calculator targets, and fltExchRate with no
// columns. With every cell formatted as a two-decimal float, F11 writes -3.5 into column 6 as
// "-3.50", leaves unlisted column 7 empty, and fills the exchange rate.
TEST_F(InvoiceWindowTest, CalculatorFillsListedDetailColumnsOnly) {
  auto& win = Open();
  auto& detail = win.Get<controls::Grid>("spDetail");
  detail.SetCellFormat(controls::Grid::kAll, controls::Grid::kAll, controls::CellFormat::Float(2));
  calculator->set_value(-3.5);
  // The column comes first and the row second: the grid has only 5 rows, and cell (6, 2) receives
  // the value while (7, 2) does not.
  ASSERT_TRUE(robot->MoveToCell(detail, 6, 2));
  robot->PressKey(controls::kKeyF11);
  EXPECT_EQ(detail.Value(6, 2), "-3.50");
  ASSERT_TRUE(robot->MoveToCell(detail, 7, 2));
  robot->PressKey(controls::kKeyF11);
  EXPECT_EQ(detail.Value(7, 2), "");
  robot->Focus("fltExchRate");
  robot->PressKey(controls::kKeyF11);
  EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("fltExchRate").value(), -3.5);
}

// ---- options -------------------------------------------------------------------------------

struct Setting {
  // One ARAP setting written before opening.
  std::string section;
  std::string key;
  std::string value;
};

// receivable picks the AR or AP window, shift is the Shift state while opening, stored is saved
// first, and expected is compared whole against win.options().
struct OptionsCase {
  std::string name;
  bool receivable;
  bool shift;
  std::vector<Setting> stored;
  InvoiceOptions expected;
};

class InvoiceOptionsTest : public InvoiceWindowTest,
                           public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(InvoiceOptionsTest, OpeningReadsTheOptions) {
  const OptionsCase& c = GetParam();
  // Settings are saved and Shift is set before Open because the window reads both while loading.
  for (const Setting& s : c.stored) w.world.settings.SaveSetting("ARAP", s.section, s.key, s.value);
  w.ui.set_shift_down(c.shift);
  auto& win = Open(c.receivable);
  EXPECT_EQ(win.options(), c.expected);
  // The three option tools' checked states must match the options that were read.
  EXPECT_EQ(win.ToolChecked("HotTrace"), c.expected.hot_trace);
  EXPECT_EQ(win.ToolChecked("AutoCalc"), c.expected.auto_calc);
  EXPECT_EQ(win.ToolChecked("NegativeRed"), c.expected.negative_red);
}

// Every option is stored against its default: three flags False and DetailError True, in both AR
// and AP. AP has no AutoCalc because payable windows take that one from AR.
const std::vector<Setting> kAllOff = {
    {"AR", "HotTrace", "False"},   {"AR", "AutoCalc", "False"}, {"AR", "NegativeRed", "False"},
    {"AR", "DetailError", "True"}, {"AP", "HotTrace", "False"}, {"AP", "NegativeRed", "False"},
    {"AP", "DetailError", "True"}};

// With nothing stored the options are {true, true, true, false}, and kAllOff flips all four to
// {false, false, false, true}. Held Shift ignores kAllOff and gives {false, true, true, false},
// which differs from the defaults in its first flag. A payable window takes AutoCalc from AR but
// ignores the AR HotTrace. Unparsable or empty values fall back to the defaults.
INSTANTIATE_TEST_SUITE_P(
    Sections, InvoiceOptionsTest,
    ::testing::Values(
        OptionsCase{"NothingStoredGivesTheDefaults", true, false, {}, {true, true, true, false}},
        OptionsCase{"StoredReceivableOptions", true, false, kAllOff, {false, false, false, true}},
        OptionsCase{"ShiftHeldGivesTheStartState", true, true, kAllOff, {false, true, true, false}},
        OptionsCase{"PayableReadsApButAutoCalcFromAr",
                    false,
                    false,
                    {{"AR", "AutoCalc", "False"}, {"AR", "HotTrace", "False"}},
                    {true, false, true, false}},
        OptionsCase{"PayableIgnoresAnApAutoCalc",
                    false,
                    false,
                    {{"AP", "AutoCalc", "False"}},
                    {true, true, true, false}},
        OptionsCase{"DamagedValuesGiveTheDefaults",
                    true,
                    false,
                    {{"AR", "HotTrace", "ja"}, {"AR", "DetailError", ""}},
                    {true, true, true, false}}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

// A receivable window reads widths from InvoiceAR: DetailCol2 gives 2500 and GatherCol1 gives 900,
// while the unparsable DetailCol3 keeps kDefaultColWidth. Reopening with Shift held ignores all
// stored widths.
TEST_F(InvoiceWindowTest, ColumnWidthsAreReadUnlessShiftIsHeld) {
  w.world.settings.SaveSetting("ARAP", "InvoiceAR", "DetailCol2", "2500");
  w.world.settings.SaveSetting("ARAP", "InvoiceAR", "GatherCol1", "900");
  w.world.settings.SaveSetting("ARAP", "InvoiceAR", "DetailCol3", "wide");
  auto& win = Open();
  EXPECT_EQ(win.Get<controls::Grid>("spDetail").ColWidth(2), 2500);
  EXPECT_EQ(win.Get<controls::Grid>("spDetail").ColWidth(3), controls::Grid::kDefaultColWidth);
  EXPECT_EQ(win.Get<controls::Grid>("spGather").ColWidth(1), 900);
  w.ui.set_shift_down(true);
  auto& shifted = Open();
  EXPECT_EQ(shifted.Get<controls::Grid>("spDetail").ColWidth(2), controls::Grid::kDefaultColWidth);
}

// A payable window stores its options under AP, except AutoCalc, which goes to AR; AR's
// NegativeRed is left unwritten. Widths go to InvoiceAP for every column, untouched ones included:
// DetailCol12 and GatherCol3 are the last columns of the 12-column and 3-column grids.
TEST_F(InvoiceWindowTest, ClosingStoresTheOptionsAndWidths) {
  auto& win = Open(false);
  robot->ClickTool("AutoCalc");
  robot->ClickTool("NegativeRed");
  win.SetHotTrace(false);
  win.Get<controls::Grid>("spDetail").SetColWidth(4, 1800);
  robot->Close();
  EXPECT_EQ(Stored("AR", "AutoCalc"), "False") << "shared by all four windows";
  EXPECT_EQ(Stored("AP", "AutoCalc"), "absent");
  EXPECT_EQ(Stored("AP", "NegativeRed"), "False");
  EXPECT_EQ(Stored("AP", "HotTrace"), "False");
  EXPECT_EQ(Stored("AP", "DetailError"), "False");
  EXPECT_EQ(Stored("AR", "NegativeRed"), "absent");
  EXPECT_EQ(Stored("InvoiceAP", "DetailCol4"), "1800");
  EXPECT_EQ(Stored("InvoiceAP", "DetailCol12"), std::to_string(controls::Grid::kDefaultColWidth));
  EXPECT_EQ(Stored("InvoiceAP", "GatherCol3"), std::to_string(controls::Grid::kDefaultColWidth));
}

// With Shift held at close nothing is written. The stored True for HotTrace survives the click,
// and neither AutoCalc nor any width appears.
TEST_F(InvoiceWindowTest, ClosingWithShiftHeldKeepsTheStoredOptions) {
  w.world.settings.SaveSetting("ARAP", "AR", "HotTrace", "True");
  Open();
  robot->ClickTool("HotTrace");
  w.ui.set_shift_down(true);
  robot->Close();
  EXPECT_EQ(Stored("AR", "HotTrace"), "True");
  EXPECT_EQ(Stored("AR", "AutoCalc"), "absent");
  EXPECT_EQ(Stored("InvoiceAR", "DetailCol1"), "absent");
}

// AutoCalc is shared through AR. Turned off in a payable window and stored at close, it comes back
// off in a receivable one.
TEST_F(InvoiceWindowTest, AutoCalcSetInAPayableWindowIsReadByAReceivableOne) {
  Open(false);
  robot->ClickTool("AutoCalc");
  robot->Close();
  auto& receivable = Open(true);
  EXPECT_FALSE(receivable.AutoCalc());
}

struct ViewFlagCase {
  std::string name;
  // The ToolBar/ViewFlag value; an empty string means nothing is saved.
  std::string stored;
  bool large;
};

class ViewFlagTest : public InvoiceWindowTest,
                     public ::testing::WithParamInterface<ViewFlagCase> {};

// Large buttons measure 34 and small ones 16. The window is built 5000 high and grows by the
// toolbar's bands, so its height follows the button size.
TEST_P(ViewFlagTest, ToolbarLookFollowsViewFlag) {
  const ViewFlagCase& c = GetParam();
  if (!c.stored.empty()) w.world.settings.SaveSetting("ARAP", "ToolBar", "ViewFlag", c.stored);
  auto& win = Open();
  const controls::ToolBand& band = win.toolbar()->Band("ToolBar");
  EXPECT_EQ(band.large_buttons(), c.large);
  EXPECT_EQ(band.ButtonSize(), c.large ? 34 : 16);
  EXPECT_EQ(win.height(), 5000 + win.toolbar()->BandsHeightTwips());
}

// Only "1" and "-1" give large buttons. "0", a missing setting and text all give small ones.
INSTANTIATE_TEST_SUITE_P(Looks, ViewFlagTest,
                         ::testing::Values(ViewFlagCase{"OneGivesLargeButtons", "1", true},
                                           ViewFlagCase{"MinusOneGivesLargeButtons", "-1", true},
                                           ViewFlagCase{"ZeroGivesSmallButtons", "0", false},
                                           ViewFlagCase{"MissingGivesSmallButtons", "", false},
                                           ViewFlagCase{"TextGivesSmallButtons", "groß", false}),
                         [](const ::testing::TestParamInfo<ViewFlagCase>& info) {
                           return info.param.name;
                         });

// ---- close request -------------------------------------------------------------------------

struct CloseCase {
  std::string name;
  // changed and save_enabled together decide whether the prompt appears.
  bool changed;
  bool save_enabled;
  // Scripted only when asks is true.
  MsgAnswer answer;
  // What SaveInvoice returns.
  bool save_succeeds;
  bool asks;
  // The expected result of robot->Close().
  bool closes;
  Calls calls;
};

class InvoiceCloseTest : public InvoiceWindowTest,
                         public ::testing::WithParamInterface<CloseCase> {};

// The prompt appears only when the window is changed and Save is enabled.
TEST_P(InvoiceCloseTest, ClosePromptFollowsTheTable) {
  const CloseCase& c = GetParam();
  auto& win = Open();
  win.SetChanged(c.changed);
  win.SetToolEnabled("Save", c.save_enabled);
  win.save_succeeds = c.save_succeeds;
  // The answer is queued only for cases that expect the prompt.
  if (c.asks) w.ui.Answer(c.answer);
  EXPECT_EQ(robot->Close(), c.closes);
  EXPECT_EQ(win.calls, c.calls);
  // Exactly one box when asking and none otherwise. Its text, title, question icon and
  // Yes/No/Cancel buttons are all fixed.
  ASSERT_EQ(w.ui.boxes().size(), c.asks ? 1u : 0u);
  if (c.asks) {
    EXPECT_EQ(w.ui.boxes()[0].text, "数据已经更改,是否保存?");
    EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
    EXPECT_EQ(w.ui.boxes()[0].icon, MsgIcon::kQuestion);
    EXPECT_EQ(w.ui.boxes()[0].buttons, MsgButtons::kYesNoCancel);
  }
  // Options are stored only once the window really closes.
  EXPECT_EQ(Stored("AR", "HotTrace") != "absent", c.closes);
}

// Yes runs SaveInvoice, not SaveCommand, and closes only if it returns true. No closes without
// saving. Cancel keeps the window open and runs nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, InvoiceCloseTest,
    ::testing::Values(
        CloseCase{
            "UnchangedClosesWithoutAsking", false, true, MsgAnswer::kOk, true, false, true, {}},
        CloseCase{"ChangedWithSaveDisabledClosesWithoutAsking",
                  true,
                  false,
                  MsgAnswer::kOk,
                  true,
                  false,
                  true,
                  {}},
        CloseCase{"NoCloses", true, true, MsgAnswer::kNo, true, true, true, {}},
        CloseCase{
            "YesSavesAndCloses", true, true, MsgAnswer::kYes, true, true, true, {"SaveInvoice"}},
        CloseCase{"YesWithAFailedSaveStaysOpen",
                  true,
                  true,
                  MsgAnswer::kYes,
                  false,
                  true,
                  false,
                  {"SaveInvoice"}},
        CloseCase{"CancelStaysOpen", true, true, MsgAnswer::kCancel, true, true, false, {}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// ---- status line and reference fields ------------------------------------------------------

TEST_F(InvoiceWindowTest, EmptyPromptShowsReady) {
  // OnLoad sets panel 2 to an empty text, and the window shows its ready text there instead.
  Open();
  EXPECT_EQ(Panel(2), "就绪");
}

// Each test starts with customer 7 ("C01") set on txtItem(0) under the loading guard, so loading
// it is no change. The Code tool is disabled and the name list's calls are cleared, so each test
// sees only what its own focus changes cause.
class InvoiceReferenceTest : public InvoiceWindowTest {
 protected:
  InvoiceReferenceTest() {
    Open();
    window->SetHotTrace(false);
    {
      testing::TestInvoiceWindow::GuardScope loading(*window,
                                                     testing::TestInvoiceWindow::Guard::kLoading);
      window->SetReferenceItem(*window->customer, 7, "C01", "甲公司");
    }
    window->SetToolEnabled("Code", false);
    name_roll->log().ClearCalls();
  }
  // The customer field that OnLoad registered with AddReferenceField.
  controls::TextBox& field() { return window->Get<controls::TextBox>("txtItem", 0); }
};

// Once loaded, the field shows the name and keeps the id in its tag. The hidden labels hold the
// number and the name, and changed() stays false.
TEST_F(InvoiceReferenceTest, LoadedItemShowsItsNameAndIsNoChange) {
  EXPECT_EQ(field().text(), "甲公司");
  EXPECT_EQ(field().tag(), "7");
  EXPECT_EQ(window->Get("lblItemID", 0).caption(), "C01");
  EXPECT_EQ(window->Get("lblItemName", 0).caption(), "甲公司");
  EXPECT_FALSE(window->changed());
}

// Focusing swaps the text to the number with all three characters selected, and puts number-name
// in panel 1 and the field prompt in panel 2. It also enables Code and attaches the name list,
// with item class 1 taken from lblItem's tag.
TEST_F(InvoiceReferenceTest, EnteringShowsTheNumberWithPromptsAndTheNameList) {
  robot->Focus(field());
  EXPECT_EQ(field().text(), "C01");
  EXPECT_EQ(field().sel_length(), 3);
  EXPECT_EQ(Panel(1), "C01-甲公司");
  EXPECT_EQ(Panel(2), "请输入项目代码,或者按F7查找项目,按F8直接弹出项目列表.");
  EXPECT_TRUE(window->ToolEnabled("Code"));
  EXPECT_EQ(name_roll->log().LastCall("ItemClassID").args[0].ToInt32(), 1);
  EXPECT_EQ(name_roll->attached_to(), "txtItem(0)");
  EXPECT_FALSE(window->changed()) << "showing the number is no change of the item";
}

// Leaving restores the name, clears panel 1 and shows the ready text in panel 2. It also disables
// Code and detaches the name list, while the tag still holds 7.
TEST_F(InvoiceReferenceTest, LeavingShowsTheNameAndClearsThePanels) {
  robot->Focus(field());
  robot->Focus("txtExp");
  EXPECT_EQ(field().text(), "甲公司");
  EXPECT_EQ(Panel(1), "");
  EXPECT_EQ(Panel(2), "就绪");
  EXPECT_FALSE(window->ToolEnabled("Code"));
  EXPECT_EQ(name_roll->attached_to(), "");
  EXPECT_EQ(field().tag(), "7") << "the invoice family keeps the id through the text changes";
}

// txtItem is left out of OnLoad's TrackChanges list, and typing part of a number must not mark the
// window changed. Only SetReferenceItem outside the loading guard does.
TEST_F(InvoiceReferenceTest, OnlyAChangeOfTheResolvedItemCountsAsAChange) {
  robot->Type(field(), "C0");
  EXPECT_FALSE(window->changed()) << "typing alone";
  window->SetReferenceItem(*window->customer, 8, "C02", "乙公司");
  EXPECT_TRUE(window->changed());
}

// OnLoad's item_class callback reads the label's tag each time the field is entered, so a tag set
// to "8" after loading reaches the name list as 8.
TEST_F(InvoiceReferenceTest, ItemClassComesFromTheCaptionLabel) {
  window->Get("lblItem", 0).SetTag("8");
  robot->Focus(field());
  EXPECT_EQ(name_roll->log().LastCall("ItemClassID").args[0].ToInt32(), 8);
}

}  // namespace
}  // namespace pelmora::windows
