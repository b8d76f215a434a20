// The bill family's common behaviour on a small window built on BillFamilyWindow: tool
// dispatch with the OnlyView rule, the keyboard table, the step and close prompts, change
// tracking with its guards, the reference-field protocol with the name list, the calculator
// and the opening.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "platform/com_error.h"
#include "services/accessory.h"
#include "services/gl_view.h"
#include "services/lgsar_bill.h"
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
// Modifier masks passed as the shift argument of PressKey; they are combined with | so that a case
// can give an exact set of modifiers, and kCtrl | kShift must not count as Ctrl alone.
constexpr int kCtrl = controls::kCtrlMask;
constexpr int kShift = controls::kShiftMask;
constexpr int kAlt = controls::kAltMask;

// Fixture for every bill test. FamilyWindowTest supplies the world w, robot, window and the other
// doubles, and the members below install recording doubles into the world's registry when the
// fixture is built, so a window opened later through Open resolves to them.
class BillWindowTest : public testing::FamilyWindowTest<testing::TestBillWindow> {
 protected:
  // Opens a window of the family (the receipt window when `receipt`).
  testing::TestBillWindow& Open(bool receipt = false) { return OpenWindow(receipt); }

  // Recording double for the GL view class; tests queue item-lookup answers on it and read its
  // "itemlookup" log.
  std::shared_ptr<testing::RecordingGLView> gl_view =
      w.world.Install<testing::RecordingGLView>(services::kGLViewClass);
  // Recording double for the new-bill-info class; the answer set for "ExeSQL" decides what a typed
  // number resolves to.
  std::shared_ptr<testing::RecordingBillInfo> bill_info =
      w.world.Install<testing::RecordingBillInfo>(services::kNewBillInfoClass);
  // Recording ledger options; a value given with Set replaces the default the window uses when
  // nothing is set.
  std::shared_ptr<testing::RecordingLedgerOptions> options =
      w.world.Install<testing::RecordingLedgerOptions>(services::kLedgerOptionsClass);
};

// ---- tool dispatch -------------------------------------------------------------------------

struct ToolCase {
  // Case name, also returned by the name generator, so it must be unique and a valid test
  // identifier.
  std::string name;
  // true opens the receipt window, which has tools the other bill window lacks.
  bool receipt;
  // Copied into the window's OnlyView after opening and before the click.
  bool only_view;
  std::string key;
  // Exact, ordered list of commands the window must record; an empty list means the click reaches
  // no command at all.
  Calls calls;
};

class BillToolDispatchTest : public BillWindowTest,
                             public ::testing::WithParamInterface<ToolCase> {};

TEST_P(BillToolDispatchTest, ToolReachesItsCommand) {
  const ToolCase& c = GetParam();
  auto& win = Open(c.receipt);
  // OnlyView is set on the already opened window, so it governs only the click that follows.
  win.OnlyView = c.only_view;
  robot->ClickTool(c.key);
  // The whole list is compared, so an extra or reordered command fails the case just as a missing
  // one does.
  EXPECT_EQ(win.calls, c.calls);
  EXPECT_TRUE(win.IsOpen());
}

