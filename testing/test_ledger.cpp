// Test ledgers on a server: one database per test, named by process and count so parallel
// test programs never meet, dropped (with any connection a test left open) at the end.
#include "testing/test_ledger.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "store/sqlite/database.h"

namespace pelmora::testing {

std::string TestServer() {
  const char* server = std::getenv("PELMORA_TEST_SERVER");
  return server ? server : "";
}

std::string ServerLocation(const std::string& server, const std::string& name) {
  const size_t query = server.find('?');
  std::string base = server.substr(0, query);
  const std::string options = query == std::string::npos ? "" : server.substr(query);
  // Replace a database name the server location may carry.
  const size_t scheme = base.find("://");
  const size_t slash = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (slash != std::string::npos) base.resize(slash);
  return base + "/" + name + options;
}

TestLedger::TestLedger() {
  const std::string server = TestServer();
  if (server.empty()) return;
  static int count = 0;
  name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(++count);
  location_ = ServerLocation(server, name_);
  // A database left by an earlier run of a process with the same id goes first.
  store::Database admin(ServerLocation(server, "postgres"), false);
  admin.Exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
}

TestLedger::~TestLedger() {
  if (name_.empty()) return;
  try {
    store::Database admin(ServerLocation(TestServer(), "postgres"), false);
    // The name is made here of digits and letters only.
    admin.Exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (...) {
    // The server is thrown away after the tests; a database left behind costs nothing.
  }
}

}  // namespace pelmora::testing
