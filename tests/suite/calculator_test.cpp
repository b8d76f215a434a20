// The calculator: exact decimal arithmetic chained left to right, the entry rules, division
// by zero, and the value read when it closes (0 when cancelled).
#include "suite/calculator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "services/suite_windows.h"
#include "suite_world.h"
#include "testing/robot.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::suite {
namespace {

using platform::Currency;
using test_support::SuiteWorld;
using testing::Robot;

// Clicks the pad's buttons for `keys`: digits, '.', '+', '-', '*', '/', '=', 'C' (clear) and
// '<' (back).
void ClickPad(Robot& robot, std::string_view keys) {
  // Each character becomes one button click. Anything not matched below is taken to be a digit, so
  // the letters 'C' and '<' must be caught before the default case.
  for (char key : keys) {
    std::string button;
    switch (key) {
      case '.':
        button = "cmdPoint";
        break;
      case '+':
        button = "cmdAdd";
        break;
      case '-':
        button = "cmdSub";
        break;
      case '*':
        button = "cmdMul";
        break;
      case '/':
        button = "cmdDiv";
        break;
      case '=':
        button = "cmdEquals";
        break;
      case 'C':
        button = "cmdClear";
        break;
      case '<':
        button = "cmdBack";
        break;
      default:
        // Digit buttons form an indexed control array; for example '7' becomes "cmdDigit(7)".
        button = "cmdDigit(" + std::string(1, key) + ")";
        break;
    }
    robot.Click(button);
  }
}

// One scripted session: the buttons to click, the text the display should show afterwards, and the
// value the service answers once OK closes the window.
struct CalcCase {
  std::string name;
  std::string keys;
  std::string display;  // after the keys
  double value;         // read after "确定"
  // With PrintTo, gtest prints the case name in failure messages instead of the struct's raw
  // bytes.
  friend void PrintTo(const CalcCase& c, std::ostream* os) { *os << c.name; }
};

class CalculatorTest : public ::testing::TestWithParam<CalcCase> {};

TEST_P(CalculatorTest, ShowsAndAnswersTheExactResult) {
  const CalcCase& c = GetParam();
  SuiteWorld world;
  world.ui.OnWindow([&](controls::Form& form) {
    Robot robot(form);
    ClickPad(robot, c.keys);
    // The display is compared as text, so rounding and trailing zeros are checked exactly as the
    // user sees them.
    EXPECT_EQ(static_cast<CalculatorForm&>(form).display(), c.display);
    robot.Click("cmdOK");
  });
  auto calc = world.Create<services::Calculator>(services::kCalculatorClass);
  calc->Show();
  // The value is compared exactly as a double. For example, "0.1+0.2=" must give the same double
  // as the literal 0.3, which follows from decimal arithmetic, not binary.
  EXPECT_EQ(calc->value(), c.value);
  // A single window, frmCalc, is the only one shown.
  EXPECT_EQ(world.ui.windows_shown(), std::vector<std::string>{"frmCalc"});
}

// Worked cases: "2+3*4=" is (2+3)*4 = 20, chained left to right. In "10/4", the display still
// shows the operand 4 and OK finishes the division to give 2.5. "1.23456" drops the fifth decimal,
// giving 1.2345. In "6+*2=", * replaces + to give 12.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalculatorTest,
    ::testing::Values(CalcCase{"Sum", "1+2=", "3", 3},
                      CalcCase{"DecimalSumIsExact", "0.1+0.2=", "0.3", 0.3},
                      CalcCase{"OperationsChainLeftToRight", "2+3*4=", "20", 20},
                      CalcCase{"DivisionRoundsAtTheFourthDecimal", "2/3=", "0.6667", 0.6667},
                      CalcCase{"NegativeResult", "5-8.25=", "-3.25", -3.25},
                      CalcCase{"ProductOfDecimals", "1.5*1.5=", "2.25", 2.25},
                      CalcCase{"PendingOperationIsFinishedByOK", "10/4", "4", 2.5},
                      CalcCase{"AFifthDecimalIsNotTaken", "1.23456", "1.2345", 1.2345},
                      CalcCase{"BackRemovesTheLastDigit", "125<", "12", 12},
                      CalcCase{"ClearStartsAgain", "9+9C7", "7", 7},
                      CalcCase{"ADigitAfterAResultStartsANewNumber", "2+2=5", "5", 5},
                      CalcCase{"ANewOperatorReplacesThePendingOne", "6+*2=", "12", 12},
                      CalcCase{"ResultGoesOnInTheNextOperation", "2+2=*3=", "12", 12}),
    [](const ::testing::TestParamInfo<CalcCase>& info) { return info.param.name; });

