// Chinese financial capitals for bill totals.
//
// How zeros are read, as a clerk writes them on a cheque:
//  - Zeros before the first non-zero digit and after the last one are silent; a run of zeros
//    between two non-zero yuan digits is read as one "零", even when the run crosses a 万 or 亿
//    boundary (10005 -> 壹万零伍元, 100010000 -> 壹亿零壹万元).
//  - A 万 group that is all zeros writes no "万". Everything above 亿 is read as a number of
//    亿, so "亿" is written whenever anything above it is non-zero (壹万亿, not 壹万零亿).
//  - A leading ten is "壹拾", never a bare "拾", so nobody can put a digit in front of it.
//  - Cents: jiao without fen ends in "整" (伍角整); fen without jiao is "零伍分" after the yuan,
//    but just "伍分" when there are no yuan. No cents at all ends the line with "元整".
#include "print/amount_words.h"

#include <array>
#include <cstdint>
#include <string>

namespace pelmora::print {
namespace {

constexpr std::array<const char*, 10> kDigits = {"零", "壹", "贰", "叁", "肆",
                                                 "伍", "陆", "柒", "捌", "玖"};
// Place within a group of four digits.
constexpr std::array<const char*, 4> kPlaces = {"", "拾", "佰", "仟"};

// The yuan, without the trailing "元". `yuan` is non-zero and below 10^16, which covers
// the whole currency range (about 9.2 × 10^14).
std::string YuanInWords(uint64_t yuan) {
  std::array<int, 16> digits{};  // digits[k] is the digit worth 10^k.
  for (int k = 0; k < 16; ++k, yuan /= 10) digits[k] = static_cast<int>(yuan % 10);
  auto group_nonzero = [&digits](int group) {
    for (int k = group * 4; k < group * 4 + 4; ++k) {
      if (digits[k] != 0) return true;
    }
    return false;
  };

  std::string out;
  bool zero_pending = false;
  for (int k = 15; k >= 0; --k) {
    if (digits[k] == 0) {
      // Only a zero that sits between written digits is ever read.
      if (!out.empty()) zero_pending = true;
    } else {
      if (zero_pending) out += kDigits[0];
      zero_pending = false;
      out += kDigits[digits[k]];
      out += kPlaces[k % 4];
    }
    if (k == 12 && group_nonzero(3)) out += "万";
    if (k == 8 && (group_nonzero(3) || group_nonzero(2))) out += "亿";
    if (k == 4 && group_nonzero(1)) out += "万";
  }
  return out;
}

}  // namespace

std::string AmountInWords(platform::Currency amount) {
  const int64_t raw = amount.Round(2).raw();
  // Through unsigned so that the most negative amount has a magnitude too.
  const uint64_t magnitude =
      raw < 0 ? uint64_t{0} - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  const uint64_t cents = magnitude / (platform::Currency::kScale / 100);
  const uint64_t yuan = cents / 100;
  const int jiao = static_cast<int>(cents / 10 % 10);
  const int fen = static_cast<int>(cents % 10);

  if (cents == 0) return "零元整";

  std::string out = raw < 0 ? "负" : "";
  if (yuan != 0) out += YuanInWords(yuan) + "元";
  if (jiao == 0 && fen == 0) return out + "整";
  if (jiao != 0) {
    out += kDigits[jiao];
    out += "角";
  } else if (yuan != 0) {
    out += kDigits[0];
  }
  if (fen == 0) return out + "整";
  out += kDigits[fen];
  out += "分";
  return out;
}

}  // namespace pelmora::print
