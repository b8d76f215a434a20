// A busy day at several workstations on one ledger: each saves the same two other bills over
// and over (an edit reads the bill's amount under its edit task and stores it one cent
// higher) and now and then a new bill that draws its number from the code rule. Afterwards
// every cent must be there, no number used twice, and the ledger must check clean.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/currency.h"
#include "store/sqlite/ledger.h"
#include "testing/fixture_ledger.h"

namespace pelmora::testing {

// Every this many saves of a workstation, one is a new bill.
inline constexpr int kNewBillEvery = 10;

// The shared bills: id and number.
using SharedBills = std::vector<std::pair<int32_t, std::string>>;

// Stores a second open bill (QT-0003) beside the fixture's QT-0001; answers both.
SharedBills PrepareSharedBills(FixtureLedger& fx);
// The same bills as a workstation knows them from their ids (QT-0001, QT-0003).
SharedBills SharedBillsOf(int32_t first, int32_t second);
// Their amounts summed.
platform::Currency SharedAmount(store::Ledger& ledger, const SharedBills& bills);

// One workstation's part: `saves` saves at computer `computer` as the ledger's user, the
// edits spread over `bills` by a sequence seeded with `station`. A refused edit task is asked
// for again until granted. Answers "" when every save was stored, else what failed.
std::string SaveInterleaved(const store::LedgerPtr& ledger, const std::string& computer,
                            int station, int saves, const SharedBills& bills);

// The checks afterwards: the amounts grew by a cent per edit of `saves_in_all`, the new bills
// carry as many distinct numbers as there are of them, and the ledger checks clean.
void ExpectNothingLost(FixtureLedger& fx, const SharedBills& bills, platform::Currency before,
                       int saves_in_all);

}  // namespace pelmora::testing
