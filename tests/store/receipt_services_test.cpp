// What the receipt window reads from the fixture ledger: stored receipt bills with their
// settlement lines and exchange rows, prepayment balances, written-off goods lines, contracts
// by number and the receipt bill types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/money.h"
#include "services/gl_view.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_check.h"
#include "services/lgsar_customer.h"
#include "services/lgsar_system.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;

// Builds the filter text that GetReceiveBill takes to pick one bill by id. For example, Filter(7)
// yields " r.FBillID=7", including the leading space.
std::string Filter(int32_t id) { return " r.FBillID=" + std::to_string(id); }

// Holds one stored bill and the header values the window should show for it. The strings are
// parsed as amounts or compared as text, so "*" and "NONE" are the exact values the service
// returns when no department or no checker is set.
struct HeaderCase {
  const char* name;
  int32_t id;
  // In these cases true is the customer or sales side and false the supplier side. The test also
  // checks that the opposite flag finds nothing for the same id.
  bool arp;
  // The bill's sub-kind, which the cases set to 0, 1 or -1. The test also queries with a different
  // sub-kind (1 when this is 0, otherwise 0) and expects no row.
  int16_t pre;
  const char* number;
  int mul_cy;
  int bill_type;
  const char* department;  // "*" = none
  const char* checker;     // "NONE" = unchecked
  const char* settle_for;  // FSettleAmountFor
  const char* amount;      // FAmount (local)
  const char* refunded;    // FARNumber
};

class StoredReceipt : public ::testing::TestWithParam<HeaderCase> {};

// Loads one bill by id on its side and sub-kind and compares each header field with the case. It
// then confirms that the bill is reachable only through that exact side and sub-kind pair.
TEST_P(StoredReceipt, ReadsAsTheWindowShowsIt) {
  const HeaderCase& c = GetParam();
  FixtureLedger fx;
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  auto row = info->GetReceiveBill(fx.props, c.arp, Filter(c.id), c.pre);
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(row->Field("FBillID").ToInt32(), c.id);
  EXPECT_EQ(row->Field("FPre").ToInt32(), c.pre);
  EXPECT_EQ(row->Field("FNumber").ToString(), c.number);
  EXPECT_EQ(row->Field("FMulCy").ToInt32(), c.mul_cy);
  EXPECT_EQ(row->Field("FBillType").ToInt32(), c.bill_type);
  EXPECT_EQ(row->Field("FDepartmentName").ToString(), c.department);
  EXPECT_EQ(row->Field("FCheckerName").ToString(), c.checker);
  // The preparer is the same in every case, so it is checked here rather than carried in
  // HeaderCase.
  EXPECT_EQ(row->Field("FPreparerName").ToString(), "manager");
  EXPECT_EQ(row->Field("FSettleAmountFor").ToCurrency(), Currency::Parse(c.settle_for));
  EXPECT_EQ(row->Field("FAmount").ToCurrency(), Currency::Parse(c.amount));
  EXPECT_EQ(row->Field("FARNumber").ToString(), c.refunded);
  // The customer name differs between bills, so only its presence is checked.
  EXPECT_FALSE(row->Field("FCustomerName").ToString().empty());
  // Another sub-kind or the other side does not answer the bill.
  EXPECT_EQ(info->GetReceiveBill(fx.props, c.arp, Filter(c.id), c.pre == 0 ? 1 : 0)->RecordCount(),
            0);
  EXPECT_EQ(info->GetReceiveBill(fx.props, !c.arp, Filter(c.id), c.pre)->RecordCount(), 0);
}

