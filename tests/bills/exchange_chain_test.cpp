// The exchange chain without a window: a three-row chain with expenses built the way a user
// fills it in (currencies, amount, expenses), with hand-computed figures to the cent; a
// rate change rippling down to the last row; each row rounding to its own currencies; the
// row checks with their messages; the push of the chain's currencies into the lines.
#include "bills/receipt/exchange_chain.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pelmora::bills {
namespace {

using platform::Currency;

Currency C(const char* text) { return Currency::Parse(text); }

// The fixture ledger's currencies: 1 RMB (local, 2 decimals), 2 USD (2 decimals, 6.8 local
// per dollar), 3 JPY (no decimals, 20 yen per yuan).
constexpr int32_t kRmb = 1;
constexpr int32_t kUsd = 2;
constexpr int32_t kJpy = 3;

ChainCurrencies Fixture() {
  static const std::map<int32_t, std::pair<int32_t, double>> table = {
      {kRmb, {2, 1.0}}, {kUsd, {2, 6.8}}, {kJpy, {0, 1.0 / 20}}};
  ChainCurrencies cy;
  cy.decimals = [](int32_t id) {
    auto it = table.find(id);
    return it == table.end() ? -1 : it->second.first;
  };
  cy.mul_rate = [](int32_t id) {
    auto it = table.find(id);
    return it == table.end() ? 0.0 : it->second.second;
  };
  return cy;
}

// Fills a three-row chain JPY -> RMB -> USD -> JPY as the window's cascade does: the
// currencies first (each changed exchange currency becomes the next row's settle currency),
// then 20,000 yen settled and the expenses of each row.
std::vector<ExchangeRow> ThreeRowChain() {
  const ChainCurrencies cy = Fixture();
  std::vector<ExchangeRow> rows(3);
  rows[0].settle_cy_id = kJpy;
  CurrencyEdited(rows, 0, false, cy);
  rows[0].exchange_cy_id = kRmb;
  CurrencyEdited(rows, 0, true, cy);
  rows[1].exchange_cy_id = kUsd;
  CurrencyEdited(rows, 1, true, cy);
  rows[2].exchange_cy_id = kJpy;
  CurrencyEdited(rows, 2, true, cy);
  rows[0].settle_amount_for = C("20000");
  SettleAmountEdited(rows, 0, cy);
  rows[0].expense_for = C("3.5");
  ExpenseEdited(rows, 0, cy);
  rows[1].expense_for = C("0.38");
  ExpenseEdited(rows, 1, cy);
  rows[2].expense_for = C("79");
  ExpenseEdited(rows, 2, cy);
  return rows;
}

TEST(ExchangeChain, ThreeRowsWithExpensesToTheCent) {
  const std::vector<ExchangeRow> rows = ThreeRowChain();
  // Row 1: 20,000 yen at 0.05 = 1,000.00 yuan, 3.50 expense.
  EXPECT_EQ(rows[0].settle_cy_id, kJpy);
  EXPECT_EQ(rows[0].rate, 0.05);
  EXPECT_EQ(rows[0].exchange_amount_for, C("1000"));
  // Row 2: 1,003.50 yuan at 1/6.8 = 0.147059 is 147.5737... = 147.57 dollars (its own
  // currency's cents, not the yen's none), 0.38 expense.
  EXPECT_EQ(rows[1].settle_cy_id, kRmb);
  EXPECT_EQ(rows[1].settle_amount_for, C("1003.5"));
  EXPECT_EQ(rows[1].rate, 0.147059);
  EXPECT_EQ(rows[1].exchange_amount_for, C("147.57"));
  // Row 3: 147.95 dollars at 6.8/0.05 = 136 is 20,121.2 = 20,121 yen, 79 expense.
  EXPECT_EQ(rows[2].settle_cy_id, kUsd);
  EXPECT_EQ(rows[2].settle_amount_for, C("147.95"));
  EXPECT_EQ(rows[2].rate, 136);
  EXPECT_EQ(rows[2].exchange_amount_for, C("20121"));
  EXPECT_EQ(ReceivedAmount(rows), C("20200"));
  const ChainTotal total = ExchangeTotal(rows);
  EXPECT_TRUE(total.valid) << total.message;
  EXPECT_EQ(total.amount, C("20000"));
}

TEST(ExchangeChain, ARateChangeOfRowOneRipplesToTheLastRow) {
  std::vector<ExchangeRow> rows = ThreeRowChain();
  rows[0].rate = 0.0494;
  const ChainEffect effect = RateEdited(rows, 0, Fixture());
  EXPECT_TRUE(effect.settle_changed);
  EXPECT_EQ(rows[0].exchange_amount_for, C("988"));
  EXPECT_EQ(rows[1].settle_amount_for, C("991.5"));
  EXPECT_EQ(rows[1].exchange_amount_for, C("145.81"));  // 991.50 x 0.147059 = 145.8089...
  EXPECT_EQ(rows[2].settle_amount_for, C("146.19"));
  EXPECT_EQ(rows[2].exchange_amount_for, C("19882"));  // 146.19 x 136 = 19,881.84
  EXPECT_EQ(ReceivedAmount(rows), C("19961"));
}

TEST(ExchangeChain, AnExchangeAmountEnteredGivesTheSettleAmountAtTheSettleDecimals) {
  std::vector<ExchangeRow> rows = ThreeRowChain();
  rows[1].exchange_amount_for = C("150");
  ExchangeAmountEdited(rows, 1, Fixture());
  EXPECT_EQ(rows[1].settle_amount_for, C("1020"));  // 150 / 0.147059 = 1,019.999...
  EXPECT_EQ(rows[2].settle_amount_for, C("150.38"));
  EXPECT_EQ(rows[0].settle_amount_for, C("20000")) << "rows above are not touched";
}

TEST(ExchangeChain, AnAddedRowSettlesWhatTheRowAboveExchanged) {
  std::vector<ExchangeRow> rows = ThreeRowChain();
  AppendChainRow(rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].settle_amount_for, C("20200"));
  EXPECT_EQ(rows[3].settle_cy_id, kJpy);
  EXPECT_EQ(rows[3].exchange_cy_id, 0);
  EXPECT_FALSE(ExchangeTotal(rows).valid);
}

