// pelmora-ledgerdb: creates a demo ledger, migrates a ledger file and checks one.
//   pelmora-ledgerdb create-demo FILE   a new ledger with the demo data (FILE must not exist)
//   pelmora-ledgerdb migrate FILE       applies the missing migrations of an existing file
//   pelmora-ledgerdb check FILE         integrity check and the ledger's own invariants
//   pelmora-ledgerdb tasks FILE         the network tasks held, those of processes of this
//                                       host that are gone marked (listing writes nothing)
//   pelmora-ledgerdb clear-tasks FILE HOST
//                                       releases every task of HOST (a machine that went
//                                       away while holding tasks; its processes cannot be
//                                       seen from here)
// Exit codes: 0 done / healthy, 1 problems found or the command failed, 2 wrong usage.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/com_error.h"
#include "store/sqlite/ledger.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/schema.h"
#include "store/sqlite/seed.h"

namespace {

using pelmora::store::Ledger;

int Usage() {
  std::fprintf(stderr,
               "usage: pelmora-ledgerdb create-demo FILE | migrate FILE | check FILE | "
               "tasks FILE | clear-tasks FILE HOST\n");
  return 2;
}

int CreateDemo(const std::string& path) {
  if (std::filesystem::exists(path)) {
    std::fprintf(stderr, "pelmora-ledgerdb: %s already exists; choose a new file name\n",
                 path.c_str());
    return 1;
  }
  auto ledger = Ledger::Open(path);
  pelmora::store::SeedLedger(*ledger, pelmora::store::HashStrength::kInteractive);
  std::printf(
      "Created demo ledger %s (schema version %d). Users: manager / m-pass (every right), "
      "clerk / c-pass (receivable side only); credit password credit-pw.\n",
      path.c_str(), pelmora::store::SchemaVersion(ledger->db()));
  return 0;
}

int MigrateFile(const std::string& path) {
  auto ledger = Ledger::OpenExisting(path, false);
  int before = pelmora::store::SchemaVersion(ledger->db());
  int applied = pelmora::store::Migrate(ledger->db());
  std::printf("%s: schema version %d -> %d (%d migration%s applied)\n", path.c_str(), before,
              pelmora::store::SchemaVersion(ledger->db()), applied, applied == 1 ? "" : "s");
  return 0;
}

int CheckFile(const std::string& path) {
  auto ledger = Ledger::OpenExisting(path, false);
  auto problems = ledger->Check();
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (problems.empty()) {
    std::printf("%s: ok\n", path.c_str());
    return 0;
  }
  std::printf("%s: %zu problem%s found\n", path.c_str(), problems.size(),
              problems.size() == 1 ? "" : "s");
  return 1;
}

int ListTasks(const std::string& path) {
  // Listing only reads: the file is neither migrated nor cleaned up.
  auto ledger = Ledger::OpenExisting(path, false);
  const int version = pelmora::store::SchemaVersion(ledger->db());
  if (version != pelmora::store::LatestSchemaVersion()) {
    std::fprintf(stderr,
                 "pelmora-ledgerdb: %s is at schema version %d, this program lists tasks of "
                 "version %d; run migrate first\n",
                 path.c_str(), version, pelmora::store::LatestSchemaVersion());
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
      path.c_str(), tasks.size(), tasks.size() == 1 ? "" : "s", gone);
  return 0;
}

int ClearTasks(const std::string& path, const std::string& host) {
  auto ledger = Ledger::OpenExisting(path, true);
  int cleared = ledger->Run("DELETE FROM t_task WHERE FHost = ?", {host});
  std::printf("%s: %d task%s of host %s released\n", path.c_str(), cleared, cleared == 1 ? "" : "s",
              host.c_str());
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
