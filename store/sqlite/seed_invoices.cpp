// Demo invoices beyond the seed script: local amounts of the lines by the money rule, and an
// imported invoice whose plan is partly settled.
#include <string>
#include <vector>

#include "platform/currency.h"
#include "store/sqlite/posting.h"
#include "store/sqlite/seed_scripts.h"

namespace pelmora::store::demo {

using platform::Currency;

// Reads every invoice line with its invoice's rate and its currency's operator, converts the
// foreign amount and tax to local currency, and writes back the local amount, tax and
// tax-inclusive total.
void LocalAmountsOfInvoiceLines(Ledger& ledger) {
  struct Line {
    int32_t invoice, entry;
    Currency amount_for, tax_for;
    double rate;
    std::string op;
  };
  std::vector<Line> lines;
  {
    // All lines are gathered and this statement closed at the end of its block before any UPDATE
    // runs, so the updates never touch the table while it is still being stepped.
    Statement read(ledger.db(),
                   "SELECT e.FInvoiceID, e.FEntryID, e.FAmountFor, e.FTaxFor, i.FExchangeRate, "
                   "y.FOperator FROM t_rp_invoice_entry e JOIN t_rp_invoice i ON i.FInvoiceID = "
                   "e.FInvoiceID JOIN t_currency y ON y.FCurrencyID = i.FCurrencyID");
    while (read.Step()) {
      lines.push_back({read.Int32(0), read.Int32(1), read.Value(2).ToCurrency(),
                       read.Value(3).ToCurrency(), read.Double(4), read.Text(5)});
    }
  }
  // Currency 1 is the local currency, so its decimals round every converted amount.
  const int scale =
      ledger.Scalar("SELECT FScale FROM t_currency WHERE FCurrencyID = 1", {}).ToInt32();
  for (const Line& l : lines) {
    const Currency amount = LocalAmount(l.amount_for, l.rate, l.op, scale);
    const Currency tax = LocalAmount(l.tax_for, l.rate, l.op, scale);
    // The total is the sum of the two already rounded parts, so it always equals them exactly.
    ledger.Run(
        "UPDATE t_rp_invoice_entry SET FAmount = ?, FTax = ?, FAmountIncludeTax = ? WHERE "
        "FInvoiceID = ? AND FEntryID = ?",
        {amount, tax, amount + tax, l.invoice, l.entry});
  }
}

// Splits the plan of receivable invoice DR-XS-0001 in two: entry 1 of 2000, fully settled and due
// on the invoice's day, and entry 2 holding the rest, still open at the old due date. For a total
// of 5000, entry 2 holds 3000.
void SettlePartOfAnImportedPlan(Ledger& ledger) {
  const int32_t id =
      ledger
          .Scalar("SELECT FInvoiceID FROM t_rp_invoice WHERE FRP = 1 AND FNumber = ?",
                  {"DR-XS-0001"})
          .ToInt32();
  Statement read(ledger.db(),
                 "SELECT FDate, FAmountFor, FAmount FROM t_rp_invoice_plan WHERE FInvoiceID = ?");
  read.Bind(1, id);
  // Only the first plan row is read; its due date and totals become the split's basis.
  if (!read.Step()) Fail(kStoreSource, "demo invoice DR-XS-0001 has no plan");
  const std::string due = read.Text(0);
  const Currency total_for = read.Value(1).ToCurrency();
  const Currency total = read.Value(2).ToCurrency();
  // The local currency: the foreign and local halves are the same amounts.
  const Currency first = Currency::FromInt(2000);
  // The settled part fell due on the invoice's day; the rest at the plan's due date.
  Statement invoice_day(ledger.db(), "SELECT FDate FROM t_rp_invoice WHERE FInvoiceID = ?");
  invoice_day.Bind(1, id);
  invoice_day.Step();
  const std::string day = invoice_day.Text(0);
  // The old rows go first so the new entries 1 and 2 cannot clash with them.
  ledger.Run("DELETE FROM t_rp_invoice_plan WHERE FInvoiceID = ?", {id});
  ledger.Run(
      "INSERT INTO t_rp_invoice_plan (FInvoiceID, FEntryID, FDate, FAmountFor, "
      "FRemainAmountFor, FAmount, FRemainAmount) VALUES (?, 1, ?, ?, 0, ?, 0), "
      "(?, 2, ?, ?, ?, ?, ?)",
      {id, day, first, first, id, due, total_for - first, total_for - first, total - first,
       total - first});
  ledger.Run("UPDATE t_rp_invoice SET FRPDate = ? WHERE FInvoiceID = ?", {day, id});
  // The invoice's contact journal row must show the same open balance as plan entry 2.
  ledger.Run(
      "UPDATE t_rp_contact SET FRemainAmountFor = ?, FRemainAmount = ? WHERE FType = 1 AND "
      "FBillID = ?",
      {total_for - first, total - first, id});
}

}  // namespace pelmora::store::demo
