// Lookups and pick lists shared by the bill windows: the list of item classes, the captions
// of the item-class and item labels, finding an accounting item by its number in `t_item`,
// resolving the number typed into an item box, picking an item from the suite's pick list
// and reading a customer's or supplier's defaults.
//
// A resolved item box follows one convention everywhere: its text shows the item's name (or
// number), its tag holds the item id as text, and an optional companion control (the caption
// label next to the box) holds the item number in its tag. An empty tag, or a tag whose
// number is 0 or less, marks the box as not yet resolved.
#pragma once

#include <cstdint>
#include <string_view>

#include "controls/controls.h"
#include "platform/dictionary.h"
#include "platform/recordset.h"
#include "services/services.h"

namespace pelmora::support {

inline constexpr char kLookupTitle[] = "系统提示";
inline constexpr char kAllItemClasses[] = "全部";
inline constexpr int32_t kAllItemClassesData = -1;

// The item id kept in a box's tag; 0 when the box is not resolved (empty tag, no number,
// 0 or less, or a number beyond 32 bits).
int32_t ItemIdOf(const controls::Control& box);

// Fills `list` with the item classes of the side `arp`: "客户" (1) and "供应商" (8), with
// "部门" (2) and "职员" (3) when `with_department_and_employee`, then the user classes of the
// ledger's system profile (keys FItemClassAR… / FItemClassAP…, item data = the number after
// the prefix), and "全部" (-1) when `with_all`. Selects customer on the receivable side and
// supplier on the payable side. A failing profile service shows its description in a warning
// box titled "系统提示"; the classes added by then stay and are still selected.
void FillItemClassList(services::Services& services, controls::ComboBox& list, bool arp,
                       bool with_all, bool with_department_and_employee);

// "核算项目类别：".
void SetItemClassCaption(controls::Control& label);
// "核算项目名称：" (by name) or "核算项目代码：".
void SetItemCaption(controls::Control& label, bool by_name);

// The `t_item` rows (`FNumber`, `FName`, `FItemID`, `FDetail`) of class `class_id` whose
// number is exactly `number`, without deleted items unless `include_deleted`. The number is
// handed to the service as a bound value, so any character in it (an apostrophe included)
// is matched as itself. An error is shown in a warning box titled "系统提示" and answers
// nullptr.
platform::RecordsetPtr QueryItemByNumber(services::Services& services, int32_t class_id,
                                         std::string_view number, bool include_deleted);

// Resolves the number typed into `box` when the box is left. Nothing happens when the
// trimmed text is empty or the box already holds an id. Otherwise the box (text and tag) and
// the companion's tag are cleared and, when a matching item is found (a detail item when
// `detail_only`), filled: text = number (show_number) or name, tag = id, companion tag =
// number. Answers true when the box was filled. A query error is shown (see
// QueryItemByNumber) and leaves the box cleared.
bool ResolveItemByNumber(services::Services& services, controls::TextEntry& box, int32_t class_id,
                         bool show_number, bool detail_only, controls::Control* companion,
                         bool include_deleted);

// Opens the suite's item pick list for `class_id`, starting at the box's trimmed text. A
// confirmed choice (a detail item when `detail_only`) fills the box and companion as
// ResolveItemByNumber does and answers true; a cancelled list changes nothing. Errors are
// shown with the product's information box and answer false.
bool PickItem(services::Services& services, controls::TextEntry& box, int32_t class_id,
              bool show_number, bool detail_only, controls::Control* companion);

// The defaults of customer (supplier) `customer_id`: `FMaxDebtDays`, `FDepartment`,
// `FEmployee` (null read as 0), `FDepartmentNumber`, `FDepartmentName`, `FEmployeeNumber`,
// `FEmployeeName` (null read as ""). Empty when the counterpart is unknown. nullptr for an
// id of 0 or less and after any error (no message).
platform::DictionaryPtr GetCustomerDefaults(services::Services& services, int32_t customer_id,
                                            bool arp);

}  // namespace pelmora::support
