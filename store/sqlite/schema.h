// The ledger schema as a list of versioned migrations. Each migration has a number, a
// one-line description of what changed and why, and the SQL that makes the change; the
// table t_migration records which ones a ledger file has (FVersion, FDescription,
// FAppliedOn). Opening a ledger applies the missing ones in order, each in its own unit of
// work.
//
// Column conventions: field names as the windows read them ("F" + words in capitals); money
// columns are declared MONEY and hold integer ten-thousandths (platform::Currency raw);
// calendar days are declared DATE and hold "yyyy-mm-dd"; exchange rates, quantities and
// percentages are REAL; flags are INTEGER 0/1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/sqlite/database.h"

namespace pelmora::store {

struct Migration {
  int version;
  const char* description;
  const char* sql;
};

// Every migration the product knows, in order.
const std::vector<Migration>& Migrations();

// A migration's SQL as the server ledger spells it: the same tables, columns, keys and
// checks; identity row ids, bigint integers, the money domain, citext for case-blind keys.
std::string ServerSchema(std::string_view sql);

// Version of the newest migration.
int LatestSchemaVersion();

// Version a ledger file is at (0 for a new, empty file).
int SchemaVersion(Database& db);

// Applies the missing migrations in order; answers how many were applied. A ledger newer
// than this program raises ComError (it must not be written by an older program).
int Migrate(Database& db);

}  // namespace pelmora::store
