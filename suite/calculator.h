// SuiteCalculator (qxcalc.calc) and its window: a small desk calculator for amount fields.
// Digits and the decimal point build the entry; + − × ÷ chain operations left to right; =
// shows the result; C clears; ← removes the last digit typed. "确定" (or Enter, wherever the
// focus is) closes it with the number shown (after finishing a pending operation), which `value`
// then answers; "取消", Esc and the close box answer 0.
//
// Arithmetic is exact decimal on platform::Currency (four decimal places): sums and
// differences are exact, products and quotients are rounded half to even at the fourth
// decimal. An entry takes at most four decimals. Division by zero and a result beyond the
// Currency range are told in a message box; the calculator never fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "controls/controls.h"
#include "platform/currency.h"
#include "platform/ui_host.h"
#include "services/suite_windows.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

inline constexpr char kDivideByZeroText[] = "除数不能为零。";
inline constexpr char kOutOfRangeText[] = "计算结果超出范围。";

// a ÷ b rounded half to even at the fourth decimal; ComError 11 when b is 0, ComError 6
// when the quotient is out of range.
platform::Currency DivideCurrency(platform::Currency a, platform::Currency b);

class CalculatorForm : public controls::Form {
 public:
  explicit CalculatorForm(platform::UiHost& ui);

  // The display's text.
  const std::string& display() const;
  // Set when the window closed with "确定".
  std::optional<platform::Currency> result() const { return result_; }

  // What the buttons and keys do.
  void Digit(int digit);
  void Point();
  void Operator(char op);  // '+', '-', '*', '/'
  void Equals();
  void ClearAll();
  void Backspace();

 private:
  // Finishes the pending operation with the entry; false after an error was told.
  bool Apply();
  void Show(const std::string& text);
  std::optional<platform::Currency> EntryValue() const;
  void Confirm();

  platform::UiHost& ui_;
  std::optional<platform::Currency> accumulator_;
  char pending_ = 0;
  std::string entry_;          // digits being typed; "" = none
  bool fresh_result_ = false;  // the display shows a result; a digit starts a new entry
  std::optional<platform::Currency> result_;
};

class SuiteCalculator : public services::Calculator {
 public:
  explicit SuiteCalculator(SuiteContextPtr context) : context_(std::move(context)) {}
  void Show() override;
  double value() override { return value_; }

 private:
  SuiteContextPtr context_;
  double value_ = 0;
};

}  // namespace pelmora::suite