// With OnlyView only Voucher still dispatches; Print and PrintPreview record nothing because the
// bill was never stored; the receipt-only tools run against the receipt window.
INSTANTIATE_TEST_SUITE_P(
    Tools, BillToolDispatchTest,
    ::testing::Values(
        ToolCase{"SaveReloads", false, false, "Save", {"SaveBill(reload)"}},
        ToolCase{"Refresh", false, false, "Refresh", {"RefreshBill"}},
        ToolCase{"New", false, false, "New", {"StartNewBill(new)"}},
        ToolCase{"Copy", false, false, "FCopy", {"StartNewBill(copy)"}},
        ToolCase{"FirstOfAnUnchangedBill", false, false, "First", {"StepTo(First)"}},
        ToolCase{"Last", false, false, "Last", {"StepTo(Last)"}},
        ToolCase{"Check", false, false, "Check", {"CheckBill"}},
        ToolCase{"Voucher", false, false, "Voucher", {"ViewVoucher"}},
        ToolCase{"PrintOfABillNeverStoredDoesNothing", false, false, "Print", {}},
        ToolCase{"PrintPreviewOfABillNeverStoredDoesNothing", false, false, "PrintPreview", {}},
        ToolCase{"ReceiptInsertRecord", true, false, "InsertRecord", {"InsertGridRow"}},
        ToolCase{"ReceiptDeleteRecord", true, false, "DeleteRecord", {"DeleteGridRow"}},
        ToolCase{"ReceiptWriteOff", true, false, "HeXiao", {"WriteOffBill"}},
        ToolCase{"OnlyViewIgnoresSave", false, true, "Save", {}},
        ToolCase{"OnlyViewIgnoresNew", false, true, "New", {}},
        ToolCase{"OnlyViewIgnoresCheck", false, true, "Check", {}},
        ToolCase{"OnlyViewIgnoresSteps", false, true, "Next", {}},
        ToolCase{"OnlyViewIgnoresWriteOff", true, true, "HeXiao", {}},
        ToolCase{"OnlyViewStillShowsTheVoucher", false, true, "Voucher", {"ViewVoucher"}}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

TEST_F(BillWindowTest, ToolsOfTheOtherBillWindowAndOfTheReceiptWindow) {
  auto& other = Open(false);
  controls::Toolbar* bar = other.toolbar();
  ASSERT_NE(bar, nullptr);
  // These keys must not exist at all on the other bill window; FindTool gives null for an absent
  // key, while GetTool below is used only for keys that must be there.
  for (const char* absent :
       {"Delete", "UnCheck", "InsertRecord", "DeleteRecord", "HeXiao", "AutoCalc", "NegativeRed"}) {
    EXPECT_EQ(bar->FindTool(absent), nullptr) << absent;
  }
  // Tooltips are compared with their exact text.
  EXPECT_EQ(bar->GetTool("New").tooltip(), "新增单据");
  EXPECT_EQ(bar->GetTool("First").tooltip(), "第一张单据");
  EXPECT_EQ(bar->GetTool("Refresh").tooltip(), "刷新记录");
  auto& receipt = Open(true);
  // The receipt window carries every tool the other bill window lacks except AutoCalc and
  // NegativeRed.
  for (const char* present : {"InsertRecord", "DeleteRecord", "HeXiao", "Delete", "UnCheck"}) {
    EXPECT_NE(receipt.toolbar()->FindTool(present), nullptr) << present;
  }
}

// Exit is the exception to OnlyView: it still closes, and OnWindowClosed is the only call
// recorded.
TEST_F(BillWindowTest, ExitClosesEvenInOnlyView) {
  auto& win = Open();
  win.OnlyView = true;
  robot->ClickTool("Exit");
  EXPECT_FALSE(win.IsOpen());
  EXPECT_EQ(win.calls, (Calls{"OnWindowClosed"}));
}

// FCopy marks the bill changed only when StartNewBill reports that a new bill started;
// new_bill_starts false stands for a refused start.
TEST_F(BillWindowTest, CopyCountsAsChangedOnlyWhenItStarted) {
  auto& win = Open();
  robot->ClickTool("FCopy");
  EXPECT_TRUE(win.changed());
  // The flag is cleared first so that the second check sees only what the refused copy did.
  win.SetChanged(false);
  win.new_bill_starts = false;
  robot->ClickTool("FCopy");
  EXPECT_FALSE(win.changed()) << "a refused copy leaves the bill as it was";
}

TEST_F(BillWindowTest, CommandErrorIsShownTitledErrorAndTheWindowStays) {
  auto& win = Open();
  // A ComError with number -1, a source and a description; the test expects only the description
  // as the box text.
  win.check_error = platform::ComError(-1, "lgsarBill.RPAudit", "单据已被锁定");
  // The single box raised by the failing command is answered with OK.
  w.ui.Answer(MsgAnswer::kOk);
  robot->ClickTool("Check");
  // Exactly one box: the error is shown once and the command does not prompt again.
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "单据已被锁定");
  EXPECT_EQ(w.ui.boxes()[0].title, "错误");
  EXPECT_TRUE(win.IsOpen());
}

// ---- stepping through the list -------------------------------------------------------------

struct StepCase {
  std::string name;
  // Queued answer to the step prompt.
  MsgAnswer answer;
  // Whether the SaveBill started by a Yes reports success.
  bool save_succeeds;
  // Ordered commands expected after the click on Next.
  Calls calls;
};

class BillStepTest : public BillWindowTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(BillStepTest, ChangedBillAsksBeforeStepping) {
  const StepCase& c = GetParam();
  auto& win = Open();
  // Typing into FExplanation marks the bill changed, which is what makes Next prompt.
  robot->Type("FExplanation", "改过");
  win.save_succeeds = c.save_succeeds;
  w.ui.Answer(c.answer);
  robot->ClickTool("Next");
  // No steps without saving; Yes saves with reload and then steps; a failed save stops the step.
  EXPECT_EQ(win.calls, c.calls);
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "单据内容已经改变，是否保存？");
  EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
  EXPECT_EQ(w.ui.boxes()[0].icon, MsgIcon::kInformation);
  // The step prompt offers only Yes and No, unlike the close prompt, which adds Cancel.
  EXPECT_EQ(w.ui.boxes()[0].buttons, MsgButtons::kYesNo);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BillStepTest,
    ::testing::Values(StepCase{"NoStepsWithoutSaving", MsgAnswer::kNo, true, {"StepTo(Next)"}},
                      StepCase{"YesSavesWithReloadThenSteps",
                               MsgAnswer::kYes,
                               true,
                               {"SaveBill(reload)", "StepTo(Next)"}},
                      StepCase{
                          "FailedSaveStopsTheStep", MsgAnswer::kYes, false, {"SaveBill(reload)"}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// ---- keys ----------------------------------------------------------------------------------

struct KeyCase {
  std::string name;
  // true opens the receipt window, the only one where F6 acts.
  bool receipt;
  // Key code pressed.
  int key;
  // Modifier mask; the shortcuts fire only when it is exactly kCtrl.
  int shift;
  // The shortcut follows the Save tool, so Ctrl+S with Save disabled does nothing.
  bool save_enabled;
  // The same rule for Ctrl+N and the New tool.
  bool new_enabled;
  Calls calls;
};

class BillKeyTest : public BillWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BillKeyTest, KeyReachesWhatTheTableSays) {
  const KeyCase& c = GetParam();
  auto& win = Open(c.receipt);
  win.SetToolEnabled("Save", c.save_enabled);
  win.SetToolEnabled("New", c.new_enabled);
  // Keys are pressed with a text field focused, so every case also checks that the shortcut is
  // reached from inside a field.
  robot->Focus("FExplanation");
  robot->PressKey(c.key, c.shift);
  EXPECT_EQ(win.calls, c.calls);
  EXPECT_TRUE(win.IsOpen());
}

// Ctrl+S and Ctrl+N act only with exactly Ctrl held and their tool enabled; Ctrl+S goes through
// the same SaveBill(reload) as the Save tool; F6 acts only in the receipt window.
INSTANTIATE_TEST_SUITE_P(
    Keys, BillKeyTest,
    ::testing::Values(
        KeyCase{"CtrlSClicksSave", false, controls::kKeyS, kCtrl, true, true, {"SaveBill(reload)"}},
        KeyCase{"CtrlSWithSaveDisabledDoesNothing", false, controls::kKeyS, kCtrl, false, true, {}},
        KeyCase{"CtrlShiftSDoesNothing", false, controls::kKeyS, kCtrl | kShift, true, true, {}},
        KeyCase{"CtrlAltSDoesNothing", false, controls::kKeyS, kCtrl | kAlt, true, true, {}},
        KeyCase{"CtrlNClicksNew", false, controls::kKeyN, kCtrl, true, true, {"StartNewBill(new)"}},
        KeyCase{"CtrlNWithNewDisabledDoesNothing", false, controls::kKeyN, kCtrl, true, false, {}},
        KeyCase{"PlainNDoesNothing", false, controls::kKeyN, 0, true, true, {}},
        KeyCase{"F6OpensTheCommissionCalculatorInTheReceiptWindow",
                true,
                controls::kKeyF6,
                0,
                true,
                true,
                {"CommissionCalculator"}},
        KeyCase{"F6DoesNothingInTheOtherBillWindow", false, controls::kKeyF6, 0, true, true, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// Without modifiers S is plain input: the field gets "s" and no command is recorded.
TEST_F(BillWindowTest, PlainSTypesALetter) {
  auto& win = Open();
  robot->Focus("FExplanation");
  robot->PressKey(controls::kKeyS, 0);
  EXPECT_EQ(win.Get<controls::TextBox>("FExplanation").text(), "s");
  EXPECT_TRUE(win.calls.empty());
}

// OnlyView blocks the keyboard save just as it blocks the Save tool.
TEST_F(BillWindowTest, CtrlSInOnlyViewDoesNothing) {
  auto& win = Open();
  win.OnlyView = true;
  robot->Focus("FExplanation");
  robot->PressKey(controls::kKeyS, kCtrl);
  EXPECT_TRUE(win.calls.empty());
}

// Escape goes through the close prompt, not the step prompt; answering No closes without saving.
TEST_F(BillWindowTest, EscClosesAfterTheClosePrompt) {
  auto& win = Open();
  robot->Type("FExplanation", "改过");
  w.ui.Answer(MsgAnswer::kNo);
  robot->PressKey(controls::kKeyEscape);
  EXPECT_FALSE(win.IsOpen());
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "单据内容已经改变，是否存盘?");
}

// Return moves focus forward, and in this window's layout FAmountFor is the field after
// FExplanation.
TEST_F(BillWindowTest, EnterMovesToTheNextField) {
  auto& win = Open();
  robot->Focus("FExplanation");
  robot->PressKey(controls::kKeyReturn);
  EXPECT_EQ(win.ActiveControl(), &win.Get("FAmountFor"));
}

// ---- calculator ----------------------------------------------------------------------------

TEST_F(BillWindowTest, CalculatorValueGoesIntoTheFocusedAmount) {
  // calculator is the fixture's calculator double; F11 shows it once and writes its value into the
  // focused number field, which marks the bill changed.
  auto& win = Open();
  calculator->set_value(12.5);
  robot->Focus("FAmountFor");
  robot->PressKey(controls::kKeyF11);
  EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 12.5);
  EXPECT_TRUE(win.changed());
  EXPECT_EQ(calculator->log().CountOf("Show"), 1u);
}

TEST_F(BillWindowTest, CalculatorZeroIsNeverWritten) {
  auto& win = Open();
  auto& amount = win.Get<controls::NumberBox>("FAmountFor");
  // The field starts at 3 and the flag is cleared, so the check below shows that a 0 result writes
  // nothing and changes nothing.
  amount.SetValue(3);
  win.SetChanged(false);
  calculator->set_value(0);
  robot->Focus(amount);
  robot->PressKey(controls::kKeyF11);
  EXPECT_DOUBLE_EQ(amount.value(), 3);
  EXPECT_FALSE(win.changed());
}

TEST_F(BillWindowTest, CalculatorThatCannotBeCreatedChangesNothing) {
  auto& win = Open();
  // With the calculator class unregistered, F11 has no effect: the amount stays 0 and no message
  // box appears.
  w.world.registry.Unregister(services::kCalculatorClass);
  robot->Focus("FAmountFor");
  robot->PressKey(controls::kKeyF11);
  EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 0);
  EXPECT_TRUE(w.ui.boxes().empty());
}

TEST_F(BillWindowTest, CalculatorFillsAPlanAmountCellButNotADateCell) {
  auto& win = Open();
  auto& grid = win.Get<controls::Grid>("FGrid");
  // Column 2 gets a float format with two decimals for all rows, which makes its cells take
  // calculator values; the arguments run column then row.
  grid.SetCellFormat(2, controls::Grid::kAll, controls::CellFormat::Float(2));
  calculator->set_value(99.25);
  // MoveToCell takes column 2, row 3 and must succeed before F11 is pressed.
  ASSERT_TRUE(robot->MoveToCell(grid, 2, 3));
  robot->PressKey(controls::kKeyF11);
  EXPECT_EQ(grid.Value(2, 3), "99.25");
  EXPECT_TRUE(win.changed());
  // The flag is cleared so the column 1 check shows that its cell takes no value and leaves the
  // bill unchanged.
  win.SetChanged(false);
  ASSERT_TRUE(robot->MoveToCell(grid, 1, 3));
  robot->PressKey(controls::kKeyF11);
  EXPECT_EQ(grid.Value(1, 3), "");
  EXPECT_FALSE(win.changed());
}

// A text field is no number field, so F11 writes nothing into it.
TEST_F(BillWindowTest, CalculatorElsewhereWritesNothing) {
  auto& win = Open();
  calculator->set_value(7);
  robot->Focus("FExplanation");
  robot->PressKey(controls::kKeyF11);
  EXPECT_EQ(win.Get<controls::TextBox>("FExplanation").text(), "");
}

// ---- close request -------------------------------------------------------------------------

struct CloseCase {
  std::string name;
  // Changed flag set before the close.
  bool changed;
  // Locking FCustomer suppresses the prompt even for a changed bill.
  bool customer_locked;
  // Answer queued only when a prompt is expected.
  MsgAnswer answer;
  bool save_succeeds;
  // Whether exactly one prompt box must appear.
  bool asks;
  // Expected return value of robot->Close, which IsOpen must mirror.
  bool closes;
  Calls calls;
  // Defaulted so the cases before the last can leave it out.
  bool only_view = false;
};

class BillCloseTest : public BillWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(BillCloseTest, ClosePromptFollowsTheTable) {
  const CloseCase& c = GetParam();
  auto& win = Open();
  win.SetChanged(c.changed);
  win.OnlyView = c.only_view;
  win.Get("FCustomer").SetLocked(c.customer_locked);
  win.save_succeeds = c.save_succeeds;
  // No answer is queued when no prompt is expected, and an unexpected box then fails the box count
  // below.
  if (c.asks) w.ui.Answer(c.answer);
  // Close returns whether the window agreed to close.
  EXPECT_EQ(robot->Close(), c.closes);
  EXPECT_EQ(win.IsOpen(), !c.closes);
  EXPECT_EQ(win.calls, c.calls);
  ASSERT_EQ(w.ui.boxes().size(), c.asks ? 1u : 0u);
  if (c.asks) {
    EXPECT_EQ(w.ui.boxes()[0].text, "单据内容已经改变，是否存盘?");
    EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
    EXPECT_EQ(w.ui.boxes()[0].icon, MsgIcon::kInformation);
    // The close prompt adds Cancel, which keeps the window open.
    EXPECT_EQ(w.ui.boxes()[0].buttons, MsgButtons::kYesNoCancel);
  }
  if (!c.closes) {
    // A refused close keeps the changed flag it had.
    EXPECT_EQ(win.changed(), c.changed) << "the changes stay";
  }
  // Whatever the answer, the list option is stored.
  EXPECT_EQ(w.world.settings.GetSetting("ARAP", "AR", "pHotTrace", "absent"), "True");
}

// Yes on closing calls SaveBill without reload, unlike Next or Ctrl+S; a failed save or Cancel
// keeps the window open, and Cancel records no call.
INSTANTIATE_TEST_SUITE_P(
    Answers, BillCloseTest,
    ::testing::Values(
        CloseCase{"UnchangedClosesWithoutAsking",
                  false,
                  false,
                  MsgAnswer::kOk,
                  true,
                  false,
                  true,
                  {"OnWindowClosed"}},
        CloseCase{"ChangedButLockedClosesWithoutAsking",
                  true,
                  true,
                  MsgAnswer::kOk,
                  true,
                  false,
                  true,
                  {"OnWindowClosed"}},
        CloseCase{"NoClosesWithoutSaving",
                  true,
                  false,
                  MsgAnswer::kNo,
                  true,
                  true,
                  true,
                  {"OnWindowClosed"}},
        CloseCase{"YesSavesWithoutReloadAndCloses",
                  true,
                  false,
                  MsgAnswer::kYes,
                  true,
                  true,
                  true,
                  {"SaveBill", "OnWindowClosed"}},
        CloseCase{"YesWithAFailedSaveStaysOpen",
                  true,
                  false,
                  MsgAnswer::kYes,
                  false,
                  true,
                  false,
                  {"SaveBill"}},
        CloseCase{"CancelStaysOpen", true, false, MsgAnswer::kCancel, true, true, false, {}},
        // A window opened for viewing stores nothing, not even through the prompt.
        CloseCase{"ChangedInOnlyViewClosesWithoutAsking",
                  true,
                  false,
                  MsgAnswer::kOk,
                  true,
                  false,
                  true,
                  {"OnWindowClosed"},
                  true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(BillWindowTest, ClosingReleasesTheEditLock) {
  auto& win = Open();
  // The login double hands out handle 31 for the next task, and Close must commit that same
  // handle.
  w.login->SetHandle(31);
  win.edit_lock().Take(true, session::TaskOp::kEditOtherBill, 5);
  robot->Close();
  // After closing the lock no longer holds a task.
  EXPECT_FALSE(win.edit_lock().held());
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 31);
}

TEST_F(BillWindowTest, ShownModallyAndClosedByItsScript) {
  // The window is built directly and shown with ShowModal instead of Open, so the UI double drives
  // it.
  window = std::make_unique<testing::TestBillWindow>(w.services, false);
  // The script runs on the shown form: typing marks the bill changed, so Exit raises the close
  // prompt, which the queued No answers.
  w.ui.OnWindow([](controls::Form& form) {
    testing::Robot robot(form);
    robot.Type("FExplanation", "x");
    robot.ClickTool("Exit");
  });
  w.ui.Answer(MsgAnswer::kNo);
  window->ShowModal(w.ui);
  EXPECT_FALSE(window->IsOpen());
  // windows_shown records each form shown by name; this window's name is "ARPBill".
  EXPECT_EQ(w.ui.windows_shown(), (std::vector<std::string>{"ARPBill"}));
}

// ---- change tracking -----------------------------------------------------------------------

TEST_F(BillWindowTest, UserEditsMarkTheBillChanged) {
  auto& win = Open();
  // One edit per kind of control: text, number, date, combo box and grid cell; each must mark the
  // bill changed.
  const std::vector<std::function<void()>> edits = {
      [&] { robot->Type("FExplanation", "摘要"); },
      [&] { robot->Type("FAmountFor", "100"); },
      [&] {
        robot->PickDate(win.Get<controls::DatePicker>("FDate"),
                        platform::Date::FromYmd(2024, 3, 1));
      },
      [&] { robot->SelectIndex(win.Get<controls::ComboBox>("cmbBillType"), 1); },
      [&] { robot->TypeCell(win.Get<controls::Grid>("FGrid"), 2, 1, "5"); },
  };
  for (size_t i = 0; i < edits.size(); ++i) {
    // The flag is cleared before each edit so each is judged alone, and the message names the
    // failing index.
    win.SetChanged(false);
    edits[i]();
    EXPECT_TRUE(win.changed()) << "edit " << i;
  }
}

// The window's own handlers are connected after the bases' (its OnLoad, or later): both
// run, the bases' first, so the window sees the bill already marked changed.
TEST_F(BillWindowTest, AWindowsOwnHandlersRunAfterItsBasesOnTheSameEvents) {
  auto& win = Open();
  auto& customer = win.Get<controls::TextBox>("FCustomer");
  auto& grid = win.Get<controls::Grid>("FGrid");
  // Tag "7" stands for a resolved id; typing into the field clears it before the handler connected
  // below runs, which is why it records an empty id.
  customer.SetTag("7");
  win.SetChanged(false);
  // Connected after Open, so it runs after the base handlers on the same event.
  customer.events().change.Connect([&] {
    win.calls.push_back("own change: id '" + customer.tag() + "', changed " +
                        (win.changed() ? "yes" : "no"));
  });
  // The grid change event passes column then row.
  grid.grid_events().change.Connect([&](int32_t col, int32_t row) {
    win.calls.push_back("own cell " + std::to_string(col) + "," + std::to_string(row) +
                        ": changed " + (win.changed() ? "yes" : "no"));
  });
  // key is passed by reference; the base handler runs first, and because this one still sees
  // kKeyN, the base leaves the key as it was.
  win.events().key_down.Connect([&](int& key, int shift) {
    if (key == controls::kKeyN && shift == kCtrl) win.calls.push_back("own Ctrl+N");
  });

  robot->TypeCell(grid, 2, 1, "5");
  // The cell handler runs once and finds the bill already marked changed by the base.
  EXPECT_EQ(win.calls, Calls{"own cell 2,1: changed yes"});

  win.calls.clear();
  robot->PressKey(controls::kKeyN, kCtrl);
  // The base's StartNewBill(new) is recorded before the window's own handler.
  EXPECT_EQ(win.calls, (Calls{"StartNewBill(new)", "own Ctrl+N"}));

  win.calls.clear();
  win.SetChanged(false);
  robot->Type("FCustomer", "C");
  EXPECT_EQ(win.calls, Calls{"own change: id '', changed yes"});
}

// A GuardScope holds its guard for its lifetime; kLoading and kClearing both keep programmatic
// fills from marking the bill changed.
TEST_F(BillWindowTest, GuardsKeepFillingFromCountingAsAChange) {
  auto& win = Open();
  {
    testing::TestBillWindow::GuardScope loading(win, testing::TestBillWindow::Guard::kLoading);
    win.Get<controls::TextBox>("FExplanation").SetText("读入");
    win.Get<controls::TextBox>("FCustomer").SetText("甲公司");
    // Changing a combo box's index from code also counts as an edit unless guarded.
    win.Get<controls::ComboBox>("cmbBillType").SetListIndex(0);
  }
  EXPECT_FALSE(win.changed());
  {
    testing::TestBillWindow::GuardScope clearing(win, testing::TestBillWindow::Guard::kClearing);
    win.Get<controls::TextBox>("FExplanation").SetText("");
  }
  EXPECT_FALSE(win.changed());
  // Outside every guard the same kind of SetText marks the bill changed.
  win.Get<controls::TextBox>("FExplanation").SetText("之后");
  EXPECT_TRUE(win.changed()) << "guards are released at the end of their scope";
}

// RecordFirstSave returns true and stores its filter fragment in NewFilter only on the first call;
// every later call returns false and leaves the filter alone, and first_save_pending turns false.
TEST_F(BillWindowTest, OnlyTheFirstNewBillSavedSetsTheRefreshFilter) {
  auto& win = Open();
  EXPECT_TRUE(win.first_save_pending());
  EXPECT_EQ(win.NewFilter, "");
  EXPECT_TRUE(win.RecordFirstSave(" or r.fbillid>=41"));
  EXPECT_FALSE(win.RecordFirstSave(" or r.fbillid>=42"));
  EXPECT_EQ(win.NewFilter, " or r.fbillid>=41");
  EXPECT_FALSE(win.first_save_pending());
}

// ---- reference field -----------------------------------------------------------------------

class BillReferenceTest : public BillWindowTest {
 protected:
  // Opens the window and fills FCustomer under a kLoading guard so the setup does not mark the
  // bill changed; the guard lasts until the constructor ends.
  BillReferenceTest() {
    Open();
    // A resolved customer: name shown, id in the tag, number in the caption label's tag.
    testing::TestBillWindow::GuardScope loading(*window, testing::TestBillWindow::Guard::kLoading);
    field().SetText("甲公司");
    field().SetTag("7");
    // The number lives in the tag of the caption label lblCustomer, the id in the field's tag and
    // the name in its text.
    window->Get("lblCustomer").SetTag("C01");
    // As a window's UpdateMenu leaves it: the fields switch "Code" on and off.
    window->SetToolEnabled("Code", false);
  }
  // The reference field used by every test of this fixture.
  controls::TextBox& field() { return window->Get<controls::TextBox>("FCustomer"); }
};

TEST_F(BillReferenceTest, EnteringShowsTheNumberAndAttachesTheNameList) {
  // Hot trace off, so entering sends no F8 and the list calls checked below are only the attach
  // steps.
  window->SetHotTrace(false);
  // Calls logged while opening are dropped so that only those made by entering are counted.
  name_roll->log().ClearCalls();
  robot->Focus(field());
  // Entering swaps the name "甲公司" for the number "C01" and selects all three characters.
  EXPECT_EQ(field().text(), "C01");
  EXPECT_EQ(field().sel_length(), 3) << "the whole number is selected";
  EXPECT_TRUE(window->ToolEnabled("Code"));
  // The list is detached, given item class 1 and then attached to FCustomer with kNameListItems,
  // in that order.
  EXPECT_EQ(name_roll->log().Operations(),
            (std::vector<std::string>{"Detach", "ItemClassID", "Attach"}));
  EXPECT_EQ(name_roll->log().LastCall("ItemClassID").args[0].ToInt32(), 1);
  const auto& attach = name_roll->log().LastCall("Attach");
  EXPECT_EQ(attach.args[0].ToString(), "FCustomer");
  EXPECT_EQ(attach.args[1].ToInt32(), services::kNameListItems);
}

// With hot trace on, entering sends exactly one key, F8, to the name list.
TEST_F(BillReferenceTest, AutomaticListSendsF8OnEntry) {
  window->SetHotTrace(true);
  name_roll->log().ClearCalls();
  robot->Focus(field());
  const auto keys = name_roll->log().CallsTo("OnKeyDown");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].args[0].ToInt32(), controls::kKeyF8);
}

TEST_F(BillReferenceTest, NoClassChosenShowsTheNumberOnly) {
  // With class 0 the field still shows its number but no list is attached.
  window->customer_class = 0;
  name_roll->log().ClearCalls();
  robot->Focus(field());
  EXPECT_EQ(field().text(), "C01");
  EXPECT_EQ(name_roll->log().CountOf("Attach"), 0u);
}

TEST_F(BillReferenceTest, LeavingWithoutTypingResolvesTheSameItemAndCountsAsAChange) {
  // The lookup answers with one row for C01 holding name and id 7; the query gets the number as
  // its fourth argument.
  bill_info->log().SetAnswer("ExeSQL", testing::ItemRows({{"C01", "甲公司", 7, 1}}));
  window->SetChanged(false);
  robot->Focus(field());
  robot->Focus("FExplanation");
  EXPECT_EQ(field().text(), "甲公司");
  EXPECT_EQ(field().tag(), "7");
  EXPECT_EQ(window->Get("lblCustomer").tag(), "C01");
  EXPECT_FALSE(window->ToolEnabled("Code"));
  EXPECT_EQ(name_roll->attached_to(), "");
  // Leaving resolves the same item again and still marks the bill changed; the name, id and number
  // come back, Code turns off and the list is detached.
  EXPECT_TRUE(window->changed());
  EXPECT_EQ(bill_info->log().LastCall("ExeSQL").args[3].ToString(), "C01");
}

TEST_F(BillReferenceTest, TypingForgetsTheItemAndAnUnknownNumberLeavesTheFieldEmpty) {
  // An empty answer means the number is unknown.
  bill_info->log().SetAnswer("ExeSQL", testing::ItemRows({}));
  robot->Type(field(), "C99");
  // Typing clears the id and the number at once, before the field is left.
  EXPECT_EQ(field().tag(), "");
  EXPECT_EQ(window->Get("lblCustomer").tag(), "");
  robot->Focus("FExplanation");
  EXPECT_EQ(field().text(), "");
  // Leaving with an unknown number empties the field; "resolve" is recorded once.
  EXPECT_EQ(window->calls, (Calls{"resolve"}));
}

TEST_F(BillReferenceTest, LockedFieldIsLeftAlone) {
  // A locked field is skipped both ways: entering changes neither text nor tools, and leaving
  // records no call.
  field().SetLocked(true);
  name_roll->log().ClearCalls();
  robot->Focus(field());
  EXPECT_EQ(field().text(), "甲公司");
  EXPECT_FALSE(window->ToolEnabled("Code"));
  EXPECT_EQ(name_roll->log().CountOf("Attach"), 0u);
  robot->Focus("FExplanation");
  EXPECT_TRUE(window->calls.empty());
}

TEST_F(BillReferenceTest, KeysGoToTheNameListAndF7RunsTheLookup) {
  window->SetHotTrace(false);
  // The GL view double will answer the next item lookup with id 9, number "C09" and a name.
  gl_view->QueueItemLookup(testing::PickedItem(9, "C09", "丙公司"));
  robot->Focus(field());
  robot->PressKey(controls::kKeyA);
  // Ordinary keys are passed to the name list as key down and key up.
  EXPECT_EQ(name_roll->log().LastCall("OnKeyDown").args[0].ToInt32(), controls::kKeyA);
  EXPECT_EQ(name_roll->log().LastCall("OnKeyUp").args[0].ToInt32(), controls::kKeyA);
  const size_t keys_before = name_roll->log().CountOf("OnKeyDown");
  robot->PressKey(controls::kKeyF7);
  // F7 is kept from the list and runs the window's lookup, which records "lookup" then "picked"
  // and fills text, id and number from the picked item.
  EXPECT_EQ(name_roll->log().CountOf("OnKeyDown"), keys_before) << "F7 is not the list's";
  EXPECT_EQ(window->calls, (Calls{"lookup", "picked"}));
  EXPECT_EQ(field().text(), "丙公司");
  EXPECT_EQ(field().tag(), "9");
  EXPECT_EQ(window->Get("lblCustomer").tag(), "C09");
}

TEST_F(BillReferenceTest, F9SelectsTheWholeText) {
  robot->Focus(field());
  // The caret moves to 1 in "C01", so F9 must reset the start to 0 and select all three
  // characters.
  field().SetSelStart(1);
  robot->PressKey(controls::kKeyF9);
  EXPECT_EQ(field().sel_start(), 0);
  EXPECT_EQ(field().sel_length(), 3);
}

TEST_F(BillReferenceTest, LookupRunsOnlyWhileSaveIsEnabled) {
  // With Save disabled F7 does nothing: no call is recorded and the GL view is never asked.
  window->SetToolEnabled("Save", false);
  robot->Focus(field());
  robot->PressKey(controls::kKeyF7);
  EXPECT_TRUE(window->calls.empty());
  EXPECT_EQ(gl_view->log().CountOf("itemlookup"), 0u);
}

TEST_F(BillReferenceTest, CodeToolRunsTheFocusedFieldsLookup) {
  robot->Focus(field());
  // The Code tool runs the lookup of the focused field and passes its current number "C01" as the
  // second argument.
  robot->ClickTool("Code");
  EXPECT_EQ(window->calls, (Calls{"lookup"}));
  EXPECT_EQ(gl_view->log().LastCall("itemlookup").args[1].ToString(), "C01");
}

TEST_F(BillReferenceTest, HotTraceToolTogglesAndOpensTheListOfTheFocusedField) {
  window->SetHotTrace(false);
  robot->Focus(field());
  name_roll->log().ClearCalls();
  // Each click flips hot_trace and the tool's check; switching on while in a reference field sends
  // F8 to the list at once.
  robot->ClickTool("HotTrace");
  EXPECT_TRUE(window->hot_trace());
  EXPECT_TRUE(window->ToolChecked("HotTrace"));
  EXPECT_EQ(name_roll->log().LastCall("OnKeyDown").args[0].ToInt32(), controls::kKeyF8);
  robot->ClickTool("HotTrace");
  EXPECT_FALSE(window->hot_trace());
  EXPECT_FALSE(window->ToolChecked("HotTrace"));
}

TEST_F(BillWindowTest, AWindowWithoutANameListStillResolves) {
  // With the name list class unregistered, a typed number is still resolved to its name when the
  // field is left.
  w.world.registry.Unregister(services::kNameRollClass);
  auto& win = Open();
  bill_info->log().SetAnswer("ExeSQL", testing::ItemRows({{"C02", "乙公司", 8, 1}}));
  robot->Type("FCustomer", "C02");
  robot->Focus("FExplanation");
  EXPECT_EQ(win.Get<controls::TextBox>("FCustomer").text(), "乙公司");
}

// ---- attachments ---------------------------------------------------------------------------

TEST_F(BillWindowTest, AttachmentsOfASavedBillAreChangeableWhileSaveIsEnabled) {
  auto& win = Open(true);
  // A nonzero bill_id makes the bill count as saved; the first click has Save enabled and the
  // second has it disabled.
  win.bill_id = 42;
  robot->ClickTool("Accessory");
  win.SetToolEnabled("Save", false);
  robot->ClickTool("Accessory");
  const auto calls = accessories->log().CallsTo("DisplayIDs");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[0].ToInt32(), 2901);
  EXPECT_EQ(calls[0].args[1].ToInt32(), 42);
  // The third DisplayIDs argument is 2 while Save is enabled and 1 after it is disabled; the
  // second argument is the bill id.
  EXPECT_EQ(calls[0].args[2].ToInt32(), 2);
  EXPECT_EQ(calls[1].args[2].ToInt32(), 1);
}

TEST_F(BillWindowTest, AttachmentsOfANewBillAskToSaveFirst) {
  Open(false);
  // A bill with no id set gets a single box and no DisplayIDs call.
  w.ui.Answer(MsgAnswer::kOk);
  robot->ClickTool("Accessory");
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "请先保存单据。");
  EXPECT_EQ(accessories->log().CountOf("DisplayIDs"), 0u);
}

