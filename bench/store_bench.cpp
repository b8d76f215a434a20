// Saving other bills with a 10-row plan through SaveRPBill, against the same rows (header,
// ten plan rows, contact row) inserted with raw SQLite statements in one transaction each,
// on the same kind of ledger file (WAL, synchronous=FULL) in the same run. The goal is a
// ratio within 1.5x; compare the two "per bill" times. Building the bill record and its plan
// (the window's work) is outside the timed part; reading it, checking it, converting the
// amounts and writing the rows back are inside. Each commit waits for the disk, so on a busy
// machine run with --benchmark_repetitions and compare medians. "syncs" is the disk syncs per
// bill SQLite asked for.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/sync_counter.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"

namespace {

using pelmora::platform::Currency;
using pelmora::testing::FixtureLedger;

std::string TempLedger(const char* name) {
  std::string dir = std::filesystem::temp_directory_path() / ("pelmora-bench-" + std::string(name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir + "/ledger.db";
}

pelmora::platform::VectorPtr TenRowPlan(FixtureLedger& fx) {
  return fx.PlanOf({{"2024-03-11", 100},
                    {"2024-03-12", 100},
                    {"2024-03-13", 100},
                    {"2024-03-14", 100},
                    {"2024-03-15", 100},
                    {"2024-03-16", 100},
                    {"2024-03-17", 100},
                    {"2024-03-18", 100},
                    {"2024-03-19", 100},
                    {"2024-03-20", 100}});
}

// Syncs per iteration of the loop that ran since `before`.
void ReportSyncs(benchmark::State& state, int64_t before) {
  state.counters["syncs"] =
      benchmark::Counter(static_cast<double>(pelmora::bench::SyncCounter::Count() - before),
                         benchmark::Counter::kAvgIterations);
}

void BM_SaveRPBill(benchmark::State& state) {
  pelmora::bench::SyncCounter::Install();
  FixtureLedger fx(TempLedger("service"));
  auto service =
      fx.Create<pelmora::services::NewBillUpdate>(pelmora::services::kNewBillUpdateClass);
  int n = 0;
  const int64_t syncs_before = pelmora::bench::SyncCounter::Count();
  for (auto _ : state) {
    // The record and plan are the window's work, done whatever the store: not timed.
    state.PauseTiming();
    auto bill = fx.NewOtherBill("B" + std::to_string(++n));
    auto plan = TenRowPlan(fx);
    auto result = pelmora::platform::Dictionary::Create();
    state.ResumeTiming();
    benchmark::DoNotOptimize(service->SaveRPBill(fx.props, bill, plan, result));
  }
  ReportSyncs(state, syncs_before);
  state.SetLabel("per bill");
}

void BM_RawInsert(benchmark::State& state) {
  pelmora::bench::SyncCounter::Install();
  FixtureLedger fx(TempLedger("raw"));
  auto& db = fx.ledger->db();
  pelmora::store::Statement bill(
      db,
      "INSERT INTO t_rp_bill (FRP, FBillType, FNumber, FDate, FfincDate, FYear, FPeriod, "
      "FItemClassID, FCustomer, FDepartment, FEmployee, FRPDate, FCurrencyID, FExchangeRate, "
      "FAmountFor, FAmount, FExplanation, FPreparer) VALUES (1, 995, ?, '2024-03-10', "
      "'2024-03-10', 2024, 3, 1, 101, 301, 401, '2024-03-11', 1, 1, ?, ?, 'x', 1)");
  pelmora::store::Statement plan(db, "INSERT INTO t_rp_plan VALUES (?, ?, ?, ?, ?, ?, ?)");
  pelmora::store::Statement contact(
      db,
      "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FEmployee, "
      "FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) VALUES (1, 3, "
      "?, ?, 101, 401, 1, '2024-03-10', ?, ?, ?, ?)");
  const Currency total = Currency::FromInt(1000), row = Currency::FromInt(100);
  int n = 0;
  const int64_t syncs_before = pelmora::bench::SyncCounter::Count();
  for (auto _ : state) {
    std::string number = "R" + std::to_string(++n);
    pelmora::store::Transaction unit(db);
    bill.Reset();
    bill.BindText(1, number).Bind(2, total).Bind(3, total).Run();
    int64_t id = db.LastInsertId();
    for (int i = 1; i <= 10; ++i) {
      std::string date = "2024-03-" + std::to_string(10 + i);
      plan.Reset();
      plan.BindInt64(1, id).Bind(2, i).BindText(3, date).Bind(4, row).Bind(5, row).Bind(6, row);
      plan.Bind(7, row).Run();
    }
    contact.Reset();
    contact.BindInt64(1, id).BindText(2, number).Bind(3, total).Bind(4, total).Bind(5, total);
    contact.Bind(6, total).Run();
    unit.Commit();
  }
  ReportSyncs(state, syncs_before);
  state.SetLabel("per bill");
}

BENCHMARK(BM_SaveRPBill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMicrosecond);

}  // namespace
