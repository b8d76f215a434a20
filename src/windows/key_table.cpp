// The keyboard tables of the two window families (see key_table.h).
#include "windows/key_table.h"

#include <array>

#include "controls/key_codes.h"

namespace pelmora::windows {

namespace {

constexpr int kCtrl = controls::kCtrlMask;
constexpr int kCtrlAlt = controls::kCtrlMask | controls::kAltMask;

constexpr std::array<KeyRule, 7> kBillKeys = {{
    {controls::kKeyEscape, kAnyShift, KeyAction::kClose},
    {controls::kKeyN, kCtrl, KeyAction::kClickNew},
    {controls::kKeyS, kCtrl, KeyAction::kClickSave},
    // N or S with any other shift state types a letter and means nothing to the window.
    {controls::kKeyN, kAnyShift, KeyAction::kNothing},
    {controls::kKeyS, kAnyShift, KeyAction::kNothing},
    {controls::kKeyF11, kAnyShift, KeyAction::kCalculator},
    {controls::kKeyF6, kAnyShift, KeyAction::kCommissionCalculator},
}};

constexpr std::array<KeyRule, 5> kInvoiceKeys = {{
    {controls::kKeyN, kCtrl, KeyAction::kClickNew},
    {controls::kKeyS, kCtrl, KeyAction::kClickSave},
    {controls::kKeyD, kCtrlAlt, KeyAction::kToggleDetailError},
    {controls::kKeyR, kCtrlAlt, KeyAction::kToggleNegativeRed},
    {controls::kKeyF11, kAnyShift, KeyAction::kCalculator},
}};

const KeyTable kBillTable{kBillKeys, FocusPass::kWhenNoRule};
const KeyTable kInvoiceTable{kInvoiceKeys, FocusPass::kAllButEnter};

}  // namespace

const KeyTable& KeyTableOf(WindowFamily family) {
  switch (family) {
    case WindowFamily::kBill:
      return kBillTable;
    case WindowFamily::kInvoice:
      return kInvoiceTable;
  }
  return kBillTable;
}

const KeyRule* FindKeyRule(const KeyTable& table, int key, int shift) {
  for (const KeyRule& rule : table.rules) {
    if (rule.key == key && (rule.shift == kAnyShift || rule.shift == shift)) return &rule;
  }
  return nullptr;
}

bool PassesToFocus(const KeyTable& table, const KeyRule* rule, int key) {
  switch (table.focus_pass) {
    case FocusPass::kWhenNoRule:
      return rule == nullptr;
    case FocusPass::kAllButEnter:
      return key != controls::kKeyReturn;
  }
  return false;
}

}  // namespace pelmora::windows
