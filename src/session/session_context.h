// Session context: the facts the host's login put into the shared property store, keyed by
// the host process id, and the taking apart of the session string PropsString.
//
// PropsString is a list of key=value entries separated by ";". A value that begins with "{"
// runs up to the next "}", so it may itself hold ";" and "=". Nothing read from the store is
// cached: a value the host changes between two calls is seen by the second.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "services/services.h"
#include "services/share_props.h"

namespace pelmora::session {

// Store property "PropsString" of this process. Store errors pass to the caller.
std::string GetPropsString(services::Services& services);
// Store property "QXLogin": the host's login object. Store errors pass to the caller; a
// property that is not a login object raises ComError 13.
std::shared_ptr<services::LoginObject> GetLoginObject(services::Services& services);
// Store property "AcctType", upper-cased, is "GY".
bool IsAcctTypeGY(services::Services& services);
// The "SubID" entry of PropsString (key searched with its exact letter case) is "ar" or "ap"
// in any case. Never raises: any failure answers false.
bool IsLedgerSubsystem(services::Services& services);

// Rebuilds the component's parsed-entry collection from `text`. Always answers true; a key
// that occurs twice raises ComError 457 (the entries before it stay parsed).
bool ParsePropsString(services::Services& services, std::string_view text);
// The "ConnectString" entry of the last parse; absent raises ComError 5.
std::string GetConnectString(services::Services& services);

}  // namespace pelmora::session
