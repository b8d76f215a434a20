// LedgerAppFixture: the ledger application on a fresh demo ledger in a folder of its own,
// offscreen. Message boxes are answered by the test (Yes/No as `answer_yes_no`, the others
// OK) and their texts recorded; `shown` records each window that opens (its form name, and
// for an other bill whether it is new and which bill it shows), which is then closed without
// saving.
#pragma once

#include <gtest/gtest.h>
#include <cstdint>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/main_window.h"
#include "bills/other/arp_bill.h"
#include "controls/form.h"
#include "frontend/qt/form_view.h"
#include "frontend/qt/qt_text.h"

namespace pelmora::app {

// The demo ledger's other receivable bills the desktop tests use.
constexpr int32_t kOpenBill = 1;     // QTYS000001, unchecked
constexpr int32_t kCheckedBill = 2;  // QTYS000002, checked, no voucher
constexpr int32_t kVoucherBill = 3;  // QTYS000003, checked, voucher made

struct ShownWindow {
  std::string form;
  bool new_bill = false;
  int32_t bill_id = 0;
};

class LedgerAppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    HostOptions options;
    options.ledger_path = std::filesystem::path(frontend::S(dir.path())) / "ledger.db";
    options.settings_folder = std::filesystem::path(frontend::S(dir.path())) / "config";
    options.strength = store::HashStrength::kFast;
    host = std::make_unique<LedgerHost>(options);
    host->ui().answer_message = [this](const frontend::ShownMessage& m) {
      messages.push_back(m.text);
      return m.buttons == platform::MsgButtons::kYesNo ||
                     m.buttons == platform::MsgButtons::kYesNoCancel
                 ? answer_yes_no
                 : platform::MsgAnswer::kOk;
    };
    window = std::make_unique<MainWindow>(*host);
  }

  // Shows the main window and gives it the keys, as a user's click on it would.
  void Activate() {
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Records each window that opens and closes it unsaved.
  void RecordWindows() {
    host->ui().on_window_shown = [this](frontend::FormView& view) {
      controls::Form& form = view.form();
      ShownWindow seen{form.name()};
      if (auto* bill = dynamic_cast<bills::ARPBill*>(&form)) {
        seen.new_bill = bill->is_new_bill();
        seen.bill_id = bill->BillID;
      }
      shown.push_back(seen);
      const platform::MsgAnswer saved = answer_yes_no;
      answer_yes_no = platform::MsgAnswer::kNo;  // do not save on closing
      if (form.IsOpen()) form.Close(controls::UnloadMode::kControlMenu);
      if (form.IsOpen()) view.done(0);
      answer_yes_no = saved;
    };
  }

  int32_t Status(int32_t bill_id) {
    return host->ledger()
        ->Scalar("SELECT FStatus FROM t_rp_bill WHERE FBillID = ?", {bill_id}, 0)
        .ToInt32();
  }

  int32_t AllBills() {
    return host->ledger()->Scalar("SELECT count(*) FROM t_rp_bill", {}, 0).ToInt32();
  }

  QTemporaryDir dir;
  std::unique_ptr<LedgerHost> host;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> messages;
  std::vector<ShownWindow> shown;
  platform::MsgAnswer answer_yes_no = platform::MsgAnswer::kYes;
};

}  // namespace pelmora::app
