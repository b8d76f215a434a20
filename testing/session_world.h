// SessionWorld: a logged-in session for component tests. The host's property store holds a
// PropsString, an account-set type and the login object; the rights service, the ledger's
// session facts and the audit service are recording doubles; message boxes and windows go
// to a ScriptedUi. Each test builds its own.
#pragma once

#include <memory>
#include <string>

#include "platform/date.h"
#include "services/services.h"
#include "testing/recording_doubles.h"
#include "testing/scripted_ui.h"

namespace pelmora::testing {

struct SessionWorld {
  static constexpr char kPropsString[] =
      "SubID=ar;UserID=7;UserName=tester;DBMS Name=SQLite;ConnectString={Data Source=fixture};";

  SessionWorld();

  // Replaces a session fact in the property store of this process.
  void SetProperty(const std::string& name, platform::Variant value);

  ScriptedUi ui;
  World world;
  std::shared_ptr<RecordingShareProps> props;
  std::shared_ptr<RecordingLoginObject> login;
  std::shared_ptr<RecordingSecurityInfo> security;
  std::shared_ptr<RecordingLedgerSession> ledger;
  std::shared_ptr<RecordingRPAudit> audit;
  services::Services services;
};

}  // namespace pelmora::testing
