// The print tools of the other bill and receipt windows: off for a bill not yet stored, on
// for a stored one; each hands the stored bill's printed form to the desktop's printer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "print/bill_printer.h"
#include "testing/recording_printer.h"
#include "tests/bills/arp_bill_world.h"
#include "tests/bills/receive_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::MsgAnswer;
using testing::Robot;

using testing::RecordingPrinter;

// Packs the enabled state of the Print and PrintPreview tools into two digits, Print first, so
// "00" means both are off and "11" means both are on.
std::string PrintTools(windows::FamilyWindow& win) {
  return std::string(win.ToolEnabled("Print") ? "1" : "0") +
         (win.ToolEnabled("PrintPreview") ? "1" : "0");
}

// Reads the stored number straight from the ledger so it can be compared with the printed form's
// number; the table name is spliced into the SQL and the id is bound as a parameter.
std::string StoredNumber(testing::FixtureLedger& fx, const char* table, int32_t id) {
  return fx.ledger->Scalar(std::string("SELECT FNumber FROM ") + table + " WHERE FBillID = ?", {id})
      .ToString();
}

TEST(OtherBillPrintTool, OffForANewBillAndPrintsAStoredOne) {
  testing::ARPBillWorld w;
  auto printer = std::make_shared<RecordingPrinter>();
  // The recording printer is registered before any Show, so whatever the print tools hand over can
  // be read back from printer->docs and printer->previews.
  w.fx.registry.RegisterInstance(print::kBillPrinterClass, printer);
  bool ran = false;
  w.OnBill([&](ARPBill& win, Robot&) {
    ran = true;
    EXPECT_EQ(PrintTools(win), "00");
  });
  w.bill.Show("ARPBill", true, 0);
  EXPECT_TRUE(ran);

  ran = false;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    ran = true;
    EXPECT_EQ(PrintTools(win), "11");
    // The preview records exactly one document with its preview flag set; the ASSERT ends only
    // this script, and `ran` has already been set.
    robot.ClickTool("PrintPreview");
    ASSERT_EQ(printer->docs.size(), 1u);
    EXPECT_TRUE(printer->previews[0]);
    EXPECT_EQ(printer->docs[0].title, "其它应收单");
    EXPECT_EQ(printer->docs[0].number, StoredNumber(w.fx, "t_rp_bill", 1));
  });
  // This Show opens stored bill 1, the same id that StoredNumber reads.
  w.bill.Show("ARPBill", true, 1, 1);
  EXPECT_TRUE(ran);
}

TEST(ReceiptPrintTool, PrintsTheStoredBill) {
  testing::ReceiveBillWorld w;
  auto printer = std::make_shared<RecordingPrinter>();
  w.fx.registry.RegisterInstance(print::kBillPrinterClass, printer);
  bool ran = false;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    ran = true;
    EXPECT_EQ(PrintTools(win), "11");
    // Print records a document like preview does, but with previews[0] false, and its tables must
    // not be empty.
    robot.ClickTool("Print");
    ASSERT_EQ(printer->docs.size(), 1u);
    EXPECT_FALSE(printer->previews[0]);
    EXPECT_EQ(printer->docs[0].number, StoredNumber(w.fx, "t_rp_receive", 11));
    EXPECT_FALSE(printer->docs[0].tables.empty());
  });
  // This Show opens stored receipt 11, the id passed to StoredNumber above.
  w.bill.Show("ReceiveBill", true, 1, 11, 0, "");
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pelmora::bills
