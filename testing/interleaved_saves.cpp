// A busy day at several workstations (see interleaved_saves.h).
#include "testing/interleaved_saves.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/code_rules.h"
#include "store/sqlite/ledger_services.h"

namespace pelmora::testing {

namespace {

using platform::Currency;

constexpr int32_t kRule = 23;  // other receivable bills: six digits, no prefix
// Each edit adds exactly this much, so ExpectNothingLost can demand that the shared amounts grew
// by one cent per edit.
const Currency kCent = Currency::Parse("0.01");

// The bill as a save sends it: bill `id` of number `number` at `amount`, in one plan row.
void SaveEdited(store::Ledger& ledger, int32_t id, const std::string& number, Currency amount) {
  // A fresh fixture bill is given the existing id below, and the save must answer that same id or
  // the edit counts as failed.
  auto bill = FixtureLedger::NewOtherBill(number);
  bill->SetValue("FBillID", id);
  bill->SetValue("FAmountFor", amount);
  bill->SetValue("FAmount", amount);
  auto plan = platform::Vector::Create();
  auto row = platform::Dictionary::Create();
  // One plan row whose remaining amount equals the whole new amount.
  row->SetValue("FDate", "2024-03-31");
  row->SetValue("FAmountFor", amount);
  row->SetValue("FRemainAmountFor", amount);
  plan->Add(row);
  auto result = platform::Dictionary::Create();
  // Any other answer, whether a new id or zero, becomes a ComError, which SaveInterleaved catches
  // and returns as its description.
  if (store::SaveOtherBill(ledger, "", bill, plan, result) != id) {
    throw platform::ComError(0, "test", "bill " + number + " was not saved");
  }
}

Currency AmountOf(store::Ledger& ledger, int32_t id) {
  return ledger.Scalar("SELECT FAmountFor FROM t_rp_bill WHERE FBillID = ?", {id}).ToCurrency();
}

}  // namespace

SharedBills PrepareSharedBills(FixtureLedger& fx) {
  auto bill = FixtureLedger::NewOtherBill("QT-0003");
  auto plan = FixtureLedger::PlanOf({{"2024-03-31", 1000}});
  auto result = platform::Dictionary::Create();
  return SharedBillsOf(FixtureLedger::kOpenBill,
                       store::SaveOtherBill(*fx.ledger, "", bill, plan, result));
}

SharedBills SharedBillsOf(int32_t first, int32_t second) {
  return {{first, "QT-0001"}, {second, "QT-0003"}};
}

Currency SharedAmount(store::Ledger& ledger, const SharedBills& bills) {
  Currency sum;
  for (const auto& [id, number] : bills) sum += AmountOf(ledger, id);
  return sum;
}

std::string SaveInterleaved(const store::LedgerPtr& ledger, const std::string& computer,
                            int station, int saves, const SharedBills& bills) {
  try {
    store::LedgerLogin login(ledger, static_cast<uint32_t>(getpid()));
    // Seeded by station, so a run repeats each station's choice of bills while different stations
    // pick differently.
    std::minstd_rand pick(static_cast<unsigned>(station + 7));
    for (int n = 0; n < saves; ++n) {
      // With kNewBillEvery at 10, saves n = 9, 19, 29 and so on are new bills: 25 saves give two
      // new bills and 23 edits.
      if (n % kNewBillEvery == kNewBillEvery - 1) {
        auto bill = FixtureLedger::NewOtherBill(store::PeekRuleNumber(*ledger, kRule, "test"));
        auto plan = FixtureLedger::PlanOf({{"2024-03-20", 1000}});
        auto result = platform::Dictionary::Create();
        if (store::SaveOtherBill(*ledger, "", bill, plan, result) <= 0) return "a new bill";
        continue;
      }
      // bills must not be empty, because the index is taken modulo its size.
      const auto& [id, number] = bills[pick() % bills.size()];
      // The edit task first, as a window opens the bill; the other workstation may hold it.
      int32_t task = 0;
      // A zero handle is a refusal; the task is asked for again with no limit, yielding between
      // tries.
      while ((task = login.taskexec(5, "AR0208", computer, 3, 2024, 3, id)) == 0) {
        std::this_thread::yield();
      }
      // The amount is read and saved back while the task is held; a lost update shows up later as
      // a missing cent.
      SaveEdited(*ledger, id, number, AmountOf(*ledger, id) + kCent);
      if (!login.CommitTask(task)) return "the edit task of " + number + " was lost";
    }
    return "";
  } catch (const platform::ComError& error) {
    return error.description();
  }
}

void ExpectNothingLost(FixtureLedger& fx, const SharedBills& bills, Currency before,
                       int saves_in_all) {
  // For example, 4 stations of 50 saves make 200 in all, so 20 new bills and 180 edits, and the
  // amounts must have grown by 1.80.
  const int new_bills = saves_in_all / kNewBillEvery;
  const int edits = saves_in_all - new_bills;
  EXPECT_EQ(SharedAmount(*fx.ledger, bills), before + kCent * int64_t{edits})
      << "every edit is in the amounts";
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT count(*) FROM t_rp_bill WHERE FNumber LIKE '0%'", {}).ToInt32(),
      new_bills);
  // Matching the plain count shows that no number was drawn twice.
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT count(DISTINCT FNumber) FROM t_rp_bill WHERE FNumber LIKE '0%'", {})
          .ToInt32(),
      new_bills);
  auto problems = fx.ledger->Check();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace pelmora::testing
