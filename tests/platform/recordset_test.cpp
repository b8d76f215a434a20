// Recordset: the cursor (BOF/EOF, moves, absolute position), Filter and Find, and refusal of
// criteria outside the language.
#include "platform/recordset.h"

#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "error_matchers.h"

namespace pelmora::platform {
namespace {

// Five bills: id, number, amount, date, head and show flags, a nullable remark.
class RecordsetTest : public ::testing::Test {
 protected:
  // Seven columns, five rows, in a fixed order. The tests rely on ids 1–5 being at positions 1–5,
  // on bill 2's lower-case number, on null remarks for bills 2 and 4 and an empty remark for bill
  // 5, and on bills 2 and 3 sharing a date.
  void SetUp() override {
    rs_ = Recordset::Create({"FBillID", "FNumber", "FAmount", "FDate", "FHead", "FShow", "FNote"});
    AddBill(1, "AR-001", 100.5, "2024-01-05", 1, 1, "first");
    AddBill(2, "ar-002", 0, "2024-02-10", 0, 1, kNull);
    AddBill(3, "AR-003", -20, "2024-02-10", 1, 0, "third");
    AddBill(4, "AP-001", 1e6, "2024-03-01", 1, 1, kNull);
    AddBill(5, "AR-005", 7.25, "2023-12-31", 0, 0, "");
  }

  // Values go in the column order given to Create; the date text goes through Date::ParseIso, and
  // note is a Variant so that kNull can stand for a null remark.
  void AddBill(int id, const char* number, double amount, const char* date, int head, int show,
               Variant note) {
    rs_->AddRow({id, number, amount, Date::ParseIso(date), head, show, std::move(note)});
  }

  // Id of the current row, read through Field, so it raises just as Field does when the cursor is
  // on BOF or EOF.
  int32_t Id() const { return rs_->Field("FBillID").ToInt32(); }

