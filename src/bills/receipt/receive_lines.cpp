// Settlement lines and the exchange chain as values, and how the grids show them (see
// receive_lines.h).
#include "bills/receipt/receive_lines.h"

#include <algorithm>
#include <array>

#include "bills/receipt/receive_kind.h"
#include "controls/grid_columns.h"
#include "controls/text_util.h"
#include "platform/conversions.h"

namespace pelmora::bills {

namespace {

using platform::Currency;
using platform::Variant;

// A field of a stored line as the window reads it: null (and a missing value) reads as 0 or "".
int32_t IntOf(const Variant& value) {
  // A null or empty Variant reads as 0 without calling ToInt32; any other value goes through
  // ToInt32.
  if (value.IsNull() || value.IsEmpty()) return 0;
  return value.ToInt32();
}
// Narrowed with static_cast, so a stored value outside the int16 range wraps instead of clamping.
int16_t ShortOf(const Variant& value) { return static_cast<int16_t>(IntOf(value)); }
// Unlike IntOf, these three substitute a default through platform::NullTo before converting.
double DoubleOf(const Variant& value) { return platform::NullTo(value, 0).ToDouble(); }
std::string TextOf(const Variant& value) { return platform::NullTo(value, Variant("")).ToString(); }
Currency MoneyOf(const Variant& value) { return platform::NullTo(value, 0).ToCurrency(); }

// The position of `field` in `rows`, looked up once for all its rows. A result without the
// field raises as reading the field by name does.
int ColumnOf(const platform::Recordset& rows, std::string_view field) {
  // FieldIndex gives a negative number for a field the result set lacks.
  const int column = rows.FieldIndex(field);
  if (column < 0) rows.Field(field);
  return column;
}

// Used by both rate columns of ldg; the exchange grid's rate column uses 6 decimals instead.
constexpr int32_t kRateDecimals = 4;
// Widths that keep every shown column of both modes inside the window (with the row
// header, 9900 twips of its 10320), so the totals strip under ldg never scrolls on its own.
constexpr int32_t kKindWidth = 1100;
// In multi-currency mode the ten shown ldg columns sum to 9500 twips: 300 + 1150 + 1200 + 850 +
// 1150 + 850 + 850 + 1150 + 1150 + 850.
constexpr int32_t kNumberWidth = 1200;
// A single-currency bill's number column, in the room the multi-currency columns leave free:
// wide enough for a ten-character bill number.
constexpr int32_t kWideNumberWidth = 1800;
// The kind, receive amount, settle amount and discount columns all take this width.
constexpr int32_t kAmountWidth = 1150;
constexpr int32_t kNarrow = 850;
// Six exchange columns take this width; with the 900-twip order column the grid's columns sum to
// 900 + 6 × 1400 = 9300 twips.
constexpr int32_t kExchangeWidth = 1400;

// Plain decimal digits with a leading minus for negatives; no grouping.
std::string IntText(int64_t value) { return std::to_string(value); }

}  // namespace

// Every line is summed, empty ones included. An empty span gives three default Currency values,
// which are zero.
SettlementTotals TotalsOf(std::span<const SettlementLine> lines) {
  SettlementTotals t;
  for (const SettlementLine& line : lines) {
    t.receive_for += line.receive_amount_for;
    t.settle_for += line.settle_amount_for;
    t.discount_for += line.discount_for;
  }
  return t;
}

Currency ReceivedAmount(std::span<const ExchangeRow> rows) {
  if (rows.empty()) return Currency();
  return rows.back().exchange_amount_for + rows.back().expense_for;
}

// Type 0, the type of an empty line, falls to the default and shows no kind name. `arp` picks the
// receivable or payable wording.
std::string SettledKindName(int16_t type, bool arp) {
  switch (type) {
    case 1:
    case 2:
    case 11:
    case 12:
      return ReceiveTextsFor(arp).other_bill;
    case 3:
    case 4:
    case 13:
    case 14:
      return ReceiveTextsFor(arp).invoice;
    default:
      return "";
  }
}

std::vector<SettlementLine> ReadSettlementLines(platform::Recordset& rows) {
  std::vector<SettlementLine> lines;
  // An empty result returns before any column lookup or cursor move.
  if (rows.RecordCount() == 0) return lines;
  lines.reserve(static_cast<size_t>(rows.RecordCount()));
  // A stored receipt may settle thousands of bills: each column is found by name once.
  const int entry_id = ColumnOf(rows, "FEntryID");
  const int bill_id = ColumnOf(rows, "FID");
  const int type = ColumnOf(rows, "FType");
  const int number = ColumnOf(rows, "FNumber");
  const int currency_id = ColumnOf(rows, "FCurrencyID");
  const int remain_for = ColumnOf(rows, "FRemainAmountFor");
  const int remain = ColumnOf(rows, "FRemainAmount");
  const int receive_cy_id = ColumnOf(rows, "FReceiveCyID");
  const int receive_cy_name = ColumnOf(rows, "FReceiveCyName");
  const int receive_amount_for = ColumnOf(rows, "FReceiveAmountFor");
  const int receive_rate = ColumnOf(rows, "FReceiveExchangeRate");
  const int settle_cy_id = ColumnOf(rows, "FSettleCyID");
  const int settle_cy_name = ColumnOf(rows, "FSettleCyName");
  const int settle_amount_for = ColumnOf(rows, "FSettleAmountFor");
  const int discount_for = ColumnOf(rows, "FDiscountFor");
  const int settle_rate = ColumnOf(rows, "FSettleExchangeRate");
  const int bill_check_type = ColumnOf(rows, "FBillCheckType");
  const int check_type = ColumnOf(rows, "FCheckType");
  const int invoice_id = ColumnOf(rows, "FInvoiceID");
  const int z7_import = ColumnOf(rows, "FZ7Import");
  const int is_init = ColumnOf(rows, "FIsInit");
  // `at` maps a column index to that field's Variant; the two branches below pass different
  // accessors. by_goods and changed keep their false defaults, so no loaded line counts as
  // changed.
  auto line_of = [&](const auto& at) {
    SettlementLine l;
    l.entry_id = IntOf(at(entry_id));
    l.bill_id = IntOf(at(bill_id));
    l.type = ShortOf(at(type));
    l.number = TextOf(at(number));
    l.currency_id = IntOf(at(currency_id));
    l.remain_for = MoneyOf(at(remain_for));
    l.remain = MoneyOf(at(remain));
    l.receive_cy_id = IntOf(at(receive_cy_id));
    l.receive_cy_name = TextOf(at(receive_cy_name));
    l.receive_amount_for = MoneyOf(at(receive_amount_for));
    l.receive_rate = DoubleOf(at(receive_rate));
    l.settle_cy_id = IntOf(at(settle_cy_id));
    l.settle_cy_name = TextOf(at(settle_cy_name));
    l.settle_amount_for = MoneyOf(at(settle_amount_for));
    l.discount_for = MoneyOf(at(discount_for));
    l.settle_rate = DoubleOf(at(settle_rate));
    l.bill_check_type = ShortOf(at(bill_check_type));
    l.check_type = ShortOf(at(check_type));
    l.invoice_id = IntOf(at(invoice_id));
    l.z7_import = ShortOf(at(z7_import));
    l.is_init = ShortOf(at(is_init));
    return l;
  };
  // Without a filter every stored row is visible, so rows are read by stored index instead of
  // moving the cursor through each one.
  if (rows.Filter().empty()) {
    // Every stored row is shown, in order: read in place, leaving the cursor at the end as
    // reading row by row does.
    for (size_t r = 0; r < rows.StoredRowCount(); ++r) {
      lines.push_back(
          line_of([&](int column) -> const Variant& { return rows.StoredValue(r, column); }));
    }
    // MoveLast then MoveNext leaves the cursor at end of file, where the filtered loop also leaves
    // it. RecordCount is nonzero here, so MoveLast has a row to land on.
    rows.MoveLast();
    rows.MoveNext();
  } else {
    // Indexing `names` with a FieldIndex result requires Columns() to list names in FieldIndex
    // order.
    const std::vector<std::string>& names = rows.Columns();
    // With a filter, only the rows it passes are visited, each read by field name through the
    // cursor.
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
      lines.push_back(line_of([&](int column) { return rows.Field(names[column]); }));
    }
  }
  return lines;
}

