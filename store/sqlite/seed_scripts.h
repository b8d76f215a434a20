// Internal to the demo seed: scripts kept in files of their own. SeedDemoLedger runs them in
// its one unit of work, with the temporary table demo_day present (see seed.cpp).
#pragma once

#include "platform/date.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store::demo {

// The trade catalogue behind the invoice windows, run after the master data: purchase
// prices, products of every tax rate (17, 13, 7, 0) and of different decimals, agricultural
// products, freight services, a capacity unit group, suppliers' price lists with quantity
// breaks, and project tasks and resources.
extern const char kTradeCatalogue[];

// Receipt and payment bills beyond the seed script's first seven, run after it: receipts,
// payments, prepayments and refunds of both sides in single- and multi-currency form (one
// through a three-row exchange chain EUR -> USD -> HKD -> local with expenses), an exchange
// adjustment receipt, settlement lines within the open balances of the invoices and other
// bills they settle, and the goods line written off by the first receipt. Amounts come
// from the money module; `today` is the day the demo is made on.
void SeedReceipts(Ledger& ledger, platform::Date today);

// The local amounts of every invoice line by the money rule: the line's foreign amount at the
// invoice's rate, multiplied or divided as the currency's operator says, rounded to the local
// currency's decimals.
void LocalAmountsOfInvoiceLines(Ledger& ledger);

// The first imported sales invoice (DR-XS-0001) gets a two-row plan whose first row is
// settled, its contact row showing what is left: an imported invoice whose plan is read-only.
void SettlePartOfAnImportedPlan(Ledger& ledger);

}  // namespace pelmora::store::demo
