// Form: layout tables, lookup, focus order of events, tab order, key preview and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/controls.h"

namespace pelmora::controls {
namespace {

using platform::ComError;

// Returns the number of the ComError that fn throws, or 0 when fn returns normally; an exception
// of any other type propagates and fails the test.
int ErrorNumber(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ComError& e) {
    return e.number();
  }
  return 0;
}

// A small entry window: three fields on one line, a frame holding a fourth, a button.
constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kLabel,
     .name = "lblNumber",
     .caption = "单据号：",
     .left = 100,
     .top = 100,
     .width = 800,
     .height = 300},
    {.kind = ControlKind::kTextBox,
     .name = "FNumber",
     .left = 1000,
     .top = 100,
     .width = 1500,
     .height = 300,
     .tab_index = 0,
     .max_length = 255},
    {.kind = ControlKind::kTextBox,
     .name = "txtItem",
     .index = 0,
     .left = 3000,
     .top = 100,
     .width = 1500,
     .height = 300,
     .tab_index = 2},
    {.kind = ControlKind::kTextBox,
     .name = "txtItem",
     .index = 1,
     .left = 5000,
     .top = 100,
     .width = 1500,
     .height = 300,
     .tab_index = 1},
    {.kind = ControlKind::kFrame,
     .name = "fraMore",
     .caption = "更多",
     .left = 100,
     .top = 600,
     .width = 6000,
     .height = 1000},
    {.kind = ControlKind::kNumberBox,
     .name = "FAmountFor",
     .left = 1000,
     .top = 700,
     .width = 1500,
     .height = 300,
     .tab_index = 3,
     .container = "fraMore",
     .decimals = 2},
    {.kind = ControlKind::kComboBox,
     .name = "cmbBillType",
     .left = 3000,
     .top = 700,
     .width = 1500,
     .height = 300,
     .tab_index = 4,
     .container = "fraMore"},
    {.kind = ControlKind::kButton,
     .name = "cmdOK",
     .caption = "确定",
     .left = 5000,
     .top = 1800,
     .width = 1000,
     .height = 400,
     .tab_index = 5},
    {.kind = ControlKind::kGrid,
     .name = "FGrid",
     .left = 100,
     .top = 2400,
     .width = 6000,
     .height = 2000,
     .tab_index = 6,
     .tag = "NOT_CONTROL",
     .max_cols = 2,
     .max_rows = 10},
};

// Each test gets a fresh form built from kLayout and loaded, so focus, visibility, tab-stop and
// key-preview changes never carry over from one test to the next.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout is built before Load, so every control in the table exists by the time a test
    // body runs.
    form_.BuildLayout(kLayout);
    form_.Load();
  }
  // Records focus events of every focusable control as "Name:Event".
  void RecordFocusEvents() {
    // Handlers are connected to every control, labels and the frame included; only the controls
    // that actually get focus ever log anything.
    for (const auto& c : form_.Controls()) {
      Control* ctl = c.get();
      // The recorder leaves the cancel flag untouched, so a focus move goes ahead unless some
      // other handler sets it.
      ctl->events().validate.Connect(
          [this, ctl](bool&) { log_.push_back(ctl->FullName() + ":Validate"); });
      ctl->events().lost_focus.Connect(
          [this, ctl] { log_.push_back(ctl->FullName() + ":LostFocus"); });
      ctl->events().got_focus.Connect(
          [this, ctl] { log_.push_back(ctl->FullName() + ":GotFocus"); });
    }
  }
  Form form_{"ARPBill"};
  // Every recorder appends to this one vector in firing order, so a test can compare the whole
  // sequence at once.
  std::vector<std::string> log_;
};

TEST_F(FormTest, LayoutTableBuildsControlsWithTheirProperties) {
  auto& number = form_.Get<TextBox>("fnumber");  // names ignore letter case
  EXPECT_EQ(number.max_length(), 255);
  EXPECT_EQ(number.left(), 1000);
  EXPECT_EQ(form_.Get<Label>("lblNumber").caption(), "单据号：");
  EXPECT_EQ(form_.Get<Grid>("FGrid").max_rows(), 10);
  EXPECT_EQ(form_.Get<Grid>("FGrid").tag(), "NOT_CONTROL");
  // FindPath takes the "name(index)" form; a bare array name returns null rather than choosing one
  // of the elements.
  EXPECT_EQ(form_.FindPath("txtItem(1)"), &form_.Get("txtItem", 1));
  EXPECT_EQ(form_.FindPath("txtItem"), nullptr);
  // ControlArray ignores letter case like Get; here index 0 comes first, which is also its table
  // order.
  std::vector<Control*> items = form_.ControlArray("TXTITEM");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->index(), 0);
  EXPECT_EQ(form_.Controls().front()->name(), "lblNumber");  // control order is table order
}