// Each field is looked up by name on every row, unlike ReadSettlementLines. The cursor ends at end
// of file, and rows keep the chain order of the result.
std::vector<ExchangeRow> ReadExchangeRows(platform::Recordset& rows) {
  std::vector<ExchangeRow> out;
  if (rows.RecordCount() == 0) return out;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    ExchangeRow r;
    r.settle_cy_id = IntOf(rows.Field("FSettleCyID"));
    r.settle_amount_for = MoneyOf(rows.Field("FSettleAmountFor"));
    r.exchange_cy_id = IntOf(rows.Field("FExchangeCyID"));
    r.rate = DoubleOf(rows.Field("FExchangeRate"));
    r.exchange_amount_for = MoneyOf(rows.Field("FExchangeAmountFor"));
    r.expense_for = MoneyOf(rows.Field("FExchangeExpenseFor"));
    out.push_back(r);
  }
  return out;
}

LineCheck ValidateSettlementLine(const SettlementLine& line, int32_t settle_currency_id,
                                 bool multi_currency, int32_t decimals, bool arp) {
  LineCheck check;
  // A line that names no bill passes with filled = false, so empty padding rows never block a
  // save.
  if (!line.filled()) return check;
  check.filled = true;
  // Chooses the receivable or payable wording for every message below.
  const std::string side = arp ? "收" : "付";
  // Records the failure and returns a copy of the check, so the first failing rule is the one
  // reported.
  auto fail = [&check](std::string message) {
    check.valid = false;
    check.message = std::move(message);
    return check;
  };
  // The rules run in a fixed order: currency, receive amount and receive rate (multi-currency
  // only), settle amount, balance, then settle rate.
  if (line.currency_id != settle_currency_id) {
    return fail("应" + side + "单据币别应等于" + side + "款单结算币别");
  }
  if (multi_currency && line.receive_amount_for == Currency()) {
    return fail("未填入" + side + "款金额");
  }
  if (multi_currency && line.receive_rate <= 0) return fail("未 填入记账汇率");
  if (line.settle_amount_for == Currency()) return fail("未填入结算金额");
  // Decimals are clamped to Currency's four places; for example, 7 becomes 4 and -1 becomes 0.
  const int d = std::clamp(decimals, 0, 4);
  auto abs = [](Currency c) { return c < Currency() ? -c : c; };
  // Absolute values let negative balances settle with negative amounts. For example, remain
  // -100.00 against settle -90.00 plus discount -15.00 compares 100.00 < 105.00 and fails.
  if (abs(line.remain_for).Round(d) < abs(line.settle_amount_for + line.discount_for).Round(d)) {
    return fail("应" + side + "单据结算金额加折扣额应小于等于该单据余额");
  }
  // Checked only after the balance rule, so a line failing both reports the balance.
  if (multi_currency && line.settle_rate <= 0) return fail("未填入记账汇率");
  return check;
}

