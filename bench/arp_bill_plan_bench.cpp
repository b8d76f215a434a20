// The other-bill window's save as the plan grows: a new payable bill whose plan holds N rows
// (one unit each, N = 10, 100, 1,000) is validated, built and stored through Bill::Show on an
// in-memory fixture ledger. The save reads the plan three times (total, earliest date, plan
// rows); each pass must stay linear in the rows, so the time per row should hardly move from
// 10 to 1,000 rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "bills/other/arp_bill.h"
#include "component/bill.h"
#include "controls/controls.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "testing/fixture_ledger.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace {

using pelmora::platform::Date;

void BM_SaveWithPlanRows(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  pelmora::testing::FixtureLedger fx;
  pelmora::testing::ScriptedUi ui;
  ui.set_process_id(static_cast<uint32_t>(getpid()));
  pelmora::platform::MemorySettingsStore settings;
  pelmora::platform::FixedClock clock(Date::FromYmd(2024, 3, 15));
  pelmora::component::Bill bill(pelmora::services::Environment{fx.registry, ui, settings, clock});
  int saved = 0;
  int n = 0;
  for (auto _ : state) {
    ++n;
    ui.OnWindow([&](pelmora::controls::Form& form) {
      auto& win = static_cast<pelmora::bills::ARPBill&>(form);
      pelmora::testing::Robot robot(form);
      robot.Type("FCustomer", "S001");
      robot.Type("FAmountFor", std::to_string(rows));
      // The plan is filled by code: the time measured is the save's, not the typing's.
      auto& grid = win.Get<pelmora::controls::Grid>("FGrid");
      grid.SetMaxRows(rows + 1);
      const Date first = Date::FromYmd(2024, 4, 1);
      for (int32_t r = 1; r <= rows; ++r) {
        grid.SetText(1, r, first.AddDays(r).ToIso());
        grid.SetNumber(2, r, 1);
      }
      robot.Type("FExplanation", "plan " + std::to_string(n));
      ui.Answer(pelmora::platform::MsgAnswer::kYes);  // no department or salesman
      robot.ClickTool("Save");
      if (!win.is_new_bill()) ++saved;
    });
    benchmark::DoNotOptimize(bill.Show("ARPBill", false, 0));
  }
  if (saved != n) state.SkipWithError("a bill was not saved");
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetLabel("items = plan rows");
}
BENCHMARK(BM_SaveWithPlanRows)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
