// The money side of a receipt/payment bill as values: the settlement lines (one open bill or
// invoice settled by this bill each) and the exchange chain of a multi-currency bill (row r
// converts its settle amount from its settle currency into its exchange currency; exchange
// amount plus expense of row r is the settle amount of row r+1). Amounts are Currency (four
// decimals, exact sums), rates are doubles, currencies are ids (1 = local). The window's
// grids show these values (ShowSettlementLines, ShowExchangeRows) and nothing else holds
// them; the rules that derive one amount from another work on these values, without a
// window.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "controls/grid.h"
#include "platform/currency.h"
#include "platform/recordset.h"
#include "support/currency_book.h"

namespace pelmora::bills {

// Settlement grid ldg: 25 columns; exchange grid: 7 columns.
inline constexpr int32_t kLdgCols = 25;
inline constexpr int32_t kExchangeCols = 7;

// Columns of the settlement grid ldg.
namespace ldg {
inline constexpr int32_t kPick = 1;
inline constexpr int32_t kKindName = 2;
inline constexpr int32_t kNumber = 3;
inline constexpr int32_t kReceiveCyName = 4;
inline constexpr int32_t kReceiveAmountFor = 5;
inline constexpr int32_t kReceiveRate = 6;
inline constexpr int32_t kSettleCyName = 7;
inline constexpr int32_t kSettleAmountFor = 8;
inline constexpr int32_t kDiscountFor = 9;
inline constexpr int32_t kSettleRate = 10;
inline constexpr int32_t kBillId = 11;
inline constexpr int32_t kBillType = 12;
inline constexpr int32_t kCurrencyId = 13;
inline constexpr int32_t kRemainFor = 14;
inline constexpr int32_t kRemain = 15;
inline constexpr int32_t kSettleCyId = 16;
inline constexpr int32_t kReceiveCyId = 17;
inline constexpr int32_t kBillCheckType = 18;
inline constexpr int32_t kByGoods = 19;
inline constexpr int32_t kChanged = 20;
inline constexpr int32_t kEntry = 21;
inline constexpr int32_t kEntryCheckType = 22;
inline constexpr int32_t kInvoiceId = 23;
inline constexpr int32_t kZ7Import = 24;
inline constexpr int32_t kIsInit = 25;
// Shown only in multi-currency mode.
inline constexpr int32_t kMultiOnly[] = {kReceiveCyName, kReceiveAmountFor, kReceiveRate,
                                         kSettleCyName, kSettleRate};
// Columns of spTotal (column k stands under ldg column k+1).
inline constexpr int32_t kTotalReceive = 4;
inline constexpr int32_t kTotalSettle = 7;
inline constexpr int32_t kTotalDiscount = 8;
}  // namespace ldg

// Columns of the exchange grid.
namespace xg {
inline constexpr int32_t kOrder = 1;
inline constexpr int32_t kSettleAmountFor = 2;
inline constexpr int32_t kSettleCy = 3;
inline constexpr int32_t kExchangeCy = 4;
inline constexpr int32_t kRate = 5;
inline constexpr int32_t kExchangeAmountFor = 6;
inline constexpr int32_t kExpenseFor = 7;
}  // namespace xg

struct SettlementLine {
  int32_t entry_id = 0;  // FEntryID as loaded; 0 for a line picked in the window
  int32_t bill_id = 0;   // FID: the settled bill; 0 = an empty line
  int16_t type = 0;      // FType: 1, 2, 11, 12 other bill; 3, 4, 13, 14 invoice
  std::string number;
  int32_t currency_id = 0;  // the settled bill's currency
  platform::Currency remain_for;
  platform::Currency remain;
  int32_t receive_cy_id = 0;
  std::string receive_cy_name;
  platform::Currency receive_amount_for;
  double receive_rate = 0;
  int32_t settle_cy_id = 0;
  std::string settle_cy_name;
  platform::Currency settle_amount_for;
  platform::Currency discount_for;
  double settle_rate = 0;
  int16_t bill_check_type = 0;  // write-off method of the settled bill
  int16_t check_type = 0;       // the line's own write-off method
  int32_t invoice_id = 0;
  int16_t z7_import = 0;
  int16_t is_init = 0;
  bool by_goods = false;  // by-goods detail entered in this window
  bool changed = false;   // picked or its settled amount edited in this window

