// Two workstations saving the same bills over and over, as an office does on a busy day: each
// edit reads the bill's amount under its edit task and stores it one cent higher, and every
// tenth save is a new bill that draws its number. Afterwards every cent is there (no edit
// was lost to another's), no number was used twice, and the ledger checks clean.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/code_rules.h"
#include "store/sqlite/ledger_services.h"
#include "testing/workstations.h"

namespace pelmora::store {
namespace {

using pelmora::platform::Currency;
using pelmora::testing::FixtureLedger;

constexpr int32_t kRule = 23;      // other receivable bills: six digits, no prefix
constexpr int kSavesEach = 5000;   // 10,000 saves in all
constexpr int kNewBillEvery = 10;  // of which a tenth are new bills
const Currency kCent = Currency::Parse("0.01");

// The bill as a save sends it: bill `id` of number `number` at `amount`, in one plan row.
void SaveEdited(Ledger& ledger, int32_t id, const std::string& number, Currency amount) {
  auto bill = FixtureLedger::NewOtherBill(number);
  bill->SetValue("FBillID", id);
  bill->SetValue("FAmountFor", amount);
  bill->SetValue("FAmount", amount);
  auto plan = platform::Vector::Create();
  auto row = platform::Dictionary::Create();
  row->SetValue("FDate", "2024-03-31");
  row->SetValue("FAmountFor", amount);
  row->SetValue("FRemainAmountFor", amount);
  plan->Add(row);
  auto result = platform::Dictionary::Create();
  if (SaveOtherBill(ledger, "", bill, plan, result) != id) throw std::runtime_error("not saved");
}

Currency AmountOf(Ledger& ledger, int32_t id) {
  return ledger.Scalar("SELECT FAmountFor FROM t_rp_bill WHERE FBillID = ?", {id}).ToCurrency();
}

TEST(TwoWorkstations, TenThousandInterleavedSavesLoseNoUpdateAndUseNoNumberTwice) {
  pelmora::testing::SharedLedger shared;
  FixtureLedger& fx = shared.fixture();
  // The shared bills: QT-0001 (open) and a second open bill stored now.
  {
    auto bill = FixtureLedger::NewOtherBill("QT-0003");
    auto plan = FixtureLedger::PlanOf({{"2024-03-31", 1000}});
    auto result = platform::Dictionary::Create();
    ASSERT_GT(SaveOtherBill(*fx.ledger, "", bill, plan, result), 0);
  }
  const int32_t second =
      fx.ledger->Scalar("SELECT FBillID FROM t_rp_bill WHERE FNumber = 'QT-0003'", {}).ToInt32();
  const std::vector<std::pair<int32_t, std::string>> shared_bills = {{1, "QT-0001"},
                                                                     {second, "QT-0003"}};
  const Currency before = AmountOf(*fx.ledger, 1) + AmountOf(*fx.ledger, second);
  const std::string location = shared.location();

  const std::vector<int> codes = pelmora::testing::RunWorkstations(2, [&](int station) {
    try {
      auto ledger = Ledger::Open(location);
      ledger->set_user({1, "manager"});
      LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
      const std::string computer = "WS-" + std::to_string(station + 1);
      std::minstd_rand pick(static_cast<unsigned>(station + 7));
      for (int n = 0; n < kSavesEach; ++n) {
        if (n % kNewBillEvery == kNewBillEvery - 1) {
          auto bill = FixtureLedger::NewOtherBill(PeekRuleNumber(*ledger, kRule, "test"));
          auto plan = FixtureLedger::PlanOf({{"2024-03-20", 1000}});
          auto result = platform::Dictionary::Create();
          if (SaveOtherBill(*ledger, "", bill, plan, result) <= 0) return 1;
          continue;
        }
        const auto& [id, number] = shared_bills[pick() % shared_bills.size()];
        // The edit task first, as a window opens the bill; the other workstation may hold it.
        int32_t task = 0;
        while ((task = login.taskexec(5, "AR0208", computer, 3, 2024, 3, id)) == 0) {
          std::this_thread::yield();
        }
        SaveEdited(*ledger, id, number, AmountOf(*ledger, id) + kCent);
        if (!login.CommitTask(task)) return 2;
      }
      return 0;
    } catch (const platform::ComError& error) {
      fprintf(stderr, "workstation %d: %s\n", station + 1, error.description().c_str());
      return 3;
    }
  });
  ASSERT_EQ(codes, (std::vector<int>{0, 0}))
      << "0: every save stored; 1: a new bill refused; 2: a task lost; 3: a save failed";

  const int edits = 2 * (kSavesEach - kSavesEach / kNewBillEvery);
  EXPECT_EQ(AmountOf(*fx.ledger, 1) + AmountOf(*fx.ledger, second), before + kCent * int64_t{edits})
      << "every edit is in the amounts";
  const int new_bills = 2 * (kSavesEach / kNewBillEvery);
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT count(*) FROM t_rp_bill WHERE FNumber LIKE '0%'", {}).ToInt32(),
      new_bills);
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT count(DISTINCT FNumber) FROM t_rp_bill WHERE FNumber LIKE '0%'", {})
          .ToInt32(),
      new_bills);
  auto problems = fx.ledger->Check();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace pelmora::store
