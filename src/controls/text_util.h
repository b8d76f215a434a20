// Small text helpers of the controls layer: UTF-8 character counting (text boxes limit and
// select by characters, not bytes), ASCII case folding for control and tool names, and the
// fixed-decimal number text that numeric boxes and float grid cells show.
//
// Number text: an optional sign, digits, optionally "." and digits. Formatting rounds the
// double's shortest decimal text half away from zero, so 1.005 shown with two decimals is
// "1.01" and not the binary neighbour's "1.00".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/currency.h"

namespace pelmora::controls::text {

// Number of UTF-8 characters (code points) in `s`; a stray continuation byte counts as one.
int32_t CharCount(std::string_view s);
// Byte offset of the character numbered `chars` (from 0); the size of `s` when `chars` is at
// or past the end, 0 when it is negative.
size_t ByteOffset(std::string_view s, int32_t chars);
// The first `chars` characters of `s`.
std::string_view LeftChars(std::string_view s, int32_t chars);

std::string AsciiLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Removes blanks (space, tab) at both ends.
std::string_view Trim(std::string_view s);

// `value` rounded to `decimals` (0..15) places, halves away from zero on its shortest
// decimal text.
double RoundHalfAway(double value, int32_t decimals);
// Fixed-point text with exactly `decimals` places, optionally with "," between groups of
// three integer digits. Never "-0.00": a value that rounds to zero has no sign.
std::string FormatFixed(double value, int32_t decimals, bool thousands = false);
// An amount as a number cell of `decimals` places holds it ("12.50", halves away from zero,
// no "-0.00"), so the cell takes it as it stands; places beyond 4 give the amount's own text
// (the cell rounds that itself).
std::string CurrencyCellText(platform::Currency value, int32_t decimals);
// Shortest text that reads back as `value` ("12.5", "-3", "0.1").
std::string FormatShortest(double value);
// Reads a number typed by a person or written by code: blanks around it, a sign, ","
// between digits and an exponent are accepted. Empty or blank text and anything else that
// is not a finite number give nullopt (the caller decides what that means).
std::optional<double> ParseNumber(std::string_view s);

}  // namespace pelmora::controls::text