  // Rebuilt in SetUp for each test, so no cursor position or filter carries over between tests.
  RecordsetPtr rs_;
};

TEST_F(RecordsetTest, FreshRecordsetStandsOnItsFirstRow) {
  EXPECT_FALSE(rs_->Bof());
  EXPECT_FALSE(rs_->Eof());
  EXPECT_EQ(rs_->AbsolutePosition(), 1);
  EXPECT_EQ(rs_->RecordCount(), 5);
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(rs_->Field("fnumber"), Variant("AR-001"));  // names ignore letter case
}

// With no rows both flags hold at once. Field, MoveNext and MovePrevious raise kBofOrEof, whereas
// Find just returns false and MoveLast raises nothing and leaves EOF set.
TEST_F(RecordsetTest, EmptyRecordsetIsBothBofAndEof) {
  auto empty = Recordset::Create({"FID"});
  EXPECT_TRUE(empty->Bof());
  EXPECT_TRUE(empty->Eof());
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_COM_ERROR(empty->Field("FID"), err::kBofOrEof);
  EXPECT_COM_ERROR(empty->MoveNext(), err::kBofOrEof);
  EXPECT_COM_ERROR(empty->MovePrevious(), err::kBofOrEof);
  EXPECT_FALSE(empty->Find("FID = 1"));
  empty->MoveLast();
  EXPECT_TRUE(empty->Eof());
}

// Past the last row the cursor sits on EOF. There AbsolutePosition reports kPosEof, and MoveNext
// and Field raise. MovePrevious from EOF steps back onto the last row.
TEST_F(RecordsetTest, WalkingForwardEndsOnEof) {
  std::vector<int32_t> seen;
  for (rs_->MoveFirst(); !rs_->Eof(); rs_->MoveNext()) seen.push_back(Id());
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(rs_->AbsolutePosition(), Recordset::kPosEof);
  EXPECT_COM_ERROR(rs_->MoveNext(), err::kBofOrEof);
  EXPECT_COM_ERROR(rs_->Field("FBillID"), err::kBofOrEof);
  rs_->MovePrevious();
  EXPECT_EQ(Id(), 5);
}

// The mirror of the forward walk: BOF reports kPosBof and leaves Eof false, MovePrevious from BOF
// raises, and MoveNext from BOF lands on the first row.
TEST_F(RecordsetTest, WalkingBackwardEndsOnBof) {
  std::vector<int32_t> seen;
  for (rs_->MoveLast(); !rs_->Bof(); rs_->MovePrevious()) seen.push_back(Id());
  EXPECT_EQ(seen, (std::vector<int32_t>{5, 4, 3, 2, 1}));
  EXPECT_FALSE(rs_->Eof());
  EXPECT_EQ(rs_->AbsolutePosition(), Recordset::kPosBof);
  EXPECT_COM_ERROR(rs_->MovePrevious(), err::kBofOrEof);
  rs_->MoveNext();
  EXPECT_EQ(Id(), 1);
}

// PrintTo makes gtest show only the case name. start goes through SetAbsolutePosition, so it must
// lie between 1 and 5.
struct MoveCase {
  const char* name;
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
  long start;  // absolute position to start from
  long offset;
  long position;  // resulting AbsolutePosition
};

class RecordsetMoveTest : public RecordsetTest, public ::testing::WithParamInterface<MoveCase> {};

// Move is relative to the current visible row. Landing outside the rows clamps to BOF or EOF
// instead of raising.
TEST_P(RecordsetMoveTest, MovesByVisibleRowsAndStopsAtTheEnds) {
  rs_->SetAbsolutePosition(GetParam().start);
  rs_->Move(GetParam().offset);
  EXPECT_EQ(rs_->AbsolutePosition(), GetParam().position);
}

// In the two Huge cases, 2 plus the largest or smallest long would not fit in a long. The expected
// EOF and BOF require the clamp to happen without the sum wrapping around.
INSTANTIATE_TEST_SUITE_P(
    Offsets, RecordsetMoveTest,
    ::testing::Values(
        MoveCase{"Forward", 1, 2, 3}, MoveCase{"Backward", 4, -3, 1}, MoveCase{"Stay", 3, 0, 3},
        MoveCase{"OnePastTheEnd", 5, 1, Recordset::kPosEof},
        MoveCase{"FarPastTheEnd", 1, 100, Recordset::kPosEof},
        MoveCase{"BeforeTheStart", 1, -1, Recordset::kPosBof},
        MoveCase{"FarBeforeTheStart", 5, -100, Recordset::kPosBof},
        MoveCase{"HugeOffset", 2, std::numeric_limits<long>::max(), Recordset::kPosEof},
        MoveCase{"HugeNegativeOffset", 2, std::numeric_limits<long>::min(), Recordset::kPosBof}),
    [](const auto& info) { return std::string(info.param.name); });

// From BOF a Move of 2 lands on row 2, so BOF counts as position 0 for the offset.
TEST_F(RecordsetTest, MoveFromBofEntersTheRows) {
  rs_->MovePrevious();
  ASSERT_TRUE(rs_->Bof());
  rs_->Move(2);
  EXPECT_EQ(Id(), 2);
}

// Only 1 to RecordCount is accepted. Both 0 and 6 raise kBadFilter, and the cursor stays on row 4.
TEST_F(RecordsetTest, AbsolutePositionOutsideTheRowsRaises3001) {
  rs_->SetAbsolutePosition(4);
  EXPECT_EQ(Id(), 4);
  EXPECT_COM_ERROR(rs_->SetAbsolutePosition(0), err::kBadFilter);
  EXPECT_COM_ERROR(rs_->SetAbsolutePosition(6), err::kBadFilter);
  EXPECT_EQ(Id(), 4);
}

// SetField writes into the stored row under the cursor. Position 2 is stored row index 1, and
// FAmount is column index 2, counting from zero. An unknown name raises kItemNotFound for a read
// as well as for a write.
TEST_F(RecordsetTest, SetFieldChangesTheCurrentRow) {
  rs_->SetAbsolutePosition(2);
  rs_->SetField("FAmount", 9.5);
  EXPECT_EQ(rs_->StoredValue(1, 2), Variant(9.5));
  EXPECT_COM_ERROR(rs_->SetField("FNoSuchField", 1), err::kItemNotFound);
  EXPECT_COM_ERROR(rs_->Field("FNoSuchField"), err::kItemNotFound);
}

// A two-value row against seven columns raises kInvalidCall and stores nothing. StoredRowCount
// counts stored rows whatever the filter.
TEST_F(RecordsetTest, RowsOfTheWrongWidthAreRefused) {
  EXPECT_COM_ERROR(rs_->AddRow({1, 2}), err::kInvalidCall);
  EXPECT_EQ(rs_->StoredRowCount(), 5u);
}

// Setting a filter moves the cursor to the first matching row even from the last row. RecordCount
// and positions then count only matching rows, here bills 1 and 4. Empty filter text clears the
// filter and again stands on the first row.
TEST_F(RecordsetTest, FilterShowsMatchingRowsAndStandsOnTheFirst) {
  rs_->MoveLast();
  rs_->SetFilter("FHead = 1 and FShow = 1");
  EXPECT_EQ(rs_->Filter(), "FHead = 1 and FShow = 1");
  EXPECT_EQ(rs_->RecordCount(), 2);
  EXPECT_EQ(rs_->AbsolutePosition(), 1);
  EXPECT_EQ(Id(), 1);
  rs_->MoveNext();
  EXPECT_EQ(Id(), 4);
  rs_->MoveNext();
  EXPECT_TRUE(rs_->Eof());
  rs_->SetFilter("");
  EXPECT_EQ(rs_->RecordCount(), 5);
  EXPECT_EQ(Id(), 1);
}

// With no matching row the recordset behaves as an empty one, with both flags set.
TEST_F(RecordsetTest, FilterWithNoMatchLeavesBofAndEof) {
  rs_->SetFilter("FBillID > 100");
  EXPECT_EQ(rs_->RecordCount(), 0);
  EXPECT_TRUE(rs_->Bof());
  EXPECT_TRUE(rs_->Eof());
}

// Rows added while a filter is set are tested against it. Bill 6, with FShow 1, shows and bill 7
// does not, so 3 + 1 = 4 rows are visible and bill 6 is last.
TEST_F(RecordsetTest, RowsAddedUnderAFilterShowOnlyWhenTheyMatch) {
  rs_->SetFilter("FShow = 1");
  AddBill(6, "AR-006", 1, "2024-04-01", 0, 1, "");
  AddBill(7, "AR-007", 1, "2024-04-01", 0, 0, "");
  EXPECT_EQ(rs_->RecordCount(), 4);
  rs_->MoveLast();
  EXPECT_EQ(Id(), 6);
}

// A syntax error raises kBadFilter and an unknown field raises kItemNotFound. In both cases the
// filter text and the three visible bills (1, 2, 4) stay as they were.
TEST_F(RecordsetTest, AFailedFilterKeepsTheOldOne) {
  rs_->SetFilter("FShow = 1");
  EXPECT_COM_ERROR(rs_->SetFilter("FShow = "), err::kBadFilter);
  EXPECT_COM_ERROR(rs_->SetFilter("FNoSuchField = 1"), err::kItemNotFound);
  EXPECT_EQ(rs_->Filter(), "FShow = 1");
  EXPECT_EQ(rs_->RecordCount(), 3);
}

// Only the part after the dot names the column here; bills 4 and 5 match.
TEST_F(RecordsetTest, QualifiedFieldsNameTheColumn) {
  rs_->SetFilter("r.FBillID >= 4");
  EXPECT_EQ(rs_->RecordCount(), 2);
}

// With no second argument the current row is tested first. With 1, the search starts one row
// further on, moves the cursor onto the next match and passes over bill 4 (AP-001). When no match
// remains, Find returns false and leaves the cursor on EOF.
TEST_F(RecordsetTest, FindForwardFromTheCurrentRow) {
  EXPECT_TRUE(rs_->Find("FNumber like 'AR%'"));
  EXPECT_EQ(Id(), 1);  // the current row counts
  EXPECT_TRUE(rs_->Find("FNumber like 'AR%'", 1));
  EXPECT_EQ(Id(), 2);  // text compares without regard to case
  EXPECT_TRUE(rs_->Find("FNumber like 'AR%'", 1));
  EXPECT_EQ(Id(), 3);
  EXPECT_TRUE(rs_->Find("FNumber like 'AR%'", 1));
  EXPECT_EQ(Id(), 5);
  EXPECT_FALSE(rs_->Find("FNumber like 'AR%'", 1));
  EXPECT_TRUE(rs_->Eof());
}

// With false as the third argument the search runs toward the first row; when nothing is left it
// ends on BOF.
TEST_F(RecordsetTest, FindBackward) {
  rs_->MoveLast();
  EXPECT_TRUE(rs_->Find("FHead = 1", 0, false));
  EXPECT_EQ(Id(), 4);
  EXPECT_TRUE(rs_->Find("FHead = 1", 1, false));
  EXPECT_EQ(Id(), 3);
  EXPECT_TRUE(rs_->Find("FHead = 1", 1, false));
  EXPECT_EQ(Id(), 1);
  EXPECT_FALSE(rs_->Find("FHead = 1", 1, false));
  EXPECT_TRUE(rs_->Bof());
}

// From EOF a forward search finds nothing, but a backward one starting there reaches bill 1. From
// BOF a forward search starts at the first row and finds bill 3.
TEST_F(RecordsetTest, FindFromEofOrBof) {
  rs_->MoveLast();
  rs_->MoveNext();
  EXPECT_FALSE(rs_->Find("FBillID = 1"));
  EXPECT_TRUE(rs_->Find("FBillID = 1", 0, false));
  rs_->MovePrevious();
  ASSERT_TRUE(rs_->Bof());
  EXPECT_TRUE(rs_->Find("FBillID = 3"));
  EXPECT_EQ(Id(), 3);
}

// Under FShow = 0 only bills 3 and 5 are visible. Bill 1 cannot be found, and bill 5 is found at
// visible position 2.
TEST_F(RecordsetTest, FindSearchesOnlyVisibleRows) {
  rs_->SetFilter("FShow = 0");
  EXPECT_FALSE(rs_->Find("FBillID = 1"));
  rs_->MoveFirst();
  EXPECT_TRUE(rs_->Find("FBillID = 5"));
  EXPECT_EQ(rs_->AbsolutePosition(), 2);
}

// A second Find with different text must match by its own criteria, not by those of the previous
// call.
TEST_F(RecordsetTest, FindWithADifferentCriteriaAfterACachedOne) {
  EXPECT_TRUE(rs_->Find("FBillID = 4"));
  rs_->MoveFirst();
  EXPECT_TRUE(rs_->Find("FBillID = 2"));
  EXPECT_EQ(Id(), 2);
}

// The criteria to filter by and the ids it shows, in visible order.
struct ComparisonCase {
  const char* name;
  friend void PrintTo(const ComparisonCase& c, std::ostream* os) { *os << c.name; }
  const char* criteria;
  std::vector<int32_t> ids;  // bills the filter shows
};

class RecordsetComparisonTest : public RecordsetTest,
                                public ::testing::WithParamInterface<ComparisonCase> {};

// SetFilter already stands on the first match, so the loop starts without MoveFirst.
TEST_P(RecordsetComparisonTest, FilterShowsTheseBills) {
  rs_->SetFilter(GetParam().criteria);
  std::vector<int32_t> ids;
  for (; !rs_->Eof(); rs_->MoveNext()) ids.push_back(Id());
  EXPECT_EQ(ids, GetParam().ids);
}

// Per these cases: a leading blank is accepted, and text compares without regard to case and in
// text order ('AP-001' < 'AR'). '3' matches the number 3, and dates compare by day or as ISO text.
// Null is neither equal nor unequal to text, and only "is null" or "= null" finds it. The * and %
// wildcards work at either end. "and" binds tighter than "or". A number never equals a text
// column, so <> holds for every row. A doubled quote stands for one quote, and brackets may
// enclose a name.
INSTANTIATE_TEST_SUITE_P(
    Criteria, RecordsetComparisonTest,
    ::testing::Values(
        ComparisonCase{"NumberEquals", " FBillID = 4", {4}},
        ComparisonCase{"NumberNotEquals", "FBillID <> 4", {1, 2, 3, 5}},
        ComparisonCase{"NegativeNumber", "FAmount < -1", {3}},
        ComparisonCase{"DecimalNumber", "FAmount >= 7.25", {1, 4, 5}},
        ComparisonCase{"ExponentNumber", "FAmount = 1e6", {4}},
        ComparisonCase{"TextIgnoresCase", "FNumber = 'AR-002'", {2}},
        ComparisonCase{"TextOrder", "FNumber < 'AR'", {4}},
        ComparisonCase{"NumericTextAgainstNumber", "FBillID = '3'", {3}},
        ComparisonCase{"DateByDay", "FDate = #2024-02-10#", {2, 3}},
        ComparisonCase{"DateRange", "FDate >= #2024-01-01# and FDate < #2024-03-01#", {1, 2, 3}},
        ComparisonCase{"DateAsText", "FDate = '2024-03-01'", {4}},
        ComparisonCase{"NullNeverEqual", "FNote = 'first' or FNote <> 'first'", {1, 3, 5}},
        ComparisonCase{"IsNull", "FNote is null", {2, 4}},
        ComparisonCase{"IsNotNull", "FNote IS NOT NULL", {1, 3, 5}},
        ComparisonCase{"EqualsNull", "FNote = null", {2, 4}},
        ComparisonCase{"NotEqualsNull", "FNote <> Null", {1, 3, 5}},
        ComparisonCase{"LikePrefix", "FNumber like 'ap*'", {4}},
        ComparisonCase{"LikeSuffix", "FNumber LIKE '%01'", {1, 4}},
        ComparisonCase{"LikeContains", "FNumber like '%-00%'", {1, 2, 3, 4, 5}},
        ComparisonCase{"LikeExact", "FNote like 'THIRD'", {3}},
        ComparisonCase{"EmptyText", "FNote = ''", {5}},
        ComparisonCase{"OrAndPrecedence", "FBillID = 1 or FBillID = 2 and FShow = 0", {1}},
        ComparisonCase{"Parentheses", "(FBillID = 1 or FBillID = 2) and FHead = 0", {2}},
        ComparisonCase{"NestedParentheses", "((FBillID=5)) or (FHead=1 and (FShow=0))", {3, 5}},
        ComparisonCase{"TextAgainstNumberColumn", "FNumber = 5", {}},
        ComparisonCase{"TextAgainstNumberNotEqual", "FNumber <> 5", {1, 2, 3, 4, 5}},
        ComparisonCase{"QuoteInsideText", "FNumber = 'it''s'", {}},
        ComparisonCase{"BracketedName", "[FBillID] = 2", {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Criteria text that must be refused.
struct HostileCase {
  const char* name;
  friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
  const char* criteria;
};

class RecordsetHostileCriteriaTest : public RecordsetTest,
                                     public ::testing::WithParamInterface<HostileCase> {};

// Each text is tried through both SetFilter and Find. Both must raise kBadFilter with the criteria
// quoted in the description, and all five rows stay visible, so a refused SetFilter leaves no
// filter in place.
TEST_P(RecordsetHostileCriteriaTest, RaisesBadFilterQuotingTheCriteria) {
  for (bool find : {false, true}) {
    ComError error = testing_support::CatchComError([&] {
      if (find) {
        rs_->Find(GetParam().criteria);
      } else {
        rs_->SetFilter(GetParam().criteria);
      }
    });
    EXPECT_EQ(error.number(), err::kBadFilter) << error.description();
    EXPECT_NE(error.description().find(GetParam().criteria), std::string::npos)
        << error.description();
  }
  EXPECT_EQ(rs_->RecordCount(), 5);
}

// Covers text after a semicolon, doubled, unknown, word or three-character operators, missing
// values, dangling or doubled and/or, unbalanced parentheses, bare words and malformed numbers as
// values, like with a number or a wildcard in the middle, an impossible or unclosed date, ordering
// against null, double quotes, a trailing comment, empty parentheses, a keyword as a field name,
// "is" without null, and a long run of opening parentheses.
INSTANTIATE_TEST_SUITE_P(
    Criteria, RecordsetHostileCriteriaTest,
    ::testing::Values(
        HostileCase{"UnterminatedQuote", "FNumber = 'AR-001"},
        HostileCase{"StatementAfterSemicolon", "1=1; drop table t_item"},
        HostileCase{"FieldThenSemicolon", "FBillID = 1; drop table t_item"},
        HostileCase{"DoubleEquals", "FBillID == 1"}, HostileCase{"UnknownOperator", "FBillID ! 1"},
        HostileCase{"WordOperator", "FBillID between 1"},
        HostileCase{"TripleOperator", "FBillID <>= 1"}, HostileCase{"MissingValue", "FBillID ="},
        HostileCase{"DanglingAnd", "FBillID = 1 and"},
        HostileCase{"DoubleOr", "FBillID = 1 or or FBillID = 2"},
        HostileCase{"UnclosedParenthesis", "(FBillID = 1"},
        HostileCase{"StrayParenthesis", "FBillID = 1)"},
        HostileCase{"BareWordValue", "FBillID = abc"},
        HostileCase{"LikeWithNumber", "FNumber like 5"},
        HostileCase{"WildcardInside", "FNumber like 'A*1'"},
        HostileCase{"BadDate", "FDate = #2024-02-30#"},
        HostileCase{"UnclosedDate", "FDate = #2024-02-01"},
        HostileCase{"NullOrdering", "FNote > null"},
        HostileCase{"MalformedNumber", "FBillID = 12abc"},
        HostileCase{"DoubleQuotes", "FNumber = \"AR\""}, HostileCase{"Comment", "FBillID = 1 -- x"},
        HostileCase{"OnlyBlanksAndParens", "( )"}, HostileCase{"KeywordAsField", "and = 1"},
        HostileCase{"IsWithoutNull", "FNote is 'x'"},
        HostileCase{"DeepNesting",
                    "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                    "(((((((((((((((((((((FBillID = 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown field raises kItemNotFound naming that field, from Find and from SetFilter, even
// after a valid comparison.
TEST_F(RecordsetTest, UnknownFieldRaises3265NamingIt) {
  for (bool find : {false, true}) {
    ComError error = testing_support::CatchComError([&] {
      if (find) {
        rs_->Find("FNoSuchField = 1");
      } else {
        rs_->SetFilter("FBillID = 1 and FNoSuchField = 1");
      }
    });
    EXPECT_EQ(error.number(), err::kItemNotFound);
    EXPECT_NE(error.description().find("FNoSuchField"), std::string::npos);
  }
}

}  // namespace
}  // namespace pelmora::platform
