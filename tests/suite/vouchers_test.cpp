// The voucher maker and viewer over the fixture ledger: the proposal from the bill and the
// ledger's account settings, confirming stores it and marks the bill, cancelling stores
// nothing, the ledger's refusals, and the viewer showing a stored voucher read-only.
#include "suite/voucher_windows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "services/lgsar_bill.h"
#include "services/voucher.h"
#include "store/sqlite/book.h"
#include "suite_world.h"
#include "testing/robot.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::suite {
namespace {

using platform::Currency;
using platform::MsgAnswer;
using test_support::Column;
using test_support::SuiteWorld;
using testing::FixtureLedger;
using testing::Robot;

// Each test gets a fresh SuiteWorld, whose fixture ledger holds one seeded voucher. The helpers
// read a receivable bill's marks, count stored vouchers, and create the registry's voucher maker.
class VoucherTest : public ::testing::Test {
 protected:
  // FStatus and FVoucherID of an other receivable bill.
  std::pair<int32_t, int32_t> BillMarks(int32_t bill_id) {
    // Reads the receivable-side bill (true) filtered to one FBillID and moves to its first record.
    // It returns FStatus and FVoucherID, which a made voucher sets to bit 2 and to a nonzero ID.
    auto info = world.Create<services::NewBillInfo>(services::kNewBillInfoClass);
    auto bill = info->GetRPBill(world.fx.props, true, " r.FBillID=" + std::to_string(bill_id));
    bill->MoveFirst();
    return {bill->Field("FStatus").ToInt32(), bill->Field("FVoucherID").ToInt32()};
  }
  // Counts every row of t_voucher, including the seeded one, so the count is 1 before any voucher
  // is made.
  long Vouchers() { return world.fx.ledger->Query("SELECT * FROM t_voucher", {})->RecordCount(); }
  std::shared_ptr<services::VoucherDeal> Maker() {
    return world.Create<services::VoucherDeal>(services::kVoucherDealClass);
  }

  SuiteWorld world;
};

// What the entry grid shows: one text per row, "explanation|number|name|debit|credit".
std::vector<std::string> Entries(controls::Form& form) {
  // Joins columns 1 to 5 of each data row with "|". An empty cell leaves two bars side by side, so
  // a credit-only line reads "…|6051|…||500.00".
  const auto& grid = form.Get<controls::Grid>("spEntries");
  std::vector<std::string> rows;
  for (int32_t row = 1; row <= grid.max_rows(); ++row) {
    std::string text;
    for (int32_t col = 1; col <= 5; ++col) text += grid.Text(col, row) + (col < 5 ? "|" : "");
    rows.push_back(text);
  }
  return rows;
}

const std::vector<std::string> kCheckedBillVoucher = {
    "利息|1122|应收账款|500.00|", "利息|6051|其他业务收入||500.00", "合计|||500.00|500.00"};

// The OK answer is queued ahead for the message box shown after storing. After cmdOK, the bill's
// status has bit 2 set and its FVoucherID equals the maker's made_voucher_id. The single box's
// text begins with kVoucherMadeText, since rfind at position 0 tests for a prefix.
TEST_F(VoucherTest, ConfirmingStoresTheProposedVoucherAndMarksTheBill) {
  world.ui.Answer(MsgAnswer::kOk);  // "凭证已生成：记-1"
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(Entries(form), kCheckedBillVoucher);
    EXPECT_EQ(form.Get("lblDate").caption(), "日期：2024-03-06");
    EXPECT_EQ(form.Get("lblPeriod").caption(), "会计期间：2024年第3期");
    Robot(form).Click("cmdOK");
  });
  auto maker = Maker();
  maker->Show(true, services::kVoucherSourceOtherBill, FixtureLedger::kCheckedBill);

  auto [status, voucher_id] = BillMarks(FixtureLedger::kCheckedBill);
  EXPECT_EQ(status & 2, 2);
  EXPECT_GT(voucher_id, 0);
  EXPECT_EQ(static_cast<SuiteVoucherDeal&>(*maker).made_voucher_id(), voucher_id);
  ASSERT_EQ(world.ui.boxes().size(), 1u);
  EXPECT_EQ(world.ui.boxes()[0].text.rfind(kVoucherMadeText, 0), 0u);

  // The viewer shows what was stored, exactly as it was proposed.
  world.ui.OnWindow([](controls::Form& form) {
    EXPECT_EQ(Entries(form), kCheckedBillVoucher);
    EXPECT_EQ(form.Get("lblNumber").caption().rfind("凭证号：记-", 0), 0u);
    EXPECT_FALSE(form.Get("cmdOK").visible());
    EXPECT_FALSE(form.Get<controls::Grid>("spEntries").IsCellEditable(4, 1));
    Robot(form).PressKey(controls::kKeyEscape);
  });
  auto viewer = world.Create<services::VoucherViewer>(services::kVoucherViewerClass);
  viewer->set_arp(true);
  viewer->showvoucher(2, 0, "ARPBill", voucher_id, true);
  EXPECT_EQ(world.ui.windows_shown(),
            (std::vector<std::string>{"frmVoucherMake", "frmVoucherView"}));
}

