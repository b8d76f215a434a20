// Credit services, vouchers and attachments on the fixture ledger.
#include <gtest/gtest.h>

#include "services/credit.h"
#include "services/lgsar_bill.h"
#include "services/voucher.h"
#include "store/sqlite/book.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;

// Builds a credit-check bill header for kCustomer in currency 1 at rate 1.0, with FRPDate equal to
// FDate and the given whole amount; callers overwrite fields such as FCustomer or add an "Entry"
// vector as a case needs.
platform::DictionaryPtr CreditBill(const char* date, int amount) {
  auto bill = platform::Dictionary::Create();
  bill->SetValue("FDate", date);
  bill->SetValue("FAmountFor", Currency::FromInt(amount));
  bill->SetValue("FCurrencyID", 1);
  bill->SetValue("FExchangeRate", 1.0);
  bill->SetValue("FRPDate", date);
  bill->SetValue("FEmployee", 0);
  bill->SetValue("FCustomer", FixtureLedger::kCustomer);
  bill->SetValue("FDepartment", 0);
  bill->SetValue("FBillType", 995);
  bill->SetValue("FPreparer", 1);
  bill->SetValue("FType", 2);
  bill->SetValue("SCreenID", "020300");
  return bill;
}

struct CreditCase {
  const char* name;
  const char* date;
  int amount;
  int flags;  // expected ReturnCreditType
};

// Has no members: each test makes its own FixtureLedger, so no check sees another's data.
class CreditCheckFinds : public ::testing::TestWithParam<CreditCase> {};

// With the fixture's figures, 1000 added to the open 4390 makes 5390 and stays under the 10000
// limit, while 6000 makes 10390 and crosses it; 2024-03-10 is 29 days past the invoice's due date
// of 2024-02-10, inside the 30 days, and 2024-03-20 is 39 days past it.
TEST_P(CreditCheckFinds, TheExpectedBits) {
  FixtureLedger fx;
  auto credit = fx.Create<services::CreditCheck>(services::kCreditCheckClass);
  auto bill = CreditBill(GetParam().date, GetParam().amount);
  auto result = platform::Dictionary::Create();
  bool in_order = credit->CheckCredit(fx.props, 1, 2, result, bill);
  EXPECT_EQ(result->GetValue("ReturnCreditType").ToInt32(), GetParam().flags);
  // CheckCredit answers true only when the flags hold nothing but 128, so any finding, amount or
  // term, puts the bill out of order.
  EXPECT_EQ(in_order, GetParam().flags == 128);
  EXPECT_EQ(result->GetValue("CreditCtlType").ToInt32(), 2);
  EXPECT_EQ(result->GetValue("strConfirmPwd").ToString(), "");
  // A 64 in the flags comes with an amount report whose text names the customer; a 16 comes with
  // the overdue-bill list checked below.
  if (GetParam().flags & 64) {
    auto amount = result->GetValue("dicCustRetrunAmount").As<platform::Dictionary>();
    EXPECT_NE(amount->GetValue("ResultString").ToString().find("华东商贸"), std::string::npos);
  }
  if (GetParam().flags & 16) {
    auto list = result->GetValue("vecCustOverTimeBill").As<platform::Vector>();
    ASSERT_EQ(list->Count(), 4u) << "layout items and one overdue bill";
    // Items are indexed from 1, so item 4 is the row after the three layout items.
    auto row = list->Item(4).As<platform::Dictionary>();
    EXPECT_EQ(row->GetValue("FNumber").ToString(), "XSFP000002");
  }
}

