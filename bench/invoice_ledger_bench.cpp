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
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/raw_select.h"
#include "bills/invoice/invoice_window.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "testing/scripted_ui.h"

namespace {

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

// Every line: 12 kg of the 13% product at 25.50, so 306.00 + 39.78 = 345.78.
const Currency kLineNet = Currency::Parse("306.00");
const Currency kLineTax = Currency::Parse("39.78");
const Currency kLineGross = kLineNet + kLineTax;

DictionaryPtr Header(const std::string& number) {
  auto h = pelmora::platform::Dictionary::Create();
  h->SetValue("FRP", true);
  h->SetValue("FImport", false);
  h->SetValue("FType", 1);
  h->SetValue("FInvoiceID", 0);
  h->SetValue("FCustomer", FixtureLedger::kCustomer);
  h->SetValue("FItemClassID", 1);
  h->SetValue("FDate", pelmora::platform::Date::FromYmd(2024, 3, 10));
  h->SetValue("FFincdate", pelmora::platform::Date::FromYmd(2024, 3, 10));
  h->SetValue("FNumber", number);
  h->SetValue("FCurrencyID", 1);
  h->SetValue("FExchangeRate", 1.0);
  h->SetValue("FDepartment", FixtureLedger::kDepartment);
  h->SetValue("FSalerGroup", FixtureLedger::kEmployee);
  h->SetValue("FPreparer", FixtureLedger::kManager);
  h->SetValue("FChecker", -2);
  return h;
}

VectorPtr Lines(int count) {
  auto lines = pelmora::platform::Vector::Create();
  for (int i = 0; i < count; ++i) {
    auto line = pelmora::platform::Dictionary::Create();
    line->SetValue("IsValid", true);
    line->SetValue("FProductID", FixtureLedger::kProduct);
    line->SetValue("FUnitID", FixtureLedger::kUnitKg);
    line->SetValue("FQuantity", 12.0);
    line->SetValue("FPriceFor", 25.5);
    line->SetValue("FTaxRate", 0.13);
    line->SetValue("FAmountFor", kLineNet);
    line->SetValue("FTaxFor", kLineTax);
    line->SetValue("FAmountIncludeTaxFor", kLineGross);
    line->SetValue("FExplanation", "备注");
    lines->Add(line);
  }
  return lines;
}

VectorPtr OnePlanRow(int lines) {
  auto plan = pelmora::platform::Vector::Create();
  auto row = pelmora::platform::Dictionary::Create();
  row->SetValue("FDate", pelmora::platform::Date::FromYmd(2024, 4, 10));
  row->SetValue("FAmountFor", kLineGross * lines);
  plan->Add(row);
  return plan;
}

void BM_SaveInvoice(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  FixtureLedger fx(TempLedger("service-" + std::to_string(lines)));
  auto service = fx.Create<pelmora::services::RPInvoice>(pelmora::services::kRPInvoiceClass);
  int n = 0;
  DictionaryPtr header, result;
  VectorPtr details, plan;
  for (auto _ : state) {
    // The last invoice's records are released here too, untimed: they are the window's.
    state.PauseTiming();
    header = Header("BENCH" + std::to_string(++n));
    details = Lines(lines);
    plan = OnePlanRow(lines);
    result = pelmora::platform::Dictionary::Create();
    state.ResumeTiming();
    if (service->Save(fx.props, header, details, plan, result) <= 0) {
      state.SkipWithError("the invoice was not saved");
    }
  }
  state.SetLabel("per invoice");
}

void BM_RawInsertInvoice(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  FixtureLedger fx(TempLedger("raw-" + std::to_string(lines)));
  auto& db = fx.ledger->db();
  pelmora::store::Statement header(
      db,
      "INSERT INTO t_rp_invoice (FRP, FType, FNumber, FDate, FFincdate, FYear, FPeriod, "
      "FItemClassID, FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, FRPDate, "
      "FAmountFor, FAmount, FTaxFor, FTax, FAmountIncludeTaxFor, FAmountIncludeTax, FPreparer) "
      "VALUES (1, 1, ?, '2024-03-10', '2024-03-10', 2024, 3, 1, 101, 301, 401, 1, 1, "
      "'2024-04-10', ?, ?, ?, ?, ?, ?, 1)");
  pelmora::store::Statement line(
      db,
      "INSERT INTO t_rp_invoice_entry (FInvoiceID, FEntryID, FProductID, FModel, FUnitID, "
      "FQuantity, FPriceFor, FPrice, FTaxRate, FAmountFor, FAmount, FTaxFor, FTax, "
      "FAmountIncludeTaxFor, FAmountIncludeTax, FBusinessDiscountRate, FBusinessDiscountFor, "
      "FBusinessDiscount, FAddCostFor, FAddCost, FExplanation, FBatchNo, FFreeItem1, FFreeItem2) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  pelmora::store::Statement plan(
      db,
      "INSERT INTO t_rp_invoice_plan (FInvoiceID, FEntryID, FDate, FAmountFor, "
      "FRemainAmountFor, FAmount, FRemainAmount) VALUES (?, 1, '2024-04-10', ?, ?, ?, ?)");
  pelmora::store::Statement contact(
      db,
      "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FEmployee, "
      "FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) VALUES (1, 1, "
      "?, ?, 101, 401, 1, '2024-03-10', ?, ?, ?, ?)");
  const Currency net = kLineNet * lines, tax = kLineTax * lines, gross = kLineGross * lines;
  int n = 0;
  for (auto _ : state) {
    const std::string number = "RAW" + std::to_string(++n);
    pelmora::store::Transaction unit(db);
    header.Reset();
    header.BindText(1, number).Bind(2, net).Bind(3, net).Bind(4, tax).Bind(5, tax);
    header.Bind(6, gross).Bind(7, gross).Run();
    const int64_t id = db.LastInsertId();
    for (int i = 1; i <= lines; ++i) {
      // Every value bound, as a program storing real lines (each one different) must.
      line.Reset();
      line.BindInt64(1, id).Bind(2, i).Bind(3, FixtureLedger::kProduct).BindText(4, "");
      line.Bind(5, FixtureLedger::kUnitKg).Bind(6, 12.0).Bind(7, 25.5).Bind(8, 25.5);
      line.Bind(9, 0.13).Bind(10, kLineNet).Bind(11, kLineNet).Bind(12, kLineTax);
      line.Bind(13, kLineTax).Bind(14, kLineGross).Bind(15, kLineGross).Bind(16, 0.0);
      line.Bind(17, Currency()).Bind(18, Currency()).Bind(19, Currency()).Bind(20, Currency());
      line.BindText(21, "备注").BindText(22, "").BindNull(23).BindNull(24).Run();
    }
    plan.Reset();
    plan.BindInt64(1, id).Bind(2, gross).Bind(3, gross).Bind(4, gross).Bind(5, gross).Run();
    contact.Reset();
    contact.BindInt64(1, id).BindText(2, number).Bind(3, gross).Bind(4, gross).Bind(5, gross);
    contact.Bind(6, gross).Run();
    unit.Commit();
  }
  state.SetLabel("per invoice");
}

// Stores a new invoice of `lines` lines through the service; its id.
int32_t StoreInvoice(FixtureLedger& fx, int lines) {
  auto service = fx.Create<pelmora::services::RPInvoice>(pelmora::services::kRPInvoiceClass);
  auto header = Header("OPEN" + std::to_string(lines));
  auto details = Lines(lines);
  auto plan = OnePlanRow(lines);
  auto result = pelmora::platform::Dictionary::Create();
  const int32_t id = service->Save(fx.props, header, details, plan, result);
  if (id <= 0) throw std::runtime_error("the bench invoice was not stored");
  return id;
}

void BM_OpenStoredInvoice(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  FixtureLedger fx(TempLedger("open-" + std::to_string(lines)));
  const int32_t id = StoreInvoice(fx, lines);
  pelmora::testing::ScriptedUi ui;
  ui.set_process_id(static_cast<uint32_t>(getpid()));
  pelmora::platform::MemorySettingsStore settings;
  pelmora::platform::FixedClock clock(pelmora::platform::Date::FromYmd(2024, 3, 15));
  pelmora::component::Bill bill(pelmora::services::Environment{fx.registry, ui, settings, clock});
  pelmora::component::ShowOptions options;
  options.bImport = Variant(false);
  int32_t lines_shown = 0;
  for (auto _ : state) {
    ui.OnWindow([&](pelmora::controls::Form& form) {
      lines_shown = static_cast<pelmora::bills::InvoiceWindow&>(form).DetailRowCount();
      form.Close(pelmora::controls::UnloadMode::kCode);
    });
    benchmark::DoNotOptimize(bill.Show("Invoice", true, 1, id, 0, "", options));
  }
  if (lines_shown != lines || !ui.boxes().empty()) {
    state.SkipWithError("the window did not show the invoice's lines");
  }
  state.SetLabel("per invoice");
}

void BM_RawSelectOfItsLines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  FixtureLedger fx(TempLedger("select-" + std::to_string(lines)));
  const int32_t id = StoreInvoice(fx, lines);
  // The rows the window shows: each line with its product's and unit's number and name.
  pelmora::bench::RawSelect select(fx.ledger->db().handle(),
                                   "SELECT l.*, p.FNumber, p.FName, u.FNumber, u.FName, "
                                   "u.FUnitGroupID FROM t_rp_invoice_entry l "
                                   "LEFT JOIN t_item p ON p.FItemID = l.FProductID "
                                   "LEFT JOIN t_unit u ON u.FMeasureUnitID = l.FUnitID "
                                   "WHERE l.FInvoiceID = ? ORDER BY l.FEntryID");
  for (auto _ : state) {
    if (select.ReadAll(id) != lines) state.SkipWithError("the raw select did not find the lines");
  }
  state.SetLabel("per invoice");
}

BENCHMARK(BM_SaveInvoice)->Arg(1000)->Arg(10000)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInsertInvoice)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStoredInvoice)->Arg(1)->Arg(1000)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSelectOfItsLines)->Arg(1000)->ArgName("lines")->Unit(benchmark::kMillisecond);

}  // namespace
