// Recording service doubles: the call log and the doubles' operations, each of which records
// its arguments in call order and answers from the log's arrangements or its own default.
#include "testing/recording_doubles.h"

#include <utility>

namespace pelmora::testing {

namespace {

using platform::DictionaryPtr;
using platform::RecordsetPtr;
using platform::Variant;
using platform::VectorPtr;
using Args = std::vector<Variant>;

// Appends a trailing optional argument only when the caller passed it.
template <class T>
void AppendIfGiven(Args& args, const std::optional<T>& value) {
  // taskexec with a bill id is therefore recorded with seven arguments, and without one with six.
  if (value) args.emplace_back(*value);
}

// Optional arguments in the middle: absent ones are recorded as Empty, but trailing absent
// ones are dropped, so the recorded count is the count the call carried.
template <class T>
Variant OrEmpty(const std::optional<T>& value) {
  // An absent value becomes the Empty Variant, which DropTrailingEmpty can then remove.
  return value ? Variant(*value) : Variant();
}

// Pops Empty arguments from the end but never below fixed: getrpdetail(p, k, id, nullopt, true)
// keeps five with an Empty fourth, while (p, k, id, true, nullopt) keeps four, and with both
// absent it keeps three.
void DropTrailingEmpty(Args& args, size_t fixed) {
  while (args.size() > fixed && args.back().IsEmpty()) args.pop_back();
}

}  // namespace

// ---- CallLog -------------------------------------------------------------------------------

Variant CallLog::Record(std::string_view operation, std::vector<Variant> args) {
  // With nothing arranged, the answer is the Empty Variant; callers convert it with ToInt32,
  // ToBool, ToString or AsRecordset.
  return RecordOr(operation, std::move(args), [] { return Variant(); });
}

Variant CallLog::RecordOr(std::string_view operation, std::vector<Variant> args,
                          const std::function<Variant()>& otherwise) {
  // The call is logged before any arrangement is consulted, so a call that throws an arranged
  // error still appears in CallsTo and CountOf.
  calls_.push_back(RecordedCall{std::string(operation), std::move(args)});
  std::optional<Variant> arranged = Arranged(std::string(operation));
  // otherwise runs only when Arranged answers nothing, so a default never overrides what the test
  // arranged.
  return arranged ? std::move(*arranged) : otherwise();
}

// Queued items come first, each used once in the order queued; then a standing error; then the
// standing answer. After QueueAnswer("x", 1) and SetAnswer("x", 5), calls of x answer 1 and then 5
// every time.
std::optional<Variant> CallLog::Arranged(const std::string& operation) {
  auto it = arrangements_.find(operation);
  if (it == arrangements_.end()) return std::nullopt;
  Arrangement& arrangement = it->second;
  if (!arrangement.queue.empty()) {
    auto next = std::move(arrangement.queue.front());
    arrangement.queue.pop_front();
    // A queued error is removed before it is thrown, so the next call moves on to the following
    // item.
    if (auto* error = std::get_if<platform::ComError>(&next)) throw *error;
    return std::get<Variant>(std::move(next));
  }
  // A standing error throws on every call until StopFailing, yet queued items still come before
  // it.
  if (arrangement.standing_error) throw *arrangement.standing_error;
  return arrangement.standing_answer;
}

void CallLog::QueueAnswer(std::string_view operation, Variant answer) {
  // operator[] creates the operation's entry on first use; queued answers and errors share one
  // queue, so their relative order is kept.
  arrangements_[std::string(operation)].queue.emplace_back(std::move(answer));
}

void CallLog::QueueError(std::string_view operation, platform::ComError error) {
  arrangements_[std::string(operation)].queue.emplace_back(std::move(error));
}

void CallLog::FailOn(std::string_view operation, platform::ComError error) {
  // Replaces any earlier standing error for the operation.
  arrangements_[std::string(operation)].standing_error = std::move(error);
}

void CallLog::StopFailing(std::string_view operation) {
  // An operation that was never arranged is left alone; the queue and the standing answer are
  // untouched.
  auto it = arrangements_.find(operation);
  if (it != arrangements_.end()) it->second.standing_error.reset();
}

void CallLog::SetAnswer(std::string_view operation, Variant answer) {
  // Replaces the earlier standing answer; queued answers are still used up first.
  arrangements_[std::string(operation)].standing_answer = std::move(answer);
}

// Copies of the matching calls, oldest first.
std::vector<RecordedCall> CallLog::CallsTo(std::string_view operation) const {
  std::vector<RecordedCall> found;
  for (const RecordedCall& call : calls_) {
    if (call.operation == operation) found.push_back(call);
  }
  return found;
}

size_t CallLog::CountOf(std::string_view operation) const {
  size_t count = 0;
  for (const RecordedCall& call : calls_) count += call.operation == operation ? 1 : 0;
  return count;
}

// Walks backwards so the latest matching call is answered; with none, it throws
// kSubscriptOutOfRange.
const RecordedCall& CallLog::LastCall(std::string_view operation) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
    if (it->operation == operation) return *it;
  }
  throw platform::ComError(platform::err::kSubscriptOutOfRange, "CallLog",
                           "No call of " + std::string(operation) + " was recorded");
}

