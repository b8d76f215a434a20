// UTF-8 text helpers: positions and lengths in characters, with Chinese text and with bytes
// that are not valid UTF-8.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <ostream>

#include "error_matchers.h"

namespace pelmora::platform {
namespace {

// Positions in these tests are 1-based characters: 应=1, 收=2, 单=3, 据=4, A=5, B=6, C=7. Each Chinese
// character takes three UTF-8 bytes, so the string is 15 bytes but only 7 characters.
const std::string kBill = "应收单据ABC";  // 4 Chinese characters, then 3 ASCII letters

// A multi-byte sequence counts as one character, so the four-byte sequence plus 'x' gives 2. Empty
// text gives 0 rather than an error.
TEST(TextTest, CountsCharactersNotBytes) {
  EXPECT_EQ(CharCount(kBill), 7u);
  EXPECT_EQ(CharCount(""), 0u);
  EXPECT_EQ(CharCount("\xF0\x9F\x98\x80x"), 2u);  // a four-byte character
}

// Any byte that does not begin a complete, well-formed sequence counts alone. "\xFF", 'a', 'b' and
// the lone lead byte "\xE5" make 4. The overlong, surrogate and out-of-range forms are counted
// byte by byte in the same way.
TEST(TextTest, InvalidBytesCountAsOneCharacterEach) {
  EXPECT_EQ(CharCount("\xFF"
                      "ab\xE5"),
            4u);                                 // stray byte, truncated sequence
  EXPECT_EQ(CharCount("\xC0\xAF"), 2u);          // overlong form
  EXPECT_EQ(CharCount("\xED\xA0\x80"), 3u);      // surrogate
  EXPECT_EQ(CharCount("\xF4\x90\x80\x80"), 4u);  // above U+10FFFF
  // The lead byte and one continuation byte are cut off by 'a', so each of them counts as a
  // character, then 'a': 3.
  EXPECT_EQ(CharCount("\xE5\xBA"
                      "a"),
            3u);  // sequence cut by an ASCII letter
  // The stray byte takes position 1, so character 2 is 'a'. Positions stay consistent with
  // CharCount on bad input.
  EXPECT_EQ(Mid("\xFF"
                "ab",
                2, 1),
            "a");
  // The truncated pair is two characters, so taking one yields only the lead byte.
  EXPECT_EQ(Left("\xE5\xBA", 1), "\xE5");
}

struct MidCase {
  const char* name;
  friend void PrintTo(const MidCase& c, std::ostream* os) { *os << c.name; }
  // 1-based character position; 0 is rejected, as BadArgumentsRaiseInvalidCall shows.
  long start;
  // std::nullopt means "to the end of the text".
  std::optional<long> length;
  const char* expected;
};

class MidTest : public ::testing::TestWithParam<MidCase> {};

TEST_P(MidTest, TakesCharacters) {
  EXPECT_EQ(Mid(kBill, GetParam().start, GetParam().length), GetParam().expected);
}

// Worked cases: start 3 with length 2 takes characters 3 and 4 (单据). Start 6 with length 10 is
// clamped to the 2 remaining characters. Start 8 is one past the 7th character and yields empty
// text rather than an error. The lambda turns each case name into the gtest test-name suffix, so
// names must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, MidTest,
                         ::testing::Values(MidCase{"Middle", 3, 2, "单据"},
                                           MidCase{"ToTheEnd", 5, std::nullopt, "ABC"},
                                           MidCase{"LongerThanTheRest", 6, 10, "BC"},
                                           MidCase{"PastTheEnd", 8, std::nullopt, ""},
                                           MidCase{"ZeroLength", 1, 0, ""},
                                           MidCase{"FromTheStart", 1, 1, "应"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts larger than the character count are clamped to the whole text. Right(kBill, 4) takes the
// last four characters, 据ABC, not the last four bytes.
TEST(TextTest, LeftAndRight) {
  EXPECT_EQ(Left(kBill, 2), "应收");
  EXPECT_EQ(Left(kBill, 100), kBill);
  EXPECT_EQ(Right(kBill, 3), "ABC");
  EXPECT_EQ(Right(kBill, 4), "据ABC");
  EXPECT_EQ(Right(kBill, 100), kBill);
  EXPECT_EQ(Right(kBill, 0), "");
}

// Start positions begin at 1, so 0 is invalid. Negative lengths are also invalid, while a zero
// length is allowed and yields empty text.
TEST(TextTest, BadArgumentsRaiseInvalidCall) {
  EXPECT_COM_ERROR(Mid(kBill, 0), err::kInvalidCall);
  EXPECT_COM_ERROR(Mid(kBill, 1, -1), err::kInvalidCall);
  EXPECT_COM_ERROR(Left(kBill, -1), err::kInvalidCall);
  EXPECT_COM_ERROR(Right(kBill, -1), err::kInvalidCall);
  EXPECT_COM_ERROR(InStr(0, kBill, "A"), err::kInvalidCall);
}

// Only the ASCII space is stripped, and only at the ends. Tab, newline, inner blanks and the
// three-byte ideographic space survive. All-blank text becomes empty.
TEST(TextTest, TrimRemovesBlanksOnly) {
  EXPECT_EQ(Trim("  中 文  "), "中 文");
  EXPECT_EQ(LTrim("  中 文  "), "中 文  ");
  EXPECT_EQ(RTrim("  中 文  "), "  中 文");
  EXPECT_EQ(Trim("\t x \n"), "\t x \n");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xE3\x80\x80"
                 "x"),
            "\xE3\x80\x80"
            "x");  // the ideographic space is kept
}

// Only the ASCII letters a–z and A–Z change case; é and É pass through untouched.
TEST(TextTest, CaseChangesAsciiLettersOnly) {
  EXPECT_EQ(UCase("abc中éz"), "ABC中éZ");
  EXPECT_EQ(LCase("ABC中É"), "abc中É");
}

struct InStrCase {
  const char* name;
  friend void PrintTo(const InStrCase& c, std::ostream* os) { *os << c.name; }
  // 1-based character position where the search begins.
  long start;
  const char* needle;
  // 1-based character position of the match, or 0 when there is none.
  long expected;
};

class InStrTest : public ::testing::TestWithParam<InStrCase> {};

TEST_P(InStrTest, AnswersACharacterPosition) {
  EXPECT_EQ(InStr(GetParam().start, kBill, GetParam().needle), GetParam().expected);
}

// 据 is found at character 4, not at byte 10. With start 2, the match 收单 that begins exactly at the
// start counts. An empty needle answers the start itself, even at 8 (length + 1), but start 9
// answers 0. A byte taken from inside a multi-byte character never matches, because matches only
// begin on character boundaries.
INSTANTIATE_TEST_SUITE_P(Cases, InStrTest,
                         ::testing::Values(InStrCase{"Chinese", 1, "据", 4},
                                           InStrCase{"Ascii", 1, "B", 6},
                                           InStrCase{"FromLaterStart", 2, "收单", 2},
                                           InStrCase{"StartPastTheMatch", 3, "收", 0},
                                           InStrCase{"CaseMatters", 1, "b", 0},
                                           InStrCase{"EmptyNeedle", 3, "", 3},
                                           InStrCase{"EmptyNeedleAtTheEnd", 8, "", 8},
                                           InStrCase{"StartPastTheEnd", 9, "", 0},
                                           InStrCase{"ByteInsideACharacter", 1, "\x94", 0},
                                           InStrCase{"TailOfACharacter", 1, "\xBA\x94", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a start the search begins at character 1; "ABC" begins at character 5.
TEST(TextTest, TwoArgumentInStrStartsAtOne) { EXPECT_EQ(InStr(kBill, "ABC"), 5); }

// Matches are replaced left to right and never overlap: "aaa" matches "aa" once, leaving "a",
// hence "ba". An empty search string changes nothing.
TEST(TextTest, ReplaceEveryOccurrence) {
  EXPECT_EQ(Replace("单据单据", "据", "证"), "单证单证");
  EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
  EXPECT_EQ(Replace("应", "\x94", "x"), "应");  // no match inside a character
}

// Empty fields are kept, including a trailing one after "a,". Empty text yields no parts, and an
// empty separator yields the text as one part. Join with the same separator rebuilds the split
// text.
TEST(TextTest, SplitAndJoin) {
  EXPECT_EQ(Split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Split("甲、乙、丙", "、"), (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_TRUE(Split("", ",").empty());
  EXPECT_EQ(Split("abc", ""), std::vector<std::string>{"abc"});
  EXPECT_EQ(Split("a,", ","), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(Join({"甲", "乙"}, "、"), "甲、乙");
  EXPECT_EQ(Join({}, ","), "");
  std::vector<std::string> parts = Split("x=1;y=2", ";");
  EXPECT_EQ(Join(parts, ";"), "x=1;y=2");
}

}  // namespace
}  // namespace pelmora::platform