// ---- grids ----

void SetUpSettlementGrid(controls::Grid& ldg, controls::Grid& total, bool arp) {
  using controls::CellType;
  // The side-dependent headers (kind, receive currency, receive amount) come from these texts.
  const ReceiveTexts& t = ReceiveTextsFor(arp);
  // There are 25 entries, one for each ldg column from kPick to kIsInit. The 300-twip button
  // column comes first.
  const std::array<controls::GridColumn, kLdgCols> columns = {{
      {.caption = "", .width = 300, .type = CellType::kButton},
      {.caption = t.settle_kind_header,
       .width = kAmountWidth,
       .type = CellType::kStaticText,
       .locked = true},
      {.caption = "单据号", .width = kNumberWidth, .type = CellType::kStaticText, .locked = true},
      {.caption = t.receive_cy_header,
       .width = kNarrow,
       .type = CellType::kStaticText,
       .locked = true},
      {.caption = t.receive_amount_header, .width = kAmountWidth, .type = CellType::kFloat},
      {.caption = "记账汇率",
       .width = kNarrow,
       .type = CellType::kFloat,
       .decimals = kRateDecimals},
      {.caption = "结算币别", .width = kNarrow, .type = CellType::kStaticText, .locked = true},
      {.caption = "结算金额", .width = kAmountWidth, .type = CellType::kFloat},
      {.caption = "折扣金额", .width = kAmountWidth, .type = CellType::kFloat},
      {.caption = "记账汇率",
       .width = kNarrow,
       .type = CellType::kFloat,
       .decimals = kRateDecimals},
      {.caption = "单据ID", .hidden = true},
      {.caption = "单据类型ID", .hidden = true},
      {.caption = "单据币别ID", .hidden = true},
      {.caption = "原币余额", .hidden = true},
      {.caption = "本币余额", .hidden = true},
      {.caption = "结算币别ID", .hidden = true},
      {.caption = "兑换币别ID", .hidden = true},
      {.caption = "核销类型", .hidden = true},
      {.caption = "FICItem", .hidden = true},
      {.caption = "FChange", .hidden = true},
      {.caption = "FEntry", .hidden = true},
      {.caption = "FEntryCheckType", .hidden = true},
      {.caption = "", .hidden = true},
      {.caption = "", .hidden = true},
      {.caption = "", .hidden = true},
  }};
  controls::ApplyGridColumns(ldg, columns);
  // A discount may be negative, down to minus the column's maximum.
  ldg.SetFloatRange(ldg::kDiscountFor, controls::Grid::kAll, -controls::CellFormat::kDefaultMax,
                    controls::CellFormat::kDefaultMax);

  // The hidden columns hold ids, kinds and balances as plain text: the window writes and
  // reads them, nobody types into them.

  // The totals strip: one column less, each under the ldg column to its right.
  total.SetMaxCols(kLdgCols - 1);
  // The strip has one row, which holds only the three sums.
  total.SetMaxRows(1);
  total.SetColHeadersShown(false);
  // Column 0 of the strip spans ldg's row header plus the pick column, so strip column k starts
  // where ldg column k+1 does.
  total.SetColWidth(0, ldg.ColWidth(0) + ldg.ColWidth(1));
  for (int32_t k = 1; k <= kLdgCols - 1; ++k) {
    // Every column is plain text first; the loop below then overrides the three money columns.
    total.SetCellFormat(k, controls::Grid::kAll, controls::CellFormat::StaticText());
  }
  // Columns 4, 7 and 8 stand under ldg columns 5, 8 and 9: received, settled and discount.
  for (int32_t k : {ldg::kTotalReceive, ldg::kTotalSettle, ldg::kTotalDiscount}) {
    controls::CellFormat money = controls::CellFormat::Float(2);
    money.thousands = true;
    total.SetCellFormat(k, controls::Grid::kAll, money);
  }
  // The whole strip is locked, so the user never edits the sums.
  total.SetCellLocked(controls::Grid::kAll, controls::Grid::kAll, true);
  // Column 0 carries the totals caption in the strip's single row.
  total.SetText(0, 1, "合计");
  // Widths and hidden flags are copied from ldg column k+1, so the strip lines up at setup.
  // ShowMultiCurrencyColumns keeps it lined up later.
  for (int32_t k = 1; k <= kLdgCols - 1; ++k) {
    total.SetColWidth(k, ldg.ColWidth(k + 1));
    total.SetColHidden(k, ldg.ColHidden(k + 1));
  }
}

