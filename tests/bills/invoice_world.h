// InvoiceWorld: the invoice windows' test world. A fresh fixture ledger with a few more
// products (different decimals and tax rates, an agricultural product, a freight service),
// a ScriptedUi that runs the window script, settings in memory, a clock fixed on 2024-03-15
// and a Bill on top. Each test builds its own.
//
// Product data reaches the windows through the stock information service; the world puts a
// small one of its own in the registry, over the same ledger tables (products by number and
// their master data) with one supplier price break, so that the window tests do not depend
// on the store's price lists.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bills/invoice/invoice_window.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/gl_view.h"
#include "services/lgsar_system.h"
#include "testing/fixture_ledger.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"

namespace pelmora::testing {

// Products of the world besides the fixture's P001 (钢板, 13 %); prices are kept in
// ten-thousandths: W02 水泵 117 at 17 %, W03 稻谷 1000 at 13 %, W04 运输服务 1000 at 7 %,
// W05 图书 30 at 0 %, W06 机油 24.99 at 20 % (three quantity and four price decimals).
inline constexpr char kWorldProducts[] = R"SQL(
INSERT INTO t_item (FItemID, FItemClassID, FNumber, FName, FDetail, FParentID, FDeleted) VALUES
  (552, 4, 'W02', '水泵', 1, 0, 0), (553, 4, 'W03', '稻谷', 1, 0, 0),
  (554, 4, 'W04', '运输服务', 1, 0, 0), (555, 4, 'W05', '图书', 1, 0, 0),
  (556, 4, 'W06', '机油', 1, 0, 0);
INSERT INTO t_product (FItemID, FModel, FUnitGroupID, FUnitID, FQtyDecimal, FPriceDecimal,
  FSalePrice, FTaxRate) VALUES
  (552, 'QB-60', 1, 1, 0, 2, 1170000, 17), (553, '', 1, 1, 2, 2, 10000000, 13),
  (554, '', 1, 1, 0, 2, 10000000, 7), (555, '', 1, 1, 0, 2, 300000, 0),
  (556, '5W-30', 1, 1, 3, 4, 249900, 20);
)SQL";

// The world's stock information: products by number from t_item/t_product; the price of
// W02 from supplier S001 falls from 100 to 90 at 10 pieces.
class WorldStockInfo : public services::StockInfo {
 public:
  explicit WorldStockInfo(store::LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  int32_t ExistenceCheck(const std::string&, bool, const platform::Variant&,
                         const std::string& code) override {
    return ledger_
        ->Scalar(
            "SELECT FItemID FROM t_item WHERE FItemClassID = 4 AND FNumber = ? AND "
            "FDeleted = 0",
            {code}, 0)
        .ToInt32();
  }
  platform::RecordsetPtr GetDetail(const std::string&, int32_t product_id) override {
    return ledger_->Query(
        "SELECT i.FItemID, i.FNumber, i.FName, p.FModel, p.FUnitID, p.FQtyDecimal, "
        "p.FPriceDecimal, p.FSalePrice, p.FTaxRate FROM t_item i JOIN t_product p ON "
        "p.FItemID = i.FItemID WHERE i.FItemID = ?",
        {product_id});
  }
  double GetiPrise(const std::string&, int32_t product_id, int32_t vendor_id,
                   double quantity) override {
    if (product_id != 552 || vendor_id != FixtureLedger::kSupplier) return 0;
    return quantity >= 10 ? 90 : 100;
  }

 private:
  store::LedgerPtr ledger_;
};

struct InvoiceWorld {
  // `gy`: the account set's type is "GY", whose products give no tax rate to a line (the
  // fixture's own type); otherwise a type whose products give theirs.
  explicit InvoiceWorld(bool gy = false) {
    ui.set_process_id(static_cast<uint32_t>(getpid()));
    if (!gy) fx.board->SetProperty(static_cast<uint32_t>(getpid()), "AcctType", "SY");
    fx.ledger->db().Exec(kWorldProducts);
    fx.registry.RegisterInstance(services::kStockInfoClass,
                                 std::make_shared<WorldStockInfo>(fx.ledger));
  }

  // Queues `script` for the next window; it runs with the window and a robot on it. The
  // window is then closed without saving: what is left changed is given up, not asked about.
  void OnInvoice(std::function<void(bills::InvoiceWindow&, Robot&)> script) {
    ui.OnWindow([script = std::move(script)](controls::Form& form) {
      auto* window = dynamic_cast<bills::InvoiceWindow*>(&form);
      if (window == nullptr) {
        ADD_FAILURE() << "opened " << form.name() << " instead of an invoice window";
        return;
      }
      Robot robot(form);
      script(*window, robot);
      if (window->IsOpen()) {
        window->SetChanged(false);
        window->Close(controls::UnloadMode::kCode);
      }
    });
  }

  // Opens a new invoice of `kind` ("Invoice", "InvoiceNL", "InvoiceYF", "InvoiceTax").
  std::string ShowNew(const std::string& kind, bool arp) { return bill.Show(kind, arp, 0); }

  int32_t TaskCount(const std::string& code) {
    return fx.ledger->Scalar("SELECT count(*) FROM t_task WHERE FTaskCode = ?", {code}).ToInt32();
  }

  ScriptedUi ui;
  FixtureLedger fx;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock{platform::Date::FromYmd(2024, 3, 15)};
  component::Bill bill{services::Environment{fx.registry, ui, settings, clock}};
};

}  // namespace pelmora::testing