// ---- opening -------------------------------------------------------------------------------

TEST_F(BillWindowTest, ToolbarIsDockedAboveTheLayoutAndTheWindowGrows) {
  auto& win = Open();
  controls::Toolbar* bar = win.toolbar();
  ASSERT_NE(bar, nullptr);
  // The toolbar's band height in twips, which must be positive.
  const int32_t band = bar->BandsHeightTwips();
  EXPECT_GT(band, 0);
  EXPECT_TRUE(bar->Band("TolBar").large_buttons());
  // The View band is hidden and holds only the Code tool.
  EXPECT_FALSE(bar->Band("View").visible());
  EXPECT_EQ(bar->Band("View").tool_keys(), (std::vector<std::string>{"Code"}));
  EXPECT_EQ(bar->top(), 0);
  EXPECT_EQ(bar->height(), band);
  // The toolbar is docked at the top with the band's height, and the window grows by that height:
  // the 5000-twip layout becomes 5000 + band.
  EXPECT_EQ(win.height(), 5000 + band);
  // Controls move down by the band height, e.g. FCustomer from 300 to 300 + band and FGrid from
  // 2000 to 2000 + band.
  EXPECT_EQ(win.Get("FCustomer").top(), 300 + band);
  EXPECT_EQ(win.Get("FGrid").top(), 2000 + band);
}

