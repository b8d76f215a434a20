// LedgerHost: the world of the ledger application. It opens the ledger, a file or a database
// on a PostgreSQL server (creating and seeding the demo ledger on first run: a file that is
// not there, a server database that is not there or holds no data yet), registers the ledger's
// services (and the suite's windows when they are built), logs the demo user in by filling the
// shared property store the component reads (PropsString with SubID "ar" or "ap", UserID, UserName,
// ConnectString; AcctType; the login object for network tasks), and owns the one Bill the lists
// call.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "component/bill.h"
#include "frontend/qt/qt_ui.h"
#include "platform/class_registry.h"
#include "platform/clock.h"
#include "platform/recordset.h"
#include "platform/settings.h"
#include "store/sqlite/ledger.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/passwords.h"

namespace pelmora::app {

struct ListQuery;

// The demo ledger's place: $XDG_DATA_HOME/pelmora/ledger.db, else
// ~/.local/share/pelmora/ledger.db.
std::filesystem::path DefaultLedgerPath();

struct HostOptions {
  // A file, or a server location "postgresql://…"; empty: DefaultLedgerPath().
  std::filesystem::path ledger_path;
  std::filesystem::path settings_folder;  // empty: the user's configuration folder
  // Hash strength of the demo users' passwords when the demo ledger is created.
  store::HashStrength strength = store::HashStrength::kInteractive;
  // False: only a ledger that is there is opened (no demo is made in place of a missing one).
  bool create_demo = true;
};

class LedgerHost {
 public:
  // The user the demo ledger logs in: every right on both sides.
  static constexpr char kDemoUser[] = "manager";

  // Opens (or creates and seeds) the ledger and logs the demo user in on the receivable
  // side. Errors of the store (a file that is no ledger, a newer schema) raise ComError.
  explicit LedgerHost(HostOptions options);
  ~LedgerHost();
  LedgerHost(const LedgerHost&) = delete;
  LedgerHost& operator=(const LedgerHost&) = delete;

  // Whether this run created the demo ledger.
  bool created() const { return created_; }
  const std::filesystem::path& ledger_path() const { return path_; }
  // The ledger's location as it may be shown (a server password hidden).
  std::string shown_location() const { return ledger_->db().ShownPath(); }
  const store::LedgerPtr& ledger() const { return ledger_; }
  frontend::QtUi& ui() { return ui_; }
  component::Bill& bill() { return *bill_; }
  const std::string& props() const { return props_; }

  // Logs the demo user in again for a side, so that the component works on that side's
  // ledger (PropsString "SubID=ar" or "SubID=ap").
  void LoginFor(bool arp);
  // Runs a list query; values are bound.
  platform::RecordsetPtr Query(const ListQuery& query);
  // What a service user outside the component (printing) works with.
  services::Environment Environment() {
    return services::Environment{registry_, ui_, *settings_, clock_};
  }

 private:
  std::filesystem::path path_;
  bool created_ = false;
  store::LedgerPtr ledger_;
  std::shared_ptr<store::PropertyBoard> board_ = std::make_shared<store::PropertyBoard>();
  platform::ClassRegistry registry_;
  frontend::QtUi ui_;
  std::unique_ptr<platform::SettingsStore> settings_;
  platform::SystemClock clock_;
  std::unique_ptr<component::Bill> bill_;
  std::string props_;
  bool logged_in_arp_ = true;
};

}  // namespace pelmora::app