// After the error box the window stays open and the display keeps the dividend 5. The pending
// division is still there, so "2=" gives 5/2 = 2.5.
TEST(Calculator, DivisionByZeroIsToldAndAnotherDivisorMayFollow) {
  SuiteWorld world;
  world.ui.Answer(platform::MsgAnswer::kOk);
  world.ui.OnWindow([](controls::Form& form) {
    Robot robot(form);
    ClickPad(robot, "5/0=");
    EXPECT_TRUE(form.IsOpen());
    EXPECT_EQ(static_cast<CalculatorForm&>(form).display(), "5");
    ClickPad(robot, "2=");
    robot.Click("cmdOK");
  });
  auto calc = world.Create<services::Calculator>(services::kCalculatorClass);
  calc->Show();
  EXPECT_EQ(calc->value(), 2.5);
  ASSERT_EQ(world.ui.boxes().size(), 1u);
  EXPECT_EQ(world.ui.boxes()[0].text, kDivideByZeroText);
  EXPECT_EQ(world.ui.boxes()[0].title, "系统提示");
}

// Typed digit keys act like the pad buttons, and Enter confirms the way cmdOK does.
TEST(Calculator, KeysTypeDigitsAndEnterConfirms) {
  SuiteWorld world;
  world.ui.OnWindow([](controls::Form& form) {
    Robot robot(form);
    robot.TypeKeys("42");
    robot.PressKey(controls::kKeyReturn);
  });
  auto calc = world.Create<services::Calculator>(services::kCalculatorClass);
  calc->Show();
  EXPECT_EQ(calc->value(), 42);
}

TEST(Calculator, CancelEscapeAndTheCloseBoxAnswerZero) {
  SuiteWorld world;
  // One service object is shown three times. Each Show uses the next queued script, and each time
  // the value read afterwards is 0, even though the display reached 15.
  auto calc = world.Create<services::Calculator>(services::kCalculatorClass);
  const std::function<void(Robot&)> ways[] = {
      [](Robot& r) { r.Click("cmdCancel"); },
      [](Robot& r) { r.PressKey(controls::kKeyEscape); },
      [](Robot& r) { r.Close(); },
  };
  for (const auto& close : ways) {
    // The script captures `close` by reference. This holds because the same iteration's Show runs
    // the script before the loop variable changes.
    world.ui.OnWindow([&](controls::Form& form) {
      Robot robot(form);
      ClickPad(robot, "12+3=");
      close(robot);
    });
    calc->Show();
    EXPECT_EQ(calc->value(), 0);
  }
}

// The three numbers are given as text and read with Currency::Parse, so each is an exact decimal.
struct DivideCase {
  std::string name;
  std::string a;
  std::string b;
  std::string quotient;
  friend void PrintTo(const DivideCase& c, std::ostream* os) { *os << c.name; }
};

class DivideCurrencyTest : public ::testing::TestWithParam<DivideCase> {};

// Worked cases: 0.0001/2 = 0.00005 is a tie and goes to the even 0.0000. 0.0003/2 = 0.00015 goes
// to the even 0.0002. -2/3 rounds in magnitude to -0.6667, just like 2/3.
TEST_P(DivideCurrencyTest, RoundsHalfToEvenAtTheFourthDecimal) {
  const DivideCase& c = GetParam();
  EXPECT_EQ(DivideCurrency(Currency::Parse(c.a), Currency::Parse(c.b)),
            Currency::Parse(c.quotient));
}

INSTANTIATE_TEST_SUITE_P(
    Quotients, DivideCurrencyTest,
    ::testing::Values(DivideCase{"Exact", "10", "4", "2.5"},
                      DivideCase{"RoundedUp", "2", "3", "0.6667"},
                      DivideCase{"RoundedDown", "1", "3", "0.3333"},
                      DivideCase{"NegativeRoundsAwayLikePositive", "-2", "3", "-0.6667"},
                      DivideCase{"HalfGoesToEvenDown", "0.0001", "2", "0"},
                      DivideCase{"HalfGoesToEvenUp", "0.0003", "2", "0.0002"},
                      DivideCase{"NegativeDivisor", "7", "-2", "-3.5"}),
    [](const ::testing::TestParamInfo<DivideCase>& info) { return info.param.name; });

// A default-constructed Currency is the zero divisor here. 900000000000000 / 0.0001 would be
// 9×10^18, which raises kOverflow.
TEST(DivideCurrency, ZeroDivisorAndOverflowRaise) {
  EXPECT_COM_ERROR(DivideCurrency(Currency::FromInt(1), Currency()),
                   platform::err::kDivisionByZero);
  EXPECT_COM_ERROR(DivideCurrency(Currency::FromInt(900000000000000), Currency::Parse("0.0001")),
                   platform::err::kOverflow);
}

// 99999999999999 squared is about 10^28. The calculator shows kOutOfRangeText, resets the display
// to "0", and the window stays open until cmdCancel.
TEST(Calculator, AResultBeyondTheRangeIsToldAndCleared) {
  SuiteWorld world;
  world.ui.Answer(platform::MsgAnswer::kOk);
  world.ui.OnWindow([](controls::Form& form) {
    Robot robot(form);
    ClickPad(robot, "99999999999999*99999999999999=");
    EXPECT_EQ(static_cast<CalculatorForm&>(form).display(), "0");
    robot.Click("cmdCancel");
  });
  world.Create<services::Calculator>(services::kCalculatorClass)->Show();
  ASSERT_EQ(world.ui.boxes().size(), 1u);
  EXPECT_EQ(world.ui.boxes()[0].text, kOutOfRangeText);
}

}  // namespace
}  // namespace pelmora::suite