// Names in call order, repeats included, for checking the order of operations.
std::vector<std::string> CallLog::Operations() const {
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const RecordedCall& call : calls_) names.push_back(call.operation);
  return names;
}

// An Empty answer, or one holding something other than a Recordset, gives a new recordset with no
// columns, so an unarranged read gets an empty recordset instead of nothing.
RecordsetPtr AsRecordset(const Variant& answer) {
  if (answer.IsEmpty()) return platform::Recordset::Create({});
  RecordsetPtr recordset = answer.As<platform::Recordset>();
  if (!recordset) return platform::Recordset::Create({});
  return recordset;
}

// ---- Session -------------------------------------------------------------------------------

void RecordingShareProps::SetProperty(uint32_t process_id, const std::string& name, Variant value) {
  // Keyed by process id and the name folded by FoldKey, so a lookup under another spelling that
  // folds alike finds it.
  properties_[{process_id, platform::FoldKey(name)}] = std::move(value);
}

Variant RecordingShareProps::GetProperty(uint32_t process_id, const std::string& name) {
  // The process id is recorded as long long; the stored property is consulted only when nothing is
  // arranged, and a missing one throws kInvalidCall.
  return log_.RecordOr("GetProperty", {static_cast<long long>(process_id), name}, [&] {
    auto it = properties_.find({process_id, platform::FoldKey(name)});
    if (it == properties_.end()) {
      throw platform::ComError(
          platform::err::kInvalidCall, "PropBoard.ShareProps",
          "No property " + name + " for process " + std::to_string(process_id));
    }
    return it->second;
  });
}

RecordingLoginObject::RecordingLoginObject() {
  // These standing answers mean that by default every task is granted handle 1 and every commit
  // succeeds; a test arranges 0 or false to refuse.
  log_.SetAnswer("taskexec", 1);
  log_.SetAnswer("CommitTask", true);
}

int32_t RecordingLoginObject::taskexec(int32_t system_number, const std::string& task_code,
                                       const std::string& computer_name, int16_t mode, int16_t year,
                                       int16_t period, std::optional<int32_t> bill_id) {
  Args args{system_number, task_code, computer_name, mode, year, period};
  AppendIfGiven(args, bill_id);
  return log_.Record("taskexec", std::move(args)).ToInt32();
}

bool RecordingLoginObject::CommitTask(int32_t handle) {
  return log_.Record("CommitTask", {handle}).ToBool();
}

Variant RecordingSecurityInfo::AccessCheck(const std::string& props, int32_t system_id,
                                           int32_t object_type, int32_t access_type, bool flag,
                                           const std::string& function_name) {
  return log_.Record("AccessCheck",
                     {props, system_id, object_type, access_type, flag, function_name});
}

