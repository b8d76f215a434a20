// Opening a stored receipt bill with 1,000 settlement lines: Bill::Show opens the receipt
// window on it (lists, edit task, header, exchange rows and the lines read through the bill
// service, put into the model and the grids, totals summed) and the window is closed.
// Against it, in the same run and on the same ledger file: the raw select of the bill's
// settlement rows as the window shows them (the same select the service runs), every column
// of every row read with the SQLite API. Compare the two
// "per bill" times; the goal is at most 3x. The window opened on the same bill without lines
// shows what the window costs whatever its lines.
//
// The window reads the bill through the bill information service; its settlement lines and
// exchange rows come from the ledger file by one select each (every stored column of the
// rows, the currency names joined), as the ledger's service answers them, so both sides of
// the comparison read the same rows from the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/raw_select.h"
#include "bills/receipt/new_receive_bill.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "testing/fixture_ledger.h"
#include "testing/receipt_book.h"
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

// The bill's settlement rows as the window shows them: every stored column the window reads,
// with the names of the two currencies. Both sides of the comparison run this select.
constexpr char kLineSelect[] =
    "SELECT s.FEntryID, s.FID, s.FType, s.FNumber, s.FCurrencyID, s.FRemainAmountFor, "
    "s.FRemainAmount, s.FReceiveCyID, rc.FName AS FReceiveCyName, s.FReceiveAmountFor, "
    "s.FReceiveExchangeRate, s.FSettleCyID, sc.FName AS FSettleCyName, s.FSettleAmountFor, "
    "s.FDiscountFor, s.FSettleExchangeRate, s.FBillCheckType, s.FCheckType, s.FInvoiceID, "
    "s.FZ7Import, s.FIsInit FROM t_rp_receive_settle s "
    "LEFT JOIN t_currency rc ON rc.FCurrencyID = s.FReceiveCyID "
    "LEFT JOIN t_currency sc ON sc.FCurrencyID = s.FSettleCyID "
    "WHERE s.FBillID = ? ORDER BY s.FEntryID";

// The bill information service of the fixture ledger, with the receipt's lines and exchange
// rows selected from the ledger file under the names the window reads.
class StoredReceiptRows : public pelmora::testing::ReceiptBook {
 public:
  StoredReceiptRows(std::shared_ptr<pelmora::services::NewBillInfo> ledger_info,
                    pelmora::store::LedgerPtr ledger)
      : ReceiptBook(ledger_info), info_(std::move(ledger_info)), ledger_(std::move(ledger)) {}
  pelmora::platform::RecordsetPtr GetReceiveBill(const std::string& props, bool arp,
                                                 const std::string& filter, int16_t pre) override {
    return info_->GetReceiveBill(props, arp, filter, pre);
  }
  pelmora::platform::RecordsetPtr GetARBillOfSH(const std::string&, int32_t bill_id) override {
    return ledger_->Query(kLineSelect, {Variant(bill_id)});
  }
  pelmora::platform::RecordsetPtr GetExchange(const std::string&, int32_t bill_id) override {
    return ledger_->Query(
        "SELECT FEntryID, FSettleCyID, FSettleAmountFor, FExchangeCyID, FExchangeRate, "
        "FExchangeAmountFor, FExchangeExpenseFor FROM t_rp_receive_exchange WHERE FBillID = ? "
        "ORDER BY FEntryID",
        {Variant(bill_id)});
  }

 private:
  std::shared_ptr<pelmora::services::NewBillInfo> info_;
  pelmora::store::LedgerPtr ledger_;
};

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
  fx.registry.RegisterInstance(
      pelmora::services::kNewBillInfoClass,
      std::make_shared<StoredReceiptRows>(
          fx.Create<pelmora::services::NewBillInfo>(pelmora::services::kNewBillInfoClass),
          fx.ledger));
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
  StoredReceiptRows rows(
      fx.Create<pelmora::services::NewBillInfo>(pelmora::services::kNewBillInfoClass), fx.ledger);
  for (auto _ : state) {
    auto lines = rows.GetARBillOfSH(fx.props, bill_id);
    if (lines->RecordCount() != kLines) state.SkipWithError("the service did not find the lines");
    benchmark::DoNotOptimize(lines);
  }
  state.SetLabel("per bill");
}

void BM_RawSelectOfItsLines(benchmark::State& state) {
  FixtureLedger fx(TempLedger("raw"));
  const int32_t bill_id = StoreBenchReceipt(fx, kLines);
  pelmora::bench::RawSelect select(fx.ledger->db().handle(), kLineSelect);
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
