// Where a test's ledger lives. By default a private in-memory ledger; when the environment
// names a PostgreSQL server (PELMORA_TEST_SERVER, e.g.
// "postgresql://ledger@/?host=/tmp/cluster"), a fresh database of its own on that server,
// so the same tests check the shared ledger too. The database is dropped when the
// TestLedger goes away.
#pragma once

#include <string>

namespace pelmora::testing {

// The server tests run against, or empty.
std::string TestServer();

class TestLedger {
 public:
  TestLedger();
  ~TestLedger();
  TestLedger(const TestLedger&) = delete;
  TestLedger& operator=(const TestLedger&) = delete;

  // ":memory:" or the location of this test's own database on the server.
  const std::string& location() const { return location_; }
  bool server() const { return !name_.empty(); }
  // The database's name on the server (empty for a private ledger).
  const std::string& name() const { return name_; }

 private:
  std::string location_ = ":memory:";
  std::string name_;
};

// The location of database `name` on the server `server` ("postgresql://…/?host=…").
std::string ServerLocation(const std::string& server, const std::string& name);

}  // namespace pelmora::testing
