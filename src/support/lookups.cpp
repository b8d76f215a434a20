// Lookups and pick lists: item classes, item captions, items by number, pick list and
// customer defaults (see lookups.h).
#include "support/lookups.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "platform/conversions.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_customer.h"
#include "services/lgsar_system.h"
#include "session/session_context.h"
#include "support/messages.h"

namespace pelmora::support {

namespace {

// The profile keys of the user item classes start with this prefix and the side's two
// letters ("FItemClassAR12"); the class id is the number after them.
constexpr std::string_view kItemClassKeyPrefix = "FItemClass";
// The prefix "FItemClass" has 10 characters and the side letters make 12, so the class id starts
// at index 12: for "FItemClassAR12", substr(12) is "12".
constexpr size_t kItemClassKeyLength = 12;  // "FItemClassAR"

// The class id and the number are bound to the two placeholders in that order; kNotDeleted is
// appended after the number condition, which is why it starts with a space.
constexpr char kItemQuery[] =
    " select FNumber,FName,FItemID,FDetail from t_item  where fitemclassid=? and fnumber=?";
constexpr char kNotDeleted[] = " and FDeleted=0 ";
constexpr char kSource[] = "Publics";

// A service that answered Nothing where a result set belongs fails like one that raised.
platform::RecordsetPtr RowsOrRaise(platform::RecordsetPtr rows, std::string_view what) {
  // Turns a null result set into ComError kObjectRequired, so the callers' catch blocks handle it
  // like a service that raised; a non-null set is passed back unchanged.
  if (rows == nullptr) {
    throw platform::ComError(platform::err::kObjectRequired, kSource,
                             "The " + std::string(what) + " gave no result set");
  }
  return rows;
}

// Warnings use the lookup title "系统提示", not the product title that ShowInfo uses.
void ShowWarning(services::Services& services, const platform::ComError& error) {
  services.ui().MessageBox(error.description(), kLookupTitle, platform::MsgIcon::kExclamation,
                           platform::MsgButtons::kOk);
}

// A whole number that fits 32 bits, or 0.
int32_t ToId(double value) {
  // Rejects NaN, infinities, zero, negatives and anything above INT32_MAX; the cast then drops the
  // fraction, so 12.7 gives 12 and 0.5 gives 0.
  if (!std::isfinite(value) || value <= 0 || value > 2147483647.0) return 0;
  return static_cast<int32_t>(value);
}

// The class id in a profile key: the number after "FItemClassAR" / "FItemClassAP"; 0 when
// there is none or it does not fit 32 bits.
int32_t ClassIdOfKey(const std::string& key) {
  // A key of 12 characters or fewer has nothing after the side letters and gives 0. Unlike ToId, a
  // negative number within range is kept; the fraction is dropped, and a Val error also gives 0.
  if (key.size() <= kItemClassKeyLength) return 0;
  try {
    double number = platform::Val(key.substr(kItemClassKeyLength));
    if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) return 0;
    return static_cast<int32_t>(number);
  } catch (const platform::ComError&) {
    return 0;
  }
}

// Puts a resolved item into the box and its companion.
void FillBox(controls::TextEntry& box, controls::Control* companion, const std::string& number,
             const std::string& name, int32_t item_id, bool show_number) {
  // The tag always gets the id and the companion the number, whichever of number or name the box
  // shows.
  box.SetText(show_number ? number : name);
  box.SetTag(std::to_string(item_id));
  if (companion != nullptr) companion->SetTag(number);
}

}  // namespace

int32_t ItemIdOf(const controls::Control& box) {
  try {
    // The tag goes through Val and then ToId, so a value of 0 or less, or one beyond 32 bits,
    // reads as unresolved.
    return ToId(platform::Val(box.tag()));
  } catch (const platform::ComError&) {
    return 0;  // a number too large for a double is no id either
  }
}

void FillItemClassList(services::Services& services, controls::ComboBox& list, bool arp,
                       bool with_all, bool with_department_and_employee) {
  // Clears first so repeated calls do not duplicate entries; the fixed classes go in before the
  // profile rows so customer and supplier sit at indexes 0 and 1 for the selection at the end.
  list.Clear();
  list.AddItem("客户", services::kItemClassCustomer);
  list.AddItem("供应商", services::kItemClassSupplier);
  if (with_department_and_employee) {
    list.AddItem("部门", services::kItemClassDepartment);
    list.AddItem("职员", services::kItemClassEmployee);
  }
  try {
    auto profile = services.Create<services::SystemProfile>(services::kSystemProfileClass);
    // Builds " FKey like 'FItemClassAR%' " or the AP form; only constant text goes into the
    // pattern.
    std::string filter = std::string(" FKey like '") + std::string(kItemClassKeyPrefix) +
                         (arp ? "AR" : "AP") + "%' ";
    platform::RecordsetPtr rows =
        RowsOrRaise(profile->GetList(session::GetPropsString(services), filter), "system profile");
    while (!rows->Eof()) {
      std::string key = platform::NullTo(rows->Field("FKey"), "").ToString();
      // Each profile row adds its FValue as the caption and the class id from its key as item
      // data; a key without a usable number gets data 0.
      list.AddItem(platform::NullTo(rows->Field("FValue"), "").ToString(), ClassIdOfKey(key));
      rows->MoveNext();
    }
  } catch (const platform::ComError& error) {
    // The catch keeps the rows added so far; the "全部" entry and the selection below still run
    // after a failure.
    ShowWarning(services, error);
  }
  // Appended last, so it never moves indexes 0 and 1.
  if (with_all) list.AddItem(kAllItemClasses, kAllItemClassesData);
  // Customer on the receivable side, supplier on the payable side.
  list.SetListIndex(arp ? 0 : 1);
}

