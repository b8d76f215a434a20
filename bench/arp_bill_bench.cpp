// The other-bill window end to end: Bill::Show opens a stored other receivable bill (lists,
// edit task, bill and plan read from the ledger), the user copies it, changes the
// explanation and saves the copy (validation, credit check, SaveRPBill, number committed,
// bill read again), then closes the window. Against it, in the same run and on the same
// kind of ledger file (WAL, synchronous=FULL): the rows that save writes (header, two plan
// rows, contact row) inserted with raw SQLite statements in one transaction. Compare the
// two "per bill" times; the ratio is what the window, the services and the checks cost.
// Each also reports "syncs": the disk syncs per bill that SQLite asked for (one commit that
// waits for the disk is the floor; task rows and the number go with the bill's own commit).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/sync_counter.h"
#include "bills/other/arp_bill.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace {

using pelmora::platform::Date;
using pelmora::testing::FixtureLedger;

std::string TempLedger(const char* name) {
  std::string dir =
      std::filesystem::temp_directory_path() / ("pelmora-arpbill-bench-" + std::string(name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir + "/ledger.db";
}

// A stored bill of customer C002 (no credit limit, so the credit check asks nothing) with
// department and salesman, a 600 / 400 plan.
int32_t StoreBenchBill(FixtureLedger& fx) {
  auto bill = fx.NewOtherBill("BENCH-0001");
  bill->SetValue("FCustomer", FixtureLedger::kCustomer2);
  auto plan = fx.PlanOf({{"2024-03-20", 600}, {"2024-04-20", 400}});
  auto result = pelmora::platform::Dictionary::Create();
  return fx.Create<pelmora::services::NewBillUpdate>(pelmora::services::kNewBillUpdateClass)
      ->SaveRPBill(fx.props, bill, plan, result);
}

// Syncs per iteration of the loop that ran since `before`.
void ReportSyncs(benchmark::State& state, int64_t before) {
  state.counters["syncs"] =
      benchmark::Counter(static_cast<double>(pelmora::bench::SyncCounter::Count() - before),
                         benchmark::Counter::kAvgIterations);
}

void BM_ShowAndSaveCopy(benchmark::State& state) {
  pelmora::bench::SyncCounter::Install();
  FixtureLedger fx(TempLedger("window"));
  const int32_t bill_id = StoreBenchBill(fx);
  pelmora::testing::ScriptedUi ui;
  ui.set_process_id(static_cast<uint32_t>(getpid()));
  pelmora::platform::MemorySettingsStore settings;
  pelmora::platform::FixedClock clock(Date::FromYmd(2024, 3, 15));
  pelmora::component::Bill bill(pelmora::services::Environment{fx.registry, ui, settings, clock});
  int n = 0;
  int saved = 0;
  const int64_t syncs_before = pelmora::bench::SyncCounter::Count();
  for (auto _ : state) {
    const std::string explanation = "copy " + std::to_string(++n);
    ui.OnWindow([&](pelmora::controls::Form& form) {
      pelmora::testing::Robot robot(form);
      robot.ClickTool("FCopy");
      robot.Type("FExplanation", explanation);
      robot.ClickTool("Save");
      if (!static_cast<pelmora::bills::ARPBill&>(form).is_new_bill()) ++saved;
    });
    benchmark::DoNotOptimize(bill.Show("ARPBill", true, 1, bill_id));
  }
  ReportSyncs(state, syncs_before);
  if (saved != n || !ui.boxes().empty()) state.SkipWithError("a copy was not saved");
  state.SetLabel("per bill");
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw std::runtime_error(sqlite3_errmsg(db));
  }
}

void BM_RawWriteSameRows(benchmark::State& state) {
  pelmora::bench::SyncCounter::Install();
  FixtureLedger fx(TempLedger("raw"));
  sqlite3* db = fx.ledger->db().handle();
  sqlite3_stmt* bill = nullptr;
  sqlite3_stmt* plan = nullptr;
  sqlite3_stmt* contact = nullptr;
  Check(sqlite3_prepare_v2(
            db,
            "INSERT INTO t_rp_bill (FRP, FBillType, FNumber, FDate, FfincDate, FYear, FPeriod, "
            "FItemClassID, FCustomer, FDepartment, FEmployee, FAccountID, FContractID, "
            "FContractNo, FRPDate, FCurrencyID, FExchangeRate, FAmountFor, FAmount, "
            "FInterestRate, FExplanation, FPreparer) VALUES (1, 995, ?, '2024-03-10', "
            "'2024-03-10', 2024, 3, 1, 102, 301, 401, 0, 0, '', '2024-03-20', 1, 1, 10000000, "
            "10000000, 0, ?, 1)",
            -1, &bill, nullptr),
        db);
  Check(sqlite3_prepare_v2(db,
                           "INSERT INTO t_rp_plan (FBillID, FEntryID, FDate, FAmountFor, "
                           "FRemainAmountFor, FAmount, FRemainAmount) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &plan, nullptr),
        db);
  Check(sqlite3_prepare_v2(
            db,
            "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, FCustomer, "
            "FEmployee, FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, "
            "FRemainAmount) VALUES (1, 3, ?, ?, '', 102, 401, 1, '2024-03-10', 10000000, "
            "10000000, 10000000, 10000000)",
            -1, &contact, nullptr),
        db);
  int n = 0;
  const int64_t syncs_before = pelmora::bench::SyncCounter::Count();
  for (auto _ : state) {
    const std::string number = "R" + std::to_string(++n);
    const std::string explanation = "copy " + std::to_string(n);
    Check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_reset(bill);
    sqlite3_bind_text(bill, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(bill, 2, explanation.c_str(), -1, SQLITE_TRANSIENT);
    Check(sqlite3_step(bill), db);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    const struct {
      const char* date;
      sqlite3_int64 amount;
    } rows[] = {{"2024-03-20", 6000000}, {"2024-04-20", 4000000}};
    int entry = 0;
    for (const auto& row : rows) {
      sqlite3_reset(plan);
      sqlite3_bind_int64(plan, 1, id);
      sqlite3_bind_int(plan, 2, ++entry);
      sqlite3_bind_text(plan, 3, row.date, -1, SQLITE_STATIC);
      for (int col = 4; col <= 7; ++col) sqlite3_bind_int64(plan, col, row.amount);
      Check(sqlite3_step(plan), db);
    }
    sqlite3_reset(contact);
    sqlite3_bind_int64(contact, 1, id);
    sqlite3_bind_text(contact, 2, number.c_str(), -1, SQLITE_TRANSIENT);
    Check(sqlite3_step(contact), db);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  ReportSyncs(state, syncs_before);
  sqlite3_finalize(bill);
  sqlite3_finalize(plan);
  sqlite3_finalize(contact);
  state.SetLabel("per bill");
}

BENCHMARK(BM_ShowAndSaveCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWriteSameRows)->Unit(benchmark::kMicrosecond);

}  // namespace
