// Texts of printed values, as the windows show them: amounts with thousands separators at
// their currency's places, dates as yyyy-mm-dd, nothing for a null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/currency.h"
#include "platform/recordset.h"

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

}  // namespace pelmora::print