  bool filled() const { return bill_id != 0; }
  friend bool operator==(const SettlementLine&, const SettlementLine&) = default;
};

struct ExchangeRow {
  int32_t settle_cy_id = 0;  // 0 = none chosen
  platform::Currency settle_amount_for;
  int32_t exchange_cy_id = 0;  // 0 = none chosen
  double rate = 0;             // exchange amount = settle amount x rate
  platform::Currency exchange_amount_for;
  platform::Currency expense_for;
  friend bool operator==(const ExchangeRow&, const ExchangeRow&) = default;
};

struct SettlementTotals {
  platform::Currency receive_for;   // sum of the received amounts (ldg column 5)
  platform::Currency settle_for;    // sum of the settled amounts (column 8)
  platform::Currency discount_for;  // sum of the discounts (column 9)
  friend bool operator==(const SettlementTotals&, const SettlementTotals&) = default;
};

// Exact sums over the lines.
SettlementTotals TotalsOf(std::span<const SettlementLine> lines);

// What the bill received or paid at the end of the chain: exchange amount plus expense of
// the last row; 0 without rows.
platform::Currency ReceivedAmount(std::span<const ExchangeRow> rows);

// The kind name of a settled bill: "其它应收单"/"其它应付单" for FType 1, 2, 11, 12,
// "销售发票"/"采购发票" for 3, 4, 13, 14, "" for any other type.
std::string SettledKindName(int16_t type, bool arp);

// The lines of GetARBillOfSH, in its order. Null fields read as 0 / "". A missing column
// raises ComError as the result set does.
std::vector<SettlementLine> ReadSettlementLines(platform::Recordset& rows);
// The rows of GetExchange, in its order.
std::vector<ExchangeRow> ReadExchangeRows(platform::Recordset& rows);

// The check of one settlement line: valid, filled (it names a bill), and the message of the
// rule it failed ("" when valid). `settle_currency_id` is the bill's settle currency (the
// chosen currency, or the first exchange row's); `decimals` those of the chosen currency,
// at which the open balance is compared with settled amount plus discount.
struct LineCheck {
  bool valid = true;
  bool filled = false;
  std::string message;
};
LineCheck ValidateSettlementLine(const SettlementLine& line, int32_t settle_currency_id,
                                 bool multi_currency, int32_t decimals, bool arp);

// ---- the grids ----

// Gives ldg and spTotal their columns: headers by side, hidden columns 11..25, locks of
// columns 2, 3, 4 and 7, negative discounts allowed, thousands separators of the totals.
void SetUpSettlementGrid(controls::Grid& ldg, controls::Grid& total, bool arp);
// Gives the exchange grid its columns; `currency_names` are the names of the currency set
// in its order (the drop-down lists of columns 3 and 4).
void SetUpExchangeGrid(controls::Grid& grid, const std::vector<std::string>& currency_names);
// Hides or shows the multi-currency columns of ldg (and the totals under them); the bill
// number column widens into the room a single-currency bill leaves free.
void ShowMultiCurrencyColumns(controls::Grid& ldg, controls::Grid& total, bool multi);

// Puts `lines` into ldg (one row per line, at least `min_rows` rows) and their totals into
// spTotal. `arp` chooses the kind names.
void ShowSettlementLines(controls::Grid& ldg, controls::Grid& total,
                         std::span<const SettlementLine> lines, bool arp, int32_t min_rows);
// Puts one line into row `row` of ldg (which must exist).
void ShowSettlementLine(controls::Grid& ldg, int32_t row, const SettlementLine& line, bool arp);
// Puts the lines' exact sums into the totals strip.
void ShowSettlementTotals(controls::Grid& total, std::span<const SettlementLine> lines);
// Puts one exchange row into row `r` of the exchange grid (which must exist); currency cells
// show the names of the ids in `currencies` (empty for none or an unknown id).
void ShowExchangeRow(controls::Grid& grid, int32_t r, const ExchangeRow& row,
                     std::span<const support::CurrencyRow> currencies);
// Puts `rows` into the exchange grid (at least `min_rows` rows; an empty first row reads
// "1" in its order column); currency cells show the name of the currency of that id in
// `currencies`; an id not among them leaves the cell empty. Amount decimals follow
// `decimals_of` (currency id -> ScaleX; -1 for a currency the ledger lacks, shown with 2).
void ShowExchangeRows(controls::Grid& grid, std::span<const ExchangeRow> rows,
                      std::span<const support::CurrencyRow> currencies,
                      const std::function<int32_t(int32_t)>& decimals_of, int32_t min_rows);

}  // namespace pelmora::bills
