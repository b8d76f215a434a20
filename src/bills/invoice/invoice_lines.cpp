/*
 * Implements the line model behind the invoice grids: three formula sets (sales, VAT, purchase)
 * that recalculate one field of a line from the others, chains that say which fields follow an
 * edited one, the F5 key steps, and running totals of the amount fields. Line wraps the values as
 * exact numbers, and each result it writes is rounded to its field's decimals and marked in a bit
 * mask. Recalc runs one formula on a copy of the line. EditLine finds the chain for the formula
 * set and the edited field, checks its guard and runs its steps in order. Each step reads what the
 * earlier steps wrote, and a ComError from one step is kept in LineChange while the next step
 * still runs.
 */
#include "bills/invoice/invoice_lines.h"

#include <algorithm>

#include "platform/com_error.h"
#include "platform/money.h"

namespace pelmora::bills {

using platform::Currency;

namespace {

using platform::money::Exact;

// Percent fields are divided by kHundred, so a tax rate of 13 becomes 0.13 and a discount of 10
// becomes a factor of 0.9.
const Exact kOne(1);
const Exact kHundred(100);

using F = LineField;

// The line's cells as exact values, and writing results back rounded to their cells.
struct Line {
  // The values are the caller's working copy; Recalc copies them back only when no formula raised.
  const LineDecimals& decimals;
  LineValues& values;
  // One bit per LineField index, set by Write; callers OR it into LineChange::written.
  uint16_t written = 0;

