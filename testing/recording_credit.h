// Recording doubles of the two credit services: the ledger's credit service (the "GY"
// account sets' route, with its findings and the credit-password verifier) and the suite's
// credit manager (every other account set). Each records its calls in a CallLog (operation
// name and arguments as Variants) and answers what the test arranged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dictionary.h"
#include "platform/variant.h"
#include "services/credit.h"
#include "testing/recording_doubles.h"

namespace pelmora::testing {

// CheckCredit answers true (credit in order) until findings are set; with findings it copies
// them into the result dictionary and answers false. An arranged answer or error wins.
// VerifyCreditPassword compares the entry with the password set, exactly; with no password
// set nothing matches. GetDisc answers the arranged number, else 0.
class RecordingCreditCheck : public services::CreditCheck, public Recording {
 public:
  // What the service found: "ReturnCreditType", "CreditCtlType" and the lists and texts of
  // the dialogue. nullptr = no findings.
  void SetFindings(platform::DictionaryPtr findings) { findings_ = std::move(findings); }
  void SetPassword(std::optional<std::string> password) { password_ = std::move(password); }

  bool CheckCredit(const std::string& props, int32_t preparer, int16_t type,
                   platform::DictionaryPtr& result, platform::DictionaryPtr& bill) override;
  double GetDisc(const std::string& props, int32_t days, const std::string& item_id) override;
  bool VerifyCreditPassword(const std::string& props, const std::string& entry) override;

 private:
  platform::DictionaryPtr findings_;
  std::optional<std::string> password_;
};

// SetFaceIndex is recorded with the list as a Vector of numbers; CheckCreditRight with its
// arguments, the line table kept whole for inspection (the recorded argument in its place is
// the number of rows the table holds). CheckCreditRight answers true (may save) unless
// something else is arranged.
class RecordingCreditManager : public services::CreditManager, public Recording {
 public:
  void SetFaceIndex(const std::vector<int16_t>& face_index) override;
  bool CheckCreditRight(const std::string& screen_id, int32_t mode, int32_t currency_id,
                        int32_t customer_id, int32_t employee_id, int32_t department_id,
                        const platform::Variant& rp_date, const services::CreditLineTable& lines,
                        int32_t row_count) override;

  const std::vector<int16_t>& face_index() const { return face_index_; }
  // The line table of the latest CheckCreditRight call.
  const services::CreditLineTable& last_lines() const { return last_lines_; }

 private:
  std::vector<int16_t> face_index_;
  services::CreditLineTable last_lines_;
};

}  // namespace pelmora::testing
