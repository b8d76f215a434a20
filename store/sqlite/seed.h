// The seed of a ready-to-use ledger: item classes, periods of 2024, currencies (local
// currency 1 and foreign ones with "*" and "/"), customers, suppliers, departments,
// employees, a user item class in the profile, units, products, accounts, the bill-type
// catalogues 11-14, code rules 21-26, 41-46, 55, 57, options, two users with different
// rights (manager / clerk), credit settings and stored bills and invoices in several states.
// The command-line tool's demo ledger and the test fixture both start from it.
#pragma once

#include "store/sqlite/ledger.h"
#include "store/sqlite/passwords.h"

namespace pelmora::store {

// Seeds an open, migrated, empty ledger in one unit of work. Passwords: manager "m-pass",
// clerk "c-pass", credit password "credit-pw" (hashed at `strength`).
void SeedLedger(Ledger& ledger, HashStrength strength);

}  // namespace pelmora::store
