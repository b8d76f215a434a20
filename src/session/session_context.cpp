/*
 * Reads what the host's login left in the shared property store and takes apart the session
 * string. Each store read goes through ReadStoreProperty with a new store object and the host's
 * process id. ParsePropsString fills the component's parsed-entry collection, which
 * GetConnectString reads later, so a parse must come before it.
 */
#include "session/session_context.h"

#include <exception>

#include "platform/com_error.h"
#include "platform/text.h"
#include "session/props_string.h"

namespace pelmora::session {

namespace {

using platform::Variant;

// One store read: a fresh store object, asked twice (is it an object? then take it), as the
// host's store hands out objects and plain values through the same call.
Variant ReadStoreProperty(services::Services& services, const std::string& name) {
  auto store = services.Create<services::ShareProps>(services::kSharePropsClass);
  const uint32_t pid = services.ui().ProcessId();
  if (store->GetProperty(pid, name).IsObject()) {
    return Variant(store->GetProperty(pid, name).ToObject());
  }
  return store->GetProperty(pid, name);
}

}  // namespace

std::string GetPropsString(services::Services& services) {
  return ReadStoreProperty(services, "PropsString").ToString();
}

std::shared_ptr<services::LoginObject> GetLoginObject(services::Services& services) {
  // As answers null when the property holds no login object; the check below turns that into
  // kObjectRequired.
  auto login = ReadStoreProperty(services, "QXLogin").As<services::LoginObject>();
  if (!login) {
    platform::Raise(platform::err::kObjectRequired,
                    "The host's login object is missing from the shared property store");
  }
  return login;
}

bool IsAcctTypeGY(services::Services& services) {
  return platform::UCase(ReadStoreProperty(services, "AcctType").ToString()) == "GY";
}

bool IsLedgerSubsystem(services::Services& services) {
  try {
    const std::string props = GetPropsString(services);
    // Example: "A=1;SubID=AR;B=2" gives the entry "SubID=AR", value "ar", answer true; a SubID
    // entry that ends the string with no closing ';' answers false.
    const size_t start = props.find("SubID");
    if (start == std::string::npos) return false;
    const size_t end = props.find(';', start);
    if (end == std::string::npos) return false;
    const std::string entry = props.substr(start, end - start);
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) return false;
    const std::string value = platform::LCase(entry.substr(equals + 1));
    return value == "ar" || value == "ap";
  } catch (const std::exception&) {
    return false;
  }
}

bool ParsePropsString(services::Services& services, std::string_view text) {
  // Errors of ParsePropsEntries pass to the caller, so true is the only answer that returns.
  ParsePropsEntries(text, services.ParsedProps());
  return true;
}

std::string GetConnectString(services::Services& services) {
  const platform::Dictionary& entries = services.ParsedProps();
  // Checked first, so an absent key raises kInvalidCall with a description naming the entry.
  if (!entries.Exists("ConnectString")) {
    platform::Raise(platform::err::kInvalidCall, "The session string has no ConnectString entry");
  }
  return entries.GetValue("ConnectString").ToString();
}

}  // namespace pelmora::session
