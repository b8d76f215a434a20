// Numbering rules (code rules) of the ledger: each rule issues bill numbers as its prefix
// followed by a sequence number padded with zeros to its digits ("QT" + "000012"). Numbers
// given back (an abandoned new bill) are issued again first, smallest first; a number that
// a stored bill already carries (typed by hand) is skipped.
#pragma once

#include <cstdint>
#include <string>

#include "store/sqlite/ledger.h"

namespace pelmora::store {

// Whether `number` has the form of a rule's numbers: its `prefix`, then exactly `digits`
// digits.
bool HasRuleForm(std::string_view number, std::string_view prefix, int digits);

// The next number text of `rule_id` (not consumed). Unknown rules raise ComError.
// `known_free`: a number the caller has just found no bill carries (a save's typed number),
// so it is not looked up again.
std::string PeekRuleNumber(Ledger& ledger, int32_t rule_id, std::string_view source,
                           std::string_view known_free = {});

// Consumes the rule's current number (see code_rules.cpp for the rule). A bill save runs it
// inside its own transaction, right after writing the bill (see posting.h), and names the
// number that bill carries (`known_taken`), so it is not looked up again.
void ConsumeRuleNumber(Ledger& ledger, int32_t rule_id, std::string_view source,
                       std::string_view known_taken = {});

// Gives sequence number `number` back to the rule so it is issued again; numbers never
// issued or carried by a stored bill are ignored.
void GiveBackRuleNumber(Ledger& ledger, int32_t rule_id, int64_t number, std::string_view source);

}  // namespace pelmora::store
