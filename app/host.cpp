// LedgerHost: ledger file or server database, services, login and the component.
#include "app/host.h"

#include <cstdlib>
#include <system_error>

#include "app/bill_printer.h"
#include "app/ledger_lists.h"
#include "platform/com_error.h"
#include "store/sqlite/seed.h"
#include "suite/registration.h"
#include "suite/store_books.h"

namespace pelmora::app {

std::filesystem::path DefaultLedgerPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base =
        std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".local" / "share";
  }
  return base / "pelmora" / "ledger.db";
}

LedgerHost::LedgerHost(HostOptions options)
    : path_(options.ledger_path.empty() ? DefaultLedgerPath() : options.ledger_path) {
  std::error_code ec;
  if (!options.create_demo) {
    ledger_ = store::Ledger::OpenExisting(path_.string(), true);
  } else if (store::IsServerLocation(path_.string())) {
    // A server database is made when it is not there; one that holds no data yet gets the
    // demo company, as a missing file does. The seed is one unit of work: a failed one
    // leaves the database empty, and the next run seeds it again.
    ledger_ = store::Ledger::Open(path_.string());
    if (store::HoldsNoData(*ledger_)) {
      store::SeedLedger(*ledger_, options.strength);
      created_ = true;
    }
  } else if (!std::filesystem::exists(path_, ec)) {
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    try {
      ledger_ = store::Ledger::Open(path_.string());
      store::SeedLedger(*ledger_, options.strength);
    } catch (...) {
      // A half-made ledger would be taken for a real one next time.
      ledger_.reset();
      std::filesystem::remove(path_, ec);
      throw;
    }
    created_ = true;
  } else {
    ledger_ = store::Ledger::Open(path_.string());
  }
  if (options.settings_folder.empty()) {
    settings_ = std::make_unique<platform::IniSettingsStore>();
  } else {
    settings_ = std::make_unique<platform::IniSettingsStore>(options.settings_folder);
  }
  store::RegisterLedgerServices(registry_, ledger_, board_, &ui_);
  // The suite's windows (pick lists, name list, calculator, attachments, vouchers) replace
  // the ledger's window-less voucher maker, so they come after the ledger's services.
  suite::RegisterSuiteWindows(registry_, ui_, suite::StoreBooks(ledger_));
  registry_.RegisterInstance(print::kBillPrinterClass, std::make_shared<QtBillPrinter>(*settings_));
  LoginFor(true);
  bill_ =
      std::make_unique<component::Bill>(services::Environment{registry_, ui_, *settings_, clock_});
}

LedgerHost::~LedgerHost() {
  // The component goes before the world it was given.
  bill_.reset();
}

void LedgerHost::LoginFor(bool arp) {
  if (!props_.empty() && logged_in_arp_ == arp) return;
  store::LoginOptions login;
  login.user = kDemoUser;
  login.side = arp ? store::LedgerSide::kReceivable : store::LedgerSide::kPayable;
  login.process_id = ui_.ProcessId();
  props_ = store::Login(ledger_, *board_, login);
  logged_in_arp_ = arp;
}

platform::RecordsetPtr LedgerHost::Query(const ListQuery& query) {
  return ledger_->Query(query.sql, query.params);
}

}  // namespace pelmora::app
