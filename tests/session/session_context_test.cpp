// Session facts read from the host's property store, and the taking apart of PropsString.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/com_error.h"
#include "session/session_context.h"
#include "testing/session_world.h"

namespace pelmora::session {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// expected is compared as a whole vector, so the entries' order matters as well as their keys and
// values.
struct ParseCase {
  std::string name;
  std::string text;
  Entries expected;
};

class ParsePropsStringTest : public ::testing::TestWithParam<ParseCase> {
 protected:
  testing::SessionWorld w;
};

// ParsePropsString keeps its result in Services, read back through ParsedProps(). Each value is
// compared as a string.
TEST_P(ParsePropsStringTest, ParsesEntries) {
  const ParseCase& c = GetParam();
  EXPECT_TRUE(ParsePropsString(w.services, c.text));
  Entries got;
  for (const auto& [key, value] : w.services.ParsedProps().Entries()) {
    got.emplace_back(key, value.ToString());
  }
  EXPECT_EQ(got, c.expected);
}

// The cases fix the rules. Braces are removed but keep ; and = inside. Text after a closing brace
// up to the next ; is dropped, and ;; ends the list. Blanks around keys and values are trimmed. An
// unclosed brace, or a key without =, takes the rest of the text. Empty text gives no entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePropsStringTest,
    ::testing::Values(
        ParseCase{"BracedValueKeepsSeparators",
                  "a=1;b={x;y=2};c=3",
                  {{"a", "1"}, {"b", "x;y=2"}, {"c", "3"}}},
        ParseCase{"TextAfterClosingBraceIsDropped", "k={v}junk;m=2", {{"k", "v"}, {"m", "2"}}},
        ParseCase{"DoubledSeparatorEndsTheList", "a=1;;b=2", {{"a", "1"}}},
        ParseCase{"LastEntryNeedsNoSeparator", "a=1;b=2", {{"a", "1"}, {"b", "2"}}},
        ParseCase{"BlanksAroundKeysAndValuesGo", " a = 1 ;b=2", {{"a", "1"}, {"b", "2"}}},
        ParseCase{"UnclosedBraceTakesTheRest", "a={x;y", {{"a", "x;y"}}},
        ParseCase{"KeyWithoutEqualsTakesTheRest", "a=1;flag", {{"a", "1"}, {"flag", ""}}},
        ParseCase{"EmptyText", "", {}},
        ParseCase{
            "ChineseValues", "UserName=张三;SubID=ar;", {{"UserName", "张三"}, {"SubID", "ar"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Keys are compared ignoring case, so a then A is a repeat and raises. The failed parse still
// replaces the earlier one, so the old ConnectString is gone, and GetConnectString raises with the
// key's name in its description.
TEST(ParsePropsString, RepeatedKeyInAnyCaseRaisesAndEachParseReplacesTheLast) {
  testing::SessionWorld w;
  ParsePropsString(w.services, "ConnectString={dsn=one};x=1");
  EXPECT_EQ(GetConnectString(w.services), "dsn=one");
  EXPECT_THROW(ParsePropsString(w.services, "a=1;A=2"), platform::ComError);
  try {
    GetConnectString(w.services);
    FAIL() << "the new parse has no ConnectString";
  } catch (const platform::ComError& e) {
    EXPECT_NE(e.description().find("ConnectString"), std::string::npos);
  }
}

struct SubsystemCase {
  std::string name;
  std::string props;
  bool expected;
};

class IsLedgerSubsystemTest : public ::testing::TestWithParam<SubsystemCase> {};

// The check needs the exact text SubID= followed by the value and a ;. A lower-case key, a last
// entry without ;, or a blank after = all miss. ar and AP are accepted and gl is not.
TEST_P(IsLedgerSubsystemTest, ReadsSubIdWithExactKey) {
  testing::SessionWorld w;
  w.SetProperty("PropsString", GetParam().props);
  EXPECT_EQ(IsLedgerSubsystem(w.services), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsLedgerSubsystemTest,
    ::testing::Values(SubsystemCase{"Receivable", "UserID=1;SubID=ar;UserName=x", true},
                      SubsystemCase{"PayableInCapitals", "SubID=AP;", true},
                      SubsystemCase{"OtherSubsystem", "SubID=gl;", false},
                      SubsystemCase{"KeyInLowerCaseIsNotFound", "subid=ar;", false},
                      SubsystemCase{"NoSeparatorAfterEntry", "UserID=1;SubID=ar", false},
                      SubsystemCase{"NoSubId", "UserID=1;", false},
                      SubsystemCase{"BlankBeforeValueCounts", "SubID= ar;", false}),
    [](const ::testing::TestParamInfo<SubsystemCase>& info) { return info.param.name; });

// A failing GetProperty is answered with false rather than raised.
TEST(IsLedgerSubsystem, AStoreWithoutTheSessionStringAnswersFalse) {
  testing::SessionWorld w;
  w.props->log().FailOn("GetProperty", platform::ComError(5, "PropBoard.ShareProps", "gone"));
  EXPECT_FALSE(IsLedgerSubsystem(w.services));
}

// Nothing is cached: each check goes to the store with two GetProperty calls, keyed by the host's
// process id and the property name. gy answers true and QY false.
TEST(SessionStore, ReadsAfreshEachTimeAskingTwicePerRead) {
  testing::SessionWorld w;
  w.SetProperty("AcctType", "gy");
  EXPECT_TRUE(IsAcctTypeGY(w.services));
  EXPECT_EQ(w.props->log().CountOf("GetProperty"), 2u);
  w.SetProperty("AcctType", "QY");
  EXPECT_FALSE(IsAcctTypeGY(w.services)) << "a value changed by the host is seen at once";
  const auto& call = w.props->log().LastCall("GetProperty");
  EXPECT_EQ(call.args.at(0).ToInt32(), static_cast<int32_t>(w.ui.ProcessId()));
  EXPECT_EQ(call.args.at(1).ToString(), "AcctType");
}

// The very object stored under QXLogin comes back. A string stored there instead raises.
TEST(SessionStore, LoginObjectComesOutAsTheObjectStored) {
  testing::SessionWorld w;
  EXPECT_EQ(GetLoginObject(w.services), w.login);
  w.SetProperty("QXLogin", "not a login");
  EXPECT_THROW(GetLoginObject(w.services), platform::ComError);
}

// Unlike IsLedgerSubsystem, GetPropsString lets the store's error through.
TEST(SessionStore, MissingPropertyRaisesToTheCaller) {
  testing::SessionWorld w;
  w.props->log().FailOn("GetProperty", platform::ComError(5, "PropBoard.ShareProps", "gone"));
  EXPECT_THROW(GetPropsString(w.services), platform::ComError);
}

}  // namespace
}  // namespace pelmora::session
