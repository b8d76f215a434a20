// ARPBillWorld: the other-bill window's test world. A fresh fixture ledger (real store
// services in its own registry, "manager" logged in for this process), a ScriptedUi that
// answers boxes and runs the window script, settings in memory, a clock fixed on
// 2024-03-15 (inside the current receivable period 2024/3) and a Bill on top. Each test
// builds its own. The benchmark uses it too.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bills/other/arp_bill.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace pelmora::testing {

struct ARPBillWorld {
  ARPBillWorld() { ui.set_process_id(static_cast<uint32_t>(getpid())); }

  // Queues `script` for the next window; it runs with the window and a robot on it.
  void OnBill(std::function<void(bills::ARPBill&, Robot&)> script) {
    ui.OnWindow([script = std::move(script)](controls::Form& form) {
      auto* window = dynamic_cast<bills::ARPBill*>(&form);
      if (window == nullptr) {
        ADD_FAILURE() << "opened " << form.name() << " instead of ARPBill";
        return;
      }
      Robot robot(form);
      script(*window, robot);
    });
  }

  // Queues the answer to the credit warning of the fixture's customer C001 (an invoice of
  // hers is past its term): the shortage list's Yes, save all the same. A receivable save
  // for C001 shows it inside the bill window, so queue it after the bill's script.
  void AcceptCreditWarning() {
    ui.OnWindow([](controls::Form& form) { Robot(form).Click("cmdYes"); });
  }

  // The stored bill's header row as the window reads it; no row when it is not stored.
  platform::RecordsetPtr StoredBill(int32_t bill_id, bool arp) {
    return fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
        ->GetRPBill(fx.props, arp, " r.FBillID=" + std::to_string(bill_id));
  }
  platform::RecordsetPtr StoredPlan(int32_t bill_id) {
    return fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
        ->getrpdetail(fx.props, services::kDetailOfOtherBill, bill_id, std::nullopt, std::nullopt);
  }
  int32_t BillCount() { return fx.ledger->Scalar("SELECT count(*) FROM t_rp_bill", {}).ToInt32(); }

  ScriptedUi ui;
  FixtureLedger fx;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock{platform::Date::FromYmd(2024, 3, 15)};
  component::Bill bill{services::Environment{fx.registry, ui, settings, clock}};
};

}  // namespace pelmora::testing
