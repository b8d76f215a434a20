// The currency-exchange chain of a multi-currency receipt/payment bill as pure functions
// over ExchangeRow values (receive_lines.h). Row r converts its settle amount from its
// settle currency into its exchange currency at its rate (exchange = settle x rate); the
// exchange amount plus the expense of row r is the settle amount of row r+1, in the
// currency row r exchanged into. The first row starts in the currency of the settled bills,
// the last ends in the currency received or paid.
//
// An edit ripples down the chain explicitly: each rule that names a next step runs it, so a
// change of row 1 reaches the last row. Every amount a rule computes is rounded once,
// halves away from zero, to the decimals of the currency it is in - the row's own settle or
// exchange currency (2 when none is chosen) - so a CNY -> USD row keeps its cents whatever
// the other rows' currencies are. Rows are 0-based here; the grid numbers them from 1.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bills/receipt/receive_lines.h"
#include "platform/currency.h"
#include "support/currency_book.h"

namespace pelmora::bills {

// What the chain needs to know of a currency, by id.
struct ChainCurrencies {
  // Decimals (ScaleX) of a currency; a negative answer (unknown currency) counts as 2.
  std::function<int32_t(int32_t)> decimals;
  // Multiplier rate (local = foreign x rate) of a currency; 0 when unknown.
  std::function<double(int32_t)> mul_rate;

  // Decimals of amounts in currency `id`: 2 when none is chosen (0) or it is unknown.
  int32_t DecimalsOf(int32_t id) const;
};

// Decimal places of the exchange rate cell; a computed rate is kept at them.
inline constexpr int32_t kExchangeRateDecimals = 6;

// The check of row `r`: the first rule it fails with its message ("" for the last two
// rules, which compare it with the row before).
struct RowCheck {
  bool valid = true;
  std::string message;
};
RowCheck ValidateExchangeRow(std::span<const ExchangeRow> rows, size_t r);

// What an edit did beyond its own row: whether the chain rule changed the settle amount of
// a row (so the settlement lines are allocated again).
struct ChainEffect {
  bool settle_changed = false;
};

// The user changed the settle amount of row r (the caller allocates the settlement lines
// first): the rate rule of the row follows.
ChainEffect SettleAmountEdited(std::vector<ExchangeRow>& rows, size_t r, const ChainCurrencies& cy);
// The rate: exchange amount = settle amount x rate, then the chain rule.
ChainEffect RateEdited(std::vector<ExchangeRow>& rows, size_t r, const ChainCurrencies& cy);
// The exchange amount: settle amount = exchange amount / rate, then the chain rule.
ChainEffect ExchangeAmountEdited(std::vector<ExchangeRow>& rows, size_t r,
                                 const ChainCurrencies& cy);
// The expense (and the chain rule of every other edit): the next row settles exchange
// amount plus expense of this one.
ChainEffect ExpenseEdited(std::vector<ExchangeRow>& rows, size_t r, const ChainCurrencies& cy);
// A currency of row r (`exchange_side`: the exchange currency, else the settle currency).
// With both chosen the rate becomes the settle currency's multiplier rate over the exchange
// currency's and the rate rule runs; a changed exchange currency becomes the next row's
// settle currency, which is applied there the same way.
ChainEffect CurrencyEdited(std::vector<ExchangeRow>& rows, size_t r, bool exchange_side,
                           const ChainCurrencies& cy);

// A row added at the end: it settles what the row before exchanged (amount plus expense),
// in that row's exchange currency.
void AppendChainRow(std::vector<ExchangeRow>& rows);

// The header amount of a multi-currency bill: the settle amount of row 1 when every row is
// valid, else 0 with the failing row's message.
struct ChainTotal {
  bool valid = true;
  platform::Currency amount;
  std::string message;
};
ChainTotal ExchangeTotal(std::span<const ExchangeRow> rows);

// The chain's currencies into every settlement line: the settle currency of row 1 (name,
// rate from the currency table, id) and the exchange currency of the last row (the received
// currency). With one line and a header amount `header_amount` that is not 0, the line
// receives what the chain ends with and settles the header amount, each rounded to its
// currency's decimals.
void PushChainCurrencies(std::vector<SettlementLine>& lines, std::span<const ExchangeRow> rows,
                         std::span<const support::CurrencyRow> table, const ChainCurrencies& cy,
                         platform::Currency header_amount);

}  // namespace pelmora::bills
