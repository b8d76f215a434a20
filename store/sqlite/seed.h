// The demo company: a ready-to-use ledger for trying the product, made by the command-line
// tool and the host on first run. It is a fixed script; only the day it is made on and the
// hashed secrets are bound into it, so its fiscal calendar (last year, this year and next
// year, monthly) and its current period (this month) suit the day of creation and every
// window can save on its first run.
//
// What it holds: local currency 1 (RMB) and four foreign ones (USD and EUR with operator
// "*", JPY and HKD with "/"); customers, suppliers, departments, employees and projects (a
// user item class named in the profile as FItemClassAR12 / FItemClassAP12); unit groups with
// units; products with quantity and price decimals, sale and purchase prices and tax rates
// (17, 13, 9, 7, 6 and 0; agricultural products, freight services); suppliers' price lists
// with quantity breaks; project tasks and resources; accounts; the
// bill-type catalogues 11-14 (995 / 992 / 1000 / 998 by default, 987 / 988 / 985 / 986 the
// period-end exchange adjustment), each type with its account; code rules 21-26, 41-46,
// 55, 57; ledger options; settlement methods and banks; free items; contracts; two users
// with different rights (manager, clerk); credit settings for three customers and one
// salesperson; and stored other bills, invoices and receipt bills open, checked, with a
// voucher and written off, as their books would show them (plans, contact journal,
// settlement lines).
//
// The test fixture (testing/fixture_ledger) has its own small known data instead.
#pragma once

#include "platform/date.h"
#include "store/sqlite/ledger.h"
#include "store/sqlite/passwords.h"

namespace pelmora::store {

// Whether the ledger (open and migrated) holds no data yet: a new ledger, which the demo
// company may go into.
bool HoldsNoData(Ledger& ledger);

// Seeds the demo company into an open, migrated, empty ledger in one unit of work, as of
// `today`. Passwords: manager "m-pass", clerk "c-pass"; credit password "credit-pw" (all
// hashed at `strength`). A ledger that already holds data is refused (ComError).
void SeedDemoLedger(Ledger& ledger, HashStrength strength, platform::Date today);

// The demo company as of the local calendar day.
void SeedLedger(Ledger& ledger, HashStrength strength);

}  // namespace pelmora::store
