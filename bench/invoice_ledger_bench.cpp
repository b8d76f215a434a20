// Saving and opening invoices on the fixture ledger.
//
// Saving a new sales invoice of 1,000 or 10,000 lines through lgsarBill.RPInvoice.Save, against
// the same rows (header, lines, one plan row, contact row) inserted with raw SQLite statements
// in one transaction, on the same kind of ledger file (WAL, synchronous=FULL) in the same run.
// Goals: the service within 1.5x of the raw inserts at 1,000 lines; the 10,000-line save
// within 12x of the 1,000-line save. Building the records (the window's work) is outside the
// timed part; reading them, checking them, converting each line to local currency, numbering,
// the plan split and the writes are inside. Compare the "per invoice" times.
//
// Opening: Bill::Show opens frmInvoiceAr on a stored 1,000-line invoice (lists, edit task,
// header, lines and plan read through the invoice services, each line put into the model and
// the grid, totals summed) and the window is closed; against it, the raw select of the
// invoice's line rows with their product and unit (the rows the window shows), every column
// of every row read with the SQLite API. Goal: at most 3x.
// The window opened on a one-line invoice shows what it costs whatever its lines.
//
// The machine's speed drifts by more than the margins between runs of separate benchmarks,
// so BM_SaveAgainstRawInsert, BM_SaveTenfoldAgainstOnefold and BM_OpenAgainstRawSelect run
// the two sides in turn, one of each per iteration, and report the median of the
// iterations' ratios of thread CPU time ("ratio"): that is the figure the goals are read
// from.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/invoice_records.h"
#include "bench/paired.h"
#include "bench/raw_select.h"
#include "bills/invoice/invoice_window.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "testing/scripted_ui.h"