// Customer 101: limit 10000, 30 days; open 4390; invoice XSFP000002 due 2024-02-10.
INSTANTIATE_TEST_SUITE_P(Customer, CreditCheckFinds,
                         ::testing::Values(CreditCase{"WithinLimitAndTerm", "2024-03-10", 1000,
                                                      128},
                                           CreditCase{"OverLimit", "2024-03-10", 6000, 128 | 64},
                                           CreditCase{"OverTerm", "2024-03-20", 1000, 128 | 16},
                                           CreditCase{"Both", "2024-03-20", 6000, 128 | 64 | 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreditCheck, QuantityLimitPerProductAndUncontrolledCustomer) {
  FixtureLedger fx;
  auto credit = fx.Create<services::CreditCheck>(services::kCreditCheckClass);
  auto bill = CreditBill("2024-03-10", 0);
  auto entries = platform::Vector::Create();
  auto line = platform::Dictionary::Create();
  line->SetValue("FProductID", FixtureLedger::kProduct);
  line->SetValue("FQuantity", 70.0);  // with 60 on open invoices: 130 > 100
  line->SetValue("FAmountIncludeTaxFor", Currency::FromInt(100));
  entries->Add(line);
  // The lines go under the bill's "Entry" key, where the per-product quantity limit finds them.
  bill->SetValue("Entry", entries);
  auto result = platform::Dictionary::Create();
  EXPECT_FALSE(credit->CheckCredit(fx.props, 1, 2, result, bill));
  // The quantity overrun shows as 32 next to 128, with neither 64 nor 16.
  EXPECT_EQ(result->GetValue("ReturnCreditType").ToInt32(), 128 | 32);
  // kCustomer2 is outside credit control: even 99999 on the late date answers true with
  // ReturnCreditType 0, overwriting what the previous call left in the same result dictionary.
  auto other = CreditBill("2024-03-20", 99999);
  other->SetValue("FCustomer", FixtureLedger::kCustomer2);
  EXPECT_TRUE(credit->CheckCredit(fx.props, 1, 2, result, other));
  EXPECT_EQ(result->GetValue("ReturnCreditType").ToInt32(), 0);
  auto bad = CreditBill("not a date", 1);
  // A date that cannot be read raises a type-mismatch error instead of returning false.
  EXPECT_COM_ERROR(credit->CheckCredit(fx.props, 1, 2, result, bad), platform::err::kTypeMismatch);
}

TEST(CreditCheck, PasswordIsVerifiedAgainstItsHash) {
  FixtureLedger fx;
  auto credit = fx.Create<services::CreditCheck>(services::kCreditCheckClass);
  EXPECT_TRUE(credit->VerifyCreditPassword(fx.props, "credit-pw"));
  // Matching is case-sensitive: one letter in another case fails.
  EXPECT_FALSE(credit->VerifyCreditPassword(fx.props, "Credit-pw"));
  EXPECT_FALSE(credit->VerifyCreditPassword(fx.props, ""));
  // With the stored hash gone, verification raises a ledger-rule error rather than answering
  // false.
  fx.ledger->Run("DELETE FROM t_credit_password", {});
  EXPECT_COM_ERROR(credit->VerifyCreditPassword(fx.props, "credit-pw"), kErrLedgerRule);
}

TEST(CreditManager, DecidesOnTheSameFindings) {
  FixtureLedger fx;
  auto manager = fx.Create<services::CreditManager>(services::kCreditManagerClass);
  std::vector<int16_t> faces;
  // Every face from 1 to kCreditFaceCount is listed in order before any check runs.
  for (int16_t i = 1; i <= services::kCreditFaceCount; ++i) faces.push_back(i);
  manager->SetFaceIndex(faces);
  // One row of credit lines; column 24 holds the amount the test varies, while columns 11 and 1
  // are set to zero.
  services::CreditLineTable lines(1);
  lines[0][24] = Currency::FromInt(1000);
  lines[0][11] = 0;
  lines[0][1] = 0;
  platform::Variant day = platform::Date::FromYmd(2024, 3, 10);
  EXPECT_TRUE(manager->CheckCreditRight("020300", 0, 1, 101, 0, 0, day, lines, 1));
  // Raising the same row's amount from 1000 to 6000 turns the answer from true to false.
  lines[0][24] = Currency::FromInt(6000);
  EXPECT_FALSE(manager->CheckCreditRight("020300", 0, 1, 101, 0, 0, day, lines, 1))
      << "without a UI to ask, an overrun is refused";
  // The last argument is 2 against a one-row table, and the call raises a ledger-rule error.
  EXPECT_COM_ERROR(manager->CheckCreditRight("020300", 0, 1, 101, 0, 0, day, lines, 2),
                   kErrLedgerRule);
}

TEST(Vouchers, MadeFromACheckedBillReadAndDeleted) {
  FixtureLedger fx;
  VoucherBook book(fx.ledger);
  EXPECT_COM_ERROR(book.Make(true, services::kVoucherSourceOtherBill, FixtureLedger::kOpenBill, 1),
                   kErrLedgerRule)
      << "an unchecked bill gets no voucher";
  auto deal = fx.Create<services::VoucherDeal>(services::kVoucherDealClass);
  // Showing the checked bill makes its voucher, which GetRPBill then reports through FVoucherID
  // and FStatus 3.
  deal->Show(true, services::kVoucherSourceOtherBill, FixtureLedger::kCheckedBill);
  auto bill = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetRPBill(fx.props, true, "r.FInterID= 2");
  EXPECT_EQ(bill->Field("FStatus").ToInt32(), 3);
  int32_t voucher = bill->Field("FVoucherID").ToInt32();
  ASSERT_GT(voucher, 0);
  auto entries = book.Read(voucher);
  // The voucher has two entries and the cursor sits on the first: account 1122 with a debit of
  // 500.
  ASSERT_EQ(entries->RecordCount(), 2);
  EXPECT_EQ(entries->Field("FAccountNumber").ToString(), "1122");
  EXPECT_EQ(entries->Field("FDebit").ToCurrency(), Currency::FromInt(500));
  // The ledger's own check finds nothing wrong once the voucher exists.
  EXPECT_TRUE(fx.ledger->Check().empty());
  // Bill 2 gets no second voucher.
  EXPECT_COM_ERROR(book.Make(true, services::kVoucherSourceOtherBill, 2, 1), kErrLedgerRule);
  // Deleting the voucher sets the bill's status back to 1 and leaves no entries to read.
  book.Delete(voucher);
  EXPECT_EQ(fx.ledger->Scalar("SELECT FStatus FROM t_rp_bill WHERE FBillID = 2", {}).ToInt32(), 1);
  EXPECT_EQ(book.Read(voucher)->RecordCount(), 0);
}

TEST(Attachments, StoredPerScreenAndBill) {
  FixtureLedger fx;
  AttachmentStore files(fx.ledger);
  // Four bytes including 0 and 255, so Read must hand back binary content byte for byte.
  std::vector<uint8_t> bytes = {0, 1, 2, 255};
  int32_t id = files.Add(2902, 1, "合同.pdf", bytes, 1);
  // A file for the same bill under screen 2903 must not show in screen 2902's list.
  files.Add(2903, 1, "other.txt", {7}, 1);
  auto list = files.List(2902, 1);
  ASSERT_EQ(list->RecordCount(), 1);
  EXPECT_EQ(list->Field("FFileName").ToString(), "合同.pdf");
  // FSize is the stored byte count, 4 here.
  EXPECT_EQ(list->Field("FSize").ToInt32(), 4);
  EXPECT_EQ(files.Read(id), bytes);
  // Bill 0 and an empty file name are both refused.
  EXPECT_COM_ERROR(files.Add(2902, 0, "x", bytes, 1), kErrLedgerRule);
  EXPECT_COM_ERROR(files.Add(2902, 1, "", bytes, 1), kErrLedgerRule);
  files.Remove(id);
  // Once removed, the id can be neither read nor removed again.
  EXPECT_COM_ERROR(files.Read(id), kErrLedgerRule);
  EXPECT_COM_ERROR(files.Remove(id), kErrLedgerRule);
  // Deleting the bill takes its attachments along.
  files.Add(2902, 1, "a.txt", {1}, 1);
  // Deleting bill 1 through the bill service leaves screen 2902's list empty for that bill.
  fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
      ->DeleteRPBill(fx.props, 1, true);
  EXPECT_EQ(files.List(2902, 1)->RecordCount(), 0);
}

}  // namespace
}  // namespace pelmora::store
