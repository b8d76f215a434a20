// The amount line printed under a bill's local-currency totals: the figure in Chinese financial
// capitals, which cannot be altered by adding a stroke the way 一 or 二 can.
#pragma once

#include <string>

#include "platform/currency.h"

namespace pelmora::print {

// The amount in Chinese financial capitals, as written on a cheque or an invoice:
// 1234.56 -> "壹仟贰佰叁拾肆元伍角陆分", 100 -> "壹佰元整".
// The amount is rounded to cents first (halves away from zero); a negative amount is prefixed
// with "负", and anything that rounds to zero reads "零元整".
std::string AmountInWords(platform::Currency amount);

}  // namespace pelmora::print
