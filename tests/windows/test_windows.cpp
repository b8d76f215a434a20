// The two test windows of the window tests (see test_windows.h).
#include "tests/windows/test_windows.h"

#include <array>

#include "controls/controls.h"
#include "support/lookups.h"

namespace pelmora::testing {

namespace {

using controls::ControlKind;
using controls::LayoutRow;

// Seven controls, with tab order 1 to 6 after the caption label. The grid is tagged NOT_CONTROL
// and has 2 columns and 10 rows, and FCustomer accepts at most 50 characters.
const std::array<LayoutRow, 7> kBillLayout = {{
    {.kind = ControlKind::kLabel,
     .name = "lblCustomer",
     .caption = "客户：",
     .left = 100,
     .top = 300,
     .width = 1000,
     .height = 300},
    {.kind = ControlKind::kTextBox,
     .name = "FCustomer",
     .left = 1200,
     .top = 300,
     .width = 2000,
     .height = 300,
     .tab_index = 1,
     .max_length = 50},
    {.kind = ControlKind::kTextBox,
     .name = "FExplanation",
     .left = 1200,
     .top = 800,
     .width = 2000,
     .height = 300,
     .tab_index = 2},
    {.kind = ControlKind::kNumberBox,
     .name = "FAmountFor",
     .left = 4000,
     .top = 800,
     .width = 1500,
     .height = 300,
     .tab_index = 3},
    {.kind = ControlKind::kDatePicker,
     .name = "FDate",
     .left = 1200,
     .top = 1300,
     .width = 1500,
     .height = 300,
     .tab_index = 4},
    {.kind = ControlKind::kComboBox,
     .name = "cmbBillType",
     .left = 4000,
     .top = 1300,
     .width = 1500,
     .height = 300,
     .tab_index = 5},
    {.kind = ControlKind::kGrid,
     .name = "FGrid",
     .left = 100,
     .top = 2000,
     .width = 6000,
     .height = 2000,
     .tab_index = 6,
     .tag = "NOT_CONTROL",
     .max_cols = 2,
     .max_rows = 10},
}};

// lblItem, txtItem, lblItemID and lblItemName all use index 0 and are looked up by name and index.
// lblItem's tag "1" is the item class that OnLoad reads, and the two hidden labels receive the
// number and the name. spDetail's 12 columns and spGather's 3 give the last width keys that the
// closing test expects.
const std::array<LayoutRow, 9> kInvoiceLayout = {{
    {.kind = ControlKind::kLabel,
     .name = "lblItem",
     .index = 0,
     .caption = "客户：",
     .left = 100,
     .top = 300,
     .width = 1000,
     .height = 300,
     .tag = "1"},
    {.kind = ControlKind::kTextBox,
     .name = "txtItem",
     .index = 0,
     .left = 1200,
     .top = 300,
     .width = 2000,
     .height = 300,
     .tab_index = 1},
    {.kind = ControlKind::kLabel, .name = "lblItemID", .index = 0, .caption = "", .visible = false},
    {.kind = ControlKind::kLabel,
     .name = "lblItemName",
     .index = 0,
     .caption = "",
     .visible = false},
    {.kind = ControlKind::kTextBox,
     .name = "txtExp",
     .left = 1200,
     .top = 800,
     .width = 2000,
     .height = 300,
     .tab_index = 2},
    {.kind = ControlKind::kNumberBox,
     .name = "fltExchRate",
     .left = 1200,
     .top = 1300,
     .width = 1500,
     .height = 300,
     .tab_index = 3},
    {.kind = ControlKind::kGrid,
     .name = "spDetail",
     .left = 100,
     .top = 2000,
     .width = 7000,
     .height = 1500,
     .tab_index = 4,
     .tag = "NOT_CONTROL",
     .max_cols = 12,
     .max_rows = 5},
    {.kind = ControlKind::kGrid,
     .name = "spGather",
     .left = 100,
     .top = 3700,
     .width = 4000,
     .height = 800,
     .tab_index = 5,
     .tag = "NOT_CONTROL",
     .max_cols = 3,
     .max_rows = 3},
    {.kind = ControlKind::kStatusBar,
     .name = "staBar",
     .left = 0,
     .top = 4700,
     .width = 8000,
     .height = 300},
}};

}  // namespace

// ---- TestBillWindow ------------------------------------------------------------------------

TestBillWindow::TestBillWindow(services::Services& services, bool receipt)
    : BillFamilyWindow(
          services, receipt ? "NewReceiveBill" : "ARPBill",
          {.hot_trace_key = receipt ? windows::kReceiptHotTraceKey : windows::kOtherBillHotTraceKey,
           .receipt = receipt,
           .attachment_screen = receipt ? 2901 : 2902}) {
  // receipt picks the screen name, hot trace key and attachment screen given to the base. The
  // frame is then fixed at 8000 by 5000 before the layout is built.
  Move(0, 0, 8000, 5000);
  BuildLayout(kBillLayout);
}

// A ComError thrown anywhere in setup, open_error included, goes to AbortOpening rather than
// leaving OnLoad.
void TestBillWindow::OnLoad() {
  try {
    PrepareBillToolbar();
    CreateNameList();
    auto& field = Get<controls::TextBox>("FCustomer");
    auto& label = Get("lblCustomer");
    // The callbacks read customer_class when they run, so a test can change the class after
    // loading. The captured field and label refer to controls that the window owns.
    customer = &AddReferenceField({
        .field = &field,
        .item_class = [this] { return customer_class; },
        .number_holder = &label,
        .lookup =
            [this, &field, &label] {
              calls.push_back("lookup");
              // "picked" is logged only when PickItem returns true, so tests can tell a made pick
              // from one that returned false.
              if (support::PickItem(services_, field, customer_class, false, true, &label)) {
                calls.push_back("picked");
              }
            },
        .resolve =
            [this, &field, &label] {
              calls.push_back("resolve");
              support::ResolveItemByNumber(services_, field, customer_class, false, true, &label,
                                           false);
            },
    });
    TrackChanges({"FExplanation", "FAmountFor", "FDate", "cmbBillType", "FGrid"});
    Get<controls::ComboBox>("cmbBillType").AddItem("其它应收单", 995);
    Get<controls::ComboBox>("cmbBillType").AddItem("期末调汇", 987);
    // The calculator may fill FAmountFor, and in FGrid only column 2.
    SetCalculatorTargets({{"FAmountFor", {}}, {"FGrid", {2}}});
    ResetNewFilter();
    ReadSaveThenNew();
    // Thrown after all setup has run, so a test can make opening fail on a fully built window.
    if (open_error) throw *open_error;
  } catch (const platform::ComError& error) {
    AbortOpening(error);
  }
}

bool TestBillWindow::SaveBill(bool reload) {
  // Logs whether a reload was asked. changed is cleared only when the save is set to succeed, and
  // that result is returned.
  calls.push_back(reload ? "SaveBill(reload)" : "SaveBill");
  if (save_succeeds) SetChanged(false);
  return save_succeeds;
}

bool TestBillWindow::StartNewBill(bool copy) {
  calls.push_back(copy ? "StartNewBill(copy)" : "StartNewBill(new)");
  // Only a successful start marks the bill new and unchanged; otherwise both flags stay as they
  // were.
  if (new_bill_starts) {
    SetNewBill(true);
    SetChanged(false);
  }
  return new_bill_starts;
}

void TestBillWindow::CheckBill() {
  calls.push_back("CheckBill");
  // Logged before the optional throw, so tests see CheckBill even when it fails.
  if (check_error) throw *check_error;
}

// ---- TestInvoiceWindow ---------------------------------------------------------------------

TestInvoiceWindow::TestInvoiceWindow(services::Services& services, bool receivable)
    : InvoiceFamilyWindow(services, receivable ? "frmInvoiceAr" : "frmInvoiceAp") {
  // Chooses InvoiceAR or InvoiceAP through ColumnWidthSection.
  arp = receivable;
  Move(0, 0, 8000, 5000);
  BuildLayout(kInvoiceLayout);
}

void TestInvoiceWindow::OnLoad() {
  // Options are read before the toolbar is prepared. The options tests expect the HotTrace,
  // AutoCalc and NegativeRed tools to match them once loading ends.
  ReadOptionsAtOpening();
  auto& status = Get<controls::StatusBar>("staBar");
  // The tests read panel 1 for number-name and panel 2 for prompts and switch messages.
  status.AddPanel();
  status.AddPanel();
  PrepareInvoiceToolbar();
  CreateNameList();
  // item_class runs atoi on lblItem(0)'s tag at each call, so text that is not a number gives 0.
  customer = &AddReferenceField({
      .field = &Get<controls::TextBox>("txtItem", 0),
      .item_class = [this] { return std::atoi(Get("lblItem", 0).tag().c_str()); },
      .number_holder = &Get("lblItemID", 0),
      .name_holder = &Get("lblItemName", 0),
      .lookup = [this] { calls.push_back("lookup"); },
      .prompt = windows::kItemFieldPrompt,
  });
  // txtItem is not listed, so typing in the customer field alone does not mark the invoice
  // changed.
  TrackChanges({"txtExp", "fltExchRate", "spDetail"});
  // The detail grid accepts values in columns 5, 6, 8 and 9, the gather grid in column 2, and the
  // exchange rate as a whole.
  SetCalculatorTargets({{"spDetail", {5, 6, 8, 9}}, {"spGather", {2}}, {"fltExchRate", {}}});
  // The tests expect this empty text to show as the ready text in panel 2.
  SetStatusText(2, "");
  ResetNewFilter();
}

bool TestInvoiceWindow::SaveInvoice() {
  calls.push_back("SaveInvoice");
  // changed is cleared only on success. When this returns false after a Yes, the close prompt
  // keeps the window open.
  if (save_succeeds) SetChanged(false);
  return save_succeeds;
}

bool TestInvoiceWindow::NewInvoice(bool copy) {
  calls.push_back(copy ? "NewInvoice(copy)" : "NewInvoice(new)");
  // Clears changed on success. For a copy the window still ends up changed, as the exit test
  // expects.
  if (new_invoice_starts) SetChanged(false);
  return new_invoice_starts;
}

}  // namespace pelmora::testing
