#include "print/print_format.h"

#include "controls/text_util.h"
#include "platform/variant.h"

namespace pelmora::print {

namespace {

platform::Variant FieldOf(const platform::Recordset& rs, std::string_view field) {
  if (!rs.HasField(field)) return platform::kNull;
  return rs.Field(field);
}

bool Blank(const platform::Variant& v) { return v.IsNull() || v.IsEmpty(); }

}  // namespace

std::string AmountText(platform::Currency amount, int32_t decimals) {
  return controls::text::FormatFixed(amount.ToDouble(), decimals, true);
}

std::string NumberText(double value, int32_t decimals) {
  return controls::text::FormatFixed(value, decimals, false);
}

std::string TextOf(const platform::Recordset& rs, std::string_view field) {
  const platform::Variant v = FieldOf(rs, field);
  return Blank(v) ? std::string() : v.ToString();
}

std::string DateOf(const platform::Recordset& rs, std::string_view field) {
  const platform::Variant v = FieldOf(rs, field);
  return Blank(v) ? std::string() : v.ToDate().ToIso();
}

platform::Currency MoneyOf(const platform::Recordset& rs, std::string_view field) {
  const platform::Variant v = FieldOf(rs, field);
  return Blank(v) ? platform::Currency() : v.ToCurrency();
}

double NumberOf(const platform::Recordset& rs, std::string_view field) {
  const platform::Variant v = FieldOf(rs, field);
  return Blank(v) ? 0.0 : v.ToDouble();
}

int32_t IdOf(const platform::Recordset& rs, std::string_view field) {
  const platform::Variant v = FieldOf(rs, field);
  return Blank(v) ? 0 : v.ToInt32();
}

}  // namespace pelmora::print
