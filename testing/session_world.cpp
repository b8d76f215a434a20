/*
 * Builds the session in the members' declared order: ui comes before world, which takes it, and
 * services comes last, built from world.env() after each double is installed under its class name.
 * The body then seeds the property store.
 */
#include "testing/session_world.h"

#include "services/lgsar_bill.h"
#include "services/security_info.h"
#include "services/share_props.h"

namespace pelmora::testing {

SessionWorld::SessionWorld()
    : world(ui, platform::Date::FromYmd(2024, 3, 15)),
      props(world.Install<RecordingShareProps>(services::kSharePropsClass)),
      login(std::make_shared<RecordingLoginObject>()),
      security(world.Install<RecordingSecurityInfo>(services::kSecurityInfoClass)),
      ledger(world.Install<RecordingLedgerSession>(services::kLedgerSessionClass)),
      audit(world.Install<RecordingRPAudit>(services::kRPAuditClass)),
      services(world.env()) {
  SetProperty("PropsString", kPropsString);
  SetProperty("AcctType", "QY");
  SetProperty("QXLogin", platform::Variant(login));
}

// The key is the process id at the time of the call.
void SessionWorld::SetProperty(const std::string& name, platform::Variant value) {
  props->SetProperty(ui.ProcessId(), name, std::move(value));
}

}  // namespace pelmora::testing
