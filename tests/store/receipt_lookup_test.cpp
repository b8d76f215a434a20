// What the receipt window asks the ledger around a save: the open bills a receipt may settle
// (or a refund refund), cash discount terms, and numbers given back by a refund on either side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/credit.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "testing/fixture_ledger.h"
#include "testing/settlement_bills.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;

// Exercises the lookups the receipt window makes around a save. GetARBillForRP lists one
// customer's or supplier's bills with money open in one currency, or the receipts a refund may
// take back. GetDisc picks a cash discount rate by the days elapsed, and RedrawNumber returns an
// issued number to the code rule of its bill kind and the session's side. Each test builds a fresh
// fixture ledger; the open-bill tests first add customer 102's bills through
// AddCustomer2OpenBills, and each parameter struct holds one case whose name becomes the test
// name.
struct OpenBillCase {
  const char* name;
  // true in the customer cases and false in the supplier case.
  bool arp;
  int32_t item;
  int32_t currency;
  // true lists the receipts and prepayments a refund may take back instead of the bills a receipt
  // may settle.
  bool refund;
  std::vector<std::string> numbers;  // oldest first
};

class OpenBills : public ::testing::TestWithParam<OpenBillCase> {};

TEST_P(OpenBills, AreTheItemsBillsWithMoneyOpenInThatCurrency) {
  const OpenBillCase& c = GetParam();
  FixtureLedger fx;
  // The customer's extra bills must be in place before the query runs.
  pelmora::testing::AddCustomer2OpenBills(*fx.ledger);
  // The last argument narrows the list to one bill number; an empty text lists every open bill.
  auto rows = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                  ->GetARBillForRP(fx.props, c.arp, c.currency, c.item, c.refund, "");
  std::vector<std::string> numbers;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    numbers.push_back(rows->Field("FNumber").ToString());
    // Every row listed must still have money open in its own currency.
    EXPECT_NE(rows->Field("FRemainAmountFor").ToCurrency(), Currency());
  }
  EXPECT_EQ(numbers, c.numbers);
}