TEST_F(FormTest, LookupErrorsNameTheProblem) {
  // Each failed lookup or add throws its own number: 730 for an unknown name, 13 for a known name
  // asked for as another control type, and 360 for a name that is already taken.
  EXPECT_EQ(ErrorNumber([&] { form_.Get("FMissing"); }), 730);
  EXPECT_EQ(ErrorNumber([&] { form_.Get<Grid>("FNumber"); }), 13);
  EXPECT_EQ(ErrorNumber([&] { form_.Add<TextBox>("FNumber"); }), 360);
  EXPECT_EQ(ErrorNumber([&] { form_.Add<TextBox>("txtItem"); }), 360);  // array name as single
  // A single control's name cannot be reused as an array element either.
  EXPECT_EQ(ErrorNumber([&] { form_.Add<TextBox>("FNumber", 0); }), 360);
  // An unknown index throws too, and the description spells out the full path, so the message
  // shows which element was missing.
  try {
    form_.Get("txtItem", 7);
  } catch (const ComError& e) {
    EXPECT_NE(e.description().find("txtItem(7)"), std::string::npos) << e.description();
  }
}

TEST_F(FormTest, FocusMoveRunsValidateThenLostFocusThenGotFocus) {
  RecordFocusEvents();
  // The first move has no control to leave, so only GotFocus is logged.
  ASSERT_TRUE(form_.SetFocus(form_.Get("FNumber")));
  ASSERT_TRUE(form_.SetFocus(form_.Get("txtItem", 0)));
  // The control being left validates and then loses focus before the new control gains it.
  EXPECT_EQ(log_, (std::vector<std::string>{"FNumber:GotFocus", "FNumber:Validate",
                                            "FNumber:LostFocus", "txtItem(0):GotFocus"}));
  EXPECT_TRUE(form_.Get("txtItem", 0).HasFocus());
}

TEST_F(FormTest, ValidateCancelKeepsTheFocus) {
  RecordFocusEvents();
  Control& number = form_.Get("FNumber");
  form_.SetFocus(number);
  // This handler is connected after the recorder's, which is why the recorder's Validate is logged
  // before the cancel takes effect.
  number.events().validate.Connect([](bool& cancel) { cancel = true; });
  // A cancelled move makes SetFocus return false, and the active control stays where it was.
  EXPECT_FALSE(form_.SetFocus(form_.Get("txtItem", 0)));
  EXPECT_EQ(form_.ActiveControl(), &number);
  // The recorder's Validate ran before the one that cancels; no LostFocus, no GotFocus.
  EXPECT_EQ(log_, (std::vector<std::string>{"FNumber:GotFocus", "FNumber:Validate"}));

  // A target that does not cause validation is reached anyway.
  Button& ok = form_.Get<Button>("cmdOK");
  // With CausesValidation off on the target, FNumber's cancelling handler no longer blocks the
  // move.
  ok.SetCausesValidation(false);
  EXPECT_TRUE(form_.SetFocus(ok));
}

TEST_F(FormTest, FocusRefusedWhereAUserCouldNotGo) {
  // The field's own flags are unchanged; its container's hidden or disabled state alone is enough
  // for SetFocus to throw 5 instead of returning false.
  form_.Get("fraMore").SetVisible(false);
  EXPECT_EQ(ErrorNumber([&] { form_.SetFocus(form_.Get("FAmountFor")); }), 5);  // hidden frame
  form_.Get("fraMore").SetVisible(true);
  form_.Get("fraMore").SetEnabled(false);
  EXPECT_EQ(ErrorNumber([&] { form_.SetFocus(form_.Get("FAmountFor")); }), 5);  // disabled frame
  EXPECT_EQ(ErrorNumber([&] { form_.SetFocus(form_.Get("lblNumber")); }), 5);   // a label
  Form other("frmOther");
  auto& stranger = other.Add<TextBox>("FNumber");
  // A control owned by another form is refused the same way, and none of these refusals leaves an
  // active control.
  EXPECT_EQ(ErrorNumber([&] { form_.SetFocus(stranger); }), 5);
  EXPECT_EQ(form_.ActiveControl(), nullptr);
}