struct HotTraceCase {
  std::string name;
  bool receipt;
  // true for the receivable side, which reads section AR; false reads AP.
  bool arp;
  std::string section;
  std::string key;
  // Value stored before loading; empty stores nothing.
  std::string stored;
  bool expected;
};

class BillHotTraceTest : public BillWindowTest,
                         public ::testing::WithParamInterface<HotTraceCase> {};

TEST_P(BillHotTraceTest, OptionIsReadFromItsSectionAndKey) {
  const HotTraceCase& c = GetParam();
  if (!c.stored.empty()) w.world.settings.SaveSetting("ARAP", c.section, c.key, c.stored);
  // Built directly instead of through Open so that arp can be set before Load reads the option.
  window = std::make_unique<testing::TestBillWindow>(w.services, c.receipt);
  window->arp = c.arp;
  window->Load();
  EXPECT_EQ(window->hot_trace(), c.expected);
  EXPECT_EQ(window->ToolChecked("HotTrace"), c.expected);
}

// The other bill window reads pHotTrace and the receipt window rHotTrace, each only from its own
// side's section; a missing or unreadable value gives the default, on.
INSTANTIATE_TEST_SUITE_P(
    Options, BillHotTraceTest,
    ::testing::Values(
        HotTraceCase{"OtherBillDefaultsOn", false, true, "AR", "pHotTrace", "", true},
        HotTraceCase{"OtherBillPayableOff", false, false, "AP", "pHotTrace", "False", false},
        HotTraceCase{"OtherSideDoesNotCount", false, true, "AP", "pHotTrace", "False", true},
        HotTraceCase{"ReceiptReadsItsOwnKey", true, true, "AR", "rHotTrace", "False", false},
        HotTraceCase{"ReceiptIgnoresTheOtherBillsKey", true, true, "AR", "pHotTrace", "False",
                     true},
        HotTraceCase{"DamagedValueGivesTheDefault", false, true, "AR", "pHotTrace", "vielleicht",
                     true}),
    [](const ::testing::TestParamInfo<HotTraceCase>& info) { return info.param.name; });

