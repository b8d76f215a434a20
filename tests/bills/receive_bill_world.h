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