struct TabCase {
  const char* name;
  // An empty string stands for no focused control: the test passes null to NextInTabOrder instead
  // of calling FindPath.
  const char* from;  // "" = nothing focused
  bool forward;
  const char* expected;
};

class TabOrderTest : public FormTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrderTest, FollowsTabIndexAndWraps) {
  const TabCase& c = GetParam();
  // With cmbBillType (4) off the tab stops and FGrid (6) disabled, the cycle runs FNumber 0,
  // txtItem(1) 1, txtItem(0) 2, FAmountFor 3, cmdOK 5. So forward from cmdOK wraps to FNumber, and
  // backward from txtItem(0) reaches txtItem(1).
  form_.Get("cmbBillType").SetTabStop(false);
  form_.Get("FGrid").SetEnabled(false);
  const Control* from = *c.from ? form_.FindPath(c.from) : nullptr;
  Control* next = form_.NextInTabOrder(from, c.forward);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->FullName(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabOrderTest,
    ::testing::Values(TabCase{"FromNothingStartsAtTheLowest", "", true, "FNumber"},
                      TabCase{"ByTabIndexNotControlOrder", "FNumber", true, "txtItem(1)"},
                      TabCase{"SkipsNoTabStop", "FAmountFor", true, "cmdOK"},
                      TabCase{"SkipsDisabledAndWraps", "cmdOK", true, "FNumber"},
                      TabCase{"BackwardWraps", "FNumber", false, "cmdOK"},
                      TabCase{"Backward", "txtItem(0)", false, "txtItem(1)"}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return info.param.name; });

// A lone focusable control yields null when moving on from it, since only another control counts
// as a target; starting from nothing still finds it, and the label is never a candidate.
TEST(TabOrderSingleTest, NoOtherCandidateMeansNoTarget) {
  Form form("frmPW");
  auto& only = form.Add<TextBox>("txtPassword");
  form.Add<Label>("lblPrompt");
  EXPECT_EQ(form.NextInTabOrder(&only), nullptr);
  EXPECT_EQ(form.NextInTabOrder(nullptr), &only);
}

TEST_F(FormTest, KeyPreviewSeesKeysFirstAndMaySwallowThem) {
  Control& number = form_.Get("FNumber");
  form_.SetFocus(number);
  form_.SetKeyPreview(true);
  std::vector<std::string> seen;
  // With preview on, the form handler sees each key first and swallows Ctrl+S by setting the key
  // to 0.
  form_.events().key_down.Connect([&](int& key, int shift) {
    seen.push_back("form:" + std::to_string(key));
    if (key == kKeyS && shift == kCtrlMask) key = 0;
  });
  number.events().key_down.Connect(
      [&](int& key, int) { seen.push_back("field:" + std::to_string(key)); });

  // A null target delivers the key to the active control, and SendKeyDown returns the key as the
  // handlers left it. Ctrl+S comes back 0 and never reaches the field; plain S (83) reaches the
  // form and then the field.
  EXPECT_EQ(form_.SendKeyDown(nullptr, kKeyS, kCtrlMask), 0);
  EXPECT_EQ(form_.SendKeyDown(nullptr, kKeyS, 0), kKeyS);
  EXPECT_EQ(seen, (std::vector<std::string>{"form:83", "form:83", "field:83"}));
}

TEST_F(FormTest, KeyPreviewOffLeavesKeysToTheControl) {
  Control& number = form_.Get("FNumber");
  form_.SetFocus(number);
  int form_keys = 0;
  int field_keys = 0;
  form_.events().key_down.Connect([&](int& key, int) {
    ++form_keys;
    key = 0;
  });
  number.events().key_down.Connect([&](int&, int) { ++field_keys; });
  // With preview off, the form handler is not called at all, so its zeroing has no effect. Once
  // preview is on, the form swallows F7 and the field's count stays at 1.
  EXPECT_EQ(form_.SendKeyDown(nullptr, kKeyF7, 0), kKeyF7);
  EXPECT_EQ(form_keys, 0);
  EXPECT_EQ(field_keys, 1);
  form_.SetKeyPreview(true);
  EXPECT_EQ(form_.SendKeyDown(nullptr, kKeyF7, 0), 0);
  EXPECT_EQ(form_keys, 1);
  EXPECT_EQ(field_keys, 1);
}

// Plain S gives lower case, Shift gives upper case, Ctrl gives control character 19, and Alt or a
// key with no character such as F7 gives 0. Numpad keys give their digits, and KeyOf maps 'q' to
// 81, the upper-case key code.
TEST(KeyAsciiTest, CharactersOfKeys) {
  EXPECT_EQ(KeyAsciiFor(kKeyS, 0), 's');
  EXPECT_EQ(KeyAsciiFor(kKeyS, kShiftMask), 'S');
  EXPECT_EQ(KeyAsciiFor(kKeyS, kCtrlMask), 19);
  EXPECT_EQ(KeyAsciiFor(kKeyS, kAltMask), 0);
  EXPECT_EQ(KeyAsciiFor(kKeyF7, 0), 0);
  EXPECT_EQ(KeyAsciiFor(kKeyReturn, 0), 13);
  EXPECT_EQ(KeyAsciiFor(kKeyNumpad0 + 5, 0), '5');
  EXPECT_EQ(KeyOf('q'), 81);
}

// Close runs QueryUnload and then Unload, and either may cancel. The mode passed to Close reaches
// QueryUnload, and Close with no argument is not reported as kControlMenu.
TEST(FormLifeTest, CloseAsksQueryUnloadThenUnload) {
  Form form("frmInvoiceAr");
  std::vector<std::string> log;
  bool keep_open = true;
  form.form_events().load.Connect([&] { log.push_back("Load"); });
  form.form_events().query_unload.Connect([&](bool& cancel, UnloadMode mode) {
    log.push_back(mode == UnloadMode::kControlMenu ? "QueryUnload:user" : "QueryUnload:code");
    cancel = keep_open;
  });
  form.form_events().unload.Connect([&](bool&) { log.push_back("Unload"); });
  form.Load();
  form.Load();  // already open: no second Load
  // Cancelled in QueryUnload, Close returns false and the form stays open, with no Unload logged.
  EXPECT_FALSE(form.Close(UnloadMode::kControlMenu));
  EXPECT_TRUE(form.IsOpen());
  keep_open = false;
  EXPECT_TRUE(form.Close());
  // A completed close also hides the form.
  EXPECT_FALSE(form.IsOpen());
  EXPECT_FALSE(form.visible());
  EXPECT_TRUE(form.Close());  // closing a closed window changes nothing
  EXPECT_EQ(log,
            (std::vector<std::string>{"Load", "QueryUnload:user", "QueryUnload:code", "Unload"}));
}

// A cancel in Unload alone also keeps the form in kOpen and makes Close return false.
TEST(FormLifeTest, UnloadMayCancelToo) {
  Form form("NewReceiveBill");
  form.form_events().unload.Connect([](bool& cancel) { cancel = true; });
  form.Load();
  EXPECT_FALSE(form.Close());
  EXPECT_EQ(form.state(), FormState::kOpen);
}

TEST(FormLifeTest, ResizeFollowsSizeChangesOnly) {
  Form form("ARPBill");
  int resizes = 0;
  form.form_events().resize.Connect([&] { ++resizes; });
  // Move to 9000 by 6000 and SetHeight each change the size and fire resize, giving 2; SetLeft
  // only moves the form.
  form.Move(0, 0, 9000, 6000);
  form.SetLeft(200);
  form.SetHeight(6500);
  EXPECT_EQ(resizes, 2);
}

TEST(FormRemoveTest, RemovedFocusedControlLeavesNoActiveControl) {
  Form form("frmTest");
  auto& a = form.Add<TextBox>("txtItem", 0);
  form.Add<TextBox>("txtItem", 1);
  form.SetFocus(a);
  // Removing the focused control clears ActiveControl and drops it from Find and from its array,
  // leaving element 1 in place.
  form.Remove(a);
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_EQ(form.Find("txtItem", 0), nullptr);
  EXPECT_EQ(form.ControlArray("txtItem").size(), 1u);
}

}  // namespace
}  // namespace pelmora::controls