void SetUpExchangeGrid(controls::Grid& grid, const std::vector<std::string>& currency_names) {
  using controls::CellType;
  // The rate column has 6 decimals; both currency columns become drop-down lists just below.
  const std::array<controls::GridColumn, kExchangeCols> columns = {{
      {.caption = "换算次序", .width = 900, .type = CellType::kStaticText, .locked = true},
      {.caption = "结算金额", .width = kExchangeWidth, .type = CellType::kFloat},
      {.caption = "结算币别", .width = kExchangeWidth, .type = CellType::kComboList},
      {.caption = "兑换币别", .width = kExchangeWidth, .type = CellType::kComboList},
      {.caption = "兑换汇率", .width = kExchangeWidth, .type = CellType::kFloat, .decimals = 6},
      {.caption = "兑换金额", .width = kExchangeWidth, .type = CellType::kFloat},
      {.caption = "兑换费用", .width = kExchangeWidth, .type = CellType::kFloat},
  }};
  controls::ApplyGridColumns(grid, columns);
  // Both currency columns list the same names in the same order.
  grid.SetCellFormat(xg::kSettleCy, controls::Grid::kAll,
                     controls::CellFormat::ComboList(currency_names));
  grid.SetCellFormat(xg::kExchangeCy, controls::Grid::kAll,
                     controls::CellFormat::ComboList(currency_names));
  // A row must exist before the order cell of row 1 can be written.
  if (grid.max_rows() < 1) grid.SetMaxRows(1);
  grid.SetText(xg::kOrder, 1, "1");
}