// The opening balance is listed under the number arapBal- followed by the item id, and comes first
// as the oldest.
INSTANTIATE_TEST_SUITE_P(
    Fixture, OpenBills,
    ::testing::Values(
        // QT-0002 is settled in full by the fixture's receipts; XS-0003 in part.
        OpenBillCase{"CustomerInvoiceOtherBillAndOpeningBalance",
                     true,
                     102,
                     1,
                     false,
                     {"arapBal-102", "QT-0004", "XS-0003"}},
        OpenBillCase{"OtherCurrencyHasNone", true, 102, 2, false, {}},
        OpenBillCase{"SupplierUsdPayable", false, 201, 2, false, {"CGFP-0031"}},
        OpenBillCase{"RefundOffersReceiptsAndPrepayments",
                     true,
                     102,
                     1,
                     true,
                     {"YS000001", "SK000001", "SK000002"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenBills, CarryWhatAPickedLineNeeds) {
  FixtureLedger fx;
  pelmora::testing::AddCustomer2OpenBills(*fx.ledger);
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  // Passing a number narrows the answer to that one bill, and the row carries what a settlement
  // line needs: id, type, invoice id, open amount and date.
  auto invoice = info->GetARBillForRP(fx.props, true, 1, 102, false, "XS-0003");
  ASSERT_EQ(invoice->RecordCount(), 1);
  EXPECT_EQ(invoice->Field("FID").ToInt32(), FixtureLedger::kCustomer2Invoice);
  // FType here takes the same values the save's lines carry: 3 for an invoice, 11 for the opening
  // balance, 4 for a payable invoice.
  EXPECT_EQ(invoice->Field("FType").ToInt32(), 3);
  EXPECT_EQ(invoice->Field("FInvoiceID").ToInt32(), FixtureLedger::kCustomer2Invoice);
  EXPECT_EQ(invoice->Field("FRemainAmountFor").ToCurrency(), Currency::Parse("752.5"));
  EXPECT_EQ(invoice->Field("FDate").ToDate().ToIso(), "2024-03-09");
  auto opening = info->GetARBillForRP(fx.props, true, 1, 102, false, "arapBal-102");
  ASSERT_EQ(opening->RecordCount(), 1);
  EXPECT_EQ(opening->Field("FType").ToInt32(), 11);
  EXPECT_EQ(opening->Field("FIsInit").ToInt32(), 1);
  // The opening balance is not an invoice, so FInvoiceID is 0.
  EXPECT_EQ(opening->Field("FInvoiceID").ToInt32(), 0);
  auto payable = info->GetARBillForRP(fx.props, false, 2, 201, false, "CGFP-0031");
  ASSERT_EQ(payable->RecordCount(), 1);
  EXPECT_EQ(payable->Field("FType").ToInt32(), 4);
  // USD at 6.8 with 3400 open in local money: 500 x 6.8 = 3400.
  EXPECT_DOUBLE_EQ(payable->Field("FExchangeRate").ToDouble(), 6.8);
  EXPECT_EQ(payable->Field("FRemainAmount").ToCurrency(), Currency::FromInt(3400));
  // A number is data, never SQL.
  EXPECT_EQ(info->GetARBillForRP(fx.props, true, 1, 102, false, "x' OR '1'='1")->RecordCount(), 0);
}

struct DiscountCase {
  const char* name;
  // Days elapsed since the bill.
  int32_t days;
  // Item id as text; blanks and text that is no number are part of the cases.
  const char* item;
  // Expected rate; 0 when no period covers the days.
  double rate;
};

class CashDiscount : public ::testing::TestWithParam<DiscountCase> {};

TEST_P(CashDiscount, IsTheRateOfTheShortestPeriodThatCoversTheDays) {
  FixtureLedger fx;
  // 2/10, 1/20 for every item; customer 102 has 3/5 of its own.
  fx.ledger->Run(
      "INSERT INTO t_cash_discount (FItemID, FDays, FRate) VALUES (0, 10, 2), (0, 20, 1), "
      "(102, 5, 3)",
      {});
  // With 2/10 and 1/20, 10 days gives 2, 11 days falls into the 20-day period and gives 1, and 21
  // days gives 0.
  EXPECT_DOUBLE_EQ(fx.Create<services::CreditCheck>(services::kCreditCheckClass)
                       ->GetDisc(fx.props, GetParam().days, GetParam().item),
                   GetParam().rate);
}

// Customer 102's own 3/5 replaces the ledger's terms completely: at 6 days it gets 0 rather than
// falling back to 2/10. " 102 " still matches after its blanks, and "abc" gives 0 rather than an
// error.
INSTANTIATE_TEST_SUITE_P(Terms, CashDiscount,
                         ::testing::Values(DiscountCase{"WithinTheFirstPeriod", 10, "101", 2},
                                           DiscountCase{"WithinTheSecond", 11, "101", 1},
                                           DiscountCase{"AllPassed", 21, "101", 0},
                                           DiscountCase{"ItemsOwnTermsReplaceTheLedgers", 5,
                                                        " 102 ", 3},
                                           DiscountCase{"ItemsOwnTermsPassed", 6, "102", 0},
                                           DiscountCase{"IdThatIsNoNumber", 1, "abc", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GiveBackCase {
  const char* name;
  const char* side;  // the session's SubID
  // Which kind of bill the number was issued for.
  int16_t kind;
  // Expected FRuleID of the row the number is returned to.
  int32_t rule;
};

class NumberGivenBack : public ::testing::TestWithParam<GiveBackCase> {};

TEST_P(NumberGivenBack, ReturnsToTheRuleOfTheKindAndSide) {
  const GiveBackCase& c = GetParam();
  FixtureLedger fx;
  // Moving every rule's FNext to 10 makes number 5 count as already issued.
  fx.ledger->Run("UPDATE t_coderule SET FNext = 10", {});
  auto profile = fx.Create<services::SystemProfile>(services::kSystemProfileClass);
  // The session text carries SubID, which decides the side: the same kRedrawRefund kind lands on
  // rule 26 for ar and 46 for ap.
  profile->RedrawNumber(std::string("SubID=") + c.side + ";UserID=1;", 5, c.kind);
  // A returned number is recorded in t_coderule_back with its rule; exactly one row must name
  // number 5.
  auto back = fx.ledger->Query("SELECT FRuleID FROM t_coderule_back WHERE FNumber = 5", {});
  ASSERT_EQ(back->RecordCount(), 1);
  EXPECT_EQ(back->Field("FRuleID").ToInt32(), c.rule);
}

// Number 5 of each rule is issued (every rule is past 10) and no stored bill carries it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NumberGivenBack,
    ::testing::Values(GiveBackCase{"ReceiptAr", "ar", services::kRedrawReceiptAr, 24},
                      GiveBackCase{"PaymentAp", "ap", services::kRedrawReceiptAp, 44},
                      GiveBackCase{"PrepaymentAp", "ap", services::kRedrawPrepaymentAp, 45},
                      GiveBackCase{"RefundOfTheReceivableSide", "ar", services::kRedrawRefund, 26},
                      GiveBackCase{"RefundOfThePayableSide", "ap", services::kRedrawRefund, 46}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::store
