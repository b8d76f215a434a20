// The invoice windows' print tools: off for a new invoice, on for a stored one whatever its
// state; each hands the stored invoice to the desktop's printer, after asking about a change
// not yet saved; a ledger that cannot print says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/bill.h"
#include "print/bill_printer.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using platform::MsgAnswer;
using testing::FixtureLedger;
using testing::InvoiceWorld;
using testing::Robot;

struct Printed {
  std::string number;
  size_t lines;
  bool preview;
};

class RecordingPrinter : public print::BillPrinter {
 public:
  void Print(const print::PrintDocument& doc, bool preview) override {
    printed.push_back({doc.number, doc.tables.at(0).rows.size(), preview});
  }
  std::vector<Printed> printed;
};

void ShowStored(InvoiceWorld& w, int32_t id) {
  component::ShowOptions options;
  options.bImport = platform::Variant(false);
  w.bill.Show("Invoice", true, 1, id, 0, "", options);
}

std::string PrintTools(InvoiceWindow& win) {
  return std::string(win.ToolEnabled("Print") ? "1" : "0") +
         (win.ToolEnabled("PrintPreview") ? "1" : "0");
}

TEST(InvoicePrintTool, OffForANewInvoice) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    ran = true;
    EXPECT_EQ(PrintTools(win), "00");
  });
  w.ShowNew("Invoice", true);
  EXPECT_TRUE(ran);
}

TEST(InvoicePrintTool, PrintsTheStoredInvoiceAskingAboutAChangeFirst) {
  InvoiceWorld w;
  auto printer = std::make_shared<RecordingPrinter>();
  w.fx.registry.RegisterInstance(print::kBillPrinterClass, printer);
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    EXPECT_EQ(PrintTools(win), "11");
    robot.ClickTool("PrintPreview");
    robot.ClickTool("Print");
    ASSERT_EQ(printer->printed.size(), 2u);
    EXPECT_EQ(printer->printed[0].number, "XSFP000001");
    EXPECT_EQ(printer->printed[0].lines, 1u);
    EXPECT_TRUE(printer->printed[0].preview);
    EXPECT_FALSE(printer->printed[1].preview);

    robot.Type("txtExp", "改过");
    w.ui.Answer(MsgAnswer::kCancel);
    robot.ClickTool("Print");
    EXPECT_EQ(printer->printed.size(), 2u) << "Cancel prints nothing";
    EXPECT_EQ(w.ui.boxes().back().text, "数据已经更改,是否保存?");
    w.ui.Answer(MsgAnswer::kNo);
    robot.ClickTool("Print");
    EXPECT_EQ(printer->printed.size(), 3u) << "No prints the invoice as stored";
    EXPECT_TRUE(win.changed()) << "and keeps the change on the screen";
  });
  ShowStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

TEST(InvoicePrintTool, ACheckedInvoiceShownReadOnlyPrintsToo) {
  InvoiceWorld w;
  auto printer = std::make_shared<RecordingPrinter>();
  w.fx.registry.RegisterInstance(print::kBillPrinterClass, printer);
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    EXPECT_EQ(win.EditMode, 2);
    EXPECT_EQ(PrintTools(win), "11");
    robot.ClickTool("Print");
    ASSERT_EQ(printer->printed.size(), 1u);
    EXPECT_EQ(printer->printed[0].number, "XSFP000002");
  });
  ShowStored(w, FixtureLedger::kVoucherInvoice);
  EXPECT_TRUE(ran);
}

TEST(InvoicePrintTool, ALedgerWithoutPrintingSaysSo) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow&, Robot& robot) {
    ran = true;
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
