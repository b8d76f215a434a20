// Recording doubles for the lookups and the bill windows' suite helpers: the general-ledger
// pick lists (LGCGLView.GLView), the customer defaults service (lgsarCustomer.Customer), the
// name list (NameRollLib.NameRoll), the calculator (qxcalc.calc) and a bill information
// service that also takes bound query values (lgsarBill.NewBillInfo).
//
// Like the other recording doubles they record every call in their CallLog (operation name
// and arguments) and raise an error arranged for the operation. Answers:
//  - RecordingGLView: pick-list results queued with QueueItemLookup / QueueCurrencyLookup,
//    used once each in order; with none queued a list answers "cancelled".
//  - RecordingCustomer: the result set arranged for "GetList" (empty when none).
//  - RecordingNameRoll: records Attach (the field's full name and the list kind), Detach,
//    the ItemClassID set, and the keys; a key listed with ConsumeKey is swallowed.
//  - RecordingCalculator: Show records the call; value answers the number set (0 by default).
//  - RecordingBillInfo: ExeSQL with bound values records the props, the text and then each
//    value, and answers the result set arranged for "ExeSQL".
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/gl_view.h"
#include "services/lgsar_customer.h"
#include "services/suite_windows.h"
#include "testing/recording_doubles.h"

namespace pelmora::testing {

class RecordingGLView : public services::GLView, public Recording {
 public:
  void QueueItemLookup(services::LookupResult<services::GLItem> result);
  void QueueCurrencyLookup(services::LookupResult<services::GLCurrency> result);

  services::LookupResult<services::GLItem> itemlookup(int32_t item_class,
                                                      std::optional<std::string> number) override;
  services::LookupResult<services::GLItem> SubMesLookup(int32_t kind) override;
  services::LookupResult<services::GLCurrency> CurrencyLookup(const std::string& number) override;
  services::LookupResult<services::GLUnit> unitlookup(int32_t unit_group_id,
                                                      const std::string& text) override;
  services::LookupResult<services::GLAccount> accountlookup(int32_t account_id) override;
  void FillSettTypeList(controls::ComboBox& list) override;

 private:
  std::deque<services::LookupResult<services::GLItem>> item_lookups_;
  std::deque<services::LookupResult<services::GLCurrency>> currency_lookups_;
};

// The AR/AP pick lists. LookupContract records a copy of the filter as it was at the call and
// answers what was arranged for "LookupContract" (QueueAnswer with the Vector of header and
// lines); nothing arranged = nothing picked. The other lists record and answer nothing.
class RecordingARView : public services::ARView, public Recording {
 public:
  platform::VectorPtr LookupContract(platform::DictionaryPtr& filter) override;
  platform::VectorPtr LookUpARBillForRP(bool arp, int32_t item_id, int32_t currency_id,
                                        std::optional<bool> refund) override;
  platform::DictionaryPtr Lookup(int16_t kind, bool arp, int32_t CustomerID) override;
};

class RecordingCustomer : public services::Customer, public Recording {
 public:
  platform::RecordsetPtr GetList(const std::string& props, bool arp, int32_t ItemID,
                                 bool bShowMain) override;
};

class RecordingNameRoll : public services::NameRoll, public Recording {
 public:
  // The list swallows `key` in OnKeyDown (as when it takes Enter to choose an entry).
  void ConsumeKey(int key) { consumed_.insert(key); }
  // The field it is attached to ("" when detached).
  const std::string& attached_to() const { return attached_to_; }

  void Attach(controls::TextBox& field, int16_t list_kind) override;
  void Detach() override;
  int32_t ItemClassID() override { return item_class_id_; }
  void set_ItemClassID(int32_t item_class_id) override;
  void OnKeyDown(int& key_code, int shift) override;
  void OnKeyUp(int& key_code, int shift) override;

 private:
  std::set<int> consumed_;
  std::string attached_to_;
  int32_t item_class_id_ = 0;
};

class RecordingCalculator : public services::Calculator, public Recording {
 public:
  void set_value(double value) { value_ = value; }
  void Show() override;
  double value() override;

 private:
  double value_ = 0;
};

class RecordingBillInfo : public RecordingNewBillInfo {
 public:
  using RecordingNewBillInfo::ExeSQL;
  platform::RecordsetPtr ExeSQL(const std::string& props, const std::string& sql,
                                const std::vector<platform::Variant>& params) override;
};

// A `t_item` result set (FNumber, FName, FItemID, FDetail) with one row per item.
struct ItemRow {
  std::string number;
  std::string name;
  int32_t id = 0;
  int32_t detail = 1;
};
platform::RecordsetPtr ItemRows(const std::vector<ItemRow>& rows);

// A picked item as the pick list answers it.
services::LookupResult<services::GLItem> PickedItem(int32_t id, std::string number,
                                                    std::string name, int32_t detail = 1);

}  // namespace pelmora::testing
