// Walks a parsed filter tree and writes the SQL condition with one parameter per literal.
#include "store/sqlite/sql_filter.h"

#include <string>

#include "platform/com_error.h"
#include "platform/dictionary.h"
#include "platform/filter_expr.h"
#include "platform/text.h"

namespace pelmora::store {

namespace {

using platform::FilterExpr;
using platform::FilterNode;
using platform::FilterOp;
using platform::FilterTerm;
using platform::LikeKind;

// Always throws a ComError with kBadFilter and the component name; being noreturn lets Column end
// on a refusal without returning a value.
[[noreturn]] void Refuse(std::string_view source, std::string description) {
  throw platform::ComError(platform::err::kBadFilter, std::string(source), std::move(description));
}

// Escapes the like pattern's own wildcards so a literal "%" or "_" in a number matches
// itself; "\" is the escape character.
std::string EscapeLike(const std::string& text) {
  // Each "%", "_" and "\" gets a leading "\", so "A_1%" becomes "A\_1\%"; this only works together
  // with the ESCAPE '\' that Term writes after the pattern.
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Builds one SqlCondition by walking the tree recursively and appending to out_. It keeps
// references to the expression, the whitelist and the qualifiers, so these must outlive it. Take
// moves the result out, so call it once, after Node.
class Writer {
 public:
  Writer(std::string_view source, const FilterExpr& expr, const std::vector<AllowedField>& fields,
         const std::vector<std::string>& qualifiers)
      : source_(source), expr_(expr), fields_(fields), qualifiers_(qualifiers) {}

  // Each And/Or group is wrapped in parentheses so the tree's grouping survives in SQL: And(a,
  // Or(b, c)) gives "((a) AND ((b) OR (c)))".
  void Node(const FilterNode& node) {
    switch (node.kind) {
      case FilterNode::Kind::kTerm:
        Term(expr_.terms()[node.term]);
        return;
      case FilterNode::Kind::kAnd:
      case FilterNode::Kind::kOr: {
        out_.sql += '(';
        for (size_t i = 0; i < node.children.size(); ++i) {
          if (i > 0) out_.sql += node.kind == FilterNode::Kind::kAnd ? " AND " : " OR ";
          Node(node.children[i]);
        }
        out_.sql += ')';
        return;
      }
    }
  }

  SqlCondition Take() { return std::move(out_); }

 private:
  // The returned column text always comes from the whitelist, never from the filter. Qualifiers
  // and names are compared after FoldKey, so "R.fbillid" matches "r" and "FBillID".
  const char* Column(const FilterTerm& term) {
    if (!term.qualifier.empty()) {
      bool known = false;
      for (const std::string& q : qualifiers_) {
        if (platform::FoldKey(q) == platform::FoldKey(term.qualifier)) known = true;
      }
      if (!known) {
        Refuse(source_, "The filter \"" + expr_.text() + "\" names the table \"" + term.qualifier +
                            "\", which this list does not read");
      }
    }
    std::string folded = platform::FoldKey(term.name);
    for (const AllowedField& field : fields_) {
      if (platform::FoldKey(field.name) == folded) return field.column;
    }
    Refuse(source_, "The filter \"" + expr_.text() + "\" names the field \"" + term.field +
                        "\", which this list cannot be filtered by");
  }

  // Date values are bound as their ISO text; every other literal is bound as the Variant itself.
  void Param(const platform::Variant& value) {
    out_.sql += '?';
    if (value.type() == platform::VarType::kDate) {
      out_.params.emplace_back(value.ToDate().ToIso());
    } else {
      out_.params.push_back(value);
    }
  }

  // Every term is parenthesized. The IS NULL forms bind nothing, LIKE binds its built pattern, and
  // the comparison operators break out of the switch to bind the literal once, after it.
  void Term(const FilterTerm& term) {
    const char* column = Column(term);
    out_.sql += '(';
    out_.sql += column;
    switch (term.op) {
      case FilterOp::kIsNull:
        out_.sql += " IS NULL)";
        return;
      case FilterOp::kIsNotNull:
        out_.sql += " IS NOT NULL)";
        return;
      case FilterOp::kEqual:
        out_.sql += " = ";
        break;
      case FilterOp::kNotEqual:
        out_.sql += " <> ";
        break;
      case FilterOp::kLess:
        out_.sql += " < ";
        break;
      case FilterOp::kGreater:
        out_.sql += " > ";
        break;
      case FilterOp::kLessEqual:
        out_.sql += " <= ";
        break;
      case FilterOp::kGreaterEqual:
        out_.sql += " >= ";
        break;
      // The literal is escaped first and only then given wildcards, so for kPrefix "AB%" the
      // pattern is "AB\%%": a literal "%" followed by any text.
      case FilterOp::kLike: {
        std::string text = EscapeLike(term.literal.ToString());
        switch (term.like) {
          case LikeKind::kExact:
            break;
          case LikeKind::kPrefix:
            text += '%';
            break;
          case LikeKind::kSuffix:
            text = '%' + text;
            break;
          case LikeKind::kContains:
            text = '%' + text + '%';
            break;
        }
        out_.sql += " LIKE ";
        Param(text);
        out_.sql += " ESCAPE '\\')";
        return;
      }
    }
    Param(term.literal);
    out_.sql += ')';
  }

  std::string_view source_;
  const FilterExpr& expr_;
  const std::vector<AllowedField>& fields_;
  const std::vector<std::string>& qualifiers_;
  SqlCondition out_;
};

}  // namespace

// A blank or all-whitespace filter gives "1 = 1" with no parameters when allow_empty is set and is
// refused otherwise. Parse errors are thrown again as kBadFilter with the parser's own
// description.
SqlCondition FilterToSql(std::string_view source, std::string_view filter,
                         const std::vector<AllowedField>& fields,
                         const std::vector<std::string>& qualifiers, bool allow_empty) {
  if (platform::Trim(filter).empty()) {
    if (allow_empty) return SqlCondition{"1 = 1", {}};
    Refuse(source, "An empty filter was given where a bill must be named");
  }
  FilterExpr expr;
  try {
    expr = FilterExpr::Parse(filter);
  } catch (const platform::ComError& error) {
    Refuse(source, "The filter was refused: " + error.description());
  }
  // Node must run before Take, because Take moves out whatever out_ holds at that point.
  Writer writer(source, expr, fields, qualifiers);
  writer.Node(expr.root());
  return writer.Take();
}

}  // namespace pelmora::store