void RecordingLedgerSession::SetPeriod(bool arp, int16_t year, int16_t period) {
  // Side true is kept at index 1 and side false at index 0; CurrentYear and CurrentPeriod read the
  // same slots.
  year_[arp ? 1 : 0] = year;
  period_[arp ? 1 : 0] = period;
}

void RecordingLedgerSession::SetUser(std::string name, int32_t id) {
  user_name_ = std::move(name);
  user_id_ = id;
}

void RecordingLedgerSession::SetBillTypes(int16_t catalogue, RecordsetPtr types) {
  bill_types_[catalogue] = std::move(types);
}

int16_t RecordingLedgerSession::CurrentYear(bool arp) {
  // Answers the year SetPeriod stored for the side, unless an answer is queued or set.
  return log_.RecordOr("CurrentYear", {arp}, [&] { return Variant(year_[arp ? 1 : 0]); }).ToInt16();
}

int16_t RecordingLedgerSession::CurrentPeriod(bool arp) {
  return log_.RecordOr("CurrentPeriod", {arp}, [&] { return Variant(period_[arp ? 1 : 0]); })
      .ToInt16();
}

std::string RecordingLedgerSession::CurrentUserName() {
  // Answers the name from SetUser unless arranged.
  return log_.RecordOr("CurrentUserName", {}, [&] { return Variant(user_name_); }).ToString();
}

int32_t RecordingLedgerSession::CurrentUserID() {
  return log_.RecordOr("CurrentUserID", {}, [&] { return Variant(user_id_); }).ToInt32();
}

RecordsetPtr RecordingLedgerSession::BillTypeList(int16_t catalogue, bool arp) {
  // A catalogue given to SetBillTypes answers its recordset, and any other gets an empty recordset
  // with FTypeID and FName columns; arp is recorded but plays no part in the default.
  return AsRecordset(log_.RecordOr("BillTypeList", {catalogue, arp}, [&] {
    auto it = bill_types_.find(catalogue);
    if (it != bill_types_.end()) return Variant(it->second);
    return Variant(platform::Recordset::Create({"FTypeID", "FName"}));
  }));
}

// ---- Bills ---------------------------------------------------------------------------------

RecordsetPtr RecordingNewBillInfo::GetRPBill(const std::string& props, bool arp,
                                             const std::string& strFilter) {
  // Pure recording: with nothing arranged, the read gets the empty recordset from AsRecordset.
  return AsRecordset(log_.Record("GetRPBill", {props, arp, strFilter}));
}

RecordsetPtr RecordingNewBillInfo::GetContact(const std::string& props, bool arp,
                                              const std::string& filter) {
  return AsRecordset(log_.Record("GetContact", {props, arp, filter}));
}

RecordsetPtr RecordingNewBillInfo::getrpdetail(const std::string& props, int16_t kind,
                                               int32_t bill_id, std::optional<bool> arp,
                                               std::optional<bool> import) {
  Args args{props, kind, bill_id, OrEmpty(arp), OrEmpty(import)};
  DropTrailingEmpty(args, 3);
  return AsRecordset(log_.Record("getrpdetail", std::move(args)));
}

RecordsetPtr RecordingNewBillInfo::GetReceiveBill(const std::string& props, bool arp,
                                                  const std::string& strFilter, int16_t iPre) {
  return AsRecordset(log_.Record("GetReceiveBill", {props, arp, strFilter, iPre}));
}

RecordsetPtr RecordingNewBillInfo::ExeSQL(const std::string& props, const std::string& sql) {
  return AsRecordset(log_.Record("ExeSQL", {props, sql}));
}

RecordsetPtr RecordingNewBillInfo::GetARBillOfSH(const std::string& props, int32_t bill_id) {
  return AsRecordset(log_.Record("GetARBillOfSH", {props, bill_id}));
}

RecordsetPtr RecordingNewBillInfo::GetExchange(const std::string& props, int32_t bill_id) {
  return AsRecordset(log_.Record("GetExchange", {props, bill_id}));
}