void ShowMultiCurrencyColumns(controls::Grid& ldg, controls::Grid& total, bool multi) {
  // Each multi-only ldg column has its strip column one to the left; for example, kSettleRate 10
  // maps to strip column 9. The range test skips strip columns that do not exist.
  for (int32_t col : ldg::kMultiOnly) {
    ldg.SetColHidden(col, !multi);
    if (col - 1 >= 1 && col - 1 <= total.max_cols()) total.SetColHidden(col - 1, !multi);
  }
  // The single-currency width is 600 twips wider, taken from the room the hidden columns leave
  // free.
  const int32_t number_width = multi ? kNumberWidth : kWideNumberWidth;
  ldg.SetColWidth(ldg::kNumber, number_width);
  // Strip column 2 stands under ldg's number column.
  if (total.max_cols() >= ldg::kNumber - 1) total.SetColWidth(ldg::kNumber - 1, number_width);
}

void ShowSettlementLines(controls::Grid& ldg, controls::Grid& total,
                         std::span<const SettlementLine> lines, bool arp, int32_t min_rows) {
  // Clearing and refilling happen inside one update bracket. The full clear removes text left from
  // earlier, longer contents.
  ldg.BeginUpdate();
  ldg.ClearRange(controls::Grid::kAll, controls::Grid::kAll, controls::Grid::kAll,
                 controls::Grid::kAll);
  // For example, min_rows 10 with 3 lines gives 10 rows, and rows 4 to 10 stay blank.
  ldg.SetMaxRows(std::max<int32_t>(min_rows, static_cast<int32_t>(lines.size())));
  int32_t row = 0;
  // Grid rows count from 1, so the first line lands in row 1.
  for (const SettlementLine& l : lines) ShowSettlementLine(ldg, ++row, l, arp);
  ldg.EndUpdate();
  // Totals are computed from the values, not parsed back from the grid's text.
  ShowSettlementTotals(total, lines);
}

void ShowSettlementLine(controls::Grid& ldg, int32_t row, const SettlementLine& l, bool arp) {
  // A line that names no bill shows blank cells where it holds nothing.
  const bool blank = !l.filled();
  // Shown amounts go in as their number cells hold them, so a long bill's cells are not
  // parsed again; the hidden balances keep their exact text.
  auto money = [&](int32_t col, Currency c) {
    // Only an empty line blanks a zero; a filled line shows its zero.
    if (blank && c == Currency()) {
      ldg.SetText(col, row, "");
    } else if (ldg.CellTypeAt(col, row) == controls::CellType::kFloat) {
      ldg.SetText(col, row, controls::text::CurrencyCellText(c, ldg.FloatDecimals(col, row)));
    } else {
      ldg.SetText(col, row, c.ToString());
    }
  };
  // Both branches yield std::string, so "" and the digits share one type.
  auto whole = [blank](int64_t v) { return blank && v == 0 ? "" : IntText(v); };
  auto rate = [&](int32_t col, double v) {
    // A zero rate on an empty line stays blank; otherwise the rate goes in as a number.
    if (blank && v == 0) {
      ldg.SetText(col, row, "");
    } else {
      ldg.SetNumber(col, row, v);
    }
  };
  // Column 1, the pick button, is never written here.
  ldg.SetText(ldg::kKindName, row, SettledKindName(l.type, arp));
  ldg.SetText(ldg::kNumber, row, l.number);
  ldg.SetText(ldg::kReceiveCyName, row, l.receive_cy_name);
  money(ldg::kReceiveAmountFor, l.receive_amount_for);
  rate(ldg::kReceiveRate, l.receive_rate);
  ldg.SetText(ldg::kSettleCyName, row, l.settle_cy_name);
  money(ldg::kSettleAmountFor, l.settle_amount_for);
  money(ldg::kDiscountFor, l.discount_for);
  rate(ldg::kSettleRate, l.settle_rate);
  ldg.SetText(ldg::kBillId, row, whole(l.bill_id));
  ldg.SetText(ldg::kBillType, row, whole(l.type));
  ldg.SetText(ldg::kCurrencyId, row, whole(l.currency_id));
  money(ldg::kRemainFor, l.remain_for);
  money(ldg::kRemain, l.remain);
  ldg.SetText(ldg::kSettleCyId, row, whole(l.settle_cy_id));
  ldg.SetText(ldg::kReceiveCyId, row, whole(l.receive_cy_id));
  ldg.SetText(ldg::kBillCheckType, row, whole(l.bill_check_type));
  // The two flags are always written as "1" or "0", even on an empty line.
  ldg.SetText(ldg::kByGoods, row, l.by_goods ? "1" : "0");
  ldg.SetText(ldg::kChanged, row, l.changed ? "1" : "0");
  ldg.SetText(ldg::kEntry, row, whole(l.entry_id));
  ldg.SetText(ldg::kEntryCheckType, row, whole(l.check_type));
  ldg.SetText(ldg::kInvoiceId, row, whole(l.invoice_id));
  ldg.SetText(ldg::kZ7Import, row, whole(l.z7_import));
  ldg.SetText(ldg::kIsInit, row, whole(l.is_init));
}