// Escape leaves the bill at status 1 with no voucher, the maker's made ID at 0, and only the
// seeded voucher in t_voucher.
TEST_F(VoucherTest, CancellingStoresNothing) {
  world.ui.OnWindow([](controls::Form& form) { Robot(form).PressKey(controls::kKeyEscape); });
  auto maker = Maker();
  maker->Show(true, services::kVoucherSourceOtherBill, FixtureLedger::kCheckedBill);
  EXPECT_EQ(BillMarks(FixtureLedger::kCheckedBill), std::make_pair(1, 0));
  EXPECT_EQ(static_cast<SuiteVoucherDeal&>(*maker).made_voucher_id(), 0);
  EXPECT_EQ(Vouchers(), 1) << "only the seeded invoice voucher";
}

TEST_F(VoucherTest, TheLedgersRefusalIsToldAndTheWindowStaysForCancel) {
  // Another workstation makes the voucher while the proposal is on screen.
  world.ui.Answer(MsgAnswer::kOk);
  // Making the voucher through VoucherBook before cmdOK means the maker's own store is refused.
  // The form stays open after the refusal message, and cmdCancel then closes it.
  world.ui.OnWindow([this](controls::Form& form) {
    store::VoucherBook(world.fx.ledger)
        .Make(true, services::kVoucherSourceOtherBill, FixtureLedger::kCheckedBill,
              FixtureLedger::kManager);
    Robot robot(form);
    robot.Click("cmdOK");
    EXPECT_TRUE(form.IsOpen());
    robot.Click("cmdCancel");
  });
  auto maker = Maker();
  maker->Show(true, services::kVoucherSourceOtherBill, FixtureLedger::kCheckedBill);
  ASSERT_EQ(world.ui.boxes().size(), 1u);
  EXPECT_NE(world.ui.boxes()[0].text.find("已经生成凭证,不能再次生成!"), std::string::npos);
  EXPECT_EQ(static_cast<SuiteVoucherDeal&>(*maker).made_voucher_id(), 0);
  EXPECT_EQ(Vouchers(), 2) << "the seeded one and the other workstation's";
}

// With the audit option off, the unchecked invoice gets four grid rows, with 260.00 of tax
// credited to 222102. Only three entry rows are stored, so the total row is display only.
TEST_F(VoucherTest, InvoiceWindowShowsTheLedgersEntriesWithTheTaxSplitOut) {
  // Unchecked invoices get vouchers once the option allows it.
  world.fx.ledger->SetOption("FARVoucherNeedAudit", "0");
  const std::vector<std::string> expected = {
      "|1122|应收账款|2,260.00|", "|6051|其他业务收入||2,000.00", "|222102|销项税额||260.00",
      "合计|||2,260.00|2,260.00"};
  world.ui.OnWindow([&](controls::Form& form) {
    EXPECT_EQ(Entries(form), expected);
    EXPECT_EQ(form.Get("lblDate").caption(), "日期：2024-03-08");
    Robot(form).Click("cmdOK");
  });
  world.ui.Answer(MsgAnswer::kOk);
  auto maker = std::static_pointer_cast<SuiteVoucherDeal>(Maker());
  maker->Show(true, services::kVoucherSourceInvoice, FixtureLedger::kOpenInvoice);
  ASSERT_GT(maker->made_voucher_id(), 0);
  EXPECT_EQ(world.fx.ledger
                ->Scalar("SELECT count(*) FROM t_voucher_entry WHERE FVoucherID = ?",
                         {maker->made_voucher_id()})
                .ToInt32(),
            3)
      << "stored as shown";
}

// An empty output-tax account makes Show raise kInvalidCall, and no window is ever shown.
TEST_F(VoucherTest, ATaxedInvoiceWithoutATaxAccountIsRefusedBeforeAnyWindow) {
  world.fx.ledger->SetOption("FARVoucherNeedAudit", "0");
  world.fx.ledger->SetProfile("AR", "OutputTaxAccount", "");
  EXPECT_COM_ERROR(
      Maker()->Show(true, services::kVoucherSourceInvoice, FixtureLedger::kOpenInvoice),
      platform::err::kInvalidCall);
  EXPECT_TRUE(world.ui.windows_shown().empty());
}

