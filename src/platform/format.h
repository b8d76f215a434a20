// Format: the host framework's Format function for the patterns the windows use.
//
// Number patterns, up to four sections "positive;negative;zero;null":
//   0  digit, padded with a zero        #  digit, nothing when absent
//   .  decimal point                    ,  thousands separator (between integer digits)
//   %  percent (value times 100)        "text" or \c  literal
// and every other character (1-9 included, "-", blanks, 年) is a literal. Examples:
//   Format(1234.5, "#,##0.00;-#,##0.00; ") = "1,234.50", of 0 = " "
//   Format(0.5, "#.00") = ".50"           Format(2.3456, "#0.0001") = "2.3461"
//   Format(1.5, "0.00##") = "1.50"        Format(12.5, ".00##") = "12.50"
// A negative value without a negative section gets a leading "-". A value that rounds to
// zero at the pattern's decimals is formatted as zero. Rounding is half away from zero on the
// decimal text of the value (the shortest text that reads back as the same double), so
// Format(1.005, "0.00") = "1.01".
//
// Date patterns (no digit placeholder; letters without regard to case): yyyy, yy, m, mm,
// mmm, mmmm, d, dd, ddd, dddd; in a date pattern "mm" is always the month. Examples:
// "yyyy-mm-dd", "MMDDYYYY", "yyyy年mm月dd日". A Date value with a number pattern formats its
// day number.
//
// Null formats as "" (or as the fourth section). A malformed pattern (open quote, trailing
// backslash, scientific or scaling forms, an unknown letter in a date pattern) or a value
// that is neither a number nor a date for the pattern raises ComError 5.
#pragma once

#include <string>
#include <string_view>

#include "platform/variant.h"

namespace pelmora::platform {

std::string Format(const Variant& value, std::string_view pattern);

}  // namespace pelmora::platform
