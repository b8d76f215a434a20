/*
 * Formats record values as printed texts and builds the pieces that every bill kind shares: the
 * totals row, the total in words and the checker/preparer footer. Each field reader goes through
 * FieldOf and Blank. A field missing from the recordset therefore reads like a null or empty one:
 * empty text or date, a default Currency, 0.0 or 0.
 */
#include "print/print_format.h"

#include "controls/text_util.h"
#include "platform/variant.h"
#include "print/amount_words.h"
#include "print/pagination.h"
#include "services/lgsar_system.h"
#include "support/audit.h"

namespace pelmora::print {

namespace {

// Checking HasField first lets a bill kind name a field that its recordset may not carry.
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

std::string CompanyName(services::Services& services, const std::string& props) {
  return services.Create<services::SystemProfile>(services::kSystemProfileClass)
      ->GetSysProfile(props, "Base", "CompanyName", "");
}

// An id of 0 or less, which IdOf gives for a blank field, skips the book. Either way, a currency
// the book lacks takes 2 places.
int32_t CurrencyPlaces(support::CurrencyBook& currencies, int32_t id) {
  auto currency = id > 0 ? currencies.Get(id) : nullptr;
  return currency ? currency->ScaleX : 2;
}

std::string CurrencyName(support::CurrencyBook& currencies, int32_t id) {
  auto currency = id > 0 ? currencies.Get(id) : nullptr;
  return currency ? currency->Name : "";
}

// Builds one cell per column, and each carried column takes the next sum, so a row's carried
// amounts must follow column order. The first cell becomes 合计 even over an amount. Example:
// columns 序号, 日期 and a carried 金额 at 2 places give "合计", "" and that sum at 2 places.
std::vector<std::string> TotalsRow(const PrintTable& table) {
  const std::vector<platform::Currency> sums =
      CarriedSums(table, static_cast<int32_t>(table.rows.size()));
  std::vector<std::string> totals;
  size_t carried = 0;
  for (const PrintColumn& c : table.columns) {
    totals.push_back(c.carried ? AmountText(sums[carried++], c.decimals) : "");
  }
  if (!totals.empty()) totals[0] = "合计";
  return totals;
}

void AddTotalInWords(PrintDocument& doc, const std::string& caption, platform::Currency local,
                     bool local_currency, int32_t local_places) {
  // Caption 金额 on a local-currency bill gives one line, 金额(大写). Otherwise it gives two: 本位币金额 in
  // figures and 本位币金额(大写).
  if (local_currency) {
    doc.summary.push_back({caption + "(大写)", AmountInWords(local)});
    return;
  }
  doc.summary.push_back({"本位币" + caption, AmountText(local, local_places)});
  doc.summary.push_back({"本位币" + caption + "(大写)", AmountInWords(local)});
}

std::vector<PrintField> CheckerAndPreparer(const platform::Recordset& head) {
  return {{"审核", support::ShownCheckerName(TextOf(head, "FCheckerName"))},
          {"制单", TextOf(head, "FPreparerName")}};
}

}  // namespace pelmora::print
