// The invoice windows' print tools: off for a new invoice, on for a stored one whatever its
// state; each hands the stored invoice to the desktop's printer, after asking about a change
// not yet saved; a ledger that cannot print says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/bill.h"
#include "print/bill_printer.h"
#include "testing/recording_printer.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using platform::MsgAnswer;
using testing::FixtureLedger;
using testing::InvoiceWorld;
using testing::Robot;

using testing::RecordingPrinter;

// The desktop's printer, recording, in the world's registry.
std::shared_ptr<RecordingPrinter> WithPrinter(InvoiceWorld& w) {
  // The printer is registered under the bill printer's class, which is where the window looks when
  // a print tool is clicked; a world that skips this call has no printer and gets the message that
  // printing is not possible.
  auto printer = std::make_shared<RecordingPrinter>();
  w.fx.registry.RegisterInstance(print::kBillPrinterClass, printer);
  return printer;
}

// Opens an invoice already in the ledger by its id through the bill component, the way the round
// trip test reopens a saved one, rather than through ShowNew.
void ShowStored(InvoiceWorld& w, int32_t id) {
  component::ShowOptions options;
  options.bImport = platform::Variant(false);
  w.bill.Show("Invoice", true, 1, id, 0, "", options);
}

// Two characters, Print first and PrintPreview second, so "11" means both tools are on and "00"
// means both are off.
std::string PrintTools(InvoiceWindow& win) {
  return std::string(win.ToolEnabled("Print") ? "1" : "0") +
         (win.ToolEnabled("PrintPreview") ? "1" : "0");
}

TEST(InvoicePrintTool, OffForANewInvoice) {
  InvoiceWorld w;
  bool ran = false;
  // The handler runs while the window is shown; ran is checked afterwards because a handler that
  // never ran would otherwise pass silently.
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    ran = true;
    EXPECT_EQ(PrintTools(win), "00");
  });
  w.ShowNew("Invoice", true);
  EXPECT_TRUE(ran);
}

TEST(InvoicePrintTool, PrintsTheStoredInvoiceAskingAboutAChangeFirst) {
  InvoiceWorld w;
  auto printer = WithPrinter(w);
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    EXPECT_EQ(PrintTools(win), "11");
    // Preview is clicked before Print, so docs[0] and previews[0] belong to the preview and
    // docs[1] and previews[1] to the printout.
    robot.ClickTool("PrintPreview");
    robot.ClickTool("Print");
    ASSERT_EQ(printer->docs.size(), 2u);
    EXPECT_EQ(printer->docs[0].number, "XSFP000001");
    EXPECT_EQ(printer->docs[0].tables.at(0).rows.size(), 1u);
    EXPECT_TRUE(printer->previews[0]);
    EXPECT_FALSE(printer->previews[1]);

    // Typing marks the window changed, so Print first asks whether to save; the queued Cancel
    // answers that question and nothing reaches the printer.
    robot.Type("txtExp", "改过");
    w.ui.Answer(MsgAnswer::kCancel);
    robot.ClickTool("Print");
    EXPECT_EQ(printer->docs.size(), 2u) << "Cancel prints nothing";
    EXPECT_EQ(w.ui.boxes().back().text, "数据已经更改,是否保存?");
    // No skips the save and prints what the ledger holds, so the count rises to 3 while the typed
    // text stays on screen unsaved.
    w.ui.Answer(MsgAnswer::kNo);
    robot.ClickTool("Print");
    EXPECT_EQ(printer->docs.size(), 3u) << "No prints the invoice as stored";
    EXPECT_TRUE(win.changed()) << "and keeps the change on the screen";
  });
  ShowStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

TEST(InvoicePrintTool, ACheckedInvoiceShownReadOnlyPrintsToo) {
  InvoiceWorld w;
  auto printer = WithPrinter(w);
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // The checked voucher invoice opens with EditMode 2, the read-only mode, and both print tools
    // are still on there.
    EXPECT_EQ(win.EditMode, 2);
    EXPECT_EQ(PrintTools(win), "11");
    robot.ClickTool("Print");
    ASSERT_EQ(printer->docs.size(), 1u);
    EXPECT_EQ(printer->docs[0].number, "XSFP000002");
  });
  ShowStored(w, FixtureLedger::kVoucherInvoice);
  EXPECT_TRUE(ran);
}

TEST(InvoicePrintTool, ALedgerWithoutPrintingSaysSo) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow&, Robot& robot) {
    ran = true;
    // No printer is registered in this world; the Ok answer is queued before the click so it
    // closes the one message box that Print raises.
    w.ui.Answer(MsgAnswer::kOk);
    robot.ClickTool("Print");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].text, "没有可用的打印程序,不能打印!");
  });
  ShowStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pelmora::bills
