// Reading a receipt bill's fields from a result set row: null (and a missing value) reads
// as 0 or "", as the window reads every field of a stored bill.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/conversions.h"
#include "platform/recordset.h"
#include "platform/text.h"

namespace pelmora::bills::record {

inline std::string Text(const platform::Recordset& row, std::string_view field) {
  return platform::NullTo(row.Field(field), platform::Variant("")).ToString();
}

inline int32_t Int(const platform::Recordset& row, std::string_view field) {
  const platform::Variant value = row.Field(field);
  if (value.IsNull() || value.IsEmpty()) return 0;
  if (value.IsString() && platform::Trim(*value.StringIf()).empty()) return 0;
  return value.ToInt32();
}

inline double Number(const platform::Recordset& row, std::string_view field) {
  return platform::NullTo(row.Field(field), 0).ToDouble();
}

// A person's or item's name as the bill row gives it: "*" means none.
inline std::string Name(const platform::Recordset& row, std::string_view field) {
  const std::string name = Text(row, field);
  return name == "*" ? "" : name;
}

}  // namespace pelmora::bills::record
