// Two workstations saving the same bills over and over, as an office does on a busy day (see
// testing/interleaved_saves.h): 10,000 saves, and afterwards every cent is there (no edit was
// lost to another's), no number was used twice, and the ledger checks clean. On either engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/interleaved_saves.h"
#include "testing/workstations.h"

namespace pelmora::store {
namespace {

constexpr int kSavesEach = 5000;

TEST(TwoWorkstations, TenThousandInterleavedSavesLoseNoUpdateAndUseNoNumberTwice) {
  pelmora::testing::SharedLedger shared;
  pelmora::testing::FixtureLedger& fx = shared.fixture();
  const pelmora::testing::SharedBills bills = pelmora::testing::PrepareSharedBills(fx);
  const platform::Currency before = pelmora::testing::SharedAmount(*fx.ledger, bills);
  const std::string location = shared.location();
  const std::vector<int> codes = pelmora::testing::RunWorkstations(2, [&](int station) {
    auto ledger = Ledger::Open(location);
    ledger->set_user({1, "manager"});
    const std::string failed = pelmora::testing::SaveInterleaved(
        ledger, "WS-" + std::to_string(station + 1), station, kSavesEach, bills);
    if (failed.empty()) return 0;
    fprintf(stderr, "workstation %d: %s\n", station + 1, failed.c_str());
    return 1;
  });
  ASSERT_EQ(codes, (std::vector<int>{0, 0})) << "0: every save stored";
  pelmora::testing::ExpectNothingLost(fx, bills, before, 2 * kSavesEach);
}

}  // namespace
}  // namespace pelmora::store
