// Recording service doubles: stand-ins for the outside services that record every call
// (operation name and arguments as Variants, in call order) and answer what the test
// arranged, so a test can check exactly what the component sent and inject a failure.
//
// CallLog is the mechanism. Per operation, a test may queue answers or errors (used once
// each, in order), set a standing error (raised on every call) or a standing answer. A call
// is always recorded first, then answered from, in this order: the queue, the standing
// error, the standing answer, the double's own default. Arguments are recorded as the
// caller's call would carry them: optional arguments left out at the end are not recorded
// at all (so a six-argument call records six), a left-out argument in the middle is Empty,
// and collections passed by reference are recorded as the object that was passed in.
//
// World bundles what an Environment needs for a test: a class registry, settings in memory,
// a fixed clock and the test's UiHost.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/class_registry.h"
#include "platform/clock.h"
#include "platform/com_error.h"
#include "platform/dictionary.h"
#include "platform/recordset.h"
#include "platform/settings.h"
#include "platform/ui_host.h"
#include "platform/variant.h"
#include "platform/vector.h"
#include "services/accessory.h"
#include "services/client_base.h"
#include "services/code_rule.h"
#include "services/environment.h"
#include "services/ledger_options.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "services/security_info.h"
#include "services/share_props.h"
#include "services/voucher.h"

namespace pelmora::testing {

struct RecordedCall {
  std::string operation;
  std::vector<platform::Variant> args;
};

class CallLog {
 public:
  // Records the call and answers what was arranged for `operation`, or Empty.
  platform::Variant Record(std::string_view operation, std::vector<platform::Variant> args);
  // As Record, but answers `otherwise()` when nothing was arranged (it may raise).
  platform::Variant RecordOr(std::string_view operation, std::vector<platform::Variant> args,
                             const std::function<platform::Variant()>& otherwise);

  // The next call of `operation` answers `answer` (queued after earlier arrangements).
  void QueueAnswer(std::string_view operation, platform::Variant answer);
  // The next call of `operation` raises `error` (queued after earlier arrangements).
  void QueueError(std::string_view operation, platform::ComError error);
  // Every call of `operation` raises `error` once the queue is used up.
  void FailOn(std::string_view operation, platform::ComError error);
  void StopFailing(std::string_view operation);
  // Every call of `operation` answers `answer` once the queue is used up.
  void SetAnswer(std::string_view operation, platform::Variant answer);

  const std::vector<RecordedCall>& calls() const { return calls_; }
  std::vector<RecordedCall> CallsTo(std::string_view operation) const;
  size_t CountOf(std::string_view operation) const;
  // The latest call of `operation`; none raises ComError 9 naming it.
  const RecordedCall& LastCall(std::string_view operation) const;
  // Operation names in call order (for order checks).
  std::vector<std::string> Operations() const;
  // Forgets the calls; arrangements stay.
  void ClearCalls() { calls_.clear(); }

 private:
  struct Arrangement {
    std::deque<std::variant<platform::Variant, platform::ComError>> queue;
    std::optional<platform::ComError> standing_error;
    std::optional<platform::Variant> standing_answer;
  };
  // The arranged answer, nullopt when nothing is arranged; raises an arranged error.
  std::optional<platform::Variant> Arranged(const std::string& operation);

  std::vector<RecordedCall> calls_;
  std::map<std::string, Arrangement, std::less<>> arrangements_;
};

// An answer taken as a result set: Empty (nothing arranged) is an empty result set without
// columns, so a caller that reads a field meets ComError 3021 instead of a null pointer.
platform::RecordsetPtr AsRecordset(const platform::Variant& answer);
// An answer taken as an object of kind T: Empty or Nothing is nullptr.
template <class T>
std::shared_ptr<T> AsObjectOrNull(const platform::Variant& answer) {
  if (answer.IsEmpty()) return nullptr;
  return answer.As<T>();
}

// Base of the doubles: each owns one log.
class Recording {
 public:
  CallLog& log() { return log_; }
  const CallLog& log() const { return log_; }

 protected:
  CallLog log_;
};

// ---- Session -------------------------------------------------------------------------------

class RecordingShareProps : public services::ShareProps, public Recording {
 public:
  // Sets the property `name` of process `process_id`.
  void SetProperty(uint32_t process_id, const std::string& name, platform::Variant value);
  // A property never set raises ComError 5 naming it (the store has no such entry).
  platform::Variant GetProperty(uint32_t process_id, const std::string& name) override;

 private:
  std::map<std::pair<uint32_t, std::string>, platform::Variant> properties_;  // folded name
};

// Grants every task with handle 1 and answers true to CommitTask unless told otherwise.
class RecordingLoginObject : public services::LoginObject, public Recording {
 public:
  RecordingLoginObject();
  // The handle every later taskexec answers (0 or less = refused).
  void SetHandle(int32_t handle) { log_.SetAnswer("taskexec", handle); }
  // The reason LastRefusal tells ("" until set).
  void SetRefusal(std::string reason) { refusal_ = std::move(reason); }
  std::string LastRefusal() const override { return refusal_; }
  int32_t taskexec(int32_t system_number, const std::string& task_code,
                   const std::string& computer_name, int16_t mode, int16_t year, int16_t period,
                   std::optional<int32_t> bill_id) override;
  bool CommitTask(int32_t handle) override;

