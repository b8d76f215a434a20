// FilterExpr as the store sees it: the parsed tree of terms, their fields, operators and
// typed literals, and evaluation through a field lookup.
#include "platform/filter_expr.h"

#include <gtest/gtest.h>

#include <map>

#include "error_matchers.h"

namespace pelmora::platform {
namespace {

// The root is an AND over three children in written order, the middle one being the parenthesized
// OR. A term node's term field indexes terms(), which lists the four comparisons left to right, so
// children[2].term is 3, the IS NOT NULL. Keywords match in any case, since "AND" and "and" join
// alike.
TEST(FilterExprTest, ExposesTheTreeOfTerms) {
  FilterExpr expr = FilterExpr::Parse(
      "r.FInterID= 42 AND (FName like 'AB%' or FDate >= #2024-01-05#) and FNote is not null");
  const FilterNode& root = expr.root();
  ASSERT_EQ(root.kind, FilterNode::Kind::kAnd);
  ASSERT_EQ(root.children.size(), 3u);
  EXPECT_EQ(root.children[0].kind, FilterNode::Kind::kTerm);
  EXPECT_EQ(root.children[1].kind, FilterNode::Kind::kOr);
  EXPECT_EQ(root.children[1].children.size(), 2u);
  EXPECT_EQ(root.children[2].term, 3u);

  const std::vector<FilterTerm>& terms = expr.terms();
  ASSERT_EQ(terms.size(), 4u);
  // A dotted field keeps its full text in field and is split at the dot into qualifier "r" and
  // name "FInterID". An undotted field has an empty qualifier.
  EXPECT_EQ(terms[0].field, "r.FInterID");
  EXPECT_EQ(terms[0].qualifier, "r");
  EXPECT_EQ(terms[0].name, "FInterID");
  EXPECT_EQ(terms[0].op, FilterOp::kEqual);
  EXPECT_EQ(terms[0].literal, Variant(42));

  // A LIKE literal is stored without its wildcard, and like records where the wildcard stood. A
  // #...# literal becomes a Date, and IS NOT NULL carries a Null literal.
  EXPECT_EQ(terms[1].op, FilterOp::kLike);
  EXPECT_EQ(terms[1].like, LikeKind::kPrefix);
  EXPECT_EQ(terms[1].literal, Variant("AB"));
  EXPECT_EQ(terms[1].qualifier, "");

  EXPECT_EQ(terms[2].op, FilterOp::kGreaterEqual);
  EXPECT_EQ(terms[2].literal, Variant(Date::FromYmd(2024, 1, 5)));

  EXPECT_EQ(terms[3].op, FilterOp::kIsNotNull);
  EXPECT_TRUE(terms[3].literal.IsNull());
}

// A small whole number becomes an integer, but 3000000000 is kept as a double. A decimal number is
// a double, a unary sign folds into the number, and a doubled quote inside a string stands for one
// quote.
TEST(FilterExprTest, LiteralsKeepTheirKinds) {
  FilterExpr expr = FilterExpr::Parse(
      "a = -7 and b = 2.5 and c = 'it''s' and d = 3000000000 and e = +1 and f = .5");
  const auto& terms = expr.terms();
  EXPECT_EQ(terms[0].literal, Variant(-7));
  EXPECT_EQ(terms[1].literal, Variant(2.5));
  EXPECT_EQ(terms[2].literal, Variant("it's"));
  EXPECT_EQ(terms[3].literal, Variant(3000000000.0));
  EXPECT_EQ(terms[4].literal, Variant(1));
  EXPECT_EQ(terms[5].literal, Variant(0.5));
}

// Both '*' and '%' act as wildcards. A pattern of '%' alone leaves an empty literal that matches
// every text, including the empty one, but not Null.
TEST(FilterExprTest, LikePatternsSayWhereTheWildcardsStand) {
  FilterExpr expr = FilterExpr::Parse("a like '*x*' and b like '%x' and c like 'x' and d like '%'");
  EXPECT_EQ(expr.terms()[0].like, LikeKind::kContains);
  EXPECT_EQ(expr.terms()[1].like, LikeKind::kSuffix);
  EXPECT_EQ(expr.terms()[2].like, LikeKind::kExact);
  EXPECT_EQ(expr.terms()[3].literal, Variant(""));
  EXPECT_TRUE(expr.TermMatches(3, "anything"));
  EXPECT_TRUE(expr.TermMatches(3, ""));
  EXPECT_FALSE(expr.TermMatches(3, kNull));
}

// Evaluate asks the lookup for each term's value; this lookup finds it by the unqualified name.
// "fitemclassar1" matches the prefix despite its case, and the text "8" compares with 0 as a
// number.
TEST(FilterExprTest, EvaluatesThroughAFieldLookup) {
  FilterExpr expr = FilterExpr::Parse(" FKey like 'FItemClassAR%' and FValue <> 0");
  std::map<std::string, Variant> row = {{"FKey", "fitemclassar1"}, {"FValue", "8"}};
  auto lookup = [&](const FilterTerm& term) { return row.at(term.name); };
  EXPECT_TRUE(expr.Evaluate(lookup));
  row["FValue"] = 0;
  EXPECT_FALSE(expr.Evaluate(lookup));
  row["FValue"] = kNull;
  EXPECT_FALSE(expr.Evaluate(lookup));  // a null is neither equal nor unequal
}

// A number literal matches a double, a Currency, or numeric text of equal value, and blanks around
// the text are allowed. Empty compares as 0 and true as -1. A date literal matches date text. Text
// comparison ignores case, so "B" >= 'b' holds while "A" does not.
TEST(FilterExprTest, ComparisonsAcrossKinds) {
  FilterExpr number = FilterExpr::Parse("x = 1");
  EXPECT_TRUE(number.TermMatches(0, Variant(1.0)));
  EXPECT_TRUE(number.TermMatches(0, Currency::FromInt(1)));
  EXPECT_TRUE(number.TermMatches(0, " 1.0 "));
  EXPECT_FALSE(number.TermMatches(0, Variant()));
  FilterExpr zero = FilterExpr::Parse("x = 0");
  EXPECT_TRUE(zero.TermMatches(0, Variant()));  // Empty reads as 0
  FilterExpr minus_one = FilterExpr::Parse("x = -1");
  EXPECT_TRUE(minus_one.TermMatches(0, true));
  FilterExpr day = FilterExpr::Parse("x = #2024-03-05#");
  EXPECT_TRUE(day.TermMatches(0, "2024-03-05"));
  EXPECT_TRUE(day.TermMatches(0, Date::FromYmd(2024, 3, 5)));
  EXPECT_FALSE(day.TermMatches(0, "not a date"));
  FilterExpr text = FilterExpr::Parse("x >= 'b'");
  EXPECT_TRUE(text.TermMatches(0, "B"));
  EXPECT_FALSE(text.TermMatches(0, "A"));
  EXPECT_TRUE(text.TermMatches(0, "应收"));  // beyond ASCII, by code point
}

// A parse failure raises kBadFilter, quoting the whole filter and the token where parsing stopped,
// here the semicolon. Empty or blank text, a number past the double range, and the last two byte
// strings are refused the same way.
TEST(FilterExprTest, ErrorsSayWhatWasNotUnderstood) {
  ComError error = testing_support::CatchComError([] { FilterExpr::Parse("FBillID = 1; x"); });
  EXPECT_EQ(error.number(), err::kBadFilter);
  EXPECT_NE(error.description().find("\"FBillID = 1; x\""), std::string::npos);
  EXPECT_NE(error.description().find("\";\""), std::string::npos);
  EXPECT_COM_ERROR(FilterExpr::Parse(""), err::kBadFilter);
  EXPECT_COM_ERROR(FilterExpr::Parse("   "), err::kBadFilter);
  EXPECT_COM_ERROR(FilterExpr::Parse("x = 1e999"), err::kBadFilter);
  EXPECT_COM_ERROR(FilterExpr::Parse("x = '\xE5\xBA"), err::kBadFilter);
  EXPECT_COM_ERROR(FilterExpr::Parse("x = 1 \xE5\xBA\x94"), err::kBadFilter);
}

}  // namespace
}  // namespace pelmora::platform
