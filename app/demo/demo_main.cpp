// The console demo: a host that logs a demo user in, creates Bill and opens a new other
// receivable bill through Show, printing the window that comes up. Until the ledger store
// arrives its session facts are held in memory here.
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "component/bill.h"
#include "console_ui.h"
#include "platform/class_registry.h"
#include "platform/clock.h"
#include "platform/recordset.h"
#include "platform/settings.h"
#include "services/ledger_public.h"
#include "services/security_info.h"
#include "services/share_props.h"

namespace {

using namespace pelmora;

// The shared property store as the host's login leaves it.
class DemoShareProps : public services::ShareProps {
 public:
  platform::Variant GetProperty(uint32_t, const std::string& name) override {
    if (name == "PropsString") {
      return "SubID=ar;UserID=1;UserName=demo;DBMS Name=SQLite;ConnectString={Data Source=demo};";
    }
    if (name == "AcctType") return "QY";
    throw platform::ComError(platform::err::kInvalidCall, "PropBoard.ShareProps",
                             "No property " + name);
  }
};

// The demo user may do everything.
class DemoSecurity : public services::SecurityInfo {
 public:
  platform::Variant AccessCheck(const std::string&, int32_t, int32_t, int32_t, bool,
                                const std::string&) override {
    return true;
  }
};

class DemoLedgerSession : public services::LedgerSession {
 public:
  int16_t CurrentYear(bool) override { return 2026; }
  int16_t CurrentPeriod(bool) override { return 12; }
  std::string CurrentUserName() override { return "demo"; }
  int32_t CurrentUserID() override { return 1; }
  platform::RecordsetPtr BillTypeList(int16_t, bool) override {
    return platform::Recordset::Create({"FTypeID", "FName"});
  }
};

}  // namespace

int main() {
  app::ConsoleUi ui(std::cout);
  platform::ClassRegistry registry;
  registry.Register(services::kSharePropsClass, [] { return std::make_shared<DemoShareProps>(); });
  registry.Register(services::kSecurityInfoClass, [] { return std::make_shared<DemoSecurity>(); });
  registry.Register(services::kLedgerSessionClass,
                    [] { return std::make_shared<DemoLedgerSession>(); });
  platform::MemorySettingsStore settings;
  platform::SystemClock clock;

  try {
    component::Bill bill(services::Environment{registry, ui, settings, clock});
    std::cout << "Bill.Show(\"ARPBill\", true, 0)\n";
    const std::string filter = bill.Show("ARPBill", true, 0);
    std::cout << "Show answered the refresh filter \"" << filter << "\"\n";
  } catch (const platform::ComError& e) {
    std::cerr << "Error " << e.number() << " (" << e.source() << "): " << e.description() << "\n";
    return 1;
  }
  return 0;
}