 private:
  std::string refusal_;
};

// Allows everything unless an error is arranged for "AccessCheck".
class RecordingSecurityInfo : public services::SecurityInfo, public Recording {
 public:
  platform::Variant AccessCheck(const std::string& props, int32_t system_id, int32_t object_type,
                                int32_t access_type, bool flag,
                                const std::string& function_name) override;
};

// Current year and period per side (2024 and 1 until set) and the user ("tester", id 1 until
// set); every read recorded, and an arranged answer or error wins over the set value.
class RecordingLedgerSession : public services::LedgerSession, public Recording {
 public:
  void SetPeriod(bool arp, int16_t year, int16_t period);
  void SetUser(std::string name, int32_t id);
  void SetBillTypes(int16_t catalogue, platform::RecordsetPtr types);

  int16_t CurrentYear(bool arp) override;
  int16_t CurrentPeriod(bool arp) override;
  std::string CurrentUserName() override;
  int32_t CurrentUserID() override;
  // Types set for the catalogue, else an empty `FTypeID`/`FName` result set.
  platform::RecordsetPtr BillTypeList(int16_t catalogue, bool arp) override;

 private:
  // Index 1 = receivable side, 0 = payable side.
  int16_t year_[2] = {2024, 2024};
  int16_t period_[2] = {1, 1};
  std::string user_name_ = "tester";
  int32_t user_id_ = 1;
  std::map<int16_t, platform::RecordsetPtr> bill_types_;
};

// ---- Bills ---------------------------------------------------------------------------------

// Every read answers the result set queued or set for its operation name (AsRecordset).
class RecordingNewBillInfo : public services::NewBillInfo, public Recording {
 public:
  platform::RecordsetPtr GetRPBill(const std::string& props, bool arp,
                                   const std::string& strFilter) override;
  platform::RecordsetPtr GetContact(const std::string& props, bool arp,
                                    const std::string& filter) override;
  platform::RecordsetPtr getrpdetail(const std::string& props, int16_t kind, int32_t bill_id,
                                     std::optional<bool> arp, std::optional<bool> import) override;
  platform::RecordsetPtr GetReceiveBill(const std::string& props, bool arp,
                                        const std::string& strFilter, int16_t iPre) override;
  platform::RecordsetPtr ExeSQL(const std::string& props, const std::string& sql) override;
  platform::RecordsetPtr GetARBillOfSH(const std::string& props, int32_t bill_id) override;
  platform::RecordsetPtr GetExchange(const std::string& props, int32_t bill_id) override;
  platform::RecordsetPtr GetARBillForRP(const std::string& props, bool arp, int32_t currency_id,
                                        int32_t item_id, bool flag,
                                        const std::string& bill_number) override;
  platform::RecordsetPtr GetARBillCheckItem(const std::string& props, int32_t bill_id,
                                            int16_t invoice_type, int32_t invoice_id) override;
};

// Saves answer the id queued or set for the operation (0 when none); a save hook, when set,
// runs after the call is recorded and may fill or replace the by-reference collections.
class RecordingNewBillUpdate : public services::NewBillUpdate, public Recording {
 public:
  using SaveRPBillHook = std::function<void(
      platform::DictionaryPtr& bill, platform::VectorPtr& plan, platform::DictionaryPtr& result)>;
  using SaveReceiveBillHook =
      std::function<void(platform::DictionaryPtr& header, platform::VectorPtr& exchange_rows,
                         platform::VectorPtr& settlement_lines, platform::DictionaryPtr& result)>;
  void OnSaveRPBill(SaveRPBillHook hook) { on_save_rp_bill_ = std::move(hook); }
  void OnSaveReceiveBill(SaveReceiveBillHook hook) { on_save_receive_bill_ = std::move(hook); }

  int32_t SaveRPBill(const std::string& props, platform::DictionaryPtr& bill,
                     platform::VectorPtr& plan, platform::DictionaryPtr& result) override;
  int32_t SaveReceiveBill(const std::string& props, platform::DictionaryPtr& header,
                          platform::VectorPtr& exchange_rows, platform::VectorPtr& settlement_lines,
                          platform::DictionaryPtr& result) override;
  void DeleteRPBill(const std::string& props, int32_t bill_id, bool arp) override;
  void DeleteReceiveBill(const std::string& props, int32_t bill_id, bool arp) override;

