// Opening a stored receipt bill with 1,000 settlement lines: Bill::Show opens the receipt
// window on it (lists, edit task, header, exchange rows and the lines read through the bill
// service, put into the model and the grids, totals summed) and the window is closed.
// Against it, in the same run and on the same ledger file: the raw select of the bill's
// settlement rows as the window shows them (the same select the service runs), every column
// of every row read with the SQLite API. Compare the two
// "per bill" times; the goal is at most 3x. The window opened on the same bill without lines
// shows what the window costs whatever its lines.
//
// The window reads the bill through the ledger's own bill information service; the raw side
// runs that service's select of the settlement rows, so both sides read the same rows from
// the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/raw_select.h"
#include "bills/receipt/new_receive_bill.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/lgsar_bill.h"
#include "store/sqlite/receipt_line_select.h"
#include "testing/fixture_ledger.h"
#include "testing/scripted_ui.h"

namespace {

using pelmora::platform::Date;
using pelmora::platform::Variant;
using pelmora::testing::FixtureLedger;

constexpr int kLines = 1000;

std::string TempLedger(const char* name) {
  std::string dir =
      std::filesystem::temp_directory_path() / ("pelmora-receipt-bench-" + std::string(name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir + "/ledger.db";
}

using pelmora::store::kReceiptLineSelect;

// A stored receipt of customer C001 settling kLines invoices (one line each), in USD.
int32_t StoreBenchReceipt(FixtureLedger& fx, int lines) {
  auto& ledger = *fx.ledger;
  ledger.Run(
      "INSERT INTO t_rp_receive (FRP, FPre, FBillType, FNumber, FDate, FFincDate, FYear, "
      "FPeriod, FItemClassID, FCustomer, FCurrencyID, FExchangeRate, FAmountFor, FAmount, "
      "FSettleCyID, FSettleAmountFor, FReceiveCyID, FReceiveAmountFor, FPreparer) VALUES (1, "
      "0, 1000, 'SK-BENCH', '2024-03-10', '2024-03-10', 2024, 3, 1, 101, 2, 6.8, ?, ?, 2, ?, 2, "
      "?, 1)",
      {Variant(int64_t{kLines} * 1000000), Variant(int64_t{kLines} * 6800000),
       Variant(int64_t{kLines} * 1000000), Variant(int64_t{kLines} * 1000000)});
  const int32_t id = ledger.Scalar("SELECT max(FBillID) FROM t_rp_receive", {}).ToInt32();
  ledger.Run("BEGIN", {});
  for (int i = 1; i <= lines; ++i) {
    ledger.Run(
        "INSERT INTO t_rp_receive_settle (FBillID, FEntryID, FType, FID, FNumber, "
        "FCheckAmountFor, FCheckAmount, FDiscountFor, FDiscount, FCurrencyID, FRemainAmountFor, "
        "FRemainAmount, FReceiveCyID, FReceiveAmountFor, FReceiveAmount, FReceiveExchangeRate, "
        "FSettleCyID, FSettleAmountFor, FSettleAmount, FSettleExchangeRate, FCheckType, "
        "FBillCheckType, FInvoiceID) VALUES (?, ?, 3, ?, ?, 1000000, 6800000, 0, 0, 2, 2000000, "
        "13600000, 2, 1000000, 6800000, 6.8, 2, 1000000, 6800000, 6.8, 2, 2, ?)",
        {Variant(id), Variant(i), Variant(i), Variant("XSFP" + std::to_string(100000 + i)),
         Variant(i)});
  }
  ledger.Run("COMMIT", {});
  return id;
}

void BM_OpenStoredReceipt(benchmark::State& state) {
  FixtureLedger fx(TempLedger("window"));
  const int lines = static_cast<int>(state.range(0));
  const int32_t bill_id = StoreBenchReceipt(fx, lines);
  pelmora::testing::ScriptedUi ui;
  ui.set_process_id(static_cast<uint32_t>(getpid()));
  pelmora::platform::MemorySettingsStore settings;
  pelmora::platform::FixedClock clock(Date::FromYmd(2024, 3, 15));
  pelmora::component::Bill bill(pelmora::services::Environment{fx.registry, ui, settings, clock});
  size_t lines_shown = 0;
  for (auto _ : state) {
    ui.OnWindow([&](pelmora::controls::Form& form) {
      auto& window = static_cast<pelmora::bills::NewReceiveBill&>(form);
      lines_shown = window.settlement_lines().size();
      form.Close(pelmora::controls::UnloadMode::kCode);
    });
    benchmark::DoNotOptimize(bill.Show("ReceiveBill", true, 1, bill_id, 0));
  }
  if (lines_shown != static_cast<size_t>(lines) || !ui.boxes().empty()) {
    state.SkipWithError("the window did not show the bill's lines");
  }
  state.SetLabel("per bill");
}

// The service's part alone: the lines as the window gets them, a result set of Variants.
void BM_ServiceReadOfItsLines(benchmark::State& state) {
  FixtureLedger fx(TempLedger("service"));
  const int32_t bill_id = StoreBenchReceipt(fx, kLines);
  auto info = fx.Create<pelmora::services::NewBillInfo>(pelmora::services::kNewBillInfoClass);
  for (auto _ : state) {
    auto lines = info->GetARBillOfSH(fx.props, bill_id);
    if (lines->RecordCount() != kLines) state.SkipWithError("the service did not find the lines");
    benchmark::DoNotOptimize(lines);
  }
  state.SetLabel("per bill");
}

void BM_RawSelectOfItsLines(benchmark::State& state) {
  FixtureLedger fx(TempLedger("raw"));
  const int32_t bill_id = StoreBenchReceipt(fx, kLines);
  pelmora::bench::RawSelect select(fx.ledger->db().handle(), kReceiptLineSelect);
  for (auto _ : state) {
    if (select.ReadAll(bill_id) != kLines) {
      state.SkipWithError("the raw select did not find the lines");
    }
  }
  state.SetLabel("per bill");
}

// With no lines: what opening the window costs whatever the bill.
BENCHMARK(BM_OpenStoredReceipt)->Arg(0)->Arg(kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceReadOfItsLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSelectOfItsLines)->Unit(benchmark::kMillisecond);

}  // namespace
