// Texts of printed values, as the windows show them: amounts with thousands separators at
// their currency's places, dates as yyyy-mm-dd, nothing for a null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "platform/currency.h"
#include "platform/recordset.h"
#include "print/print_document.h"
#include "support/currency_book.h"

namespace pelmora::print {

std::string AmountText(platform::Currency amount, int32_t decimals);
// A number (quantity, price, rate) at `decimals` places, without separators.
std::string NumberText(double value, int32_t decimals);

// Field readers that take a missing field or a null as empty.
std::string TextOf(const platform::Recordset& rs, std::string_view field);
std::string DateOf(const platform::Recordset& rs, std::string_view field);
platform::Currency MoneyOf(const platform::Recordset& rs, std::string_view field);
double NumberOf(const platform::Recordset& rs, std::string_view field);
int32_t IdOf(const platform::Recordset& rs, std::string_view field);

// The account set's company name, over every printed title.
std::string CompanyName(services::Services& services, const std::string& props);

// The ledger's local currency.
inline constexpr int32_t kLocalCurrency = 1;

// The places of currency `id`'s amounts (2 for a currency the ledger does not have), and its
// name ("" then).
int32_t CurrencyPlaces(support::CurrencyBook& currencies, int32_t id);
std::string CurrencyName(support::CurrencyBook& currencies, int32_t id);

// The totals row of a table: "合计", then the sums of its carried columns at their places.
std::vector<std::string> TotalsRow(const PrintTable& table);

// The total `caption` ("价税合计", "金额", ...) in words under the tables: always of the local
// amount; a bill in another currency (`local_currency` false) shows that amount too.
void AddTotalInWords(PrintDocument& doc, const std::string& caption, platform::Currency local,
                     bool local_currency, int32_t local_places);

// Who checked the bill (as the windows show the name) and who prepared it.
std::vector<PrintField> CheckerAndPreparer(const platform::Recordset& head);

}  // namespace pelmora::print
