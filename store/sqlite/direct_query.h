// The guarded direct query behind NewBillInfo.ExeSQL: one read-only SELECT over the tables
// the windows query directly, with every value bound.
//
// Two forms. The safe form takes SQL with "?" placeholders and the values. The plain form
// takes the text the windows build ("... where fitemclassid=1 and fnumber='A01'"): its
// string and number literals are lifted out into bound parameters before the text reaches
// SQLite, so a quote cannot end a literal early and start new SQL; what is left must still
// be a single read-only statement. Both forms run under an authorizer that allows reading
// only the listed tables and calling only aggregates and null defaults; comments, several
// statements, placeholders in the plain form and anything that writes are refused with
// ComError naming `source`.
#pragma once

#include <string_view>
#include <vector>

#include "platform/recordset.h"
#include "platform/variant.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

// On a server ledger: the role direct queries run under, allowed to read the listed tables
// only (made or renewed when the ledger is migrated).
void GrantDirectQueryReader(Database& db);

platform::RecordsetPtr RunDirectQuery(Ledger& ledger, std::string_view source, std::string_view sql,
                                      const std::vector<platform::Variant>& params);

platform::RecordsetPtr RunDirectQueryText(Ledger& ledger, std::string_view source,
                                          std::string_view sql);

}  // namespace pelmora::store
