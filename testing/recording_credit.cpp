/*
 * Two credit doubles log every call in log_ through RecordOr, so an arranged answer or error
 * replaces the default each one computes. Those defaults come from the findings, the password and
 * the face list the test set.
 */
#include "testing/recording_credit.h"

#include "platform/vector.h"

namespace pelmora::testing {

using platform::Variant;

bool RecordingCreditCheck::CheckCredit(const std::string& props, int32_t preparer, int16_t type,
                                       platform::DictionaryPtr& result,
                                       platform::DictionaryPtr& bill) {
  // Findings are copied before the call is recorded, so the logged result dictionary already holds
  // them; with a null result nothing is copied, but the answer is still false.
  if (findings_ && result) {
    for (const auto& [key, value] : findings_->Entries()) result->SetValue(key, value);
  }
  const bool in_order = findings_ == nullptr;
  return log_
      .RecordOr("CheckCredit", {props, preparer, type, Variant(result), Variant(bill)},
                [&] { return Variant(in_order); })
      .ToBool();
}

double RecordingCreditCheck::GetDisc(const std::string& props, int32_t days,
                                     const std::string& item_id) {
  return log_.RecordOr("GetDisc", {props, days, item_id}, [] { return Variant(0.0); }).ToDouble();
}

bool RecordingCreditCheck::VerifyCreditPassword(const std::string& props,
                                                const std::string& entry) {
  // The comparison is exact and case-sensitive; with no password set, every entry fails.
  return log_
      .RecordOr("VerifyCreditPassword", {props, entry},
                [&] { return Variant(password_.has_value() && *password_ == entry); })
      .ToBool();
}

void RecordingCreditManager::SetFaceIndex(const std::vector<int16_t>& face_index) {
  // Stored before recording, so an arranged error still leaves face_index() showing this list.
  face_index_ = face_index;
  auto list = platform::Vector::Create();
  for (int16_t face : face_index) list->Add(Variant(face));
  log_.Record("SetFaceIndex", {Variant(list)});
}

bool RecordingCreditManager::CheckCreditRight(const std::string& screen_id, int32_t mode,
                                              int32_t currency_id, int32_t customer_id,
                                              int32_t employee_id, int32_t department_id,
                                              const Variant& rp_date,
                                              const services::CreditLineTable& lines,
                                              int32_t row_count) {
  // Also kept before recording, so last_lines() holds this call's table even when an arranged
  // error is thrown.
  last_lines_ = lines;
  return log_
      .RecordOr("CheckCreditRight",
                {screen_id, mode, currency_id, customer_id, employee_id, department_id, rp_date,
                 Variant(static_cast<int32_t>(lines.size())), row_count},
                [] { return Variant(true); })
      .ToBool();
}

}  // namespace pelmora::testing
