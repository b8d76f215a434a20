// The exchange chain's rules as pure functions (see exchange_chain.h).
#include "bills/receipt/exchange_chain.h"

#include <algorithm>

#include "bills/receipt/settlement_model.h"
#include "platform/money.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::money::Exact;

// Declared ahead because RateRule and ChainRule call each other: a row's rate rule runs the chain
// rule, which runs the next row's rate rule, and so on until the last row.
ChainEffect ChainRule(std::vector<ExchangeRow>& rows, size_t r, const ChainCurrencies& cy);

// settle x rate, exactly.
Exact Product(const ExchangeRow& row) {
  return Exact::Of(row.settle_amount_for) * ExactOfDouble(row.rate);
}

// A zero rate leaves the row alone. When settle x rate already equals the exchange amount exactly,
// nothing moves further. Otherwise the product is rounded to the exchange currency's decimals.
// Example: 100.00 x 0.13855 = 13.855 becomes 13.86. An exchange amount of 13.86 differs from the
// unrounded 13.855, so it is written again with the same value and the chain still runs.
ChainEffect RateRule(std::vector<ExchangeRow>& rows, size_t r, const ChainCurrencies& cy) {
  ExchangeRow& row = rows[r];
  if (row.rate == 0) return {};
  const Exact product = Product(row);
  if ((product - Exact::Of(row.exchange_amount_for)).IsZero()) return {};
  row.exchange_amount_for = product.Round(cy.DecimalsOf(row.exchange_cy_id));
  return ChainRule(rows, r, cy);
}

// The last row has no next row. Otherwise the next row settles this row's exchange amount plus
// expense. Example: 13.86 + 0.14 makes row r+1 settle 14.00. The effect of the next row's rate
// rule is dropped; settle_changed is true because row r+1's settle amount moved.
ChainEffect ChainRule(std::vector<ExchangeRow>& rows, size_t r, const ChainCurrencies& cy) {
  if (r + 1 >= rows.size()) return {};
  const Currency carried = rows[r].exchange_amount_for + rows[r].expense_for;
  if (rows[r + 1].settle_amount_for == carried) return {};
  rows[r + 1].settle_amount_for = carried;
  RateRule(rows, r + 1, cy);
  return ChainEffect{.settle_changed = true};
}

}  // namespace

// A missing decimals function or an id of 0 or less gives 2, and so does a negative answer. Larger
// answers are capped at 4, so 6 becomes 4.
int32_t ChainCurrencies::DecimalsOf(int32_t id) const {
  if (id <= 0 || !decimals) return 2;
  const int32_t d = decimals(id);
  return d < 0 ? 2 : std::min(d, 4);
}

RowCheck ValidateExchangeRow(std::span<const ExchangeRow> rows, size_t r) {
  const ExchangeRow& row = rows[r];
  auto fail = [](std::string message) { return RowCheck{.valid = false, .message = message}; };
  // The checks run in this order, and the first one that fails decides the message.
  if (row.settle_amount_for <= Currency()) return fail("请填入结算金额!");
  if (row.settle_cy_id <= 0) return fail("请填入结算币别!");
  if (row.exchange_cy_id <= 0) return fail("请填入兑换币别!");
  if (row.settle_cy_id == row.exchange_cy_id) return fail("结算币别不能等于兑换币别!");
  if (row.rate == 0) return fail("兑换汇率不能等于零!");
  if (row.exchange_amount_for <= Currency()) return fail("请填入兑换金额!");
  if (r > 0) {
    const ExchangeRow& before = rows[r - 1];
    // Compared as the two amounts read with two decimals.
    if ((before.exchange_amount_for + before.expense_for).Round(2) !=
        row.settle_amount_for.Round(2)) {
      return fail("");
    }
    // The row's settle currency must be the previous row's exchange currency.
    if (before.exchange_cy_id != row.settle_cy_id) return fail("");
  }
  return {};
}

ChainEffect SettleAmountEdited(std::vector<ExchangeRow>& rows, size_t r,
                               const ChainCurrencies& cy) {
  // settle_changed is true only when a later row's settle amount moved.
  return RateRule(rows, r, cy);
}

ChainEffect RateEdited(std::vector<ExchangeRow>& rows, size_t r, const ChainCurrencies& cy) {
  return RateRule(rows, r, cy);
}

