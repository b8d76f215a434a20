// The settlement lines' rules without a window: allocation of the amount received, spreading
// of the amount received over the lines to the last cent, a three-bill settlement with a
// discount figured by hand, and the local amounts of a single-currency bill adding up.
#include "bills/receipt/settlement_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dictionary.h"

namespace pelmora::bills {
namespace {

using platform::Currency;

// Parses decimal text into a Currency. The tests build both inputs and expected values with it, so
// money comparisons go through Currency equality rather than through text.
Currency C(const char* text) { return Currency::Parse(text); }

// Filled lines settling `amounts` (open balance = the amount, or more when given).
std::vector<SettlementLine> Lines(const std::vector<const char*>& amounts) {
  // Each line is filled as a fully settled bill. settle_amount_for and remain_for get the same
  // amount, so the open balance equals the settled amount, and receive_amount_for stays at its
  // default.
  std::vector<SettlementLine> lines;
  // Pre-increment makes the first bill id 101, then 102 and 103, so each line has its own bill id.
  int32_t id = 100;
  for (const char* a : amounts) {
    SettlementLine l;
    l.bill_id = ++id;
    l.currency_id = 1;
    l.settle_amount_for = C(a);
    l.remain_for = C(a);
    lines.push_back(l);
  }
  return lines;
}

// Renders the settled amounts as text so expected values can be written as literals. The text
// drops trailing zeros, so an input of "0.10" reads back as "0.1" and 980.00 as "980".
std::vector<std::string> Settled(const std::vector<SettlementLine>& lines) {
  std::vector<std::string> out;
  for (const SettlementLine& l : lines) out.push_back(l.settle_amount_for.ToString());
  return out;
}
// Same rendering for receive_amount_for, the field that SpreadReceived and AddPickedLines fill.
std::vector<std::string> Received(const std::vector<SettlementLine>& lines) {
  std::vector<std::string> out;
  for (const SettlementLine& l : lines) out.push_back(l.receive_amount_for.ToString());
  return out;
}

// ---- allocation ----

struct AllocateCase {
  // Becomes the generated test name through the instantiation's name lambda, so it must be a valid
  // identifier and unique within the suite.
  const char* name;
  std::vector<const char*> lines;
  const char* received;
  // Expected settled amounts after allocation, in line order and in ToString form.
  std::vector<std::string> settled;
};

class AllocateTest : public ::testing::TestWithParam<AllocateCase> {};

TEST_P(AllocateTest, CutsTheSettledAmountsDownToTheAmountReceived) {
  const AllocateCase& c = GetParam();
  std::vector<SettlementLine> lines = Lines(c.lines);
  // Allocation changes settle_amount_for in place; its boolean result is not checked here.
  AllocateReceived(lines, C(c.received));
  EXPECT_EQ(Settled(lines), c.settled);
}

// Traced cases: with 100, 200, 300 and 250 received, the first line keeps 100, the second takes
// the remaining 150 and the third gets 0. With 300, 400, -100 and 500 received, the negative line
// stays at -100, so the positive lines may take 600 and keep 300 and 300. A zero receipt, or one
// at or above the total, leaves every line as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, AllocateTest,
    ::testing::Values(
        AllocateCase{"ANegativeLineWidensWhatThePositiveLinesTake",
                     {"300", "400", "-100"},
                     "500",
                     {"300", "300", "-100"}},
        AllocateCase{"MoreThanTheTotalChangesNothing", {"300", "500"}, "1000", {"300", "500"}},
        AllocateCase{"TheLineWhereItRunsOutTakesTheRestAndLaterLinesNothing",
                     {"100", "200", "300"},
                     "250",
                     {"100", "150", "0"}},
        AllocateCase{"NothingReceivedChangesNothing", {"100", "200"}, "0", {"100", "200"}},
        AllocateCase{"CentsStayExact", {"0.10", "0.20", "0.30"}, "0.35", {"0.1", "0.2", "0.05"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- spreading ----

struct SpreadCase {
  const char* name;
  std::vector<const char*> lines;  // settled amounts; "0" = an empty line
  const char* received;
  // Number of decimal places the shares are rounded to; 0 gives whole units, as in the yen case.
  int32_t decimals;
  // Expected receive_amount_for of each line after spreading, in line order.
  std::vector<std::string> shares;
};

class SpreadTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadTest, SharesAddUpToTheAmountReceived) {
  const SpreadCase& c = GetParam();
  std::vector<SettlementLine> lines = Lines(c.lines);
  // SpreadReceived writes each line's receive_amount_for in proportion to its settled amount,
  // rounded to the given decimals.
  SpreadReceived(lines, C(c.received), c.decimals);
  EXPECT_EQ(Received(lines), c.shares);
  // A default Currency is the zero the sum starts from.
  Currency sum;
  for (const SettlementLine& l : lines) sum += l.receive_amount_for;
  // Checks that rounding loses nothing: whatever each share rounds to, the shares must total the
  // amount received exactly.
  EXPECT_EQ(sum, C(c.received));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadTest,
    ::testing::Values(
        SpreadCase{"ThreeEqualLinesGiveTheRemainderToTheLast",
                   {"50", "50", "50"},
                   "100",
                   2,
                   {"33.33", "33.33", "33.34"}},
        SpreadCase{"InProportionToTheSettledAmounts", {"600", "400"}, "1500", 2, {"900", "600"}},
        SpreadCase{"AnEmptyLastLineGetsNothing", {"1", "2", "0"}, "10", 2, {"3.33", "6.67", "0"}},
        SpreadCase{"YenHaveNoCents", {"7", "7", "7"}, "1000", 0, {"333", "333", "334"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line's weight is its settled amount plus its discount. 80 + 20 and 100 weigh the same, so 50
// received splits 25 and 25 instead of in the ratio 80 to 100.
TEST(Spread, TheDiscountCountsWithTheSettledAmount) {
  std::vector<SettlementLine> lines = Lines({"80", "100"});
  lines[0].discount_for = C("20");
  SpreadReceived(lines, C("50"), 2);
  EXPECT_EQ(Received(lines), (std::vector<std::string>{"25", "25"}));
}

// ---- three open bills picked, a discount taken, less received than the total ----

platform::DictionaryPtr OpenBill(int32_t id, int16_t type, const char* number, const char* remain) {
  // Builds a stored open bill with the fields PickedLine reads: id, type, number, currency 1, and
  // the same remaining amount in bill and local currency at exchange rate 1.0.
  auto bill = platform::Dictionary::Create();
  bill->SetValue("FID", id);
  // The type is stored as int32_t although the parameter is int16_t.
  bill->SetValue("FType", static_cast<int32_t>(type));
  bill->SetValue("FNumber", std::string(number));
  bill->SetValue("FCurrencyID", 1);
  bill->SetValue("FRemainAmountFor", C(remain));
  bill->SetValue("FRemainAmount", C(remain));
  bill->SetValue("FExchangeRate", 1.0);
  bill->SetValue("FCheckType", 3);
  return bill;
}

// Expected numbers: a 2% discount on each balance leaves 980, 490 and 245 settled. Receiving 1,600
// then cuts only the third line, to 1600 - 980 - 490 = 130, while the discounts 20 + 10 + 5 = 35
// stay as picked.
TEST(ThreeBillSettlement, DiscountAndAllocationToTheCent) {
  // An invoice of 1,000.00, an other bill of 500.00 and an opening balance of 250.00, each
  // with a 2% cash discount; 1,600.00 received.
  std::vector<SettlementLine> picked = {
      PickedLine(*OpenBill(11, 3, "XSFP000007", "1000"), 2, 2),
      PickedLine(*OpenBill(12, 1, "QTYS000003", "500"), 2, 2),
      PickedLine(*OpenBill(13, 1, "arapBal-101", "250"), 2, 2),
  };
  // The number given for the third bill was "arapBal-101"; the picked line carries an empty number
  // instead.
  EXPECT_EQ(picked[2].number, "") << "an opening balance shows no number";
  std::vector<SettlementLine> lines(1);  // the grid's empty first row takes the first bill
  // The empty first row is filled by the first picked bill and the other two are appended, so
  // three bills give three lines, not four, and the call reports three.
  ASSERT_EQ(AddPickedLines(lines, picked, false, Currency()), 3);
  ASSERT_EQ(lines.size(), 3u);
  // Picking fills settled and received alike with the balance less its discount, e.g. 1000 - 20 =
  // 980 for the invoice.
  EXPECT_EQ(Settled(lines), (std::vector<std::string>{"980", "490", "245"}));
  EXPECT_EQ(Received(lines), (std::vector<std::string>{"980", "490", "245"}));

  // Picked again, a bill already on a line is not added twice.
  EXPECT_EQ(AddPickedLines(lines, picked, false, Currency()), 0);

  // Allocation must report success here, unlike in the parameterized cases where its result is
  // ignored.
  ASSERT_TRUE(AllocateReceived(lines, C("1600")));
  EXPECT_EQ(Settled(lines), (std::vector<std::string>{"980", "490", "130"}));
  const SettlementTotals totals = TotalsOf(lines);
  EXPECT_EQ(totals.settle_for, C("1600"));
  // The discount total keeps all three discounts, 20 + 10 + 5, even though the third line's
  // settled amount was cut from 245 to 130.
  EXPECT_EQ(totals.discount_for, C("35"));
  EXPECT_EQ(DiscountOfFilledLines(lines).discount_for, C("35"));

  // On success the check carries the sum of the settled amounts; line_error is streamed only to
  // explain a failure.
  const LinesCheck check = ValidateSettlementLines(lines, 1, false, 2, true);
  EXPECT_TRUE(check.valid) << check.line_error;
  EXPECT_EQ(check.settled, C("1600"));
}

// The four picks share id 1, yet only two lines result, the invoice and the other bill in pick
// order; the type 13 and type 11 entries add no line of their own.
TEST(AddPickedLines, AnInvoiceAndAnOtherBillOfTheSameIdAreTwoBills) {
  // Invoices and other bills are numbered apart: invoice 1 and other bill 1 both settle, the
  // opening entry of invoice 1 (type 13) is the invoice itself.
  std::vector<SettlementLine> picked = {
      PickedLine(*OpenBill(1, 3, "XSFP000001", "2260"), 0, 2),
      PickedLine(*OpenBill(1, 1, "QT-0001", "1000"), 0, 2),
      PickedLine(*OpenBill(1, 13, "XSFP000001", "2260"), 0, 2),
      PickedLine(*OpenBill(1, 11, "QT-0001", "1000"), 0, 2),
  };
  std::vector<SettlementLine> lines(1);
  ASSERT_EQ(AddPickedLines(lines, picked, false, Currency()), 2);
  ASSERT_EQ(lines.size(), 2u);
  // The first pick fills the empty first row, so pick order is line order.
  EXPECT_EQ(lines[0].number, "XSFP000001");
  EXPECT_EQ(lines[1].number, "QT-0001");
}

TEST(ThreeBillSettlement, TheFirstInvalidLineIsNamedWithItsNumber) {
  // Three lines fully settled against their own balances, so any discount pushes a line over its
  // balance.
  std::vector<SettlementLine> lines = Lines({"100", "200", "300"});
  lines[1].discount_for = C("0.01");  // 200.01 against an open balance of 200
  const LinesCheck check = ValidateSettlementLines(lines, 1, false, 2, true);
  ASSERT_FALSE(check.valid);
  // invalid_row counts from 1: the second line, index 1, is reported as row 2.
  EXPECT_EQ(check.invalid_row, 2);
  // An invalid check reports no settled total: a default Currency rather than 300.
  EXPECT_EQ(check.settled, Currency());
  // The message names the bill kind and the row, then gives the reason on a second line.
  EXPECT_EQ(InvalidLineMessage(check, true),
            "应收单的第2条记录不合法!\n-应收单据结算金额加折扣额应小于等于该单据余额");
  // 15 bytes are the first five characters of the other prefix at three UTF-8 bytes each, so only
  // the bill-kind wording changes with the flag.
  EXPECT_EQ(InvalidLineMessage(check, false).substr(0, 15), "应付单的第");
}

TEST(AddPickedLines, AnEmptyLineKeepsWhatTheExchangeChainPutThere) {
  // One empty row whose receive side was already filled by the exchange chain: currency 3, rate 20
  // and 20,200 received.
  std::vector<SettlementLine> lines(1);
  lines[0].receive_cy_id = 3;
  lines[0].receive_cy_name = "日元";
  lines[0].receive_rate = 20;
  lines[0].settle_cy_id = 3;
  lines[0].settle_cy_name = "日元";
  lines[0].receive_amount_for = C("20200");
  const std::vector<SettlementLine> picked = {
      PickedLine(*OpenBill(21, 3, "XSFP000021", "12000"), 0, 0),
      PickedLine(*OpenBill(22, 1, "QTYS000022", "10000"), 0, 0)};
  // Both bills are added; the pre-filled row takes the first one.
  ASSERT_EQ(AddPickedLines(lines, picked, true, C("20200")), 2);
  EXPECT_EQ(lines[0].bill_id, 21);
  // Picking a bill into the row fills its settle side but leaves the receive currency, rate and
  // amount that were already there.
  EXPECT_EQ(lines[0].receive_cy_name, "日元");
  EXPECT_EQ(lines[0].receive_rate, 20);
  EXPECT_EQ(lines[0].receive_amount_for, C("20200"));
  // The settled amount is the invoice's full open balance of 12,000.
  EXPECT_EQ(lines[0].settle_amount_for, C("12000"));
  EXPECT_EQ(lines[1].receive_cy_name, "") << "an appended line waits for the chain's push";
  // The appended row's received amount stays at the default Currency.
  EXPECT_EQ(lines[1].receive_amount_for, Currency());
}

// ---- amount edits ----

TEST(SettledAmountEdit, AboveTheOpenBalanceIsRefusedAndBecomesZero) {
  // A line with an open balance of 500.
  SettlementLine line = Lines({"500"})[0];
  // A magnitude of 500.01 is one cent beyond the balance; the minus sign does not let it through.
  line.settle_amount_for = C("-500.01");
  // A refused edit returns false, clears the amount and still flags the line as changed.
  EXPECT_FALSE(SettledAmountEdited(line));
  EXPECT_EQ(line.settle_amount_for, Currency());
  EXPECT_TRUE(line.changed);
  // One cent under the balance is kept as typed.
  line.settle_amount_for = C("499.99");
  EXPECT_TRUE(SettledAmountEdited(line));
  EXPECT_EQ(line.settle_amount_for, C("499.99"));
}

TEST(ReceivedAmountEdit, OneRowChainDividesByItsRateAtTheSettleDecimals) {
  SettlementLine line;
  line.receive_cy_name = "美元";
  line.settle_cy_name = "人民币";
  // The two currency names differ, so the received amount is converted with the rate.
  line.receive_amount_for = C("147.57");
  // The rate divides the received amount, and the quotient is rounded to 2 settle decimals.
  EXPECT_TRUE(ReceivedAmountEdited(line, 0.147059, 2));
  EXPECT_EQ(line.settle_amount_for, C("1003.47"));  // 147.57 / 0.147059 = 1003.4747...
  line.settle_cy_name = "美元";
  line.receive_amount_for = C("12.5");
  // With matching currency names no rate is given, and none is needed.
  ReceivedAmountEdited(line, std::nullopt, 2);
  EXPECT_EQ(line.settle_amount_for, C("12.5")) << "the same currency settles the same amount";
}

// ---- local amounts ----

TEST(SingleCurrencyLocal, TheTotalIsTheSumOfTheRoundedParts) {
  // 0.05 and 0.05 at 1.5 are 0.075 each, 0.08 rounded; the total is 0.16, not 0.15.
  const SingleCurrencyLocal local = LocalAmountsOf(C("0.05"), C("0.05"), 1.5, "*", 2);
  // Each part is rounded on its own, so 0.075 becomes 0.08 twice.
  EXPECT_EQ(local.receive, C("0.08"));
  EXPECT_EQ(local.discount, C("0.08"));
  // The total adds the rounded parts, 0.08 + 0.08, instead of rounding the unrounded sum 0.15.
  EXPECT_EQ(local.total, C("0.16"));
  // "/" divides by the rate: 20001 / 20 = 1000.05 and 99 / 20 = 4.95, which sum to 1005 exactly.
  const SingleCurrencyLocal yen = LocalAmountsOf(C("20001"), C("99"), 20, "/", 2);
  EXPECT_EQ(yen.receive, C("1000.05"));
  EXPECT_EQ(yen.discount, C("4.95"));
  EXPECT_EQ(yen.total, C("1005"));
}

}  // namespace
}  // namespace pelmora::bills
