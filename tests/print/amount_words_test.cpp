// The amount in Chinese financial capitals printed under a bill's totals: digits and places,
// how zeros are read, cents, signs and rounding to cents, up to the largest currency amounts.
#include "print/amount_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "platform/currency.h"

namespace pelmora::print {
namespace {

using platform::Currency;

struct WordsCase {
  const char* name;
  friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }
  const char* amount;
  const char* words;
};

class AmountInWordsTest : public ::testing::TestWithParam<WordsCase> {};

// Amount text goes through Currency::Parse, so rounding to cents is done by AmountInWords itself,
// not by the test.
TEST_P(AmountInWordsTest, WritesTheAmountAsOnACheque) {
  EXPECT_EQ(AmountInWords(Currency::Parse(GetParam().amount)), GetParam().words);
}

// A leading ten keeps its 壹 (壹拾). An amount with no jiao or fen ends with 整.
INSTANTIATE_TEST_SUITE_P(
    Digits, AmountInWordsTest,
    ::testing::Values(WordsCase{"Zero", "0", "零元整"},
                      WordsCase{"EveryDigit", "1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
                      WordsCase{"OtherDigits", "7890.89", "柒仟捌佰玖拾元捌角玖分"},
                      WordsCase{"Hundred", "100", "壹佰元整"},
                      WordsCase{"ZeroCentsWritten", "1234.00", "壹仟贰佰叁拾肆元整"},
                      WordsCase{"TenKeepsItsOne", "10", "壹拾元整"},
                      WordsCase{"TeenKeepsItsOne", "15", "壹拾伍元整"},
                      WordsCase{"InnerTen", "110", "壹佰壹拾元整"}),
    [](const auto& info) { return std::string(info.param.name); });

// One 零 stands for a whole run of zeros between non-zero digits, even when the run crosses 万 or 亿:
// 10005 reads 壹万零伍. Trailing zeros are silent. 万 is dropped when its group is empty below 亿.
INSTANTIATE_TEST_SUITE_P(
    Zeros, AmountInWordsTest,
    ::testing::Values(WordsCase{"SingleInnerZero", "101", "壹佰零壹元整"},
                      WordsCase{"ZeroBeforeTen", "1010", "壹仟零壹拾元整"},
                      WordsCase{"RunAcrossWanReadOnce", "10005", "壹万零伍元整"},
                      WordsCase{"TrailingZerosSilent", "100000", "壹拾万元整"},
                      WordsCase{"RunAfterWan", "1000010", "壹佰万零壹拾元整"},
                      WordsCase{"ZeroUnitsBeforeThousands", "105000", "壹拾万零伍仟元整"},
                      WordsCase{"WanThenThousands", "15000", "壹万伍仟元整"},
                      WordsCase{"EmptyWanGroupAfterYi", "100000001", "壹亿零壹元整"},
                      WordsCase{"RunAcrossYi", "100010000", "壹亿零壹万元整"},
                      WordsCase{"YiWithTrailingZeros", "2000000000", "贰拾亿元整"},
                      WordsCase{"FullYiGroup", "1234567890",
                                "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元整"}),
    [](const auto& info) { return std::string(info.param.name); });

// Jiao without fen ends with 整. Fen after yuan with no jiao takes a 零, as in 1.05 → 壹元零伍分. With no
// yuan, 元 is omitted entirely.
INSTANTIATE_TEST_SUITE_P(Cents, AmountInWordsTest,
                         ::testing::Values(WordsCase{"JiaoOnly", "0.50", "伍角整"},
                                           WordsCase{"YuanAndJiao", "1.50", "壹元伍角整"},
                                           WordsCase{"FenAfterYuanTakesZero", "1.05", "壹元零伍分"},
                                           WordsCase{"FenOnly", "0.05", "伍分"},
                                           WordsCase{"JiaoAndFen", "0.56", "伍角陆分"},
                                           WordsCase{"RoundYuanThenFen", "10.05", "壹拾元零伍分"},
                                           WordsCase{"RoundYuanThenJiao", "100.5", "壹佰元伍角整"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rounding to cents is half away from zero, not half to even: 2.345 → 2.35 and -0.005 → -0.01. The
// carry can ripple up, so 9.9951 becomes 10.00. A negative amount that rounds to zero loses its 负.
INSTANTIATE_TEST_SUITE_P(
    RoundingAndSign, AmountInWordsTest,
    ::testing::Values(WordsCase{"HalfCentRoundsUp", "0.005", "壹分"},
                      WordsCase{"BelowHalfCentIsZero", "0.004", "零元整"},
                      WordsCase{"HalfRoundsAwayNotToEven", "2.345", "贰元叁角伍分"},
                      WordsCase{"RoundingCarriesIntoYuan", "0.995", "壹元整"},
                      WordsCase{"RoundingCarriesIntoTens", "9.9951", "壹拾元整"},
                      WordsCase{"Negative", "-100", "负壹佰元整"},
                      WordsCase{"NegativeWithCents", "-10.05", "负壹拾元零伍分"},
                      WordsCase{"NegativeHalfCentRoundsAway", "-0.005", "负壹分"},
                      WordsCase{"NegativeRoundingToZeroHasNoSign", "-0.004", "零元整"}),
    [](const auto& info) { return std::string(info.param.name); });

// 万亿 is used above 亿, and an empty 亿 group still writes 亿 (壹万亿零壹万). The largest amount is the
// int64 limit in ten-thousandths; it rounds .5807 to 伍角捌分.
INSTANTIATE_TEST_SUITE_P(
    Large, AmountInWordsTest,
    ::testing::Values(
        WordsCase{"WanYi", "1000000000000", "壹万亿元整"},
        WordsCase{"TenWanYi", "10000000000000", "壹拾万亿元整"},
        WordsCase{"HundredWanYi", "100000000000000", "壹佰万亿元整"},
        WordsCase{"WanYiAndThousandsOfYi", "1200000000000", "壹万贰仟亿元整"},
        WordsCase{"ZeroRunAboveYi", "1000100000000", "壹万零壹亿元整"},
        WordsCase{"EmptyYiGroupStillWritesYi", "1000000010000", "壹万亿零壹万元整"},
        WordsCase{"RunFromWanYiToUnits", "1000000000001", "壹万亿零壹元整"},
        WordsCase{"AllGroups", "123456789012345.67",
                  "壹佰贰拾叁万肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍元陆角柒分"},
        WordsCase{"LargestAmount", "922337203685477.5807",
                  "玖佰贰拾贰万叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分"},
        WordsCase{"MostNegativeAmount", "-922337203685477.5808",
                  "负玖佰贰拾贰万叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads words back into cents, independently of how they were written: a digit is followed by
// its place (拾佰仟) or stands in the units; 万 scales what is below 万 so far, 亿 everything so
// far. Returns -1 on a character that has no business on the line.
int64_t CentsFromWords(std::string_view words) {
  static constexpr std::string_view kDigits[] = {"零", "壹", "贰", "叁", "肆",
                                                 "伍", "陆", "柒", "捌", "玖"};
  int64_t done = 0;     // Everything up to the last 亿.
  int64_t wan = 0;      // Since the last 亿, up to the last 万.
  int64_t section = 0;  // Since the last 万 or 亿.
  int64_t digit = 0;
  int64_t yuan = 0;
  int64_t cents = 0;
  // Consumes the token only when the remaining text begins with it, advancing words by its byte
  // length.
  auto take = [&words](std::string_view token) {
    if (!words.starts_with(token)) return false;
    words.remove_prefix(token.size());
    return true;
  };
  bool negative = take("负");
  while (!words.empty()) {
    bool matched = false;
    for (int d = 0; d < 10 && !matched; ++d) {
      // The digit is held until a place, 万, 亿 or 元 applies it; a 零 simply resets it to 0.
      if (take(kDigits[d])) digit = d, matched = true;
    }
    if (matched) continue;
    if (take("拾")) {
      section += digit * 10, digit = 0;
    } else if (take("佰")) {
      section += digit * 100, digit = 0;
    } else if (take("仟")) {
      section += digit * 1000, digit = 0;
    } else if (take("万")) {
      // Example 壹万零伍元: 壹 sets digit 1, 万 makes wan 10000, 零 then 伍 leave digit 5, and 元 sums
      // 0+10000+0+5 = 10005.
      wan += (section + digit) * 10000, section = digit = 0;
    } else if (take("亿")) {
      // Scaling everything so far lets 万亿 read correctly: 壹万亿 makes wan 10000, then 亿 sets done =
      // 10000 × 100000000.
      done = (done + wan + section + digit) * 100000000, wan = section = digit = 0;
    } else if (take("元")) {
      // Digits after 元 belong to jiao and fen, so the yuan value is frozen here.
      yuan = done + wan + section + digit, digit = 0;
    } else if (take("角")) {
      cents += digit * 10, digit = 0;
    } else if (take("分")) {
      cents += digit, digit = 0;
    } else if (!take("整")) {
      return -1;
    }
  }
  int64_t total = yuan * 100 + cents;
  return negative ? -total : total;
}

// How many "零" the line should carry, from the digits as an accountant sees them: one per run of
// zeros between two non-zero yuan digits, plus one when fen follow yuan with no jiao between.
int ZerosToRead(int64_t cents) {
  const std::string yuan = std::to_string(cents / 100);
  // Trailing zeros are silent, so they are cut first. For yuan 0, find_last_not_of gives npos, and
  // npos + 1 wraps to 0, leaving inner empty. Example: 1000010 yuan gives inner "100001", which
  // has one run.
  const std::string inner = yuan.substr(0, yuan.find_last_not_of('0') + 1);
  int runs = 0;
  for (size_t k = 1; k < inner.size(); ++k) {
    if (inner[k] == '0' && inner[k - 1] != '0') ++runs;
  }
  // The extra zero applies only when yuan are present, jiao is 0 and fen is not. For 105 cents,
  // yuan "1" has no runs and the fen rule adds 1, matching 壹元零伍分.
  return runs + (cents >= 100 && cents / 10 % 10 == 0 && cents % 10 != 0 ? 1 : 0);
}

int CountOf(std::string_view text, std::string_view token) {
  int count = 0;
  // The search resumes after each match, so occurrences never overlap.
  for (size_t at = text.find(token); at != std::string_view::npos;
       at = text.find(token, at + token.size())) {
    ++count;
  }
  return count;
}

// Amounts with long zero runs in every position, where misplaced units and zeros hide.
TEST(AmountInWordsSweepTest, ReadsBackAndKeepsZerosTidy) {
  // A fixed seed makes every run check the same amounts, so a failure can be reproduced.
  std::mt19937_64 random(20240611);
  const std::string_view kUnits[] = {"拾", "佰", "仟", "万", "亿", "元", "角", "分", "整"};
  for (int i = 0; i < 20000; ++i) {
    // 1 to 17 digits of cents, that is up to 15 yuan digits plus jiao and fen.
    const int length = 1 + static_cast<int>(random() % 17);  // Up to 15 yuan digits + cents.
    int64_t cents = 0;
    for (int k = 0; k < length; ++k) {
      // Each digit is zero half the time, which produces long zero runs in every position.
      cents = cents * 10 + (random() % 2 == 0 ? 0 : static_cast<int64_t>(1 + random() % 9));
    }
    // Zero is skipped; the upper bound keeps cents × 100 within int64 (9223372036854775800 at
    // most).
    if (cents == 0 || cents > 92233720368547758) continue;
    if (random() % 2 == 0) cents = -cents;
    // FromRaw takes ten-thousandths, so whole cents are multiplied by 100 and no rounding occurs.
    const std::string words = AmountInWords(Currency::FromRaw(cents * 100));
    SCOPED_TRACE(std::to_string(cents) + " cents: " + words);

    EXPECT_EQ(CentsFromWords(words), cents);
    // The count is taken on the magnitude, because 负 carries no 零.
    EXPECT_EQ(CountOf(words, "零"), ZerosToRead(cents < 0 ? -cents : cents));
    EXPECT_EQ(words.find("零零"), std::string::npos);
    for (std::string_view unit : kUnits) {
      // 零 is never followed directly by a place, group, 元, 角, 分 or 整.
      EXPECT_EQ(words.find("零" + std::string(unit)), std::string::npos);
    }
    std::string_view unsigned_words = words;
    if (cents < 0) unsigned_words.remove_prefix(std::string_view("负").size());
    EXPECT_FALSE(unsigned_words.starts_with("零"));
    EXPECT_FALSE(unsigned_words.starts_with("拾")) << "a leading ten keeps its 壹";
    EXPECT_TRUE(std::string_view(words).ends_with("整") || std::string_view(words).ends_with("分"));
  }
}

}  // namespace
}  // namespace pelmora::print