void SetItemClassCaption(controls::Control& label) { label.SetCaption("核算项目类别："); }

void SetItemCaption(controls::Control& label, bool by_name) {
  label.SetCaption(by_name ? "核算项目名称：" : "核算项目代码：");
}

platform::RecordsetPtr QueryItemByNumber(services::Services& services, int32_t class_id,
                                         std::string_view number, bool include_deleted) {
  try {
    std::string sql = kItemQuery;
    // Deleted items are left out by appending the condition; include_deleted leaves it off.
    if (!include_deleted) sql += kNotDeleted;
    auto info = services.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    // The values match the placeholders in order: class id first, then number.
    return info->ExeSQL(session::GetPropsString(services), sql,
                        {platform::Variant(class_id), platform::Variant(std::string(number))});
  } catch (const platform::ComError& error) {
    ShowWarning(services, error);
    // After the warning the caller gets nullptr, which ResolveItemByNumber treats as not found.
    return nullptr;
  }
}

bool ResolveItemByNumber(services::Services& services, controls::TextEntry& box, int32_t class_id,
                         bool show_number, bool detail_only, controls::Control* companion,
                         bool include_deleted) {
  std::string number = platform::Trim(box.text());
  // A box that already holds a positive id is left alone, so leaving it again does not query a
  // second time; empty text is skipped without clearing.
  if (number.empty() || ItemIdOf(box) > 0) return false;
  platform::RecordsetPtr rows = QueryItemByNumber(services, class_id, number, include_deleted);
  // Clearing comes before the result is checked, so a number that matches nothing, or a failed
  // query, leaves the box and companion empty.
  box.SetText("");
  box.SetTag("");
  if (companion != nullptr) companion->SetTag("");
  if (rows == nullptr || rows->Eof() || rows->Bof()) return false;
  try {
    // Only the first row is read; with detail_only, a null or 0 FDetail (a group) leaves the box
    // cleared.
    if (detail_only && platform::NullTo(rows->Field("FDetail"), 0).ToDouble() == 0) return false;
    int32_t item_id = platform::NullTo(rows->Field("FItemID"), 0).ToInt32();
    // A null or non-positive FItemID also leaves the box cleared, which keeps the rule that a
    // positive tag means resolved.
    if (item_id <= 0) return false;
    FillBox(box, companion, platform::NullTo(rows->Field("FNumber"), "").ToString(),
            platform::NullTo(rows->Field("FName"), "").ToString(), item_id, show_number);
    return true;
  } catch (const platform::ComError& error) {
    // A result without the expected columns: the box stays cleared.
    ShowWarning(services, error);
    // Clears again so the box ends cleared whichever step raised.
    box.SetText("");
    box.SetTag("");
    if (companion != nullptr) companion->SetTag("");
    return false;
  }
}

bool PickItem(services::Services& services, controls::TextEntry& box, int32_t class_id,
              bool show_number, bool detail_only, controls::Control* companion) {
  try {
    services::LookupResult<services::GLItem> picked =
        services.GlView().itemlookup(class_id, platform::Trim(box.text()));
    if (!picked.Chosen()) return false;
    const services::GLItem& item = *picked.ReturnObject;
    if (detail_only && item.Detail == 0) return false;  // |Detail| = 0: a group
    FillBox(box, companion, item.Number, item.Name, item.ItemID, show_number);
    return true;
  } catch (const platform::ComError& error) {
    // Errors here use the product's information box rather than the lookup warning.
    ShowInfo(services.ui(), error.description());
    return false;
  }
}

platform::DictionaryPtr GetCustomerDefaults(services::Services& services, int32_t customer_id,
                                            bool arp) {
  // A non-positive id answers nullptr without creating the service.
  if (customer_id <= 0) return nullptr;
  try {
    auto customer = services.Create<services::Customer>(services::kCustomerClass);
    platform::RecordsetPtr rows =
        RowsOrRaise(customer->GetList(session::GetPropsString(services), arp, customer_id, true),
                    "customer service");
    auto defaults = platform::Dictionary::Create();
    // An unknown counterpart gives an empty dictionary, which differs from the nullptr of a bad id
    // or an error.
    if (rows->Eof() || rows->Bof()) return defaults;
    for (const char* key : {"FMaxDebtDays", "FDepartment", "FEmployee"}) {
      // Only the first row is read; null integer fields become 0 and null text fields become "".
      defaults->SetValue(key, platform::NullTo(rows->Field(key), 0).ToInt32());
    }
    for (const char* key :
         {"FDepartmentNumber", "FDepartmentName", "FEmployeeNumber", "FEmployeeName"}) {
      defaults->SetValue(key, platform::NullTo(rows->Field(key), "").ToString());
    }
    return defaults;
  } catch (const platform::ComError&) {
    // Errors are dropped without a message, unlike the other lookups in this file.
    return nullptr;
  }
}

}  // namespace pelmora::support