// The inverse of the rate rule. Example: 13.86 / 0.1386 = 100 exactly, so the settle amount
// becomes 100.00, rounded to the settle currency's decimals, and the chain rule follows.
ChainEffect ExchangeAmountEdited(std::vector<ExchangeRow>& rows, size_t r,
                                 const ChainCurrencies& cy) {
  ExchangeRow& row = rows[r];
  if (row.rate == 0) return {};
  const Exact settle = Exact::Of(row.exchange_amount_for) / ExactOfDouble(row.rate);
  if ((settle - Exact::Of(row.settle_amount_for)).IsZero()) return {};
  row.settle_amount_for = settle.Round(cy.DecimalsOf(row.settle_cy_id));
  return ChainRule(rows, r, cy);
}

ChainEffect ExpenseEdited(std::vector<ExchangeRow>& rows, size_t r, const ChainCurrencies& cy) {
  // An expense changes nothing in its own row; it only reaches the next row's settle amount.
  return ChainRule(rows, r, cy);
}

ChainEffect CurrencyEdited(std::vector<ExchangeRow>& rows, size_t r, bool exchange_side,
                           const ChainCurrencies& cy) {
  ExchangeRow& row = rows[r];
  // Nothing happens until both currencies are chosen. Without a mul_rate function both rates are
  // 0.
  if (row.settle_cy_id <= 0 || row.exchange_cy_id <= 0) return {};
  const double settle_rate = cy.mul_rate ? cy.mul_rate(row.settle_cy_id) : 0;
  const double exchange_rate = cy.mul_rate ? cy.mul_rate(row.exchange_cy_id) : 0;
  // Example: a settle rate of 1 over an exchange rate of 7.2 gives 0.138889. An exchange rate of 0
  // makes the rate 0, so RateRule then changes nothing.
  row.rate = exchange_rate != 0 ? platform::money::RoundHalfAway(settle_rate / exchange_rate,
                                                                 kExchangeRateDecimals)
                                : 0;
  ChainEffect effect = RateRule(rows, r, cy);
  if (exchange_side && r + 1 < rows.size()) {
    // The next row is applied with exchange_side false, so the currency change stops at row r+1,
    // while its amounts still ripple down the chain.
    rows[r + 1].settle_cy_id = rows[r].exchange_cy_id;
    if (CurrencyEdited(rows, r + 1, false, cy).settle_changed) effect.settle_changed = true;
  }
  return effect;
}

void AppendChainRow(std::vector<ExchangeRow>& rows) {
  // For an empty chain the new row keeps ExchangeRow's defaults.
  ExchangeRow next;
  if (!rows.empty()) {
    next.settle_amount_for = rows.back().exchange_amount_for + rows.back().expense_for;
    next.settle_cy_id = rows.back().exchange_cy_id;
  }
  rows.push_back(next);
}

ChainTotal ExchangeTotal(std::span<const ExchangeRow> rows) {
  for (size_t r = 0; r < rows.size(); ++r) {
    const RowCheck check = ValidateExchangeRow(rows, r);
    // The first invalid row ends the check, and the amount stays 0.
    if (!check.valid) return ChainTotal{.valid = false, .message = check.message};
  }
  ChainTotal out;
  if (!rows.empty()) out.amount = rows.front().settle_amount_for;
  return out;
}

void PushChainCurrencies(std::vector<SettlementLine>& lines, std::span<const ExchangeRow> rows,
                         std::span<const support::CurrencyRow> table, const ChainCurrencies& cy,
                         Currency header_amount) {
  // An empty chain leaves the lines unchanged.
  if (rows.empty()) return;
  auto find = [&](int32_t id) -> const support::CurrencyRow* {
    for (const support::CurrencyRow& c : table) {
      if (c.id == id) return &c;
    }
    return nullptr;
  };
  const int32_t settle_id = rows.front().settle_cy_id;
  const int32_t receive_id = rows.back().exchange_cy_id;
  const support::CurrencyRow* settle = find(settle_id);
  const support::CurrencyRow* receive = find(receive_id);
  for (SettlementLine& line : lines) {
    // A currency id missing from the table leaves an empty name and a rate of 0, but the id is
    // still written.
    line.settle_cy_name = settle ? settle->name : std::string();
    line.settle_rate = settle ? settle->rate : 0;
    line.settle_cy_id = settle_id;
    line.receive_cy_name = receive ? receive->name : std::string();
    line.receive_rate = receive ? receive->rate : 0;
    line.receive_cy_id = receive_id;
  }
  // A zero header amount leaves the line amounts as they are.
  if (lines.size() == 1 && header_amount != Currency()) {
    lines[0].receive_amount_for = ReceivedAmount(rows).Round(cy.DecimalsOf(receive_id));
    lines[0].settle_amount_for = header_amount.Round(cy.DecimalsOf(settle_id));
  }
}

}  // namespace pelmora::bills
