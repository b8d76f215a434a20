// SuiteContext: the session string and the guarded query of the suite windows.
#include "suite/suite_context.h"

#include "platform/com_error.h"
#include "services/lgsar_bill.h"
#include "services/share_props.h"

namespace pelmora::suite {

// Fetches the session string from the shared property service under this process id, using "" when
// the value is empty, null or the service raises ComError. Query sends that string with each SQL
// statement to the bill information service.
std::string SuiteContext::Props() const {
  try {
    auto board = registry_.CreateObject<services::ShareProps>(services::kSharePropsClass);
    platform::Variant value = board->GetProperty(ui_.ProcessId(), "PropsString");
    return value.IsEmpty() || value.IsNull() ? std::string() : value.ToString();
  } catch (const platform::ComError&) {
    return "";
  }
}

platform::RecordsetPtr SuiteContext::Query(const std::string& sql,
                                           const std::vector<platform::Variant>& params) const {
  auto info = registry_.CreateObject<services::NewBillInfo>(services::kNewBillInfoClass);
  // Props is fetched again on each query, not cached.
  return info->ExeSQL(Props(), sql, params);
}

void SuiteContext::Inform(std::string_view text, platform::MsgIcon icon) const {
  ui_.MessageBox(text, kSuitePromptTitle, icon, platform::MsgButtons::kOk);
}

}  // namespace pelmora::suite