namespace {

using pelmora::bench::CpuSeconds;
using pelmora::bench::InTurn;
using pelmora::bench::InvoiceHeader;
using pelmora::bench::InvoiceLines;
using pelmora::bench::InvoiceServiceSave;
using pelmora::bench::kLineGross;
using pelmora::bench::kLineNet;
using pelmora::bench::kLineTax;
using pelmora::bench::OnePlanRow;
using pelmora::platform::Currency;
using pelmora::platform::DictionaryPtr;
using pelmora::platform::Variant;
using pelmora::platform::VectorPtr;
using pelmora::testing::FixtureLedger;

std::string TempLedger(const std::string& name) {
  std::string dir = std::filesystem::temp_directory_path() / ("pelmora-invoice-bench-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir + "/ledger.db";
}

// The same rows inserted with raw statements in one transaction.
class RawInsert {
 public:
  explicit RawInsert(int lines)
      : lines_(lines),
        fx_(TempLedger("raw-" + std::to_string(lines))),
        header_(fx_.ledger->db(),
                "INSERT INTO t_rp_invoice (FRP, FType, FNumber, FDate, FFincdate, FYear, FPeriod, "
                "FItemClassID, FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, "
                "FRPDate, FAmountFor, FAmount, FTaxFor, FTax, FAmountIncludeTaxFor, "
                "FAmountIncludeTax, FPreparer) VALUES (1, 1, ?, '2024-03-10', '2024-03-10', "
                "2024, 3, 1, 101, 301, 401, 1, 1, '2024-04-10', ?, ?, ?, ?, ?, ?, 1)"),
        line_(fx_.ledger->db(),
              "INSERT INTO t_rp_invoice_entry (FInvoiceID, FEntryID, FProductID, FModel, FUnitID, "
              "FQuantity, FPriceFor, FPrice, FTaxRate, FAmountFor, FAmount, FTaxFor, FTax, "
              "FAmountIncludeTaxFor, FAmountIncludeTax, FBusinessDiscountRate, "
              "FBusinessDiscountFor, FBusinessDiscount, FAddCostFor, FAddCost, FExplanation, "
              "FBatchNo, FFreeItem1, FFreeItem2) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        plan_(fx_.ledger->db(),
              "INSERT INTO t_rp_invoice_plan (FInvoiceID, FEntryID, FDate, FAmountFor, "
              "FRemainAmountFor, FAmount, FRemainAmount) VALUES (?, 1, '2024-04-10', ?, ?, ?, ?)"),
        contact_(fx_.ledger->db(),
                 "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FEmployee, "
                 "FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) "
                 "VALUES (1, 1, ?, ?, 101, 401, 1, '2024-03-10', ?, ?, ?, ?)") {}

  void Insert() {
    auto& db = fx_.ledger->db();
    const Currency net = kLineNet * lines_, tax = kLineTax * lines_, gross = kLineGross * lines_;
    const std::string number = "RAW" + std::to_string(++n_);
    pelmora::store::Transaction unit(db);
    header_.Reset();
    header_.BindText(1, number).Bind(2, net).Bind(3, net).Bind(4, tax).Bind(5, tax);
    header_.Bind(6, gross).Bind(7, gross).Run();
    const int64_t id = db.LastInsertId();
    for (int i = 1; i <= lines_; ++i) {
      // Every value bound, as a program storing real lines (each one different) must.
      line_.Reset();
      line_.BindInt64(1, id).Bind(2, i).Bind(3, FixtureLedger::kProduct).BindText(4, "");
      line_.Bind(5, FixtureLedger::kUnitKg).Bind(6, 12.0).Bind(7, 25.5).Bind(8, 25.5);
      line_.Bind(9, 0.13).Bind(10, kLineNet).Bind(11, kLineNet).Bind(12, kLineTax);
      line_.Bind(13, kLineTax).Bind(14, kLineGross).Bind(15, kLineGross).Bind(16, 0.0);
      line_.Bind(17, Currency()).Bind(18, Currency()).Bind(19, Currency()).Bind(20, Currency());
      line_.BindText(21, "备注").BindText(22, "").BindNull(23).BindNull(24).Run();
    }
    plan_.Reset();
    plan_.BindInt64(1, id).Bind(2, gross).Bind(3, gross).Bind(4, gross).Bind(5, gross).Run();
    contact_.Reset();
    contact_.BindInt64(1, id).BindText(2, number).Bind(3, gross).Bind(4, gross).Bind(5, gross);
    contact_.Bind(6, gross).Run();
    unit.Commit();
  }

 private:
  int lines_;
  FixtureLedger fx_;
  pelmora::store::Statement header_, line_, plan_, contact_;
  int n_ = 0;
};

// Stores a new invoice of `lines` lines through the service; its id.
int32_t StoreInvoice(FixtureLedger& fx, int lines) {
  auto service = fx.Create<pelmora::services::RPInvoice>(pelmora::services::kRPInvoiceClass);
  auto header = InvoiceHeader("OPEN" + std::to_string(lines));
  auto details = InvoiceLines(lines);
  auto plan = OnePlanRow(lines);
  auto result = pelmora::platform::Dictionary::Create();
  const int32_t id = service->Save(fx.props, header, details, plan, result);
  if (id <= 0) throw std::runtime_error("the bench invoice was not stored");
  return id;
}

// A ledger holding one stored invoice of `lines` lines, opened in frmInvoiceAr through
// Bill::Show and closed again, or selected raw.
class StoredInvoice {
 public:
  explicit StoredInvoice(int lines)
      : lines_(lines),
        fx_(TempLedger("open-" + std::to_string(lines))),
        id_(StoreInvoice(fx_, lines)),
        clock_(pelmora::platform::Date::FromYmd(2024, 3, 15)),
        bill_(pelmora::services::Environment{fx_.registry, ui_, settings_, clock_}),
        // The rows the window shows: each line with its product's and unit's number and name.
        select_(fx_.ledger->db().handle(),
                "SELECT l.*, p.FNumber, p.FName, u.FNumber, u.FName, u.FUnitGroupID FROM "
                "t_rp_invoice_entry l LEFT JOIN t_item p ON p.FItemID = l.FProductID "
                "LEFT JOIN t_unit u ON u.FMeasureUnitID = l.FUnitID "
                "WHERE l.FInvoiceID = ? ORDER BY l.FEntryID") {
    ui_.set_process_id(static_cast<uint32_t>(getpid()));
    options_.bImport = Variant(false);
  }

  // Whether the window showed every line and said nothing.
  bool Open() {
    int32_t lines_shown = -1;
    ui_.OnWindow([&](pelmora::controls::Form& form) {
      lines_shown = static_cast<pelmora::bills::InvoiceWindow&>(form).DetailRowCount();
      form.Close(pelmora::controls::UnloadMode::kCode);
    });
    benchmark::DoNotOptimize(bill_.Show("Invoice", true, 1, id_, 0, "", options_));
    return lines_shown == lines_ && ui_.boxes().empty();
  }
  bool SelectRaw() { return select_.ReadAll(id_) == lines_; }

 private:
  int lines_;
  FixtureLedger fx_;
  int32_t id_;
  pelmora::testing::ScriptedUi ui_;
  pelmora::platform::MemorySettingsStore settings_;
  pelmora::platform::FixedClock clock_;
  pelmora::component::Bill bill_;
  pelmora::component::ShowOptions options_;
  pelmora::bench::RawSelect select_;
};

void BM_SaveInvoice(benchmark::State& state) {
  InvoiceServiceSave save(static_cast<int>(state.range(0)),
                          TempLedger("service-" + std::to_string(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    save.Prepare();
    state.ResumeTiming();
    if (!save.Save()) state.SkipWithError("the invoice was not saved");
  }
  state.SetLabel("per invoice");
}

void BM_RawInsertInvoice(benchmark::State& state) {
  RawInsert raw(static_cast<int>(state.range(0)));
  for (auto _ : state) raw.Insert();
  state.SetLabel("per invoice");
}

void BM_OpenStoredInvoice(benchmark::State& state) {
  StoredInvoice invoice(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!invoice.Open()) state.SkipWithError("the window did not show the invoice's lines");
  }
  state.SetLabel("per invoice");
}

void BM_RawSelectOfItsLines(benchmark::State& state) {
  StoredInvoice invoice(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!invoice.SelectRaw()) state.SkipWithError("the raw select did not find the lines");
  }
  state.SetLabel("per invoice");
}

void BM_SaveAgainstRawInsert(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  InvoiceServiceSave save(lines, TempLedger("service-" + std::to_string(lines)));
  RawInsert raw(lines);
  InTurn(
      state, CpuSeconds, [&] { save.Prepare(); },
      [&] {
        if (!save.Save()) state.SkipWithError("the invoice was not saved");
      },
      [&] { raw.Insert(); })
      .Report(state, "save_ms");
}

// The 10,000-line save against the 1,000-line one, in turn.
void BM_SaveTenfoldAgainstOnefold(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  InvoiceServiceSave tenfold(lines * 10, TempLedger("service-" + std::to_string(lines * 10)));
  InvoiceServiceSave onefold(lines, TempLedger("service-" + std::to_string(lines)));
  InTurn(
      state, CpuSeconds,
      [&] {
        tenfold.Prepare();
        onefold.Prepare();
      },
      [&] {
        if (!tenfold.Save()) state.SkipWithError("the long invoice was not saved");
      },
      [&] {
        if (!onefold.Save()) state.SkipWithError("the invoice was not saved");
      })
      .Report(state, "tenfold_ms", "onefold_ms");
}

void BM_OpenAgainstRawSelect(benchmark::State& state) {
  StoredInvoice invoice(static_cast<int>(state.range(0)));
  InTurn(
      state, CpuSeconds, [] {},
      [&] {
        if (!invoice.Open()) state.SkipWithError("the window did not show the invoice's lines");
      },
      [&] {
        if (!invoice.SelectRaw()) state.SkipWithError("the raw select did not find the lines");
      })
      .Report(state, "open_ms");
}

BENCHMARK(BM_SaveInvoice)->Arg(1000)->Arg(10000)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInsertInvoice)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStoredInvoice)->Arg(1)->Arg(1000)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSelectOfItsLines)->Arg(1000)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAgainstRawInsert)->Arg(1000)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTenfoldAgainstOnefold)->Arg(1000)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAgainstRawSelect)->Arg(1000)->ArgName("lines")->Unit(benchmark::kMillisecond);

}  // namespace