  Exact operator[](F f) const { return Exact::Of(values[f]); }
  // Rounds to the decimals of the field's group (quantity, price or amount; percents take 4), so
  // every stored value is already at its cell's precision.
  void Write(F f, const Exact& v) {
    values[f] = v.Round(decimals.Of(f));
    written |= static_cast<uint16_t>(1U << static_cast<int>(f));
  }
  Exact q() const { return (*this)[F::kQuantity]; }
  Exact P() const { return (*this)[F::kPrice]; }
  Exact P2() const { return (*this)[F::kOtherPrice]; }
  Exact N() const { return (*this)[F::kNet]; }
  Exact x() const { return (*this)[F::kTax]; }
  Exact G() const { return (*this)[F::kGross]; }
  Exact s() const { return (*this)[F::kSurcharge]; }
  // Rate 13 gives t = 0.13, WithTax 1.13 and WithoutTax 0.87.
  Exact t() const { return (*this)[F::kTaxRate] / kHundred; }  // as a fraction
  Exact Discounted() const { return kOne - (*this)[F::kDiscount] / kHundred; }
  Exact WithTax() const { return kOne + t(); }
  Exact WithoutTax() const { return kOne - t(); }
};

// Quantity from an amount and the price: only where the quantity is missing, or positive
// against a negative amount (a return typed as an amount).
void QuantityFrom(Line& l, const Exact& amount) {
  const Exact q = l.q();
  // Example: quantity 5 against an amount of -100, price 20 and no discount writes -100 / 1 / 20 =
  // -5, so the return carries its sign on the quantity.
  if ((q.IsZero() && !amount.IsZero()) || (q.Sign() > 0 && amount.Sign() < 0)) {
    l.Write(F::kQuantity, amount / l.Discounted() / l.P());
  }
}

// The entered price from an amount and the quantity, when both have one sign.
bool PriceFrom(Line& l, const Exact& amount) {
  const Exact q = l.q();
  // Example: q 2 and amount 226 with no discount give a price of 113; q -2 against 226 writes
  // nothing and returns false.
  if (q.IsZero() || amount.IsZero() || q.Sign() != amount.Sign()) return false;
  l.Write(F::kPrice, amount / l.Discounted() / q);
  return true;
}

// Example: 2 × 113 × 0.9 (a 10 percent discount) = 203.4.
Exact QuantityTimesPrice(const Line& l) { return l.q() * l.P() * l.Discounted(); }

bool Computable(const Line& l) { return !l.q().IsZero() && !l.P().IsZero(); }

// ---- the three formula sets; each writes the target (and what follows it) or nothing ----

// Ordinary sales invoice: price incl. tax entered, G in column 9, N in 12.
void Sales(Line& l, F target, F source) {
  // Sales prices include tax, so the other price is the price divided by 1 + t, for example 113 /
  // 1.13 = 100.
  switch (target) {
    case F::kQuantity:
      QuantityFrom(l, l.G());
      return;
    case F::kPrice:
      if (PriceFrom(l, l.G())) l.Write(F::kOtherPrice, l.P() / l.WithTax());
      return;
    case F::kOtherPrice:
      l.Write(F::kOtherPrice, l.P() / l.WithTax());
      return;
    case F::kGross:
      if (Computable(l)) l.Write(F::kGross, QuantityTimesPrice(l));
      return;
    case F::kTax:
      // Taken as G − N, so the chains run the N step before the x step and the two add up to G.
      if (!l.G().IsZero()) l.Write(F::kTax, l.G() - l.N());
      return;
    case F::kNet:
      if (l.G().IsZero()) return;
      // Coming from a typed tax, N is G − x so that the line adds up; otherwise G / (1 + t), for
      // example 113 / 1.13 = 100.
      l.Write(F::kNet, source == F::kTax ? l.G() - l.x() : l.G() / l.WithTax());
      return;
    case F::kDiscount:
    case F::kTaxRate:
    case F::kSurcharge:
      return;
  }
}

// VAT invoices: price excl. tax entered, N in column 9, G in 12.
void Vat(Line& l, F target, F source, int amount_decimals) {
  switch (target) {
    case F::kQuantity:
      QuantityFrom(l, l.N());
      return;
    case F::kPrice:
      if (source == F::kOtherPrice) {
        // The other price includes tax here, so the entered price is recovered by dividing it by 1
        // + t.
        l.Write(F::kPrice, l.P2() / l.WithTax());
      } else if (PriceFrom(l, l.N())) {
        l.Write(F::kOtherPrice, l.P() * l.WithTax());
      }
      return;
    case F::kOtherPrice:
      l.Write(F::kOtherPrice, l.P() * l.WithTax());
      return;
    case F::kNet:
      if (source == F::kTax) {
        if (!l.G().IsZero()) l.Write(F::kNet, l.G() - l.x());
      } else if (source == F::kGross) {
        // The tax is taken out of the total at the amount's own decimals first, so that the
        // amount and the tax written next add up to the total. At a rate of 0 the amount is
        // the total.
        if (l.G().IsZero()) return;
        // Example: G 100 at 13 percent gives a tax of 11.504…, rounded to 11.50 at 2 decimals, so
        // N = 88.50 and 88.50 + 11.50 = 100.
        const Currency tax = (l.G() / l.WithTax() * l.t()).Round(amount_decimals);
        l.Write(F::kNet, l.G() - Exact::Of(tax));
      } else if (Computable(l)) {
        l.Write(F::kNet, QuantityTimesPrice(l));
      }
      return;
    case F::kTax:
      if (source == F::kGross) {
        if (!l.G().IsZero()) l.Write(F::kTax, l.G() / l.WithTax() * l.t());
      } else if (!l.N().IsZero()) {
        l.Write(F::kTax, l.N() * l.t());
      }
      return;
    case F::kGross:
      // Uses the tax the chain wrote just before, so G equals N + x exactly.
      if (!l.N().IsZero()) l.Write(F::kGross, l.N() + l.x());
      return;
    case F::kDiscount:
    case F::kTaxRate:
    case F::kSurcharge:
      return;
  }
}

// Purchase invoice in its three kinds: price incl. tax entered, N in 9, G in 12, s in 13.
void Purchase(Line& l, F target, F source, PurchaseKind kind) {
  const bool freight = kind == PurchaseKind::kFreight;
  // In the freight kind the surcharge part of G carries no tax. Example: G 100 and s 10 leave 90
  // taxed.
  const Exact taxed = freight ? l.G() - l.s() : l.G();  // the part of G that carries tax
  switch (target) {
    case F::kTax:
      if (l.G().IsZero()) return;
      if (source == F::kSurcharge) {
        // Tax out of the amount including tax, by kind.
        l.Write(F::kTax,
                kind == PurchaseKind::kOrdinary ? l.G() / l.WithTax() * l.t() : taxed * l.t());
      } else {
        // Whatever of the taxed part is not the net amount is the tax.
        l.Write(F::kTax, taxed - l.N());
      }
      return;
    case F::kQuantity:
      QuantityFrom(l, l.G());
      return;
    case F::kPrice:
      if (source == F::kOtherPrice) {
        // The ordinary kind multiplies by 1 + t; the other kinds divide by 1 − t, the inverse of
        // the other-price formula below.
        l.Write(F::kPrice,
                kind == PurchaseKind::kOrdinary ? l.P2() * l.WithTax() : l.P2() / l.WithoutTax());
      } else if (PriceFrom(l, l.G())) {
        // After a new price, the other price follows at once through the same kind's formula.
        Purchase(l, F::kOtherPrice, F::kPrice, kind);
      }
      return;
    case F::kOtherPrice:
      l.Write(F::kOtherPrice,
              kind == PurchaseKind::kOrdinary ? l.P() / l.WithTax() : l.P() * l.WithoutTax());
      return;
    case F::kNet:
      if (l.G().IsZero()) return;
      if (source == F::kTax) {
        l.Write(F::kNet, taxed - l.x());
      } else {
        // The other kinds take the net as taxed × (1 − t). Example: 90 × 0.91 = 81.90.
        l.Write(F::kNet,
                kind == PurchaseKind::kOrdinary ? l.G() / l.WithTax() : taxed * l.WithoutTax());
      }
      return;
    case F::kGross:
      if (Computable(l)) l.Write(F::kGross, QuantityTimesPrice(l));
      return;
    case F::kDiscount:
    case F::kTaxRate:
    case F::kSurcharge:
      return;
  }
}

// The fields written; the line is untouched when a formula raises.
uint16_t Recalc(const LineRules& rules, const LineDecimals& decimals, LineValues& values, F target,
                F source) {
  // A formula that raises leaves values as they were, because the copy-back is skipped.
  LineValues work = values;
  Line line{decimals, work};
  switch (rules.formulas) {
    case LineFormulas::kSales:
      Sales(line, target, source);
      break;
    case LineFormulas::kVat:
      Vat(line, target, source, decimals.amount);
      break;
    case LineFormulas::kPurchase:
      Purchase(line, target, source, rules.kind);
      break;
  }
  values = work;
  return line.written;
}

// ---- the chains: what editing a field recalculates, per formula set ----

enum class Guard : uint8_t {
  kNone,
  // Guards are checked by EditLine before any step runs.
  kQuantityNotZero,     // nothing when the quantity was set to 0
  kDeriveWithoutPrice,  // VAT: with no price yet, the line comes from its total
};

struct ChainStep {
  F target;
  F source;
  bool automatic;  // only with automatic calculation on
};

struct Chain {
  LineFormulas formulas;
  F edited;
  Guard guard;
  // Five slots; only the first count are run.
  std::array<ChainStep, 5> steps;
  uint8_t count;
};

// A steps run only with automatic calculation on; Always steps run regardless, so with it off a
// rate edit still recomputes the other price.
constexpr ChainStep A(F target, F source) { return {target, source, true}; }
constexpr ChainStep Always(F target, F source) { return {target, source, false}; }

using enum LineFormulas;
// One-letter names for the fields, used only to keep the chain table readable.
constexpr F q = F::kQuantity, P = F::kPrice, P2 = F::kOtherPrice, d = F::kDiscount, N = F::kNet,
            t = F::kTaxRate, x = F::kTax, G = F::kGross, s = F::kSurcharge;

// The other price follows an edited price in every window (last step of the price chains).
constexpr Chain kChains[] = {
    {kSales, q, Guard::kQuantityNotZero, {A(G, q), A(N, q), A(x, q)}, 3},
    {kSales, P, Guard::kNone, {A(G, q), A(N, q), A(x, q), Always(P2, P)}, 4},
    {kSales, d, Guard::kNone, {A(G, q), A(N, q), A(x, q)}, 3},
    {kSales, G, Guard::kNone, {A(N, G), A(x, G), A(P, G), A(q, G)}, 4},
    {kSales, t, Guard::kNone, {Always(P2, t), A(N, t), A(x, t)}, 3},
    {kSales, x, Guard::kNone, {A(N, x)}, 1},
    {kSales, N, Guard::kNone, {A(x, N)}, 1},

    {kVat, q, Guard::kDeriveWithoutPrice, {A(N, q), A(x, q), A(G, q)}, 3},
    {kVat, P, Guard::kNone, {A(N, P), A(x, P), A(G, P), Always(P2, P)}, 4},
    {kVat, d, Guard::kNone, {A(N, P), A(x, P), A(G, P)}, 3},
    {kVat, P2, Guard::kNone, {Always(P, P2), A(N, P), A(x, P), A(G, P)}, 4},
    {kVat, N, Guard::kNone, {A(x, N), A(G, N), A(P, N), A(q, N)}, 4},
    {kVat, t, Guard::kNone, {Always(P2, t), A(x, t), A(G, t)}, 3},
    {kVat, x, Guard::kNone, {A(N, x), A(G, x), A(P, N), A(q, N)}, 4},
    {kVat, G, Guard::kNone, {A(N, G), A(x, G), A(P, N), A(q, N)}, 4},

    {kPurchase, q, Guard::kQuantityNotZero, {A(G, q), A(N, q), A(x, q)}, 3},
    {kPurchase, P, Guard::kNone, {A(G, P), A(N, P), A(x, P), Always(P2, P)}, 4},
    {kPurchase, d, Guard::kNone, {A(G, P), A(N, P), A(x, P)}, 3},
    {kPurchase, P2, Guard::kNone, {A(P, P2)}, 1},
    {kPurchase, N, Guard::kNone, {A(x, N)}, 1},
    {kPurchase, t, Guard::kNone, {Always(P2, t), A(N, t), A(x, t)}, 3},
    {kPurchase, x, Guard::kNone, {A(N, x)}, 1},
    {kPurchase, G, Guard::kNone, {A(N, G), A(x, G), A(P, G), A(q, G)}, 4},
    {kPurchase, s, Guard::kNone, {A(x, s), A(N, x)}, 2},
};

// F5 key steps: gross is recomputed from q × P × discount; the VAT net key also carries tax and
// total, and its tax key carries the total.
constexpr LineStep kSalesGrossKey[] = {{G, G}};
constexpr LineStep kVatNetKey[] = {{N, N}, {x, N}, {G, N}};
constexpr LineStep kVatTaxKey[] = {{x, x}, {G, x}};

void RunStep(const LineRules& rules, const LineDecimals& decimals, LineValues& line, F target,
             F source, LineChange& change) {
  try {
    // A ComError is recorded and the chain goes on with the next step, on the line as the earlier
    // steps left it.
    change.written |= Recalc(rules, decimals, line, target, source);
  } catch (const platform::ComError& e) {
    change.errors.push_back(e.description());
  }
}

}  // namespace

// Discount and tax rate are always held at 4 decimals, whatever the cell shows.
int LineDecimals::Of(LineField f) const {
  switch (f) {
    case F::kQuantity:
      return quantity;
    case F::kPrice:
    case F::kOtherPrice:
      return price;
    case F::kNet:
    case F::kTax:
    case F::kGross:
    case F::kSurcharge:
      return amount;
    case F::kDiscount:
    case F::kTaxRate:
      return 4;
  }
  return 4;
}

bool LineColumns::FieldAt(int col, LineField* field) const {
  for (int i = 0; i < kLineFieldCount; ++i) {
    // A zero column means the layout lacks the field, so column 0 never matches.
    if (column[i] != 0 && column[i] == col) {
      *field = static_cast<LineField>(i);
      return true;
    }
  }
  return false;
}

// Array order is q, P, P2, d, N, t, x, G, s; the sales table swaps N and G compared with the other
// two, and only the purchase table has a surcharge column.
const LineColumns& ColumnsOf(LineFormulas formulas) {
  // Order of the array: q, P, P2, d, N, t, x, G, s.
  static const LineColumns kSalesColumns{{5, 6, 7, 8, 12, 10, 11, 9, 0}, 17};
  static const LineColumns kVatColumns{{5, 6, 7, 8, 9, 10, 11, 12, 0}, 17};
  static const LineColumns kPurchaseColumns{{5, 6, 7, 8, 9, 10, 11, 12, 13}, 18};
  switch (formulas) {
    case LineFormulas::kSales:
      return kSalesColumns;
    case LineFormulas::kVat:
      return kVatColumns;
    case LineFormulas::kPurchase:
      return kPurchaseColumns;
  }
  return kSalesColumns;
}

bool RecalcCell(const LineRules& rules, const LineDecimals& decimals, LineValues& line,
                LineField target, LineField source) {
  return Recalc(rules, decimals, line, target, source) != 0;
}

LineChange EditLine(const LineRules& rules, const LineDecimals& decimals, LineValues& line,
                    LineField edited) {
  LineChange change;
  const auto* chain = std::find_if(std::begin(kChains), std::end(kChains), [&](const Chain& c) {
    return c.formulas == rules.formulas && c.edited == edited;
  });
  // Editing a field with no chain, such as the other price under the sales formulas, changes
  // nothing.
  if (chain == std::end(kChains)) return change;
  switch (chain->guard) {
    case Guard::kNone:
      break;
    case Guard::kQuantityNotZero:
      // A quantity set to 0 leaves the amounts as they were.
      if (line[F::kQuantity] == Currency()) return change;
      break;
    case Guard::kDeriveWithoutPrice:
      // VAT: a quantity typed on a line with no price yet fills the line from its total when
      // automatic calculation is on; otherwise a zero quantity stops the chain.
      if (line[F::kPrice] == Currency() && rules.auto_calc) {
        return DeriveLineFromTotal(decimals, line);
      }
      if (line[F::kQuantity] == Currency()) return change;
      break;
  }
  for (int i = 0; i < chain->count; ++i) {
    const ChainStep& step = chain->steps[i];
    // Skipped automatic steps write nothing, so their fields keep their old values.
    if (step.automatic && !rules.auto_calc) continue;
    RunStep(rules, decimals, line, step.target, step.source, change);
  }
  return change;
}

std::span<const LineStep> AmountKeySteps(LineFormulas formulas, LineField field) {
  switch (formulas) {
    case LineFormulas::kSales:
      if (field == F::kGross) return kSalesGrossKey;
      break;
    case LineFormulas::kVat:
      if (field == F::kNet) return kVatNetKey;
      if (field == F::kTax) return kVatTaxKey;
      if (field == F::kGross) return kSalesGrossKey;
      break;
    case LineFormulas::kPurchase:
      if (field == F::kGross) return kSalesGrossKey;
      break;
  }
  // Other fields get no steps, and RunSteps then writes nothing.
  return {};
}

LineChange DeriveLineFromTotal(const LineDecimals& decimals, LineValues& values) {
  LineChange change;
  // Needs a rate, a quantity and a total; any of them zero leaves the line unchanged.
  if (values[F::kTaxRate] == Currency() || values[F::kQuantity] == Currency() ||
      values[F::kGross] == Currency()) {
    return change;
  }
  try {
    LineValues work = values;
    Line l{decimals, work};
    // Example: q 2, rate 13 and G 226 with no discount give a per-unit of 2.26 and a price of 100,
    // then N 200, x 26 and other price 113.
    Exact per_unit = l.q() * l.WithTax();
    if (values[F::kDiscount] != Currency()) per_unit = per_unit * l.Discounted();
    l.Write(F::kPrice, l.G() / per_unit);
    // The amount first, the tax as what is left of the total: the line adds up.
    l.Write(F::kNet, l.G() / l.WithTax());
    l.Write(F::kTax, l.G() - l.N());
    l.Write(F::kOtherPrice, l.P() * l.WithTax());
    values = work;
    // Written bits are reported only when every write succeeded; on a raise, values keep their old
    // contents.
    change.written = l.written;
  } catch (const platform::ComError& e) {
    change.errors.push_back(e.description());
  }
  return change;
}

void LineTotals::Add(const LineValues& line) {
  // Only the four amount fields are summed; Of returns zero for every other field.
  for (F f : {F::kNet, F::kTax, F::kGross, F::kSurcharge}) {
    sum_[static_cast<int>(f)] += line[f];
  }
}

void LineTotals::Remove(const LineValues& line) {
  for (F f : {F::kNet, F::kTax, F::kGross, F::kSurcharge}) {
    sum_[static_cast<int>(f)] -= line[f];
  }
}

// The adapter keeps the line each row was counted with, so removing it and adding the new line
// keeps the sums right without reading other rows.
void LineTotals::Replace(const LineValues& before, const LineValues& after) {
  Remove(before);
  Add(after);
}

Currency LineTotals::Of(LineField f) const {
  switch (f) {
    case F::kNet:
    case F::kTax:
    case F::kGross:
    case F::kSurcharge:
      return sum_[static_cast<int>(f)];
    case F::kQuantity:
    case F::kPrice:
    case F::kOtherPrice:
    case F::kDiscount:
    case F::kTaxRate:
      return Currency();
  }
  return Currency();
}

}  // namespace pelmora::bills