 private:
  SaveRPBillHook on_save_rp_bill_;
  SaveReceiveBillHook on_save_receive_bill_;
};

class RecordingRPInvoice : public services::RPInvoice, public Recording {
 public:
  using SaveHook = std::function<void(platform::DictionaryPtr& header, platform::VectorPtr& details,
                                      platform::VectorPtr& plan, platform::DictionaryPtr& result)>;
  void OnSave(SaveHook hook) { on_save_ = std::move(hook); }

  int32_t Save(const std::string& props, platform::DictionaryPtr& header,
               platform::VectorPtr& details, platform::VectorPtr& plan,
               platform::DictionaryPtr& result) override;
  void Delete(const std::string& props, int32_t invoice_id, bool arp) override;

 private:
  SaveHook on_save_;
};

class RecordingRPInvoiceInfo : public services::RPInvoiceInfo, public Recording {
 public:
  platform::RecordsetPtr GetList(const std::string& props, bool arp, int32_t FInvoiceID,
                                 std::optional<bool> bListMain,
                                 std::optional<bool> bImport) override;
  platform::RecordsetPtr GetDetail(const std::string& props, bool arp, int32_t invoice_id,
                                   bool bZ7Import) override;
  platform::RecordsetPtr GetFreeItem(const std::string& props,
                                     platform::DictionaryPtr& filter) override;
};

class RecordingRPAudit : public services::RPAudit, public Recording {
 public:
  platform::Variant CheckBill(const std::string& props, int16_t object_type, int32_t bill_id,
                              int32_t user_id, bool arp, bool uncheck,
                              std::optional<bool> imported) override;
};

// ---- Numbering, profile, options -----------------------------------------------------------

// CreateCodeRuleID answers the text queued or set, else "" (a failing rule gives none).
class RecordingCodeRule : public services::CodeRule, public Recording {
 public:
  std::string CreateCodeRuleID(const std::string& props, int32_t rule_id) override;
  void savecoderulevalue(const std::string& props, int32_t rule_id) override;
};

// GetSysProfile answers the arranged text, else the caller's fallback.
class RecordingSystemProfile : public services::SystemProfile, public Recording {
 public:
  platform::RecordsetPtr GetList(const std::string& props, const std::string& strFilter) override;
  platform::Variant ComCMNeed(const std::string& props) override;
  std::string GetSysProfile(const std::string& props, const std::string& section,
                            const std::string& key, const std::string& fallback) override;
  void RedrawNumber(const std::string& props, int32_t number, int16_t kind) override;
};

// Options by key (compared without regard to case); unset keys answer the fallback.
class RecordingLedgerOptions : public services::LedgerOptionSet, public Recording {
 public:
  using services::LedgerOptionSet::GetItem;
  void Set(const std::string& key, platform::Variant value);
  platform::Variant GetItem(const std::string& key, const platform::Variant& fallback) override;

 private:
  std::map<std::string, platform::Variant> options_;  // folded key -> value
};

class RecordingSystemData : public services::SystemDataInfo, public Recording {
 public:
  void SetUser(std::string name, int32_t id);
  std::string CurrentUserName() override;
  int32_t CurrentUserID() override;

 private:
  std::string user_name_ = "tester";
  int32_t user_id_ = 1;
};

// SystemData answers the one RecordingSystemData it owns.
class RecordingClientBase : public services::ClientBase, public Recording {
 public:
  std::shared_ptr<services::SystemDataInfo> SystemData() override;
  RecordingSystemData& system_data() { return *system_data_; }

 private:
  std::shared_ptr<RecordingSystemData> system_data_ = std::make_shared<RecordingSystemData>();
};

// ---- Suite windows -------------------------------------------------------------------------

class RecordingVoucherViewer : public services::VoucherViewer, public Recording {
 public:
  bool arp() override { return arp_; }
  void set_arp(bool arp) override;
  void showvoucher(int16_t kind, int16_t source, const std::string& bill_kind, int32_t VoucherID,
                   bool bModal) override;

 private:
  bool arp_ = false;
};

class RecordingVoucherDeal : public services::VoucherDeal, public Recording {
 public:
  void Show(bool arp, int16_t source_kind, int32_t BillID) override;
};

class RecordingAccessoryMgr : public services::AccessoryMgr, public Recording {
 public:
  void DisplayIDs(int32_t screen_id, int32_t bill_id, int16_t mode) override;
};

// ---- World ---------------------------------------------------------------------------------

// A test's world: its own registry, settings and clock around the test's UiHost.
struct World {
  World(platform::UiHost& ui_host, platform::Date today) : clock(today), ui(ui_host) {}

  services::Environment env() { return services::Environment{registry, ui, settings, clock}; }

  // Registers `object` as the one instance of `class_id` and answers it, so the test keeps
  // the double it checks afterwards.
  template <class T>
  std::shared_ptr<T> Install(std::string_view class_id,
                             std::shared_ptr<T> object = std::make_shared<T>()) {
    registry.RegisterInstance(class_id, object);
    return object;
  }

  platform::ClassRegistry registry;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock;
  platform::UiHost& ui;
};

}  // namespace pelmora::testing
