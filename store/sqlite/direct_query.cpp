// Direct queries: literal lifting, the authorizer, and money columns of aggregate results.
#include "store/sqlite/direct_query.h"

#include <sqlite3.h>

#include <cctype>
#include <string>

#include "platform/dictionary.h"

namespace pelmora::store {

namespace {

// Tables the windows read directly (never users, secrets, tasks or attachments).
constexpr const char* kReadableTables[] = {
    "t_item",      "t_rp_contact", "t_rPcontract",   "t_rPcontractEntry",  "t_currency",
    "t_account",   "t_unit",       "t_unitgroup",    "t_product",          "t_customer",
    "t_itemclass", "t_billtype",   "t_project_task", "t_project_resource",
};

constexpr const char* kMoneyFunctions[] = {"sum",    "total",  "min",      "max",
                                           "isnull", "ifnull", "coalesce", "abs"};
constexpr const char* kOtherFunctions[] = {"count", "avg",   "round",  "trim",
                                           "upper", "lower", "length", "substr"};

bool InList(const char* const* list, size_t size, std::string_view name) {
  std::string folded = platform::FoldKey(name);
  for (size_t i = 0; i < size; ++i) {
    if (platform::FoldKey(list[i]) == folded) return true;
  }
  return false;
}

template <size_t N>
bool InList(const char* const (&list)[N], std::string_view name) {
  return InList(list, N, name);
}

int Authorize(void*, int action, const char* a, const char* b, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
      return SQLITE_OK;
    case SQLITE_READ:
      return a && InList(kReadableTables, a) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
      return b && (InList(kMoneyFunctions, b) || InList(kOtherFunctions, b)) ? SQLITE_OK
                                                                             : SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}

// Removes the authorizer when the guarded preparation ends, whatever happens.
class AuthorizerScope {
 public:
  explicit AuthorizerScope(Database& db) : db_(db) {
    sqlite3_set_authorizer(db_.handle(), Authorize, nullptr);
  }
  ~AuthorizerScope() { sqlite3_set_authorizer(db_.handle(), nullptr, nullptr); }
  AuthorizerScope(const AuthorizerScope&) = delete;
  AuthorizerScope& operator=(const AuthorizerScope&) = delete;

 private:
  Database& db_;
};

bool IsIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsIdentChar(char c) { return IsIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

[[noreturn]] void Refuse(std::string_view source, std::string_view sql, std::string why) {
  Fail(source, "The query \"" + std::string(sql) + "\" was refused: " + why);
}

// Lifts literals out of `sql` into `params`; answers the text with "?" in their places.
std::string LiftLiterals(std::string_view source, std::string_view sql,
                         std::vector<platform::Variant>& params) {
  std::string out;
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'') {
      std::string text;
      size_t j = i + 1;
      bool closed = false;
      while (j < sql.size()) {
        if (sql[j] == '\'') {
          if (j + 1 < sql.size() && sql[j + 1] == '\'') {
            text += '\'';
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        text += sql[j++];
      }
      if (!closed) Refuse(source, sql, "a quoted text is not closed");
      params.emplace_back(text);
      out += '?';
      i = j + 1;
    } else if (IsIdentStart(c)) {
      size_t j = i;
      while (j < sql.size() && IsIdentChar(sql[j])) ++j;
      std::string_view word = sql.substr(i, j - i);
      size_t next = sql.find_first_not_of(" \t\r\n", j);
      // SQL Server's isnull(x, y) is ifnull here (ISNULL is an operator in SQLite).
      if (platform::FoldKey(word) == "isnull" && next != std::string_view::npos &&
          sql[next] == '(') {
        out += "ifnull";
      } else {
        out.append(word);
      }
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < sql.size() &&
                std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      size_t j = i;
      bool dot = false;
      while (j < sql.size() &&
             (std::isdigit(static_cast<unsigned char>(sql[j])) || (sql[j] == '.' && !dot))) {
        if (sql[j] == '.') dot = true;
        ++j;
      }
      std::string number(sql.substr(i, j - i));
      if (dot || number.size() > 9) {
        params.emplace_back(std::stod(number));
      } else {
        params.emplace_back(std::stoi(number));
      }
      out += '?';
      i = j;
    } else if (c == '?' || c == ':' || c == '@' || c == '$') {
      Refuse(source, sql, "placeholders need the form with values");
    } else if (c == ';') {
      Refuse(source, sql, "only one statement may be run");
    } else if ((c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') ||
               (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*')) {
      Refuse(source, sql, "comments are not allowed");
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Money columns of the readable tables ("FAmount", "FTotalAmount", ...), by folded name.
bool IsMoneyColumn(Ledger& ledger, const std::string& name) {
  for (const char* table : kReadableTables) {
    Statement info(ledger.db(), "SELECT type FROM pragma_table_info(?) WHERE name = ?");
    info.BindText(1, table).BindText(2, name);
    if (info.Step() && platform::FoldKey(info.Text(0)) == "money") return true;
  }
  return false;
}

// A result column computed only from money columns by sums, minimums, maximums and null
// defaults ("isnull(sum(FAmount),0)") is money too.
bool IsMoneyExpression(Ledger& ledger, const std::string& expression) {
  bool money = false;
  size_t i = 0;
  while (i < expression.size()) {
    if (IsIdentStart(expression[i])) {
      size_t j = i;
      while (j < expression.size() && IsIdentChar(expression[j])) ++j;
      std::string word = expression.substr(i, j - i);
      if (InList(kMoneyFunctions, word)) {
      } else if (IsMoneyColumn(ledger, word)) {
        money = true;
      } else {
        return false;
      }
      i = j;
    } else {
      ++i;
    }
  }
  return money;
}

platform::RecordsetPtr Run(Ledger& ledger, std::string_view source, std::string_view original,
                           std::string_view sql, const std::vector<platform::Variant>& params) {
  if (sql.find("--") != std::string_view::npos || sql.find("/*") != std::string_view::npos) {
    Refuse(source, original, "comments are not allowed");
  }
  std::unique_ptr<Statement> statement;
  try {
    AuthorizerScope guard(ledger.db());
    statement = std::make_unique<Statement>(ledger.db(), sql);
  } catch (const platform::ComError& error) {
    Refuse(source, original, error.description());
  }
  if (!statement->ReadOnly()) Refuse(source, original, "only queries that read may be run");
  return WithSource(source, [&] {
    statement->BindAll(params);
    for (int i = 0; i < statement->ColumnCount(); ++i) {
      if (sqlite3_column_decltype(statement->handle(), i) == nullptr &&
          IsMoneyExpression(ledger, statement->ColumnName(i))) {
        statement->TreatAsMoney(i);
      }
    }
    return statement->ToRecordset();
  });
}

}  // namespace

platform::RecordsetPtr RunDirectQuery(Ledger& ledger, std::string_view source, std::string_view sql,
                                      const std::vector<platform::Variant>& params) {
  return Run(ledger, source, sql, sql, params);
}

platform::RecordsetPtr RunDirectQueryText(Ledger& ledger, std::string_view source,
                                          std::string_view sql) {
  std::vector<platform::Variant> params;
  std::string lifted = LiftLiterals(source, sql, params);
  return Run(ledger, source, sql, lifted, params);
}

}  // namespace pelmora::store