TEST_F(VoucherTest, ThePayableSideCreditsItsContactAccount) {
  // The amount is stored as 1234500 and proposed as 123.45, so stored amounts are ten-thousandths.
  // Propose builds the draft without any window: the payable side debits 6711, credits its contact
  // account 2202, and takes the bill's period 2.
  world.fx.ledger->Run(
      "INSERT INTO t_rp_bill (FBillID, FRP, FBillType, FNumber, FDate, FfincDate, FYear, "
      "FPeriod, FItemClassID, FCustomer, FRPDate, FCurrencyID, FExchangeRate, FAmountFor, "
      "FAmount, FExplanation, FPreparer, FChecker, FStatus) VALUES (9, 0, 992, 'QTF-1', "
      "'2024-02-03', '2024-02-03', 2024, 2, 8, 201, '2024-02-03', 1, 1, 1234500, 1234500, "
      "'运费', 1, 1, 1)",
      {});
  auto maker = std::static_pointer_cast<SuiteVoucherDeal>(Maker());
  VoucherDraft draft = maker->Propose(false, services::kVoucherSourceOtherBill, 9);
  ASSERT_EQ(draft.lines.size(), 2u);
  EXPECT_EQ(draft.lines[0].account_number, "6711");
  EXPECT_EQ(draft.lines[0].debit, Currency::Parse("123.45"));
  EXPECT_EQ(draft.lines[1].account_number, "2202");
  EXPECT_EQ(draft.lines[1].credit, Currency::Parse("123.45"));
  EXPECT_EQ(draft.period, 2);
}

// Every refusal raises kInvalidCall before any window opens, as checked after the last Show. The
// viewer also refuses a voucher ID the ledger does not hold.
TEST_F(VoucherTest, BillsThatCannotHaveAVoucherAreRefusedBeforeAnyWindow) {
  auto maker = Maker();
  // Already made, gone, a kind this maker does not make.
  EXPECT_COM_ERROR(
      maker->Show(true, services::kVoucherSourceInvoice, FixtureLedger::kVoucherInvoice),
      platform::err::kInvalidCall);
  EXPECT_COM_ERROR(maker->Show(true, services::kVoucherSourceOtherBill, 999),
                   platform::err::kInvalidCall);
  EXPECT_COM_ERROR(maker->Show(true, services::kVoucherSourceReceipt, 1),
                   platform::err::kInvalidCall);
  // Not checked while vouchers need checked bills (the fixture's option).
  EXPECT_COM_ERROR(maker->Show(true, services::kVoucherSourceOtherBill, FixtureLedger::kOpenBill),
                   platform::err::kInvalidCall);
  // A side whose settings name no account.
  world.fx.ledger->SetProfile("AR", "ContactAccount", "9999");
  EXPECT_COM_ERROR(
      maker->Show(true, services::kVoucherSourceOtherBill, FixtureLedger::kCheckedBill),
      platform::err::kInvalidCall);
  EXPECT_TRUE(world.ui.windows_shown().empty());
  auto viewer = world.Create<services::VoucherViewer>(services::kVoucherViewerClass);
  EXPECT_COM_ERROR(viewer->showvoucher(2, 0, "ARPBill", 12345, true), platform::err::kInvalidCall);
}

TEST_F(VoucherTest, TheSuitesMakerReplacesTheLedgersWindowlessOne) {
  // The registry's maker is SuiteVoucherDeal, which is what the static casts in the other tests
  // rely on.
  EXPECT_NE(std::dynamic_pointer_cast<SuiteVoucherDeal>(Maker()), nullptr);
}

struct AmountCase {
  std::string amount;
  std::string text;
};

// Zero gives an empty text. Halves round away from zero on both signs, so 1.005 gives 1.01 and
// -1.005 gives -1.01. Rounding can carry into a new thousands group, as 999.995 becomes 1,000.00.
// The largest case keeps all its groups and rounds .5807 to .58.
TEST(VoucherAmountText, TwoDecimalsHalvesAwayFromZeroThousandsGroupedAndBlankZero) {
  const AmountCase cases[] = {{"0", ""},
                              {"500", "500.00"},
                              {"0.05", "0.05"},
                              {"1.005", "1.01"},
                              {"-1.005", "-1.01"},
                              {"-0.5", "-0.50"},
                              {"999.995", "1,000.00"},
                              {"1234567.8", "1,234,567.80"},
                              {"-1234.5", "-1,234.50"},
                              {"100000", "100,000.00"},
                              {"922337203685477.5807", "922,337,203,685,477.58"}};
  for (const AmountCase& c : cases) {
    // Streams the input amount so a failing row names its case.
    EXPECT_EQ(VoucherAmountText(Currency::Parse(c.amount)), c.text) << c.amount;
  }
}

}  // namespace
}  // namespace pelmora::suite