// The text is Currency's own; the strip's two-decimal, thousands-separated format governs how it
// shows.
void ShowSettlementTotals(controls::Grid& total, std::span<const SettlementLine> lines) {
  const SettlementTotals sums = TotalsOf(lines);
  total.SetText(ldg::kTotalReceive, 1, sums.receive_for.ToString());
  total.SetText(ldg::kTotalSettle, 1, sums.settle_for.ToString());
  total.SetText(ldg::kTotalDiscount, 1, sums.discount_for.ToString());
}

void ShowExchangeRow(controls::Grid& grid, int32_t r, const ExchangeRow& row,
                     std::span<const support::CurrencyRow> currencies) {
  // A linear search; id 0 or an id not in `currencies` gives "".
  auto name_of = [&](int32_t id) -> std::string {
    for (const support::CurrencyRow& c : currencies) {
      if (c.id == id) return c.name;
    }
    return "";
  };
  // The order cell always holds the row number.
  grid.SetText(xg::kOrder, r, std::to_string(r));
  grid.SetText(xg::kSettleAmountFor, r, row.settle_amount_for.ToString());
  grid.SetText(xg::kSettleCy, r, name_of(row.settle_cy_id));
  grid.SetText(xg::kExchangeCy, r, name_of(row.exchange_cy_id));
  grid.SetNumber(xg::kRate, r, row.rate);
  grid.SetText(xg::kExchangeAmountFor, r, row.exchange_amount_for.ToString());
  grid.SetText(xg::kExpenseFor, r, row.expense_for.ToString());
}

void ShowExchangeRows(controls::Grid& grid, std::span<const ExchangeRow> rows,
                      std::span<const support::CurrencyRow> currencies,
                      const std::function<int32_t(int32_t)>& decimals_of, int32_t min_rows) {
  // Returns a pointer so an unknown id can leave the cleared cell untouched instead of writing "".
  auto name_of = [&](int32_t id) -> const std::string* {
    for (const support::CurrencyRow& c : currencies) {
      if (c.id == id) return &c.name;
    }
    return nullptr;
  };
  // A negative answer from decimals_of means the ledger lacks the currency, and 2 decimals are
  // used.
  auto decimals = [&](int32_t id) {
    const int32_t d = decimals_of(id);
    return d >= 0 ? d : 2;
  };
  grid.BeginUpdate();
  grid.ClearRange(controls::Grid::kAll, controls::Grid::kAll, controls::Grid::kAll,
                  controls::Grid::kAll);
  grid.SetMaxRows(std::max<int32_t>(min_rows, static_cast<int32_t>(rows.size())));
  // Row 1 gets its order "1" even when there are no rows to show.
  if (grid.max_rows() >= 1) grid.SetText(xg::kOrder, 1, "1");
  int32_t r = 0;
  for (const ExchangeRow& row : rows) {
    ++r;
    // Decimals are set only for chosen currencies; id 0 leaves the cell's format as it was.
    if (row.settle_cy_id > 0) {
      grid.SetFloatDecimals(xg::kSettleAmountFor, r, decimals(row.settle_cy_id));
    }
    if (row.exchange_cy_id > 0) {
      const int32_t d = decimals(row.exchange_cy_id);
      grid.SetFloatDecimals(xg::kExchangeAmountFor, r, d);
      grid.SetFloatDecimals(xg::kExpenseFor, r, d);
    }
    grid.SetText(xg::kOrder, r, std::to_string(r));
    grid.SetText(xg::kSettleAmountFor, r, row.settle_amount_for.ToString());
    grid.SetNumber(xg::kRate, r, row.rate);
    grid.SetText(xg::kExchangeAmountFor, r, row.exchange_amount_for.ToString());
    grid.SetText(xg::kExpenseFor, r, row.expense_for.ToString());
    if (const std::string* name = name_of(row.settle_cy_id)) grid.SetText(xg::kSettleCy, r, *name);
    if (const std::string* name = name_of(row.exchange_cy_id)) {
      grid.SetText(xg::kExchangeCy, r, *name);
    }
  }
  grid.EndUpdate();
}

}  // namespace pelmora::bills
