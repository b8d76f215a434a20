// The arithmetic of an invoice line, apart from any grid: which cell of a line is worked out
// from which, by the formulas of the window's kind, and the totals of the lines.
//
// A line is a set of signed `Currency` values (a red 5 in the grid is -5 here). Every value
// the model writes is computed exactly from the line's cells and rounded once, halves away
// from zero, to the decimals of the cell that holds it: quantity and prices to the product's
// decimals, amounts to the invoice currency's. A tax worked out of an amount including tax is
// always the difference of that amount and the amount excluding tax (or the other way round),
// so every line the model has recalculated adds up: excluding + tax (+ surcharge) = including.
//
// The window's grid shows the line; a thin adapter reads a row into `LineValues`, runs the
// chain of the edited field, and writes back the fields the chain wrote.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/currency.h"

namespace pelmora::bills {

// Which formulas a window's lines follow.
enum class LineFormulas {
  kSales,     // frmInvoiceAr: price including tax entered, amount including tax in column 9
  kVat,       // frmVATInvoiceAr, frmVATInvoiceAp: price excluding tax entered
  kPurchase,  // frmInvoiceAp: price including tax entered, with a surcharge column
};

// The purchase invoice's three kinds differ in how tax is taken out of an amount.
enum class PurchaseKind {
  kOrdinary,      // tax included: amount excl. = incl. / (1 + rate)
  kAgricultural,  // agricultural products: amount excl. = incl. × (1 - rate)
  kFreight,  // freight: the surcharge carries no tax; excl. = (incl. - surcharge) × (1 - rate)
};

// The numeric cells of a line by what they hold.
enum class LineField : uint8_t {
  kQuantity,    // q
  kPrice,       // the entered unit price: incl. tax (sales, purchase) or excl. tax (VAT)
  kOtherPrice,  // the unit price worked out of it at the tax rate
  kDiscount,    // discount, percent
  kNet,         // amount excluding tax (N)
  kTaxRate,     // tax rate, percent (t)
  kTax,         // tax (x)
  kGross,       // amount including tax (G)
  kSurcharge,   // purchase invoice only: surcharge (s)
};
inline constexpr int kLineFieldCount = 9;

struct LineValues {
  std::array<platform::Currency, kLineFieldCount> value{};

  platform::Currency& operator[](LineField f) { return value[static_cast<int>(f)]; }
  platform::Currency operator[](LineField f) const { return value[static_cast<int>(f)]; }
};

// Decimals of the cells the model writes. Rate and discount cells are only ever typed.
struct LineDecimals {
  int quantity = 2;  // the product's quantity decimals
  int price = 2;     // the product's price decimals (both price cells)
  int amount = 2;    // the invoice currency's decimals (amounts, tax, surcharge)

  int Of(LineField f) const;
};

struct LineRules {
  LineFormulas formulas = LineFormulas::kSales;
  PurchaseKind kind = PurchaseKind::kOrdinary;
  // The automatic-calculation option: off, editing a cell recalculates only the other price.
  bool auto_calc = true;
};

// The grid columns of a window's line fields (0: the window has no such cell) and the first
// of its hidden columns (product identifier, number, name, unit identifier, number, name and
// unit group follow it in that order).
struct LineColumns {
  std::array<int, kLineFieldCount> column{};
  int first_hidden = 0;

  int Of(LineField f) const { return column[static_cast<int>(f)]; }
  // The field a numeric column holds; false when the column holds none.
  bool FieldAt(int col, LineField* field) const;
};
const LineColumns& ColumnsOf(LineFormulas formulas);

// One recalculation: `target` worked out of `source`.
struct LineStep {
  LineField target;
  LineField source;
};

// What a chain did to a line.
struct LineChange {
  uint16_t written = 0;             // one bit per LineField
  std::vector<std::string> errors;  // the description of each step that failed

  bool Wrote(LineField f) const { return (written >> static_cast<int>(f)) & 1U; }
  bool Any() const { return written != 0; }
};

// Works out `target` of `line` from `source` by the rules' formulas (a skipped step writes
// nothing). Returns true when a value was written. A division by zero (a price, quantity or
// discount factor of 0) raises ComError 11, a result outside the currency range ComError 6;
// the line is then as it was.
bool RecalcCell(const LineRules& rules, const LineDecimals& decimals, LineValues& line,
                LineField target, LineField source);

// After the user changed `edited` (its new value already in `line`): every step of that
// field's chain, each on its own (a failing step is recorded and the next one runs). The
// other price always follows an edited price or tax rate; the amounts follow only with
// automatic calculation on. A VAT quantity typed while the price is 0 derives the line from
// its total instead. The window's own steps (the price by vendor, remembering a tax rate)
// come before.
LineChange EditLine(const LineRules& rules, const LineDecimals& decimals, LineValues& line,
                    LineField edited);

// The steps F5 runs in an amount cell; empty where F5 does nothing.
std::span<const LineStep> AmountKeySteps(LineFormulas formulas, LineField field);

// VAT windows, a quantity typed while the price is 0: the prices, amount and tax worked out
// of the total including tax. Does nothing when the tax rate, quantity or total is 0.
LineChange DeriveLineFromTotal(const LineDecimals& decimals, LineValues& line);

// The column totals of an invoice's lines (rows 1..DetailRowCount), kept by differences so
// that editing one line of a long invoice costs the same as editing a short one.
class LineTotals {
 public:
  void Clear() { sum_ = {}; }
  void Add(const LineValues& line);
  void Remove(const LineValues& line);
  void Replace(const LineValues& before, const LineValues& after);

  // The total of an amount field (net, tax, gross, surcharge); zero for the others.
  platform::Currency Of(LineField f) const;

 private:
  std::array<platform::Currency, kLineFieldCount> sum_{};
};

}  // namespace pelmora::bills
