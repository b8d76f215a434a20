// Several workstations on one ledger, as processes. The ledger is a file in a fresh temporary
// folder, or the test's own database on the test server when one is named (see
// testing/test_ledger.h), seeded with the fixture's known data.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/fixture_ledger.h"
#include "testing/test_ledger.h"

namespace pelmora::testing {

class SharedLedger {
 public:
  SharedLedger();
  ~SharedLedger();
  SharedLedger(const SharedLedger&) = delete;
  SharedLedger& operator=(const SharedLedger&) = delete;

  // Where each workstation opens the ledger.
  const std::string& location() const { return location_; }
  // The database's name on the test server (empty for a ledger file).
  const std::string& database() const { return place_.name(); }
  // The test's own view of it (its services, its login).
  FixtureLedger& fixture() { return *fixture_; }

 private:
  std::string dir_;
  TestLedger place_;
  std::string location_;
  std::unique_ptr<FixtureLedger> fixture_;
};

// Runs body(i) for i in [0, n) in n child processes that start together; answers their exit
// codes in order (an exception escaping `body` exits with 125, a signal with 128 + its number).
std::vector<int> RunWorkstations(int n, const std::function<int(int)>& body);

}  // namespace pelmora::testing
