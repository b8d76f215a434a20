// Recording doubles of the pick lists, customer defaults, name list, calculator and bound
// queries (see recording_lookups.h).
#include "testing/recording_lookups.h"

#include <utility>

#include "controls/text_controls.h"

namespace pelmora::testing {

namespace {

using platform::Variant;

// Hands out the front result of a queue of arranged pick-list results and removes it, so each
// queued result is answered once, in the order it was queued. An empty queue yields a
// value-initialized LookupResult.
template <class T>
services::LookupResult<T> Next(std::deque<services::LookupResult<T>>& queue) {
  if (queue.empty()) return {};
  services::LookupResult<T> result = std::move(queue.front());
  queue.pop_front();
  return result;
}

}  // namespace

// ---- RecordingARView -----------------------------------------------------------------------

platform::VectorPtr RecordingARView::LookupContract(platform::DictionaryPtr& filter) {
  // The filter is copied key by key before it is recorded, so later changes the window makes to
  // the same dictionary do not alter what the log holds. A null filter is recorded as an empty
  // dictionary.
  auto copy = platform::Dictionary::Create();
  if (filter) {
    for (const std::string& key : filter->Keys()) copy->SetValue(key, filter->GetValue(key));
  }
  const Variant answer = log_.Record("LookupContract", {copy});
  // An empty answer means nothing was arranged and becomes nullptr; anything else is read as a
  // Vector.
  return answer.IsEmpty() ? nullptr : answer.As<platform::Vector>();
}

platform::VectorPtr RecordingARView::LookUpARBillForRP(bool arp, int32_t item_id,
                                                       int32_t currency_id,
                                                       std::optional<bool> refund) {
  // An absent refund is recorded as an empty Variant, so the log always holds four arguments in
  // fixed positions.
  const Variant answer = log_.Record(
      "LookUpARBillForRP", {arp, item_id, currency_id, refund ? Variant(*refund) : Variant()});
  return answer.IsEmpty() ? nullptr : answer.As<platform::Vector>();
}

platform::DictionaryPtr RecordingARView::Lookup(int16_t kind, bool arp, int32_t CustomerID) {
  const Variant answer = log_.Record("Lookup", {kind, arp, CustomerID});
  return answer.IsEmpty() ? nullptr : answer.As<platform::Dictionary>();
}

// ---- RecordingGLView -----------------------------------------------------------------------

void RecordingGLView::QueueItemLookup(services::LookupResult<services::GLItem> result) {
  // itemlookup takes results from the front, so a test queues them in the order the window will
  // open the list.
  item_lookups_.push_back(std::move(result));
}

void RecordingGLView::QueueCurrencyLookup(services::LookupResult<services::GLCurrency> result) {
  currency_lookups_.push_back(std::move(result));
}

services::LookupResult<services::GLItem> RecordingGLView::itemlookup(
    int32_t item_class, std::optional<std::string> number) {
  // The answer of Record is not used here; the result comes only from the queue. An absent number
  // is logged as an empty Variant.
  log_.Record("itemlookup", {item_class, number ? Variant(*number) : Variant()});
  return Next(item_lookups_);
}

// SubMesLookup, unitlookup and accountlookup have no queue: they record and answer a
// value-initialized result whatever was arranged.
services::LookupResult<services::GLItem> RecordingGLView::SubMesLookup(int32_t kind) {
  log_.Record("SubMesLookup", {kind});
  return {};
}

services::LookupResult<services::GLCurrency> RecordingGLView::CurrencyLookup(
    const std::string& number) {
  log_.Record("CurrencyLookup", {number});
  return Next(currency_lookups_);
}

services::LookupResult<services::GLUnit> RecordingGLView::unitlookup(int32_t unit_group_id,
                                                                     const std::string& text) {
  log_.Record("unitlookup", {unit_group_id, text});
  return {};
}

services::LookupResult<services::GLAccount> RecordingGLView::accountlookup(int32_t account_id) {
  log_.Record("accountlookup", {account_id});
  return {};
}

void RecordingGLView::FillSettTypeList(controls::ComboBox& list) {
  // Only the combo box's full name is recorded; the list itself is not touched, so it gets no
  // entries.
  log_.Record("FillSettTypeList", {list.FullName()});
}

// ---- RecordingCustomer ---------------------------------------------------------------------

platform::RecordsetPtr RecordingCustomer::GetList(const std::string& props, bool arp,
                                                  int32_t ItemID, bool bShowMain) {
  return AsRecordset(log_.Record("GetList", {props, arp, ItemID, bShowMain}));
}

// ---- RecordingNameRoll ---------------------------------------------------------------------

void RecordingNameRoll::Attach(controls::TextBox& field, int16_t list_kind) {
  log_.Record("Attach", {field.FullName(), list_kind});
  // A copy of the full name is kept rather than a reference to the field, so attached_to() stays
  // readable after the field is gone.
  attached_to_ = field.FullName();
}

void RecordingNameRoll::Detach() {
  log_.Record("Detach", {});
  // Clears the name even when nothing was attached.
  attached_to_.clear();
}

void RecordingNameRoll::set_ItemClassID(int32_t item_class_id) {
  log_.Record("ItemClassID", {item_class_id});
  // The setter records and stores. ItemClassID() then answers the last value set without being
  // recorded itself.
  item_class_id_ = item_class_id;
}

void RecordingNameRoll::OnKeyDown(int& key_code, int shift) {
  log_.Record("OnKeyDown", {key_code, shift});
  // key_code is logged as it arrived and only then zeroed; the zero is how the caller learns the
  // key was swallowed. With ConsumeKey(13), OnKeyDown(13) logs 13 and leaves key_code at 0.
  if (consumed_.count(key_code) != 0) key_code = 0;
}

void RecordingNameRoll::OnKeyUp(int& key_code, int shift) {
  // Never changes key_code, even for a consumed key.
  log_.Record("OnKeyUp", {key_code, shift});
}

// ---- RecordingCalculator -------------------------------------------------------------------

void RecordingCalculator::Show() { log_.Record("Show", {}); }

double RecordingCalculator::value() {
  // The lambda supplies value_ as read at call time when no answer is arranged; either answer is
  // read as a double.
  return log_.RecordOr("value", {}, [this] { return Variant(value_); }).ToDouble();
}

// ---- RecordingBillInfo ---------------------------------------------------------------------

platform::RecordsetPtr RecordingBillInfo::ExeSQL(const std::string& props, const std::string& sql,
                                                 const std::vector<platform::Variant>& params) {
  // The props and the SQL text come first, then each bound value in order. The third bound value
  // therefore sits at argument index 4.
  std::vector<Variant> args = {props, sql};
  args.insert(args.end(), params.begin(), params.end());
  return AsRecordset(log_.Record("ExeSQL", std::move(args)));
}

// ---- builders ------------------------------------------------------------------------------

platform::RecordsetPtr ItemRows(const std::vector<ItemRow>& rows) {
  // Columns are in the fixed order FNumber, FName, FItemID, FDetail. Each ItemRow fills them in
  // that order.
  auto set = platform::Recordset::Create({"FNumber", "FName", "FItemID", "FDetail"});
  for (const ItemRow& row : rows) set->AddRow({row.number, row.name, row.id, row.detail});
  return set;
}

services::LookupResult<services::GLItem> PickedItem(int32_t id, std::string number,
                                                    std::string name, int32_t detail) {
  // Only ItemID, Number, Name and Detail are set. The true first member is what tells this result
  // apart from the value-initialized one that an empty queue answers.
  auto item = std::make_shared<services::GLItem>();
  item->ItemID = id;
  item->Number = std::move(number);
  item->Name = std::move(name);
  item->Detail = detail;
  return {true, item};
}

}  // namespace pelmora::testing
