// Two small windows built on the family bases for the window tests: TestBillWindow (bill
// family: a customer reference field with its caption label, an explanation, an amount, a
// date, a bill-type list and a two-column plan grid) and TestInvoiceWindow (invoice family:
// the customer field txtItem(0) with its hidden number and name labels, an explanation, an
// exchange rate, the detail and plan grids and the status bar). Their commands only record
// that they ran, in `calls`, and answer what the test set. FamilyWindowTest is the fixture
// both families' tests open them in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com_error.h"
#include "services/accessory.h"
#include "services/services.h"
#include "services/suite_windows.h"
#include "testing/recording_lookups.h"
#include "testing/robot.h"
#include "testing/session_world.h"
#include "windows/bill_family_window.h"
#include "windows/invoice_family_window.h"

namespace pelmora::testing {

class TestBillWindow : public windows::BillFamilyWindow {
 public:
  TestBillWindow(services::Services& services, bool receipt);

  using BillFamilyWindow::Guard;
  using BillFamilyWindow::GuardScope;
  using BillFamilyWindow::RecordFirstSave;
  using BillFamilyWindow::SetHotTrace;
  using BillFamilyWindow::SetNewBill;

  // What the commands answer.
  bool save_succeeds = true;
  bool new_bill_starts = true;
  std::optional<platform::ComError> check_error;
  std::optional<platform::ComError> open_error;
  int32_t bill_id = 0;
  int32_t customer_class = 1;

  // The commands that ran, in order ("SaveBill(reload)", "StepTo(Next)", ...).
  std::vector<std::string> calls;
  windows::ReferenceField* customer = nullptr;

 protected:
  void OnLoad() override;
  bool SaveBill(bool reload) override;
  void RefreshBill() override { calls.push_back("RefreshBill"); }
  bool StartNewBill(bool copy) override;
  void StepTo(std::string_view key) override {
    calls.push_back("StepTo(" + std::string(key) + ")");
  }
  void CheckBill() override;
  void ViewVoucher() override { calls.push_back("ViewVoucher"); }
  print::PrintDocument PrintedBill() override {
    calls.push_back("PrintedBill");
    return {};
  }
  int32_t CurrentBillId() const override { return bill_id; }
  void InsertGridRow() override { calls.push_back("InsertGridRow"); }
  void DeleteGridRow() override { calls.push_back("DeleteGridRow"); }
  void WriteOffBill() override { calls.push_back("WriteOffBill"); }
  void ShowCommissionCalculator() override { calls.push_back("CommissionCalculator"); }
  void OnWindowClosed() override { calls.push_back("OnWindowClosed"); }
};

class TestInvoiceWindow : public windows::InvoiceFamilyWindow {
 public:
  TestInvoiceWindow(services::Services& services, bool receivable);

  using InvoiceFamilyWindow::Guard;
  using InvoiceFamilyWindow::GuardScope;
  using InvoiceFamilyWindow::SetHotTrace;
  using InvoiceFamilyWindow::SetReferenceItem;

  bool save_succeeds = true;
  bool new_invoice_starts = true;
  int32_t invoice_id = 0;

  std::vector<std::string> calls;
  windows::ReferenceField* customer = nullptr;

 protected:
  void OnLoad() override;
  std::string ColumnWidthSection() const override { return arp ? "InvoiceAR" : "InvoiceAP"; }
  void SaveCommand() override { calls.push_back("SaveCommand"); }
  bool SaveInvoice() override;
  bool NewInvoice(bool copy) override;
  void RefreshInvoice() override { calls.push_back("RefreshInvoice"); }
  void CheckInvoice(bool check) override {
    calls.push_back(check ? "CheckInvoice(check)" : "CheckInvoice(uncheck)");
  }
  void DeleteInvoice() override { calls.push_back("DeleteInvoice"); }
  void ViewVoucher() override { calls.push_back("ViewVoucher"); }
  void PrintInvoice(bool preview) override {
    calls.push_back(preview ? "PrintInvoice(preview)" : "PrintInvoice(print)");
  }
  void InsertRecord() override { calls.push_back("InsertRecord"); }
  void DeleteRecord() override { calls.push_back("DeleteRecord"); }
  int32_t CurrentInvoiceId() const override { return invoice_id; }
  void ApplyNegativeRed() override { calls.push_back("ApplyNegativeRed"); }
};

// A logged-in session with the recording name list, calculator and attachment manager that
// every window of either family creates, and the window under test with a robot on it.
template <typename Window>
class FamilyWindowTest : public ::testing::Test {
 protected:
  // Creates the window with `args` after the services, loads it and puts a robot on it.
  template <typename... Args>
  Window& OpenWindow(Args&&... args) {
    window = std::make_unique<Window>(w.services, std::forward<Args>(args)...);
    window->Load();
    robot = std::make_unique<Robot>(*window);
    return *window;
  }

  SessionWorld w;
  std::shared_ptr<RecordingNameRoll> name_roll =
      w.world.Install<RecordingNameRoll>(services::kNameRollClass);
  std::shared_ptr<RecordingCalculator> calculator =
      w.world.Install<RecordingCalculator>(services::kCalculatorClass);
  std::shared_ptr<RecordingAccessoryMgr> accessories =
      w.world.Install<RecordingAccessoryMgr>(services::kAccessoryMgrClass);
  std::unique_ptr<Window> window;
  std::unique_ptr<Robot> robot;
};

}  // namespace pelmora::testing
