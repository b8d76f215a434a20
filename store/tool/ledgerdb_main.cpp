// pelmora-ledgerdb: creates a demo ledger, migrates a ledger and checks one. LOCATION is a
// ledger file or a database on a PostgreSQL server (postgresql://user@host/name?...);
// messages show it with any password hidden.
//   pelmora-ledgerdb create-demo LOCATION
//                      a new ledger with the demo data (a file must not exist; a server
//                      database is created when absent and must hold no data)
//   pelmora-ledgerdb migrate LOCATION   applies the missing migrations of an existing ledger
//   pelmora-ledgerdb check LOCATION     integrity check and the ledger's own invariants
//   pelmora-ledgerdb tasks LOCATION     the network tasks held, those of processes of this
//                                       host that are gone marked (listing writes nothing)
//   pelmora-ledgerdb clear-tasks LOCATION HOST
//                                       releases every task of HOST (a machine that went
//                                       away while holding tasks; its processes cannot be
//                                       seen from here)
// Exit codes: 0 done / healthy, 1 problems found or the command failed, 2 wrong usage.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/com_error.h"
#include "store/sqlite/ledger.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/schema.h"
#include "store/sqlite/seed.h"

namespace {

using pelmora::store::Ledger;
using pelmora::store::ShownLocation;

int Usage() {
  std::fprintf(stderr,
               "usage: pelmora-ledgerdb create-demo LOCATION | migrate LOCATION | check LOCATION "
               "| tasks LOCATION | clear-tasks LOCATION HOST\n"
               "LOCATION: a ledger file, or postgresql://user@host/database?... on a server\n");
  return 2;
}

int CreateDemo(const std::string& path) {
  const bool server = pelmora::store::IsServerLocation(path);
  if (!server && std::filesystem::exists(path)) {
    std::fprintf(stderr, "pelmora-ledgerdb: %s already exists; choose a new file name\n",
                 ShownLocation(path).c_str());
    return 1;
  }
  // Created when absent; a database that is there is looked at before anything is written.
  auto ledger = std::make_shared<Ledger>(std::make_unique<pelmora::store::Database>(path, true));
  if (pelmora::store::SchemaVersion(ledger->db()) > 0 && !pelmora::store::HoldsNoData(*ledger)) {
    std::fprintf(stderr, "pelmora-ledgerdb: %s already holds a ledger; choose a new database\n",
                 ledger->db().ShownPath().c_str());
    return 1;
  }
  pelmora::store::Migrate(ledger->db());
  pelmora::store::SeedLedger(*ledger, pelmora::store::HashStrength::kInteractive);
  std::printf(
      "Created demo ledger %s (schema version %d). Users: manager / m-pass (every right), "
      "clerk / c-pass (receivable side only); credit password credit-pw.\n",
      ledger->db().ShownPath().c_str(), pelmora::store::SchemaVersion(ledger->db()));
  return 0;
}

int MigrateFile(const std::string& path) {
  auto ledger = Ledger::OpenExisting(path, false);
  int before = pelmora::store::SchemaVersion(ledger->db());
  int applied = pelmora::store::Migrate(ledger->db());
  std::printf("%s: schema version %d -> %d (%d migration%s applied)\n",
              ledger->db().ShownPath().c_str(), before, pelmora::store::SchemaVersion(ledger->db()),
              applied, applied == 1 ? "" : "s");
  return 0;
}

int CheckFile(const std::string& path) {
  auto ledger = Ledger::OpenExisting(path, false);
  auto problems = ledger->Check();
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (problems.empty()) {
    std::printf("%s: ok\n", ledger->db().ShownPath().c_str());
    return 0;
  }
  std::printf("%s: %zu problem%s found\n", ledger->db().ShownPath().c_str(), problems.size(),
              problems.size() == 1 ? "" : "s");
  return 1;
}

int ListTasks(const std::string& path) {
  // Listing only reads: the ledger is neither migrated nor cleaned up.
  auto ledger = Ledger::OpenExisting(path, false);
  const int version = pelmora::store::SchemaVersion(ledger->db());
  if (version != pelmora::store::LatestSchemaVersion()) {
    std::fprintf(stderr,
                 "pelmora-ledgerdb: %s is at schema version %d, this program lists tasks of "
                 "version %d; run migrate first\n",
                 ledger->db().ShownPath().c_str(), version, pelmora::store::LatestSchemaVersion());
    return 1;
  }
  const auto tasks = pelmora::store::ListHeldTasks(*ledger);
  int gone = 0;
  for (const auto& task : tasks) {
    if (task.process_gone) ++gone;
    std::printf("%lld %s bill %s at %s (host %s, process %lld%s) since %s\n",
                static_cast<long long>(task.id), task.code.c_str(),
                task.bill_id ? std::to_string(*task.bill_id).c_str() : "-", task.computer.c_str(),
                task.host.c_str(), static_cast<long long>(task.pid),
                task.process_gone ? ", gone" : "", task.started.c_str());
  }
  std::printf(
      "%s: %zu task%s held; %d of processes that are gone (released by the next "
      "registration)\n",
      ledger->db().ShownPath().c_str(), tasks.size(), tasks.size() == 1 ? "" : "s", gone);
  return 0;
}

int ClearTasks(const std::string& path, const std::string& host) {
  auto ledger = Ledger::OpenExisting(path, true);
  int cleared = ledger->Run("DELETE FROM t_task WHERE FHost = ?", {host});
  std::printf("%s: %d task%s of host %s released\n", ledger->db().ShownPath().c_str(), cleared,
              cleared == 1 ? "" : "s", host.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string path = argv[2];
  try {
    if (command == "clear-tasks" && argc == 4) return ClearTasks(path, argv[3]);
    if (argc != 3) return Usage();
    if (command == "tasks") return ListTasks(path);
    if (command == "create-demo") return CreateDemo(path);
    if (command == "migrate") return MigrateFile(path);
    if (command == "check") return CheckFile(path);
  } catch (const pelmora::platform::ComError& error) {
    std::fprintf(stderr, "pelmora-ledgerdb: %s\n", error.description().c_str());
    return 1;
  }
  return Usage();
}