RecordsetPtr RecordingNewBillInfo::GetARBillForRP(const std::string& props, bool arp,
                                                  int32_t currency_id, int32_t item_id, bool flag,
                                                  const std::string& bill_number) {
  return AsRecordset(
      log_.Record("GetARBillForRP", {props, arp, currency_id, item_id, flag, bill_number}));
}

RecordsetPtr RecordingNewBillInfo::GetARBillCheckItem(const std::string& props, int32_t bill_id,
                                                      int16_t invoice_type, int32_t invoice_id) {
  return AsRecordset(log_.Record("GetARBillCheckItem", {props, bill_id, invoice_type, invoice_id}));
}

int32_t RecordingNewBillUpdate::SaveRPBill(const std::string& props, DictionaryPtr& bill,
                                           VectorPtr& plan, DictionaryPtr& result) {
  // The answer is fixed before the hook runs, so on_save_rp_bill_ can alter bill, plan and result
  // through the references but not the returned id.
  Variant answer = log_.Record("SaveRPBill", {props, bill, plan, result});
  if (on_save_rp_bill_) on_save_rp_bill_(bill, plan, result);
  return answer.ToInt32();
}

int32_t RecordingNewBillUpdate::SaveReceiveBill(const std::string& props, DictionaryPtr& header,
                                                VectorPtr& exchange_rows,
                                                VectorPtr& settlement_lines,
                                                DictionaryPtr& result) {
  Variant answer =
      log_.Record("SaveReceiveBill", {props, header, exchange_rows, settlement_lines, result});
  // Same order as SaveRPBill: the answer first, then the hook with all four references.
  if (on_save_receive_bill_) on_save_receive_bill_(header, exchange_rows, settlement_lines, result);
  return answer.ToInt32();
}

void RecordingNewBillUpdate::DeleteRPBill(const std::string& props, int32_t bill_id, bool arp) {
  // Deletes only record; no hook runs and nothing is answered.
  log_.Record("DeleteRPBill", {props, bill_id, arp});
}

void RecordingNewBillUpdate::DeleteReceiveBill(const std::string& props, int32_t bill_id,
                                               bool arp) {
  log_.Record("DeleteReceiveBill", {props, bill_id, arp});
}

int32_t RecordingRPInvoice::Save(const std::string& props, DictionaryPtr& header,
                                 VectorPtr& details, VectorPtr& plan, DictionaryPtr& result) {
  Variant answer = log_.Record("Save", {props, header, details, plan, result});
  // Same order again: the arranged answer is taken before on_save_ sees the arguments.
  if (on_save_) on_save_(header, details, plan, result);
  return answer.ToInt32();
}

void RecordingRPInvoice::Delete(const std::string& props, int32_t invoice_id, bool arp) {
  log_.Record("Delete", {props, invoice_id, arp});
}

RecordsetPtr RecordingRPInvoiceInfo::GetList(const std::string& props, bool arp, int32_t FInvoiceID,
                                             std::optional<bool> bListMain,
                                             std::optional<bool> bImport) {
  // Like getrpdetail: three fixed arguments, with trailing absent options dropped.
  Args args{props, arp, FInvoiceID, OrEmpty(bListMain), OrEmpty(bImport)};
  DropTrailingEmpty(args, 3);
  return AsRecordset(log_.Record("GetList", std::move(args)));
}

RecordsetPtr RecordingRPInvoiceInfo::GetDetail(const std::string& props, bool arp,
                                               int32_t invoice_id, bool bZ7Import) {
  return AsRecordset(log_.Record("GetDetail", {props, arp, invoice_id, bZ7Import}));
}

RecordsetPtr RecordingRPInvoiceInfo::GetFreeItem(const std::string& props, DictionaryPtr& filter) {
  return AsRecordset(log_.Record("GetFreeItem", {props, filter}));
}

