// The commission calculator: the formula over the six inputs, the result as plain decimal
// text, its texts, and Enter closing it through the default button.
#include "bills/receipt/dlg_pick_cal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace pelmora::bills {
namespace {

struct CalcCase {
  std::string name;
  std::string x, y, z, a, b, c;
  std::string result;
  friend void PrintTo(const CalcCase& c, std::ostream* os) { *os << c.name; }
};

class PickCalTest : public ::testing::TestWithParam<CalcCase> {
 protected:
  testing::ScriptedUi ui;
};

// The script is registered before ShowPickCal, which runs it while the window is up. It types all
// six inputs and presses cmdCalc. For WholeResult the dialog must compute {(10-4)*2+(5-1)}*0.5 =
// 16*0.5 and show 8.
TEST_P(PickCalTest, CalcShowsTheCommission) {
  const CalcCase& c = GetParam();
  std::string shown;
  ui.OnWindow([&](controls::Form& f) {
    testing::Robot r(f);
    r.Type("txtX", c.x);
    r.Type("txtY", c.y);
    r.Type("txtZ", c.z);
    r.Type("txtA", c.a);
    r.Type("txtB", c.b);
    r.Type("txtC", c.c);
    r.Click("cmdCalc");
    // When txtR is not a NumberBox, an empty string is kept instead of calling the typed Get, so
    // the test fails on the comparison rather than on a cast.
    shown = f.Get("txtR").kind() == controls::ControlKind::kNumberBox
                ? f.Get<controls::NumberBox>("txtR").text()
                : "";
  });
  ShowPickCal(ui);
  EXPECT_EQ(shown, c.result);
}

// FractionWithoutTrailingZeros expects (0.1-0)*3*1 to show as "0.3", not as a longer binary tail.
// LargeAmountsWithoutSeparators expects 1234567.89*1000 as "1234567890", with no group separators.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PickCalTest,
    ::testing::Values(
        CalcCase{"AllZero", "0", "0", "0", "0", "0", "0", "0"},
        CalcCase{"WholeResult", "10", "4", "2", "5", "1", "0.5", "8"},
        CalcCase{"NegativeKeepsItsSign", "1", "2", "3", "0", "0.5", "1", "-3.5"},
        CalcCase{"FractionWithoutTrailingZeros", "0.1", "0", "3", "0", "0", "1", "0.3"},
        CalcCase{"RateWithFourPlaces", "10000", "2500", "1", "0", "0", "0.0125", "93.75"},
        CalcCase{"LargeAmountsWithoutSeparators", "1234567.89", "0", "1", "0", "0", "1000",
                 "1234567890"}),
    [](const ::testing::TestParamInfo<CalcCase>& info) { return info.param.name; });

TEST(PickCalDialogTest, ShowsItsFormulaAndClosesOnEnter) {
  testing::ScriptedUi ui;
  bool closed = false;
  ui.OnWindow([&](controls::Form& f) {
    EXPECT_EQ(f.caption(), "计算提成");
    EXPECT_EQ(f.Get("Label1").caption(), "计算公式：{（x-y）*z+(a-b)}*c ");
    EXPECT_EQ(f.Get("lblR").caption(), "结果：");
    EXPECT_EQ(f.Get("cmdCalc").caption(), "计算(&C)");
    EXPECT_EQ(f.Get("cmdClose").caption(), "关闭(&E)");
    for (const char* name : {"txtX", "txtY", "txtZ", "txtA", "txtB", "txtC"}) {
      EXPECT_EQ(f.Get<controls::NumberBox>(name).value(), 0) << name;
    }
    EXPECT_EQ(f.Get<controls::NumberBox>("txtR").text(), "0");
    testing::Robot r(f);
    r.Type("txtX", "3");
    // IsOpen is read inside the script, while the form is still reachable, and kept in `closed`
    // for the check after ShowPickCal returns.
    r.PressKey(controls::kKeyReturn);
    closed = !f.IsOpen();
  });
  ShowPickCal(ui);
  EXPECT_TRUE(closed);
}

// The dialog is loaded and driven directly, without ScriptedUi, so a refused entry surfaces as a
// thrown ComError from Type.
TEST(PickCalDialogTest, InputsOutsideTheirRangeAreRefused) {
  DlgPickCal dialog;
  dialog.Load();
  testing::Robot r(dialog);
  EXPECT_THROW(r.Type("txtX", "1e13"), platform::ComError);
  EXPECT_THROW(r.Type("txtX", "abc"), platform::ComError);
  // Minus 1e12 and 1e12 are accepted. The result traces as ((-1e12-0)*1e12+(0-0))*1e12 = -1e36, so
  // the product is not clipped to the input range.
  r.Type("txtX", "-1e12");
  r.Type("txtZ", "1e12");
  r.Type("txtC", "1e12");
  r.Click("cmdCalc");
  EXPECT_EQ(dialog.Get<controls::NumberBox>("txtR").value(), -1e36);
}

}  // namespace
}  // namespace pelmora::bills
