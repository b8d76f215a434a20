// Bills customer 102 can still settle beside the fixture's invoice XS-0003, added on demand
// so that the other bill windows' tests keep the fixture's two other bills: other bill 3
// "arapBal-102", the customer's opening balance of 800 RMB (FIsInit 1), and other bill 4
// "QT-0004", 600 RMB with plan rows of 300 on 2024-03-20 and 2024-04-20
// (FixtureLedger::kOpeningBalance, FixtureLedger::kCustomer2Bill), with their journal rows.
#pragma once

#include "store/sqlite/ledger.h"

namespace pelmora::testing {

void AddCustomer2OpenBills(store::Ledger& ledger);

// `count` open other bills of customer 102 of 100 RMB each (ids from 1001, numbers "OB1001"
// ...), each with one plan row on 2024-03-01 and its journal row, in one transaction: long
// receipts and the settlement pick list over many bills.
void AddManyOpenBills(store::Ledger& ledger, int count);

}  // namespace pelmora::testing
