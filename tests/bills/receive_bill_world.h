// ReceiveBillWorld: the receipt window's test world. A fresh fixture ledger (real store
// services in its own registry, "manager" logged in for this process), a ScriptedUi that
// answers boxes and runs the window script, settings in memory, a clock fixed on
// 2024-03-15 and a Bill on top. Each test builds its own; the benchmark uses it too.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bills/receipt/new_receive_bill.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace pelmora::testing {

struct ReceiveBillWorld {
  ReceiveBillWorld() { ui.set_process_id(static_cast<uint32_t>(getpid())); }

  // Queues `script` for the next window; it runs with the window and a robot on it.
  void OnBill(std::function<void(bills::NewReceiveBill&, Robot&)> script) {
    ui.OnWindow([script = std::move(script)](controls::Form& form) {
      auto* window = dynamic_cast<bills::NewReceiveBill*>(&form);
      if (window == nullptr) {
        ADD_FAILURE() << "opened " << form.name() << " instead of NewReceiveBill";
        return;
      }
      Robot robot(form);
      script(*window, robot);
    });
  }

  // The tasks the window holds now, as "code/bill id" ("AR0223/0" for none).
  std::vector<std::string> Tasks() {
    auto rows = fx.ledger->Query(
        "SELECT FTaskCode, coalesce(FBillID, 0) AS FBillID FROM t_task ORDER BY FTaskID", {});
    std::vector<std::string> out;
    if (rows->RecordCount() == 0) return out;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      out.push_back(rows->Field("FTaskCode").ToString() + "/" +
                    std::to_string(rows->Field("FBillID").ToInt32()));
    }
    return out;
  }

  // The grids show the window's model: one ldg row per settlement line with its amounts and
  // ids, the totals strip holding the lines' exact sums, one exchange-grid row per exchange
  // row. Call it after any step that loads or changes the bill.
  static void ExpectGridsShowModel(const bills::NewReceiveBill& win) {
    using platform::Currency;
    // An empty amount cell shows 0.
    auto amount = [](const std::string& text) {
      return text.empty() ? Currency() : Currency::Parse(text);
    };
    const auto& ldg = win.Get<controls::Grid>("ldg");
    const auto& lines = win.settlement_lines();
    if (!lines.empty()) {
      EXPECT_EQ(ldg.max_rows(), static_cast<int32_t>(lines.size()));
      for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) + 1;
        EXPECT_EQ(ldg.Value(bills::ldg::kBillId, row), std::to_string(lines[i].bill_id)) << row;
        EXPECT_EQ(
            amount(ldg.Value(bills::ldg::kSettleAmountFor, row)),
            lines[i].settle_amount_for.Round(ldg.FloatDecimals(bills::ldg::kSettleAmountFor, row)))
            << row;
      }
      const bills::SettlementTotals sums = bills::TotalsOf(lines);
      const auto& total = win.Get<controls::Grid>("spTotal");
      EXPECT_EQ(amount(total.Value(bills::ldg::kTotalSettle, 1)), sums.settle_for.Round(2));
      EXPECT_EQ(amount(total.Value(bills::ldg::kTotalReceive, 1)), sums.receive_for.Round(2));
      EXPECT_EQ(amount(total.Value(bills::ldg::kTotalDiscount, 1)), sums.discount_for.Round(2));
    }
    const auto& grid = win.Get<controls::Grid>("grid");
    const auto& rows = win.exchange_rows();
    if (!rows.empty()) {
      EXPECT_EQ(grid.max_rows(), static_cast<int32_t>(rows.size()));
      for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) + 1;
        EXPECT_EQ(grid.Value(bills::xg::kOrder, row), std::to_string(row));
        EXPECT_EQ(
            amount(grid.Value(bills::xg::kSettleAmountFor, row)),
            rows[i].settle_amount_for.Round(grid.FloatDecimals(bills::xg::kSettleAmountFor, row)))
            << row;
      }
    }
  }

  std::shared_ptr<services::NewBillInfo> BillInfo() {
    return fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  }

  ScriptedUi ui;
  FixtureLedger fx;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock{platform::Date::FromYmd(2024, 3, 15)};
  component::Bill bill{services::Environment{fx.registry, ui, settings, clock}};
};

}  // namespace pelmora::testing