TEST_F(BillWindowTest, SaveThenNewFollowsTheSidesLedgerOption) {
  // The payable side's option is set to "0", so a payable window loads with save-then-new off.
  options->Set("FAPSaveAdd", "0");
  window = std::make_unique<testing::TestBillWindow>(w.services, false);
  window->arp = false;
  window->Load();
  EXPECT_FALSE(window->save_then_new());
  auto& receivable = Open();
  // The receivable window from Open sets no option, keeps the default on, and asks for FARSaveAdd.
  EXPECT_TRUE(receivable.save_then_new()) << "on unless set otherwise";
  EXPECT_EQ(options->log().LastCall("GetItem").args[0].ToString(), "FARSaveAdd");
}

TEST_F(BillWindowTest, FailedOpeningShowsTheErrorReleasesTheLockAndCloses) {
  window = std::make_unique<testing::TestBillWindow>(w.services, false);
  // Opening fails with kTaskRefused; ShowModal must show the description in one box with the error
  // title and never show the window.
  window->open_error =
      platform::ComError(platform::err::kTaskRefused, "MNetControl", "单据正在被其他用户编辑");
  w.ui.Answer(MsgAnswer::kOk);
  window->ShowModal(w.ui);
  EXPECT_FALSE(window->IsOpen());
  EXPECT_TRUE(w.ui.windows_shown().empty()) << "never shown";
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].title, "错误");
  EXPECT_EQ(w.ui.boxes()[0].text, "单据正在被其他用户编辑");
}

}  // namespace
}  // namespace pelmora::windows