// The supplier prepayment's local amount of 680 is 6.8 times its settle amount of 100. The
// adjustment receipt settles 0 but carries 35 in local currency. The refund is negative and names
// the bill it refunds in FARNumber. Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Fixture, StoredReceipt,
    ::testing::Values(HeaderCase{"Receipt", FixtureLedger::kStoredReceipt, true, 0, "SK000001", 0,
                                 1000, "销售部", "NONE", "1000", "1000", ""},
                      HeaderCase{"MultiCurrencyReceipt", FixtureLedger::kMultiCurrencyReceipt, true,
                                 0, "SK000002", 1, 1000, "*", "manager", "200", "200", ""},
                      HeaderCase{"SupplierPrepayment", FixtureLedger::kSupplierUsdPrepayment, false,
                                 1, "YF000002", 0, 0, "*", "NONE", "100", "680", ""},
                      HeaderCase{"Refund", FixtureLedger::kRefund, true, -1, "TK000001", 0, 0, "*",
                                 "NONE", "-200", "-200", "YS000001"},
                      HeaderCase{"ExchangeAdjustmentCarriesLocalOnly",
                                 FixtureLedger::kAdjustmentReceipt, true, 0, "SK000003", 0, 985,
                                 "*", "NONE", "0", "35", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoredReceipt, SettlementLinesWithCurrencyNamesAndTheSettledBillsBalance) {
  FixtureLedger fx;
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  auto lines = info->GetARBillOfSH(fx.props, FixtureLedger::kStoredReceipt);
  ASSERT_EQ(lines->RecordCount(), 2);
  lines->MoveFirst();
  EXPECT_EQ(lines->Field("FEntryID").ToInt32(), 1);
  EXPECT_EQ(lines->Field("FType").ToInt32(), 1);
  EXPECT_EQ(lines->Field("FID").ToInt32(), FixtureLedger::kCheckedBill);
  EXPECT_EQ(lines->Field("FNumber").ToString(), "QT-0002");
  EXPECT_EQ(lines->Field("FSettleAmountFor").ToCurrency(), Currency::FromInt(300));
  // What QT-0002 has open for this receipt: nothing left now, plus the 300 the line took.
  EXPECT_EQ(lines->Field("FRemainAmountFor").ToCurrency(), Currency::FromInt(300));
  EXPECT_EQ(lines->Field("FSettleCyName").ToString(), "人民币");
  EXPECT_EQ(lines->Field("FReceiveCyName").ToString(), "人民币");
  lines->MoveNext();
  EXPECT_EQ(lines->Field("FType").ToInt32(), 3);
  EXPECT_EQ(lines->Field("FInvoiceID").ToInt32(), FixtureLedger::kCustomer2Invoice);
  EXPECT_EQ(lines->Field("FDiscountFor").ToCurrency(), Currency::FromInt(10));
  // The invoice line reports its balance in local currency through FRemainAmount as well as in
  // FDiscountFor terms.
  EXPECT_EQ(lines->Field("FRemainAmount").ToCurrency(), Currency::Parse("1462.5"));

  // The balance is the settled bill's balance now (plus the line's own part), not the one
  // kept when the line was made.
  fx.ledger->Run(
      "UPDATE t_rp_contact SET FRemainAmountFor = ?, FRemainAmount = ? WHERE FType = 3 AND "
      "FBillID = 2",
      {Currency::FromInt(350), Currency::FromInt(350)});
  // The update sets the selected contact row's balance to 350. Re-reading gives 350 plus the
  // line's own 300, which is 650. This shows the value is worked out from the contact row at read
  // time.
  lines = info->GetARBillOfSH(fx.props, FixtureLedger::kStoredReceipt);
  lines->MoveFirst();
  EXPECT_EQ(lines->Field("FRemainAmountFor").ToCurrency(), Currency::FromInt(650));

  // A refund settles no bills, so it has no settlement lines.
  EXPECT_EQ(info->GetARBillOfSH(fx.props, FixtureLedger::kRefund)->RecordCount(), 0);
}

// The exchange rows of the multi-currency receipt form a chain: each row's exchange amount
// is its settle amount times its rate, and with its expense it is the next row's settle
// amount in the same currency; the last row ends in what the header says was received.
TEST(StoredReceipt, ExchangeRowsFormTheChainTheHeaderNames) {
  FixtureLedger fx;
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  auto header =
      info->GetReceiveBill(fx.props, true, Filter(FixtureLedger::kMultiCurrencyReceipt), 0);
  auto rows = info->GetExchange(fx.props, FixtureLedger::kMultiCurrencyReceipt);
  ASSERT_EQ(rows->RecordCount(), 2);
  rows->MoveFirst();
  // The chain starts from the header: the first row settles the header's settle currency and
  // amount.
  EXPECT_EQ(rows->Field("FSettleCyID").ToInt32(), header->Field("FSettleCyID").ToInt32());
  EXPECT_EQ(rows->Field("FSettleAmountFor").ToCurrency(),
            header->Field("FSettleAmountFor").ToCurrency());
  // After each row, carried holds that row's exchange amount plus its expense, and carried_cy
  // holds its exchange currency. Every later row must start from exactly these.
  Currency carried;
  int32_t carried_cy = 0;
  for (int entry = 1; !rows->Eof(); rows->MoveNext(), ++entry) {
    EXPECT_EQ(rows->Field("FEntryID").ToInt32(), entry);
    Currency settle = rows->Field("FSettleAmountFor").ToCurrency();
    if (entry > 1) {
      EXPECT_EQ(settle, carried) << "row " << entry;
      EXPECT_EQ(rows->Field("FSettleCyID").ToInt32(), carried_cy) << "row " << entry;
    }
    carried_cy = rows->Field("FExchangeCyID").ToInt32();
    // The expected exchange amount is the settle amount times the row's rate. It is computed with
    // the exchange currency's ScaleX, which is the currency the row converts into.
    auto gl = fx.Create<services::GLData>(services::kGLDataClass);
    Currency exchange = rows->Field("FExchangeAmountFor").ToCurrency();
    EXPECT_EQ(exchange,
              platform::money::LocalAmount(settle, rows->Field("FExchangeRate").ToDouble(), "*",
                                           gl->GetCurrency(carried_cy)->ScaleX))
        << "row " << entry;
    carried = exchange + rows->Field("FExchangeExpenseFor").ToCurrency();
  }
  // Once the loop ends, the last row's currency and amount must be what the header records as
  // received, here 4100.
  EXPECT_EQ(carried_cy, header->Field("FReceiveCyID").ToInt32());
  EXPECT_EQ(carried, header->Field("FReceiveAmountFor").ToCurrency());
  EXPECT_EQ(carried, Currency::FromInt(4100));
}

// The id is text because GetPro takes it as text. Surrounding blanks are accepted, as the
// IdWithBlanks case shows, while any other non-numeric text fails.
struct BalanceCase {
  const char* name;
  bool arp;
  int32_t item_class;
  const char* item_id;
  const char* balance;
};

class PrepaymentBalance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(PrepaymentBalance, IsWhatTheItemsPrepaymentsOfTheSideStillHold) {
  const BalanceCase& c = GetParam();
  FixtureLedger fx;
  // GetPro sums what the item's prepayments on the given side still hold, expressed in local
  // currency. The case name says supplier 201's total spans two currencies.
  EXPECT_EQ(fx.Create<services::ItemInfo>(services::kItemInfoClass)
                ->GetPro(fx.props, c.arp, c.item_class, c.item_id),
            Currency::Parse(c.balance));
}

INSTANTIATE_TEST_SUITE_P(
    Items, PrepaymentBalance,
    ::testing::Values(BalanceCase{"SupplierInLocalCurrencyOverTwoCurrencies", false, 8, "201",
                                  FixtureLedger::kSupplierPrepaymentBalance},
                      BalanceCase{"IdWithBlanks", false, 8, " 201 ",
                                  FixtureLedger::kSupplierPrepaymentBalance},
                      BalanceCase{"Customer", true, 1, "102", "300"},
                      BalanceCase{"OtherSideHasNone", false, 1, "102", "0"},
                      BalanceCase{"OtherItemClassHasNone", false, 2, "201", "0"},
                      BalanceCase{"ItemWithoutPrepayments", true, 1, "101", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Zeroing what is left of this one prepayment bill leaves supplier 201 with 680. The balance
// therefore tracks each bill's remaining amounts, not the amounts the bills were first made for.
TEST(PrepaymentBalance, FollowsWhatIsLeftOfThePrepayment) {
  FixtureLedger fx;
  fx.ledger->Run(
      "UPDATE t_rp_receive SET FRemainAmountFor = 0, FRemainAmount = 0 WHERE FBillID = ?",
      {FixtureLedger::kSupplierPrepayment});
  EXPECT_EQ(
      fx.Create<services::ItemInfo>(services::kItemInfoClass)->GetPro(fx.props, false, 8, "201"),
      Currency::FromInt(680));
}

// Each of these must fail with kTypeMismatch: an empty id, letters, trailing letters, an inner
// blank and an overlong number. The id is printed beside any failure.
TEST(PrepaymentBalance, AnIdThatIsNoNumberIsATypeMismatch) {
  FixtureLedger fx;
  auto items = fx.Create<services::ItemInfo>(services::kItemInfoClass);
  for (const char* id : {"", "abc", "201x", "2 01", "99999999999"}) {
    EXPECT_COM_ERROR(items->GetPro(fx.props, false, 8, id), platform::err::kTypeMismatch) << id;
  }
}

TEST(GoodsWriteOff, LinesAddUpOverEveryReceiptAndEachReceiptAnswersItsOwn) {
  FixtureLedger fx;
  // Two receipts wrote off parts of invoice 1's line; a payment's row of another invoice
  // type does not count.
  fx.ledger->Run(
      "INSERT INTO t_rp_receive_checkitem (FBillID, FType, FInvoiceID, FItemEntryID, "
      "FCheckAmountFor, FCheckAmount, FCheckQuantity) VALUES (11, 3, 1, 1, ?, ?, 10), "
      "(12, 3, 1, 1, ?, ?, 5.5), (13, 4, 1, 1, ?, ?, 1)",
      {Currency::FromInt(565), Currency::FromInt(565), Currency::Parse("310.75"),
       Currency::Parse("310.75"), Currency::FromInt(1), Currency::FromInt(1)});
  // The totals per invoice line are 565 + 310.75 = 875.75 in both amount fields and 10 + 5.5 =
  // 15.5 in quantity, all on one row for entry 1.
  auto balances =
      fx.Create<services::CheckInfos>(services::kCheckInfosClass)->GetItemBalList(fx.props, 3, 1);
  ASSERT_EQ(balances->RecordCount(), 1);
  EXPECT_EQ(balances->Field("FEntryID").ToInt32(), 1);
  EXPECT_EQ(balances->Field("FCheckAmountFor").ToCurrency(), Currency::Parse("875.75"));
  EXPECT_EQ(balances->Field("FCheckAmount").ToCurrency(), Currency::Parse("875.75"));
  EXPECT_DOUBLE_EQ(balances->Field("FCheckQuantity").ToDouble(), 15.5);

  // When asked for bill 12 alone, GetARBillCheckItem returns only that bill's 310.75, not the sum
  // over every bill.
  auto own = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                 ->GetARBillCheckItem(fx.props, 12, 3, 1);
  ASSERT_EQ(own->RecordCount(), 1);
  EXPECT_EQ(own->Field("FItemEntryID").ToInt32(), 1);
  EXPECT_EQ(own->Field("FCheckAmountFor").ToCurrency(), Currency::Parse("310.75"));
  // Invoice 2 has no write-off rows, so its balance list is empty.
  EXPECT_EQ(fx.Create<services::CheckInfos>(services::kCheckInfosClass)
                ->GetItemBalList(fx.props, 3, 2)
                ->RecordCount(),
            0);
}

// A single contract number looked up on one side, with the id it should return.
struct ContractCase {
  const char* name;
  const char* number;
  bool arp;
  int32_t id;  // 0 = none
};

class ContractByNumber : public ::testing::TestWithParam<ContractCase> {};

// ExistenceCheck returns the id of the contract with that number on that side, or 0 when there is
// none.
TEST_P(ContractByNumber, AnswersTheContractOfTheSide) {
  FixtureLedger fx;
  EXPECT_EQ(fx.Create<services::RPContractInfo>(services::kRPContractInfoClass)
                ->ExistenceCheck(fx.props, GetParam().number, GetParam().arp),
            GetParam().id);
}

// The last case embeds quotes in the number, and it must match nothing. The number is compared as
// a whole value, never as part of the query text.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ContractByNumber,
    ::testing::Values(ContractCase{"Sales", "XS-HT-001", true, FixtureLedger::kSalesContract},
                      ContractCase{"Purchase", "CG-HT-001", false,
                                   FixtureLedger::kPurchaseContract},
                      ContractCase{"SalesContractIsNoPurchaseOne", "XS-HT-001", false, 0},
                      ContractCase{"Unknown", "XS-HT-999", true, 0},
                      ContractCase{"QuotesAreData", "XS-HT-001' OR '1'='1", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Catalogues 13 and 14 each list exactly two types, in order: first the standard type (1000 or
// 998), then the adjustment type (985 or 986). Every type other than the standard one must carry
// the adjustment name. Types 1000 and 985 are the bill types of the receipt and the adjustment
// receipt in the header cases.
TEST(ReceiptBillTypes, EachSideOffersItsDefaultAndThePeriodEndAdjustment) {
  FixtureLedger fx;
  auto session = fx.Create<services::LedgerSession>(services::kLedgerSessionClass);
  const std::pair<int16_t, int32_t> kCatalogues[] = {{13, 1000}, {14, 998}};
  for (const auto& [catalogue, standard] : kCatalogues) {
    auto types = session->BillTypeList(catalogue, true);
    std::vector<int32_t> ids;
    for (types->MoveFirst(); !types->Eof(); types->MoveNext()) {
      ids.push_back(types->Field("FTypeID").ToInt32());
      if (ids.back() != standard) {
        EXPECT_EQ(types->Field("FName").ToString(), "期末调汇");
      }
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{standard, catalogue == 13 ? 985 : 986}));
  }
}

// The fixture ledger checks itself. Any problem it reports is printed so that a failing fixture
// shows exactly what is inconsistent.
TEST(ReceiptFixture, IsHealthy) {
  FixtureLedger fx;
  auto problems = fx.ledger->Check();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace pelmora::store
