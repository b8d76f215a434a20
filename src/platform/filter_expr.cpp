// Parser and evaluator of the Filter/Find criteria language: a hand-written lexer and a
// recursive-descent parser into FilterExpr's tree, and the per-row comparison of a value with
// a term's literal.
#include "platform/filter_expr.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/com_error.h"
#include "platform/conversions.h"
#include "platform/dictionary.h"

namespace pelmora::platform {

namespace {

// Parentheses are the only source of recursion depth: ParsePrimary checks the depth before it
// recurses, starting from 0. So 64 nested "(" parse, and the 65th fails instead of letting deeply
// nested text grow the call stack without bound.
constexpr int kMaxDepth = 64;

// A sign is kept apart from the number so that ParseTerm can join them. kDot only separates a
// qualifier from a field name, because "." followed by a digit is lexed as a number (".5").
enum class Tok { kIdent, kDot, kNumber, kText, kDate, kOp, kSign, kOpen, kClose, kEnd };

// One lexed unit. Keywords stay kIdent and are recognised later by IsKeyword, so the lexer needs
// no keyword table.
struct Token {
  Tok kind = Tok::kEnd;
  std::string text;        // identifier, operator, number or unquoted text
  bool bracketed = false;  // identifier written as [name]
  size_t pos = 0;          // byte offset in the criteria
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Every byte of 0x80 or above counts as a letter, so UTF-8 field names pass through byte by byte
// without decoding.
bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Three-way comparison without regard to ASCII letter case.
int CompareFolded(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Only `text` is folded; `folded` must already be lower case, as the prepared literals are. The
// bounds test comes first: text "Inv", at 1, folded "nvx" gives 1 + 3 > 3, so false.
bool EqualsFoldedAt(std::string_view text, size_t at, std::string_view folded) {
  if (at + folded.size() > text.size()) return false;
  for (size_t i = 0; i < folded.size(); ++i) {
    if (Fold(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(folded[i])) {
      return false;
    }
  }
  return true;
}

// A bracketed identifier is never a keyword, so "[and]" or "[null]" can name a field.
bool IsKeyword(const Token& token, std::string_view word) {
  return token.kind == Tok::kIdent && !token.bracketed && CompareFolded(token.text, word) == 0;
}

// Wording for error messages. Text and dates are shown with their delimiters restored; text
// appears after '' has been collapsed to '.
std::string Describe(const Token& token) {
  switch (token.kind) {
    case Tok::kEnd:
      return "the end of the text";
    case Tok::kText:
      return "'" + token.text + "'";
    case Tok::kDate:
      return "#" + token.text + "#";
    case Tok::kIdent:
    case Tok::kDot:
    case Tok::kNumber:
    case Tok::kOp:
    case Tok::kSign:
    case Tok::kOpen:
    case Tok::kClose:
      return "\"" + token.text + "\"";
  }
  return "?";
}

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// Builds a FilterExpr from criteria text; every failure raises ComError 3001.
class FilterParser {
 public:
  // Only a view is kept; Run copies the text into the result, so the criteria need to live only as
  // long as the parser.
  explicit FilterParser(std::string_view criteria) : text_(criteria) {}

  // Lex runs first and always appends a final kEnd token, so Peek and Take never read past the
  // token list. expr_ points at the local result only while the terms are added during parsing.
  FilterExpr Run() {
    Lex();
    FilterExpr expr;
    expr.text_ = std::string(text_);
    expr_ = &expr;
    // A text of blanks alone lexes to just the kEnd token.
    if (tokens_.front().kind == Tok::kEnd) Fail("the criteria are empty", 0);
    expr.root_ = ParseOr(0);
    // Anything left after the top-level expression is an error, for example the stray ")" in "a =
    // 1)".
    if (Peek().kind != Tok::kEnd) {
      Fail("unexpected " + Describe(Peek()) + " where \"and\", \"or\" or the end was expected",
           Peek().pos);
    }
    return expr;
  }

 private:
  // Positions are 0-based byte offsets but are reported 1-based: an offset of 0 reads "at
  // character 1".
  [[noreturn]] void Fail(const std::string& what, size_t pos) const {
    Raise(err::kBadFilter, "The criteria \"" + std::string(text_) + "\" could not be understood: " +
                               what + " (at character " + std::to_string(pos + 1) + ").");
  }

  void Lex() {
    size_t i = 0;
    while (true) {
      while (i < text_.size() && IsBlank(text_[i])) ++i;
      Token token;
      token.pos = i;
      if (i >= text_.size()) {
        tokens_.push_back(token);
        return;
      }
      char c = text_[i];
      // Keywords are lexed here as ordinary identifiers.
      if (IsIdentStart(c)) {
        size_t start = i;
        while (i < text_.size() && IsIdentChar(text_[i])) ++i;
        token.kind = Tok::kIdent;
        token.text = std::string(text_.substr(start, i - start));
      } else if (c == '[') {
        size_t close = text_.find(']', i + 1);
        if (close == std::string_view::npos) Fail("the field name after \"[\" is not closed", i);
        if (close == i + 1) Fail("the field name in \"[]\" is empty", i);
        token.kind = Tok::kIdent;
        token.bracketed = true;
        token.text = std::string(text_.substr(i + 1, close - i - 1));
        i = close + 1;
      } else if (IsDigit(c) || (c == '.' && i + 1 < text_.size() && IsDigit(text_[i + 1]))) {
        size_t start = i;
        while (i < text_.size() && IsDigit(text_[i])) ++i;
        if (i < text_.size() && text_[i] == '.') {
          ++i;
          while (i < text_.size() && IsDigit(text_[i])) ++i;
        }
        // The exponent is taken only when a digit follows "e" (after an optional sign). Otherwise
        // the "e" is left in place and the check below rejects it: "1e+" fails, quoting "1e".
        if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
          size_t j = i + 1;
          if (j < text_.size() && (text_[j] == '+' || text_[j] == '-')) ++j;
          if (j < text_.size() && IsDigit(text_[j])) {
            i = j;
            while (i < text_.size() && IsDigit(text_[i])) ++i;
          }
        }
        // A number directly followed by a letter, digit or dot is rejected, quoting up to the
        // offending character: "12ab" quotes "12a" and "1.2.3" quotes "1.2.".
        if (i < text_.size() && (IsIdentChar(text_[i]) || text_[i] == '.')) {
          Fail(
              "the number \"" + std::string(text_.substr(start, i - start + 1)) + "\" is malformed",
              start);
        }
        token.kind = Tok::kNumber;
        token.text = std::string(text_.substr(start, i - start));
      } else if (c == '\'') {
        size_t start = i++;
        std::string value;
        while (true) {
          if (i >= text_.size()) Fail("the quoted text is not closed", start);
          if (text_[i] == '\'') {
            if (i + 1 < text_.size() && text_[i + 1] == '\'') {
              value.push_back('\'');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          value.push_back(text_[i++]);
        }
        token.kind = Tok::kText;
        token.text = std::move(value);
      } else if (c == '#') {
        size_t close = text_.find('#', i + 1);
        if (close == std::string_view::npos) Fail("the date after \"#\" is not closed", i);
        token.kind = Tok::kDate;
        token.text = std::string(text_.substr(i + 1, close - i - 1));
        i = close + 1;
      } else if (c == '<' || c == '>' || c == '=') {
        size_t start = i++;
        if (c == '<' && i < text_.size() && (text_[i] == '>' || text_[i] == '=')) ++i;
        if (c == '>' && i < text_.size() && text_[i] == '=') ++i;
        token.kind = Tok::kOp;
        token.text = std::string(text_.substr(start, i - start));
        if (i < text_.size() && (text_[i] == '<' || text_[i] == '>' || text_[i] == '=')) {
          Fail("the operator \"" + std::string(text_.substr(start, i - start + 1)) +
                   "\" is not known",
               start);
        }
      } else if (c == '-' || c == '+') {
        token.kind = Tok::kSign;
        token.text = std::string(1, c);
        ++i;
      } else if (c == '.') {
        token.kind = Tok::kDot;
        token.text = ".";
        ++i;
      } else if (c == '(' || c == ')') {
        token.kind = c == '(' ? Tok::kOpen : Tok::kClose;
        token.text = std::string(1, c);
        ++i;
      } else {
        // The message quotes the offending byte together with any 10xxxxxx continuation bytes that
        // follow it.
        size_t len = 1;
        while (i + len < text_.size() &&
               (static_cast<unsigned char>(text_[i + len]) & 0xC0) == 0x80) {
          ++len;
        }
        Fail("the character \"" + std::string(text_.substr(i, len)) + "\" is not allowed", i);
      }
      tokens_.push_back(std::move(token));
    }
  }

  const Token& Peek() const { return tokens_[next_]; }
  // Take stops at the final kEnd and keeps returning it. References returned by Take stay valid
  // because tokens_ is not changed after Lex.
  const Token& Take() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }

  // "and" binds tighter than "or": "a=1 or b=2 and c=3" becomes Or[a, And[b, c]]. A single operand
  // is returned as it is, which is why kAnd and kOr nodes always have at least two children.
  FilterNode ParseOr(int depth) {
    FilterNode first = ParseAnd(depth);
    if (!IsKeyword(Peek(), "or")) return first;
    FilterNode node;
    node.kind = FilterNode::Kind::kOr;
    node.children.push_back(std::move(first));
    while (IsKeyword(Peek(), "or")) {
      Take();
      node.children.push_back(ParseAnd(depth));
    }
    return node;
  }

  FilterNode ParseAnd(int depth) {
    FilterNode first = ParsePrimary(depth);
    if (!IsKeyword(Peek(), "and")) return first;
    FilterNode node;
    node.kind = FilterNode::Kind::kAnd;
    node.children.push_back(std::move(first));
    while (IsKeyword(Peek(), "and")) {
      Take();
      node.children.push_back(ParsePrimary(depth));
    }
    return node;
  }

  // Parentheses make no node of their own: "(a=1)" yields the term node itself. Only they raise
  // the depth.
  FilterNode ParsePrimary(int depth) {
    if (Peek().kind == Tok::kOpen) {
      const Token& open = Take();
      if (depth >= kMaxDepth) Fail("the parentheses are nested too deeply", open.pos);
      FilterNode inner = ParseOr(depth + 1);
      if (Peek().kind != Tok::kClose) {
        Fail("expected \")\" to close the \"(\" at character " + std::to_string(open.pos + 1) +
                 " but found " + Describe(Peek()),
             Peek().pos);
      }
      Take();
      return inner;
    }
    FilterNode node;
    node.kind = FilterNode::Kind::kTerm;
    node.term = ParseTerm();
    return node;
  }

  // Keywords cannot serve as field names unless bracketed.
  bool IsReserved(const Token& token) const {
    for (std::string_view word : {"and", "or", "like", "is", "not", "null"}) {
      if (IsKeyword(token, word)) return true;
    }
    return false;
  }

  // Returns the index of the new term in terms_. `field` keeps the brackets as written, while
  // `qualifier` and `name` drop them.
  size_t ParseTerm() {
    FilterTerm term;
    const Token& first = Take();
    if (first.kind != Tok::kIdent || IsReserved(first)) {
      Fail("expected a field name but found " + Describe(first), first.pos);
    }
    term.name = first.text;
    term.field = first.bracketed ? "[" + first.text + "]" : first.text;
    // Only one qualifier is allowed: in "a.b.c = 1" the second dot is taken as the operator and
    // fails as "expected a comparison".
    if (Peek().kind == Tok::kDot) {
      Take();
      const Token& second = Take();
      if (second.kind != Tok::kIdent || IsReserved(second)) {
        Fail("expected a field name after \"" + term.field + ".\" but found " + Describe(second),
             second.pos);
      }
      term.qualifier = term.name;
      term.name = second.text;
      term.field += "." + (second.bracketed ? "[" + second.text + "]" : second.text);
    }

    const Token& op = Take();
    if (IsKeyword(op, "is")) {
      bool negated = false;
      if (IsKeyword(Peek(), "not")) {
        Take();
        negated = true;
      }
      const Token& null = Take();
      if (!IsKeyword(null, "null")) {
        Fail("expected \"null\" after \"is\" but found " + Describe(null), null.pos);
      }
      // The Null literal leaves this term's Prepared entry without a number, date or folded text.
      term.op = negated ? FilterOp::kIsNotNull : FilterOp::kIsNull;
      term.literal = kNull;
      return Add(std::move(term));
    }
    if (IsKeyword(op, "like")) {
      term.op = FilterOp::kLike;
    } else if (op.kind == Tok::kOp) {
      if (op.text == "=") term.op = FilterOp::kEqual;
      if (op.text == "<>") term.op = FilterOp::kNotEqual;
      if (op.text == "<") term.op = FilterOp::kLess;
      if (op.text == ">") term.op = FilterOp::kGreater;
      if (op.text == "<=") term.op = FilterOp::kLessEqual;
      if (op.text == ">=") term.op = FilterOp::kGreaterEqual;
    } else {
      Fail("expected a comparison (=, <>, <, >, <=, >=, like, is) after \"" + term.field +
               "\" but found " + Describe(op),
           op.pos);
    }

    // The sign is prepended to the digits, so "- 5" and "-5" both reach NumberLiteral as "-5".
    std::string sign;
    if (Peek().kind == Tok::kSign) sign = Take().text;
    const Token& value = Take();
    if (!sign.empty() && value.kind != Tok::kNumber) {
      Fail("expected a number after \"" + sign + "\" but found " + Describe(value), value.pos);
    }
    switch (value.kind) {
      case Tok::kNumber:
        term.literal = NumberLiteral(sign + value.text, value.pos);
        break;
      case Tok::kText:
        term.literal = value.text;
        break;
      case Tok::kDate: {
        // Blanks just inside the "#" signs are trimmed ("# 2024-03-05 #"). An all-blank date
        // fails, because b is npos.
        std::string_view inside(value.text);
        size_t b = inside.find_first_not_of(' ');
        size_t e = inside.find_last_not_of(' ');
        std::optional<Date> date = b == std::string_view::npos
                                       ? std::nullopt
                                       : Date::TryParseIso(inside.substr(b, e - b + 1));
        if (!date) Fail("#" + value.text + "# is not a date of the form #yyyy-mm-dd#", value.pos);
        term.literal = *date;
        break;
      }
      case Tok::kIdent:
        // "= null" and "<> null" are rewritten to the is-null forms; any other operator with null
        // fails.
        if (IsKeyword(value, "null")) {
          if (term.op == FilterOp::kEqual) {
            term.op = FilterOp::kIsNull;
          } else if (term.op == FilterOp::kNotEqual) {
            term.op = FilterOp::kIsNotNull;
          } else {
            Fail("null can only be compared with = or <>", value.pos);
          }
          term.literal = kNull;
          break;
        }
        // Fail does not return, so this case never falls into the next.
        Fail("expected a value (a number, 'text', #date# or null) after \"" + op.text +
                 "\" but found " + Describe(value),
             value.pos);
      case Tok::kDot:
      case Tok::kOp:
      case Tok::kSign:
      case Tok::kOpen:
      case Tok::kClose:
      case Tok::kEnd:
        Fail("expected a value (a number, 'text', #date# or null) after \"" + op.text +
                 "\" but found " + Describe(value),
             value.pos);
    }
    // A like pattern must be quoted text ("like 5" fails). The literal becomes the pattern without
    // its wildcards, and the kind records where the wildcards stood.
    if (term.op == FilterOp::kLike) {
      if (!term.literal.IsString()) {
        Fail("like needs a quoted text pattern such as 'AB%'", value.pos);
      }
      term.literal = LikePattern(term.literal.ToString(), value.pos, &term.like);
    }
    return Add(std::move(term));
  }

  // Plain integers that fit in 32 bits stay Int32; everything else becomes a Double. "3000000000"
  // becomes the Double 3e9. The "+" is skipped because std::from_chars does not accept a leading
  // plus, although it does accept "-".
  Variant NumberLiteral(const std::string& text, size_t pos) {
    bool plain_integer = text.find_first_of(".eE") == std::string::npos;
    if (plain_integer) {
      int64_t whole = 0;
      auto [end, ec] =
          std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), whole);
      if (ec == std::errc() && end == text.data() + text.size() &&
          whole >= std::numeric_limits<int32_t>::min() &&
          whole <= std::numeric_limits<int32_t>::max()) {
        return Variant(static_cast<int32_t>(whole));
      }
    }
    std::optional<double> number = ParseNumber(text);
    if (!number) Fail("the number " + text + " is out of range", pos);
    return Variant(*number);
  }

  // At most one wildcard is stripped from each end. "'%AB%'" gives "AB" as kContains. "'%'" strips
  // to "" as kSuffix, and "'%%'" to "" as kContains; both match every text. "'A%B'" fails.
  Variant LikePattern(const std::string& pattern, size_t pos, LikeKind* kind) {
    std::string_view body(pattern);
    bool leading = !body.empty() && (body.front() == '*' || body.front() == '%');
    if (leading) body.remove_prefix(1);
    bool trailing = !body.empty() && (body.back() == '*' || body.back() == '%');
    if (trailing) body.remove_suffix(1);
    if (body.find_first_of("*%") != std::string_view::npos) {
      Fail("the like pattern '" + pattern +
               "' has a wildcard inside; * and % are allowed only at its start or end",
           pos);
    }
    *kind = leading && trailing ? LikeKind::kContains
            : leading           ? LikeKind::kSuffix
            : trailing          ? LikeKind::kPrefix
                                : LikeKind::kExact;
    return Variant(body);
  }

  // Computes each literal's comparison forms once so TermMatches does not parse or fold the
  // literal on every row. terms_ and prepared_ are appended together, so one index serves both.
  size_t Add(FilterTerm term) {
    FilterExpr::Prepared prepared;
    const Variant& literal = term.literal;
    switch (literal.type()) {
      case VarType::kInt32:
      case VarType::kDouble:
        prepared.has_number = true;
        prepared.number = literal.ToDouble();
        break;
      // A date literal also carries its day number as a number, so it can be compared with numeric
      // row values.
      case VarType::kDate:
        prepared.has_date = true;
        prepared.day = literal.ToDate().serial();
        prepared.has_number = true;
        prepared.number = prepared.day;
        break;
      // Text that reads as a number or an ISO date also gets those forms, so 12 = '12' holds and a
      // date value compares with '2024-03-05' by day.
      case VarType::kString: {
        std::string text = literal.ToString();
        prepared.folded = FoldKey(text);
        if (std::optional<double> number = ParseNumber(text)) {
          prepared.has_number = true;
          prepared.number = *number;
        }
        if (std::optional<Date> date = Date::TryParseIso(text)) {
          prepared.has_date = true;
          prepared.day = date->serial();
        }
        break;
      }
      case VarType::kEmpty:
      case VarType::kNull:
      case VarType::kBool:
      case VarType::kCurrency:
      case VarType::kObject:
        break;
    }
    expr_->terms_.push_back(std::move(term));
    expr_->prepared_.push_back(std::move(prepared));
    return expr_->terms_.size() - 1;
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  size_t next_ = 0;
  FilterExpr* expr_ = nullptr;
};

FilterExpr FilterExpr::Parse(std::string_view criteria) { return FilterParser(criteria).Run(); }

// In short-circuit order, `lookup` is called only for the terms actually reached.
bool FilterExpr::Evaluate(const std::function<Variant(const FilterTerm&)>& lookup) const {
  return Matches([&](size_t index) { return lookup(terms_[index]); });
}

bool FilterExpr::TermMatches(size_t index, const Variant& value) const {
  const FilterTerm& term = terms_[index];
  const Prepared& prepared = prepared_[index];
  // The null tests come first, so after them a Null value meets no other operator, "<>" included.
  if (term.op == FilterOp::kIsNull) return value.IsNull();
  if (term.op == FilterOp::kIsNotNull) return !value.IsNull();
  if (value.IsNull()) return false;

  // Objects never match a pattern, and other non-text values are matched through their text form.
  // Only the value is folded here, since the pattern was folded in Add. An empty kContains pattern
  // matches even empty text, because the loop tests offset 0.
  if (term.op == FilterOp::kLike) {
    if (value.IsObject()) return false;
    const std::string* held = value.StringIf();
    std::string converted = held ? std::string() : value.ToString();
    std::string_view text = held ? std::string_view(*held) : std::string_view(converted);
    const std::string& folded = prepared.folded;
    switch (term.like) {
      case LikeKind::kExact:
        return text.size() == folded.size() && EqualsFoldedAt(text, 0, folded);
      case LikeKind::kPrefix:
        return EqualsFoldedAt(text, 0, folded);
      case LikeKind::kSuffix:
        return text.size() >= folded.size() &&
               EqualsFoldedAt(text, text.size() - folded.size(), folded);
      case LikeKind::kContains:
        for (size_t at = 0; at + folded.size() <= text.size(); ++at) {
          if (EqualsFoldedAt(text, at, folded)) return true;
        }
        return false;
    }
    return false;
  }

  // Three-way comparison of the value with the literal; nullopt when they do not compare.
  std::optional<int> order;
  bool literal_is_text = term.literal.IsString();
  switch (value.type()) {
    // Empty counts as empty text or zero: against '' the order is 0, against 'x' it is -1, and
    // against 5 it is Sign(0, 5) = -1.
    case VarType::kEmpty:
      if (literal_is_text) {
        order = prepared.folded.empty() ? 0 : -1;
      } else if (prepared.has_number) {
        order = Sign(0, prepared.number);
      }
      break;
    case VarType::kInt32:
    case VarType::kDouble:
    case VarType::kBool:
    case VarType::kCurrency:
      if (prepared.has_number) order = Sign(value.ToDouble(), prepared.number);
      break;
    // A date value compares by day with a date literal, or with a text literal that parsed as a
    // date. Otherwise it is compared with a number by its serial. Text that is neither a date nor
    // a number leaves no order.
    case VarType::kDate:
      if (prepared.has_date) {
        order = Sign(value.ToDate().serial(), prepared.day);
      } else if (prepared.has_number) {
        order = Sign(value.ToDate().serial(), prepared.number);
      }
      break;
    // Text against a number literal parses the row's text: "abc" against "= 5" has no order, so
    // only "<>" holds.
    case VarType::kString: {
      const std::string& text = *value.StringIf();
      if (literal_is_text) {
        order = CompareFolded(text, prepared.folded);
      } else if (term.literal.type() == VarType::kDate) {
        if (IsDate(value)) order = Sign(value.ToDate().serial(), prepared.day);
      } else if (std::optional<double> number = ParseNumber(text)) {
        order = Sign(*number, prepared.number);
      }
      break;
    }
    case VarType::kNull:
    case VarType::kObject:
      break;
  }
  // Values that cannot be compared with the literal meet only "<>".
  if (!order) return term.op == FilterOp::kNotEqual;
  switch (term.op) {
    case FilterOp::kEqual:
      return *order == 0;
    case FilterOp::kNotEqual:
      return *order != 0;
    case FilterOp::kLess:
      return *order < 0;
    case FilterOp::kGreater:
      return *order > 0;
    case FilterOp::kLessEqual:
      return *order <= 0;
    case FilterOp::kGreaterEqual:
      return *order >= 0;
    case FilterOp::kLike:
    case FilterOp::kIsNull:
    case FilterOp::kIsNotNull:
      break;
  }
  return false;
}

}  // namespace pelmora::platform
