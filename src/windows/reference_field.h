// A reference field: a text box that names a core item (customer or supplier, department,
// employee), a contract, an account, a project task or resource, or a currency. It shows the
// item's name while it does not have the focus and the item's number while it has it; the
// item's id is kept in the field's tag. Where number and name are kept differs by family:
//   bill family     the caption label's tag holds the number; the field's text is the name
//   invoice family  hidden labels hold the number (lblItemID(i)) and the name
//                   (lblItemName(i)) in their captions
// FamilyWindow::AddReferenceField binds the entry protocol to such a field (name list,
// F7/F8/F9, "Code" tool, resolution on leaving); this header holds the field's description.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/controls.h"
#include "services/suite_windows.h"

namespace pelmora::windows {

// How a family keeps number and name with a reference field.
enum class ReferenceStorage {
  kCaptionLabelTag,  // bill family: number in the caption label's tag
  kHiddenLabels,     // invoice family: number and name in hidden labels' captions
};

struct ReferenceField {
  controls::TextBox* field = nullptr;
  // services::kNameListItems (core items) or services::kNameListCurrency.
  int16_t list_kind = services::kNameListItems;
  // The item class the name list offers, asked each time the field gets the focus. Unset
  // for a currency field. A class of 0 or less means none is chosen yet: the field then
  // shows the number but neither selects it nor attaches the name list.
  std::function<int32_t()> item_class;
  // Bill family: the caption label (number in its tag). Invoice family: lblItemID(i).
  controls::Control* number_holder = nullptr;
  // Invoice family: lblItemName(i). Unused in the bill family.
  controls::Control* name_holder = nullptr;
  // F7 in the field, and the "Code" tool while the field has the focus.
  std::function<void()> lookup;
  // Bill family: leaving the field with a typed text and no id (ResolveItemByNumber, or
  // the window's own resolution).
  std::function<void()> resolve;
  // Invoice family: the prompt of status panel 2 while the field has the focus.
  std::string prompt;
  // Whether F9 selects the whole text like F8 (not in the receipt window).
  bool f9_selects_all = true;
};

// Status prompts of the invoice family's reference fields.
inline constexpr char kItemFieldPrompt[] = "请输入项目代码,或者按F7查找项目,按F8直接弹出项目列表.";
inline constexpr char kCurrencyFieldPrompt[] = "请输入货币代码,或者按下F7查找,F8弹出列表.";

}  // namespace pelmora::windows
