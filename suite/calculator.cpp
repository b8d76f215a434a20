// The calculator window: layout, entry rules and exact decimal arithmetic.
#include "suite/calculator.h"

#include <array>
#include <cstdint>
#include <limits>

#include "platform/com_error.h"

namespace pelmora::suite {

namespace {

constexpr char kSource[] = "qxcalc.calc";
// An entry holds at most 14 integer digits and 4 decimals; a digit that would exceed either is
// refused with a beep.
constexpr int kMaxDecimals = 4;
constexpr int kMaxIntegerDigits = 14;

// Key pad: (name, index, caption, column, row) on a grid of 4 columns.
struct PadKey {
  const char* name;
  int32_t index;
  const char* caption;
  int32_t col;
  int32_t row;
};
constexpr PadKey kKeys[] = {
    {"cmdClear", -1, "C", 0, 0},  {"cmdBack", -1, "←", 1, 0},      {"cmdDiv", -1, "÷", 2, 0},
    {"cmdMul", -1, "×", 3, 0},    {"cmdDigit", 7, "7", 0, 1},      {"cmdDigit", 8, "8", 1, 1},
    {"cmdDigit", 9, "9", 2, 1},   {"cmdSub", -1, "−", 3, 1},       {"cmdDigit", 4, "4", 0, 2},
    {"cmdDigit", 5, "5", 1, 2},   {"cmdDigit", 6, "6", 2, 2},      {"cmdAdd", -1, "+", 3, 2},
    {"cmdDigit", 1, "1", 0, 3},   {"cmdDigit", 2, "2", 1, 3},      {"cmdDigit", 3, "3", 2, 3},
    {"cmdEquals", -1, "=", 3, 3}, {"cmdDigit", 0, "0", 0, 4},      {"cmdPoint", -1, ".", 1, 4},
    {"cmdOK", -1, "确定", 2, 4},  {"cmdCancel", -1, "取消", 3, 4},
};
// A key at column c, row r sits at left 120 + c*780 and top 600 + r*480; cmdCancel at (3, 4) spans
// 2460 to 3180 across and 2520 to 2940 down, inside the 3420 by 3480 form.
constexpr int32_t kKeyLeft = 120;
constexpr int32_t kKeyTop = 600;
constexpr int32_t kKeyWidth = 720;
constexpr int32_t kKeyHeight = 420;
constexpr int32_t kKeyGap = 60;

// Locked and out of the tab order, so only Show changes it; it ends at 3180, the same right edge
// as the last pad column.
constexpr controls::LayoutRow kDisplay[] = {
    {.kind = controls::ControlKind::kTextBox,
     .name = "txtDisplay",
     .caption = "0",
     .left = 120,
     .top = 120,
     .width = 3060,
     .height = 375,
     .tab_stop = false,
     .locked = true},
};

}  // namespace

// With four decimals the scale is 10000. 1 ÷ 3: numerator 10000*10000 = 100000000, divided by raw
// 30000 gives 3333 remainder 10000; twice the remainder is below the divisor, so 0.3333. 0.0003 ÷
// 2: 30000 / 20000 gives 1 remainder 10000, an exact tie with odd quotient, so it becomes 2
// (0.0002).
platform::Currency DivideCurrency(platform::Currency a, platform::Currency b) {
  if (b.raw() == 0)
    throw platform::ComError(platform::err::kDivisionByZero, kSource, "Division by zero");
  // raw(q) = raw(a) * scale / raw(b), in 128 bits, rounded half to even.
  const __int128 numerator = static_cast<__int128>(a.raw()) * platform::Currency::kScale;
  const __int128 denominator = b.raw();
  // Integer division truncates toward zero, so for a negative result the correction steps one
  // further from zero: -0.0003 ÷ 2 truncates to raw -1 and rounds to -2.
  __int128 quotient = numerator / denominator;
  __int128 remainder = numerator % denominator;
  if (remainder != 0) {
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    const __int128 divisor = denominator < 0 ? -denominator : denominator;
    const bool negative = (numerator < 0) != (denominator < 0);
    if (twice > divisor || (twice == divisor && (quotient % 2 != 0))) {
      quotient += negative ? -1 : 1;
    }
  }
  // Only the final quotient is range-checked; the 128-bit product of a 64-bit raw value and the
  // scale cannot overflow.
  if (quotient > std::numeric_limits<int64_t>::max() ||
      quotient < std::numeric_limits<int64_t>::min()) {
    throw platform::ComError(platform::err::kOverflow, kSource, "Overflow");
  }
  return platform::Currency::FromRaw(static_cast<int64_t>(quotient));
}

CalculatorForm::CalculatorForm(platform::UiHost& ui) : controls::Form("frmCalc"), ui_(ui) {
  SetCaption("计算器");
  Move(0, 0, 3420, 3480);
  BuildLayout(kDisplay);
  int32_t tab = 0;
  for (const PadKey& key : kKeys) {
    // Tab order follows kKeys, row by row from the top left.
    auto& button = Add<controls::Button>(key.name, key.index);
    button.SetCaption(key.caption);
    button.Move(kKeyLeft + key.col * (kKeyWidth + kKeyGap),
                kKeyTop + key.row * (kKeyHeight + kKeyGap), kKeyWidth, kKeyHeight);
    button.SetTabIndex(tab++);
  }
  for (int digit = 0; digit <= 9; ++digit) {
    Get("cmdDigit", digit).events().click.Connect([this, digit] { Digit(digit); });
  }
  Get("cmdPoint").events().click.Connect([this] { Point(); });
  Get("cmdAdd").events().click.Connect([this] { Operator('+'); });
  Get("cmdSub").events().click.Connect([this] { Operator('-'); });
  Get("cmdMul").events().click.Connect([this] { Operator('*'); });
  Get("cmdDiv").events().click.Connect([this] { Operator('/'); });
  Get("cmdEquals").events().click.Connect([this] { Equals(); });
  Get("cmdClear").events().click.Connect([this] { ClearAll(); });
  Get("cmdBack").events().click.Connect([this] { Backspace(); });
  auto& ok = Get<controls::Button>("cmdOK");
  ok.SetDefault(true);
  ok.events().click.Connect([this] { Confirm(); });
  auto& cancel = Get<controls::Button>("cmdCancel");
  cancel.SetCancel(true);
  cancel.events().click.Connect([this] { Close(controls::UnloadMode::kCode); });
  // Typed characters work like the buttons.
  SetKeyPreview(true);
  // Handled characters clear ascii to 0 so the focused control does not also receive them; any
  // other key returns with ascii untouched.
  events().key_press.Connect([this](int& ascii) {
    if (ascii >= '0' && ascii <= '9') {
      Digit(ascii - '0');
    } else if (ascii == '.') {
      Point();
    } else if (ascii == '+' || ascii == '-' || ascii == '*' || ascii == '/') {
      Operator(static_cast<char>(ascii));
    } else if (ascii == '=') {
      Equals();
    } else if (ascii == controls::kKeyBack) {
      Backspace();
    } else {
      return;
    }
    ascii = 0;
  });
  // Enter confirms wherever the focus is, also on the key pad's last clicked button.
  events().key_down.Connect([this](int& key, int shift) {
    // Only unshifted Enter confirms, and the key is cleared so it is not passed on to the focused
    // control.
    if (key == controls::kKeyReturn && shift == 0) {
      key = 0;
      Confirm();
    }
  });
  form_events().load.Connect([this] { SetFocus(Get("cmdOK")); });
}

const std::string& CalculatorForm::display() const {
  return Get<controls::TextBox>("txtDisplay").text();
}

void CalculatorForm::Show(const std::string& text) {
  Get<controls::TextBox>("txtDisplay").SetText(text);
}

// A trailing point is dropped, so '12.' parses as 12; an empty entry gives no value, which Apply
// treats as nothing to apply.
std::optional<platform::Currency> CalculatorForm::EntryValue() const {
  if (entry_.empty()) return std::nullopt;
  std::string text = entry_;
  if (text.back() == '.') text.pop_back();
  return platform::Currency::Parse(text.empty() ? "0" : text);
}

// After a result, a digit starts over and drops the accumulator, so '=' then '5' begins a new
// calculation. A lone '0' is replaced, so '0' then '7' gives '7'. After '12.3456' a fifth decimal
// would make five decimals and is refused.
void CalculatorForm::Digit(int digit) {
  if (fresh_result_) {
    fresh_result_ = false;
    accumulator_.reset();
    entry_.clear();
  }
  std::string next = entry_ == "0" ? std::string() : entry_;
  next += static_cast<char>('0' + digit);
  const size_t point = next.find('.');
  const size_t integer_digits = point == std::string::npos ? next.size() : point;
  const size_t decimals = point == std::string::npos ? 0 : next.size() - point - 1;
  if (integer_digits > kMaxIntegerDigits || decimals > kMaxDecimals) {
    ui_.Beep();
    return;
  }
  entry_ = next;
  Show(entry_);
}

void CalculatorForm::Point() {
  if (fresh_result_) {
    fresh_result_ = false;
    accumulator_.reset();
    entry_.clear();
  }
  // A second point is ignored; an empty entry becomes '0.'.
  if (entry_.find('.') != std::string::npos) return;
  entry_ = entry_.empty() ? "0." : entry_ + ".";
  Show(entry_);
}

// Only the typed entry shrinks; a shown result and the accumulator are untouched, and an emptied
// entry shows 0.
void CalculatorForm::Backspace() {
  if (entry_.empty()) return;
  entry_.pop_back();
  Show(entry_.empty() ? "0" : entry_);
}

// With no accumulator or no pending operator the entry simply becomes the accumulator. After
// division by zero the entry is already cleared but pending_ stays '/', so the next entry divides
// the same dividend; any other error clears everything. pending_ is reset only on success.
bool CalculatorForm::Apply() {
  std::optional<platform::Currency> entry = EntryValue();
  if (!entry) return true;
  entry_.clear();
  if (!accumulator_ || pending_ == 0) {
    accumulator_ = *entry;
    return true;
  }
  try {
    switch (pending_) {
      case '+':
        accumulator_ = *accumulator_ + *entry;
        break;
      case '-':
        accumulator_ = *accumulator_ - *entry;
        break;
      case '*':
        accumulator_ = *accumulator_ * *entry;
        break;
      case '/':
        accumulator_ = DivideCurrency(*accumulator_, *entry);
        break;
      default:
        break;
    }
  } catch (const platform::ComError& error) {
    const bool by_zero = error.number() == platform::err::kDivisionByZero;
    ui_.MessageBox(by_zero ? kDivideByZeroText : kOutOfRangeText, kSuitePromptTitle,
                   platform::MsgIcon::kExclamation, platform::MsgButtons::kOk);
    if (by_zero) {
      // The dividend and the ÷ stay: the user enters another divisor.
      Show(accumulator_->ToString());
    } else {
      ClearAll();
    }
    return false;
  }
  pending_ = 0;
  return true;
}

// Operators pressed in a row only replace pending_, since an empty entry skips Apply: '5 + × 2 ='
// computes 5 × 2 = 10. '2 + 3 ×' first applies 2 + 3, giving left-to-right chaining; with no
// number yet the accumulator starts at 0.
void CalculatorForm::Operator(char op) {
  fresh_result_ = false;
  if (!entry_.empty() && !Apply()) return;
  if (!accumulator_) accumulator_ = platform::Currency();
  pending_ = op;
  Show(accumulator_->ToString());
}

// After a failed Apply, or with nothing ever entered, the display is left as it is.
void CalculatorForm::Equals() {
  if (!Apply()) return;
  if (!accumulator_) return;
  pending_ = 0;
  fresh_result_ = true;
  Show(accumulator_->ToString());
}

void CalculatorForm::ClearAll() {
  accumulator_.reset();
  pending_ = 0;
  entry_.clear();
  fresh_result_ = false;
  Show("0");
}

// A pending operator with no entry still goes through Apply, which returns true with nothing to
// apply, so '5 +' then confirm gives 5; with nothing entered the result is 0.
void CalculatorForm::Confirm() {
  if (!entry_.empty() || pending_ != 0) {
    if (!Apply()) return;
  }
  pending_ = 0;
  result_ = accumulator_.value_or(platform::Currency());
  Close(controls::UnloadMode::kCode);
}

// value_ becomes the confirmed result as a double, or 0 when the window closed any other way; the
// form is closed after the modal run in every case.
void SuiteCalculator::Show() {
  CalculatorForm form(context_->ui());
  form.Load();
  if (form.IsOpen()) context_->ui().RunModal(form);
  form.Close(controls::UnloadMode::kCode);
  value_ = form.result() ? form.result()->ToDouble() : 0;
}

}  // namespace pelmora::suite
