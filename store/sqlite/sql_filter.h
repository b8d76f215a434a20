// Filter texts of the windows (" r.FBillID=7", "r.FInterID= 42",
// " FKey like 'FItemClassAR%' ") turned into an SQL condition with bound parameters.
//
// The text is parsed by the product's criteria grammar (platform::FilterExpr); each field
// must be one the query allows (a whitelist of field name -> SQL column, qualifier optional
// and, when given, one of the query's qualifiers), and each literal becomes a parameter. So
// nothing of a filter text ever reaches SQL as text; anything outside the grammar or naming
// another field is refused with ComError 3001 naming the component and the field.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/variant.h"

namespace pelmora::store {

struct AllowedField {
  const char* name;    // as the windows write it, compared without regard to case
  const char* column;  // SQL column expression, e.g. "r.FBillID"
};

struct SqlCondition {
  std::string sql;  // "(...)" with "?" for each value; "1" for an empty filter
  std::vector<platform::Variant> params;
};

// `qualifiers`: the table aliases the callers may write ("r"); an unqualified name is always
// accepted. An empty or blank `filter` gives the condition "1" when `allow_empty`, else it
// is refused.
SqlCondition FilterToSql(std::string_view source, std::string_view filter,
                         const std::vector<AllowedField>& fields,
                         const std::vector<std::string>& qualifiers, bool allow_empty);

}  // namespace pelmora::store
