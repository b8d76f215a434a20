/*
 * Asks the suite's rights service for a permission, answering true when AccessCheck returns and
 * false after showing the raised error in an error box.
 */
#include "session/rights.h"

#include <exception>

#include "platform/com_error.h"
#include "services/security_info.h"
#include "session/session_context.h"

namespace pelmora::session {

bool CheckRight(services::Services& services, int32_t system_id, int32_t object_type,
                int32_t access_type, const std::string& function_name) {
  try {
    auto security = services.Create<services::SecurityInfo>(services::kSecurityInfoClass);
    // The answer is not looked at: returning without an error is the permission.
    security->AccessCheck(GetPropsString(services), system_id, object_type, access_type, true,
                          function_name);
    return true;
  } catch (const platform::ComError& e) {
    services.Ui().ShowErrorList(e, {});
  } catch (const std::exception& e) {
    // Other exceptions become an invalid-call ComError, so their message reaches the same box.
    services.Ui().ShowErrorList(
        platform::ComError(platform::err::kInvalidCall, "CheckRight", e.what()), {});
  }
  // Reached only after the failure has been shown.
  return false;
}

}  // namespace pelmora::session