// ---- row checks ----

struct RowCase {
  const char* name;
  std::function<void(std::vector<ExchangeRow>&)> spoil;
  size_t row;
  const char* message;
};

class RowCheckTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowCheckTest, TheFirstRuleARowFailsGivesItsMessage) {
  std::vector<ExchangeRow> rows = ThreeRowChain();
  ASSERT_TRUE(ValidateExchangeRow(rows, GetParam().row).valid);
  GetParam().spoil(rows);
  const RowCheck check = ValidateExchangeRow(rows, GetParam().row);
  EXPECT_FALSE(check.valid);
  EXPECT_EQ(check.message, GetParam().message);
  const ChainTotal total = ExchangeTotal(rows);
  EXPECT_FALSE(total.valid);
  EXPECT_EQ(total.amount, Currency());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RowCheckTest,
    ::testing::Values(
        RowCase{"NoSettleAmount", [](auto& r) { r[0].settle_amount_for = Currency(); }, 0,
                "请填入结算金额!"},
        RowCase{"NoSettleCurrency", [](auto& r) { r[0].settle_cy_id = 0; }, 0, "请填入结算币别!"},
        RowCase{"NoExchangeCurrency", [](auto& r) { r[2].exchange_cy_id = 0; }, 2,
                "请填入兑换币别!"},
        RowCase{"TheSameCurrencyOnBothSides", [](auto& r) { r[1].exchange_cy_id = kRmb; }, 1,
                "结算币别不能等于兑换币别!"},
        RowCase{"NoRate", [](auto& r) { r[0].rate = 0; }, 0, "兑换汇率不能等于零!"},
        RowCase{"NoExchangeAmount", [](auto& r) { r[0].exchange_amount_for = C("-1"); }, 0,
                "请填入兑换金额!"},
        RowCase{"NotWhatTheRowAboveCarried", [](auto& r) { r[1].settle_amount_for += C("0.01"); },
                1, ""},
        RowCase{"NotInTheCurrencyTheRowAboveExchangedInto",
                [](auto& r) { r[2].settle_cy_id = kRmb; }, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the chain's currencies into the lines ----

TEST(PushChainCurrencies, EveryLineTakesTheFirstAndLastCurrencies) {
  const std::vector<ExchangeRow> rows = ThreeRowChain();
  const std::vector<support::CurrencyRow> table = {
      {.id = kRmb, .name = "人民币", .rate = 1, .op = "*"},
      {.id = kUsd, .name = "美元", .rate = 6.8, .op = "*"},
      {.id = kJpy, .name = "日元", .rate = 20, .op = "/"}};
  std::vector<SettlementLine> one(1);
  PushChainCurrencies(one, rows, table, Fixture(), C("20000"));
  EXPECT_EQ(one[0].settle_cy_name, "日元");
  EXPECT_EQ(one[0].settle_cy_id, kJpy);
  EXPECT_EQ(one[0].settle_rate, 20);
  EXPECT_EQ(one[0].receive_cy_name, "日元");
  EXPECT_EQ(one[0].receive_rate, 20);
  EXPECT_EQ(one[0].receive_amount_for, C("20200"));
  EXPECT_EQ(one[0].settle_amount_for, C("20000"));

  std::vector<SettlementLine> two(2);
  two[0].settle_amount_for = C("5");
  PushChainCurrencies(two, rows, table, Fixture(), C("20000"));
  EXPECT_EQ(two[1].receive_cy_id, kJpy);
  EXPECT_EQ(two[0].settle_amount_for, C("5")) << "amounts go to a single line only";
}

}  // namespace
}  // namespace pelmora::bills
