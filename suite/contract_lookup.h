// The contract pick list of the AR/AP view (LookupContract): the contracts of one side that
// the filter names, shown in the suite's pick list; the chosen contract with its lines.
#pragma once

#include "platform/dictionary.h"
#include "platform/vector.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

// `filter`: `arp` (the side), and when present `CustomerID`, `DepartmentID`, `EmployeeID`,
// `CurrencyID` (ids) and `ContractNo` (the start of the number, typed by the user: the
// contract service compares it as a bound value). The list opens on the contracts found;
// the answer is a Vector whose item 1 is the chosen contract's header Dictionary and item 2
// a Vector of its line Dictionaries; nullptr when the list was cancelled or nothing matched.
platform::VectorPtr LookupContractOf(const SuiteContext& context, platform::DictionaryPtr& filter);

}  // namespace pelmora::suite
