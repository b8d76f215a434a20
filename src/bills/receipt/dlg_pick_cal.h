// dlgPickCal: the commission calculator the receipt/payment window opens with F6. It
// evaluates one fixed formula, {(x - y) * z + (a - b)} * c, over six numbers the user types
// and shows the result; nothing is passed to or from the bill.
#pragma once

#include <cstdint>

#include "controls/controls.h"
#include "platform/ui_host.h"

namespace pelmora::bills {

class DlgPickCal : public controls::Form {
 public:
  static constexpr char kCaption[] = "计算提成";
  // Decimal places of the six inputs: amounts take two, commission rates up to four.
  static constexpr int32_t kInputDecimals = 4;
  // What a user may type into an input; keeps every result a finite number.
  static constexpr double kInputLimit = 1e12;

  DlgPickCal();

  // ((x - y) * z + (a - b)) * c.
  static double Commission(double x, double y, double z, double a, double b, double c);

 private:
  void OnCalc();
};

// Shows the calculator modally; returns when it has closed.
void ShowPickCal(platform::UiHost& ui);

}  // namespace pelmora::bills
