// FilterExpr: the small criteria language of Recordset Filter and Find, parsed once into a
// reusable tree. The ledger store walks the same tree to turn a filter text into SQL with
// bound parameters, so nothing in a criteria text ever reaches SQL as text.
//
// Grammar (keywords and field names without regard to letter case, blanks anywhere):
//   expr    := and-expr { "or" and-expr }
//   and-expr:= primary { "and" primary }
//   primary := "(" expr ")" | term
//   term    := field op value | field "is" ["not"] "null"
//   field   := identifier ["." identifier]  (also "[any name]")   e.g. FBillID, r.FInterID
//   op      := "=" | "<>" | "<" | ">" | "<=" | ">=" | "like"
//   value   := number | 'text' ('' inside for a quote) | #yyyy-mm-dd# | null
// "field = null" means "is null" and "field <> null" "is not null". A like pattern is text
// with "*" or "%" at its start and/or end; "_" and every other character in it are plain
// (a store writing SQL LIKE must escape them). Numbers may carry a sign. Parentheses nest at
// most 64 deep. Anything else raises ComError 3001 quoting the criteria and saying what was
// not understood.
//
// Comparison of a row value with a literal: numbers numerically (numeric text too), text
// without regard to ASCII letter case, dates by day. A Null value meets no comparison but
// "is null" (so neither "= 1" nor "<> 1"); a value that cannot be compared with the literal
// (text that is not a number against a number) meets only "<>".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant.h"

namespace pelmora::platform {

enum class FilterOp {
  kEqual,
  kNotEqual,
  kLess,
  kGreater,
  kLessEqual,
  kGreaterEqual,
  kLike,
  kIsNull,
  kIsNotNull
};

// Where the wildcards of a like pattern stand.
enum class LikeKind { kExact, kPrefix, kSuffix, kContains };

struct FilterTerm {
  std::string field;      // as written, qualifier included: "r.FInterID"
  std::string qualifier;  // "r", or "" when unqualified
  std::string name;       // "FInterID"
  FilterOp op = FilterOp::kEqual;
  // Int32 or Double for a number, String for text (a like pattern without its wildcards),
  // Date for #...#, Null for is null / is not null.
  Variant literal;
  LikeKind like = LikeKind::kExact;  // kLike only
};

struct FilterNode {
  enum class Kind { kTerm, kAnd, kOr };
  Kind kind = Kind::kTerm;
  size_t term = 0;                   // kTerm: index into FilterExpr::terms()
  std::vector<FilterNode> children;  // kAnd, kOr: two or more
};

class FilterExpr {
 public:
  // Raises ComError 3001 for text outside the language (an empty text included).
  static FilterExpr Parse(std::string_view criteria);

  const std::string& text() const { return text_; }
  const FilterNode& root() const { return root_; }
  // Every comparison in the order written.
  const std::vector<FilterTerm>& terms() const { return terms_; }

  // Whether `value` meets term `index`.
  bool TermMatches(size_t index, const Variant& value) const;

  // Evaluates the whole expression; `value_of(term_index)` answers the row's value for that
  // term's field (a const Variant& or a Variant). Resolve field names before the row loop.
  template <class ValueOf>
  bool Matches(const ValueOf& value_of) const {
    return Eval(root_, value_of);
  }
  // Convenience for callers without column indices: `lookup(term)` answers the value.
  bool Evaluate(const std::function<Variant(const FilterTerm&)>& lookup) const;

 private:
  struct Prepared {
    bool has_number = false;
    double number = 0;
    bool has_date = false;
    int32_t day = 0;
    std::string folded;  // literal text folded for comparison (text literals)
  };
  friend class FilterParser;

  template <class ValueOf>
  bool Eval(const FilterNode& node, const ValueOf& value_of) const {
    switch (node.kind) {
      case FilterNode::Kind::kTerm:
        return TermMatches(node.term, value_of(node.term));
      case FilterNode::Kind::kAnd:
        for (const FilterNode& child : node.children) {
          if (!Eval(child, value_of)) return false;
        }
        return true;
      case FilterNode::Kind::kOr:
        for (const FilterNode& child : node.children) {
          if (Eval(child, value_of)) return true;
        }
        return false;
    }
    return false;
  }

  std::string text_;
  FilterNode root_;
  std::vector<FilterTerm> terms_;
  std::vector<Prepared> prepared_;  // one per term
};

}  // namespace pelmora::platform
