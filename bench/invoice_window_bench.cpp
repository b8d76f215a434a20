// Editing one line of an invoice in the window (frmInvoiceAr opened through Bill::Show on
// the fixture ledger): the quantity of the middle line typed again, so that the line model
// recalculates the line and the totals row, the plan's first row and the changed flag
// follow. Argument: the invoice's lines (1 or 10,000, typed in through the grid before the
// timing starts). The two times should be close: an edit touches one line and the totals
// by their differences, never every row. Also: typing a whole line (code, quantity, leaving
// the row) at the end of an invoice of 1 or 10,000 lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bills/invoice/invoice_window.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/lgsar_system.h"
#include "testing/fixture_ledger.h"
#include "testing/scripted_ui.h"

namespace {

using pelmora::testing::FixtureLedger;

// Product P001 by its number; no supplier prices.
class BenchStockInfo : public pelmora::services::StockInfo {
 public:
  explicit BenchStockInfo(pelmora::store::LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  int32_t ExistenceCheck(const std::string&, bool, const pelmora::platform::Variant&,
                         const std::string& code) override {
    return ledger_
        ->Scalar("SELECT FItemID FROM t_item WHERE FItemClassID = 4 AND FNumber = ?", {code}, 0)
        .ToInt32();
  }
  pelmora::platform::RecordsetPtr GetDetail(const std::string&, int32_t id) override {
    return ledger_->Query(
        "SELECT i.FItemID, i.FNumber, i.FName, p.FModel, p.FUnitID, p.FQtyDecimal, "
        "p.FPriceDecimal, p.FSalePrice, p.FTaxRate FROM t_item i JOIN t_product p ON "
        "p.FItemID = i.FItemID WHERE i.FItemID = ?",
        {id});
  }
  double GetiPrise(const std::string&, int32_t, int32_t, double) override { return 0; }

 private:
  pelmora::store::LedgerPtr ledger_;
};

struct World {
  World() {
    ui.set_process_id(static_cast<uint32_t>(getpid()));
    fx.registry.RegisterInstance(pelmora::services::kStockInfoClass,
                                 std::make_shared<BenchStockInfo>(fx.ledger));
  }
  pelmora::testing::ScriptedUi ui;
  FixtureLedger fx;
  pelmora::platform::MemorySettingsStore settings;
  pelmora::platform::FixedClock clock{pelmora::platform::Date::FromYmd(2024, 3, 15)};
  pelmora::component::Bill bill{pelmora::services::Environment{fx.registry, ui, settings, clock}};
};

// Types `lines` lines of P001 as a user would: code, quantity, on to the next row.
void TypeLines(pelmora::controls::Grid& grid, int32_t lines) {
  for (int32_t row = 1; row <= lines; ++row) {
    grid.UserTypeCell(1, row, "P001");
    grid.UserTypeCell(5, row, std::to_string(1 + row % 50));
    grid.UserMoveTo(1, row + 1);
  }
}

void BM_EditOneLineInWindow(benchmark::State& state) {
  World w;
  const auto lines = static_cast<int32_t>(state.range(0));
  w.ui.OnWindow([&](pelmora::controls::Form& form) {
    auto& win = dynamic_cast<pelmora::bills::InvoiceWindow&>(form);
    auto& grid = win.Get<pelmora::controls::Grid>("spDetail");
    TypeLines(grid, lines);
    if (win.DetailRowCount() != lines) state.SkipWithError("the lines were not all taken");
    const int32_t row = (lines + 1) / 2;
    int64_t quantity = 0;
    for (auto _ : state) {
      grid.UserTypeCell(5, row, std::to_string(7 + quantity++ % 13));
    }
    state.SetLabel("total " + win.Get<pelmora::controls::Grid>("spTotal").Value(9, 1));
    win.Close(pelmora::controls::UnloadMode::kCode);
  });
  w.bill.Show("Invoice", true, 0);
}
BENCHMARK(BM_EditOneLineInWindow)
    ->Arg(1)
    ->Arg(10000)
    ->ArgName("lines")
    ->Unit(benchmark::kMicrosecond);

void BM_TypeLineAtTheEnd(benchmark::State& state) {
  World w;
  const auto lines = static_cast<int32_t>(state.range(0));
  w.ui.OnWindow([&](pelmora::controls::Form& form) {
    auto& win = dynamic_cast<pelmora::bills::InvoiceWindow&>(form);
    auto& grid = win.Get<pelmora::controls::Grid>("spDetail");
    TypeLines(grid, lines);
    int32_t row = lines + 1;
    for (auto _ : state) {
      grid.UserTypeCell(1, row, "P001");
      grid.UserTypeCell(5, row, "3");
      grid.UserMoveTo(1, row + 1);
      ++row;
    }
    win.Close(pelmora::controls::UnloadMode::kCode);
  });
  w.bill.Show("Invoice", true, 0);
}
BENCHMARK(BM_TypeLineAtTheEnd)->Arg(1)->Arg(10000)->ArgName("lines")->Unit(benchmark::kMicrosecond);

}  // namespace