Variant RecordingRPAudit::CheckBill(const std::string& props, int16_t object_type, int32_t bill_id,
                                    int32_t user_id, bool arp, bool uncheck,
                                    std::optional<bool> imported) {
  Args args{props, object_type, bill_id, user_id, arp, uncheck};
  // imported is appended only when given, so its absence is visible in the argument count.
  AppendIfGiven(args, imported);
  return log_.Record("CheckBill", std::move(args));
}

// ---- Numbering, profile, options -----------------------------------------------------------

std::string RecordingCodeRule::CreateCodeRuleID(const std::string& props, int32_t rule_id) {
  // Only the log supplies the number; with nothing arranged, the Empty answer is converted by
  // ToString.
  return log_.Record("CreateCodeRuleID", {props, rule_id}).ToString();
}

void RecordingCodeRule::savecoderulevalue(const std::string& props, int32_t rule_id) {
  log_.Record("savecoderulevalue", {props, rule_id});
}

RecordsetPtr RecordingSystemProfile::GetList(const std::string& props,
                                             const std::string& strFilter) {
  return AsRecordset(log_.Record("GetList", {props, strFilter}));
}

Variant RecordingSystemProfile::ComCMNeed(const std::string& props) {
  return log_.Record("ComCMNeed", {props});
}

std::string RecordingSystemProfile::GetSysProfile(const std::string& props,
                                                  const std::string& section,
                                                  const std::string& key,
                                                  const std::string& fallback) {
  // Unless arranged, answers the fallback the caller passed.
  return log_
      .RecordOr("GetSysProfile", {props, section, key, fallback}, [&] { return Variant(fallback); })
      .ToString();
}

void RecordingSystemProfile::RedrawNumber(const std::string& props, int32_t number, int16_t kind) {
  log_.Record("RedrawNumber", {props, number, kind});
}

void RecordingLedgerOptions::Set(const std::string& key, Variant value) {
  // Stored under the folded key, matching the lookup in GetItem.
  options_[platform::FoldKey(key)] = std::move(value);
}

Variant RecordingLedgerOptions::GetItem(const std::string& key, const Variant& fallback) {
  // An arranged answer wins, then a value set through Set, then the caller's fallback.
  return log_.RecordOr("GetItem", {key, fallback}, [&] {
    auto it = options_.find(platform::FoldKey(key));
    return it == options_.end() ? fallback : it->second;
  });
}

void RecordingSystemData::SetUser(std::string name, int32_t id) {
  user_name_ = std::move(name);
  user_id_ = id;
}

std::string RecordingSystemData::CurrentUserName() {
  return log_.RecordOr("CurrentUserName", {}, [&] { return Variant(user_name_); }).ToString();
}

int32_t RecordingSystemData::CurrentUserID() {
  // Same defaults as RecordingLedgerSession, taken from the name and id given to SetUser here.
  return log_.RecordOr("CurrentUserID", {}, [&] { return Variant(user_id_); }).ToInt32();
}

std::shared_ptr<services::SystemDataInfo> RecordingClientBase::SystemData() {
  // The log's answer is discarded: system_data_ is returned whatever is arranged, though an
  // arranged error still throws.
  log_.Record("SystemData", {});
  return system_data_;
}

// ---- Suite windows -------------------------------------------------------------------------

void RecordingVoucherViewer::set_arp(bool arp) {
  // Recorded before the flag is stored, so an arranged error leaves arp_ unchanged.
  log_.Record("arp", {arp});
  arp_ = arp;
}

void RecordingVoucherViewer::showvoucher(int16_t kind, int16_t source, const std::string& bill_kind,
                                         int32_t VoucherID, bool bModal) {
  // Only records the call; nothing is shown.
  log_.Record("showvoucher", {kind, source, bill_kind, VoucherID, bModal});
}

void RecordingVoucherDeal::Show(bool arp, int16_t source_kind, int32_t BillID) {
  log_.Record("Show", {arp, source_kind, BillID});
}

void RecordingAccessoryMgr::DisplayIDs(int32_t screen_id, int32_t bill_id, int16_t mode) {
  log_.Record("DisplayIDs", {screen_id, bill_id, mode});
}

}  // namespace pelmora::testing
