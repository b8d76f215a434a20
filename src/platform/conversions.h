// VB-style conversion helpers the windows call by their familiar names: Val, IsNumeric,
// IsDate, the C* conversions (thin wrappers over Variant) and the number reading and writing
// that Variant itself uses. Numbers are doubles here; money goes through Currency.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/variant.h"

namespace pelmora::platform {

// The leading number of `text`, as the host's Val reads it: blanks, tabs and line breaks are
// skipped anywhere, then an optional sign, digits, a decimal point, digits and an exponent
// (E or D); "&H" / "&O" introduce hexadecimal / octal integers. Reading stops at the first
// other character. Text with no leading number gives 0 (not an error); a number too large
// for a double raises ComError 6.
double Val(std::string_view text);

// Strict number text, as typed into a numeric field or read from a stored text value: blanks
// around it, an optional sign, digits (thousands commas allowed between groups of three in
// the integer part), an optional decimal point and digits, an optional exponent. Anything
// else, or a number beyond a double's range, gives nullopt.
std::optional<double> ParseNumber(std::string_view text);
// The same syntax, answering the number as plain decimal text without blanks or commas
// ("-1234.5e3"), so that Currency can read it exactly.
std::optional<std::string> NormalizeNumberText(std::string_view text);

// True for numbers, Bool, Empty and text that ParseNumber reads; false for Null, dates,
// objects and other text.
bool IsNumeric(const Variant& value);
// True for a Date and for text that reads as a date ("yyyy-mm-dd" or "yyyy/mm/dd").
bool IsDate(const Variant& value);

// The host's text form of a double: up to 15 significant digits, no trailing zeros, a
// leading "0" before the point ("0.5"), and exponent form outside 1E-04 .. 1E+15 ("1E+15",
// "1.5E-05").
std::string DoubleToText(double value);

bool CBool(const Variant& value);
int32_t CLng(const Variant& value);
int16_t CInt(const Variant& value);
double CDbl(const Variant& value);
Currency CCur(const Variant& value);
std::string CStr(const Variant& value);
Date CDate(const Variant& value);

}  // namespace pelmora::platform
