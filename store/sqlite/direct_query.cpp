// Direct queries: literal lifting, the authorizer, and money columns of aggregate results.
#include "store/sqlite/direct_query.h"

#include <sqlite3.h>

#include <cctype>
#include <string>

#include "platform/dictionary.h"
#include "platform/text.h"
#include "store/sqlite/server_scope.h"

namespace pelmora::store {

namespace {

// Tables the windows read directly (never users, secrets, tasks or attachments).
constexpr const char* kReadableTables[] = {
    "t_item",         "t_rp_contact",       "t_rPcontract", "t_rPcontractEntry",
    "t_currency",     "t_account",          "t_unit",       "t_unitgroup",
    "t_product",      "t_customer",         "t_itemclass",  "t_billtype",
    "t_project_task", "t_project_resource", "t_settletype", "t_submessage",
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
      // SQL Server's isnull(x, y) is coalesce here (ISNULL is an operator in both engines).
      if (platform::FoldKey(word) == "isnull" && next != std::string_view::npos &&
          sql[next] == '(') {
        out += "coalesce";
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
    Statement info(ledger.db(),
                   ledger.db().server()
                       ? "SELECT domain_name FROM information_schema.columns WHERE table_schema = "
                         "current_schema() AND table_name = lower(?) AND column_name = lower(?)"
                       : "SELECT type FROM pragma_table_info(?) WHERE name = ?");
    info.BindText(1, table).BindText(2, name);
    if (!info.Step() || info.IsNull(0)) continue;
    const std::string type = platform::FoldKey(info.Text(0));
    if (type == "money" || type == "ledger_money") return true;
  }
  return false;
}

// On a server there is no authorizer: a direct query runs in a read-only unit of work under
// the reader role, which may read the listed tables and nothing else of the ledger, with a
// time limit; before that the text is checked to call only the listed functions and to name
// nothing quoted or from the server's own catalogue.
constexpr const char* kClauseWords[] = {
    "in",       "exists",  "from",  "join",   "on",       "and",  "or",   "not",
    "where",    "select",  "as",    "when",   "then",     "else", "by",   "having",
    "union",    "all",     "any",   "some",   "like",     "is",   "case", "values",
    "distinct", "between", "using", "except", "intersect"};

void CheckServerText(std::string_view source, std::string_view original, std::string_view sql) {
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '"' || c == '\\' || (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':')) {
      Refuse(source, original, "quoted names and casts are not allowed");
    }
    if (c == '\'') {
      // A quoted text of the program's own query (values arrive bound): skipped whole.
      size_t j = i + 1;
      while (j < sql.size() && !(sql[j] == '\'' && (j + 1 >= sql.size() || sql[j + 1] != '\''))) {
        j += sql[j] == '\'' ? 2 : 1;
      }
      i = j + 1;
      continue;
    }
    if (!IsIdentStart(c)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < sql.size() && IsIdentChar(sql[j])) ++j;
    const std::string word = platform::FoldKey(sql.substr(i, j - i));
    if (word.rfind("pg_", 0) == 0 || word == "information_schema") {
      Refuse(source, original, "the server's catalogue may not be read");
    }
    const size_t next = sql.find_first_not_of(" \t\r\n", j);
    if (next != std::string_view::npos && sql[next] == '(' && !InList(kMoneyFunctions, word) &&
        !InList(kOtherFunctions, word) && !InList(kClauseWords, word)) {
      Refuse(source, original, "the function " + word + " may not be called");
    }
    i = j;
  }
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

// The select list's expressions as written, in order (a server names a computed column by
// its function, not by its text, so the text is read here).
std::vector<std::string> SelectList(std::string_view sql) {
  std::vector<std::string> items;
  size_t i = 0;
  int depth = 0;
  std::string current;
  bool started = false;
  while (i < sql.size()) {
    const char c = sql[i];
    if (IsIdentStart(c)) {
      size_t j = i;
      while (j < sql.size() && IsIdentChar(sql[j])) ++j;
      const std::string word = platform::FoldKey(sql.substr(i, j - i));
      if (!started && word == "select") {
        started = true;
      } else if (started && depth == 0 && word == "from") {
        break;
      } else if (started && !(depth == 0 && current.empty() && word == "distinct")) {
        current.append(sql.substr(i, j - i));
      }
      i = j;
      continue;
    }
    if (started) {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c == ',' && depth == 0) {
        items.push_back(platform::Trim(current));
        current.clear();
      } else {
        current += c;
      }
    }
    ++i;
  }
  if (started) items.push_back(platform::Trim(current));
  return items;
}

platform::RecordsetPtr Run(Ledger& ledger, std::string_view source, std::string_view original,
                           std::string_view sql, const std::vector<platform::Variant>& params) {
  if (sql.find("--") != std::string_view::npos || sql.find("/*") != std::string_view::npos) {
    Refuse(source, original, "comments are not allowed");
  }
  std::unique_ptr<Statement> statement;
  std::unique_ptr<ServerScope> server_scope;
  if (ledger.db().server()) {
    CheckServerText(source, original, sql);
    if (ledger.db().InTransaction()) Refuse(source, original, "a save is in progress");
    // A read-only unit of work under the reader role, with a time limit; rolled back.
    server_scope = std::make_unique<ServerScope>(
        ledger.db(),
        "BEGIN READ ONLY; SET LOCAL ROLE pelmora_reader; SET LOCAL statement_timeout = 10000",
        "ROLLBACK", ServerScope::kUnitOfWork);
  }
  try {
    if (ledger.db().server()) {
      statement = std::make_unique<Statement>(ledger.db(), sql);
      statement->ColumnCount();  // the server reads the tables' rights as it prepares
    } else {
      AuthorizerScope guard(ledger.db());
      statement = std::make_unique<Statement>(ledger.db(), sql);
    }
  } catch (const platform::ComError& error) {
    Refuse(source, original, error.description());
  }
  if (!statement->ReadOnly()) Refuse(source, original, "only queries that read may be run");
  const bool server = ledger.db().server();
  const std::vector<std::string> select_list =
      server ? SelectList(sql) : std::vector<std::string>();
  return WithSource(source, [&] {
    statement->BindAll(params);
    for (int i = 0; i < statement->ColumnCount(); ++i) {
      const std::string expression =
          server ? (static_cast<size_t>(i) < select_list.size() ? select_list[i] : std::string())
                 : statement->ColumnName(i);
      if (statement->Computed(i) && IsMoneyExpression(ledger, expression)) {
        statement->TreatAsMoney(i);
      }
    }
    if (!server) return statement->ToRecordset();
    // The server checks the reader's rights as the query runs: a table it may not read is
    // a refusal like the authorizer's.
    try {
      return statement->ToRecordset();
    } catch (const platform::ComError& error) {
      Refuse(source, original, error.description());
    }
  });
}

}  // namespace

void GrantDirectQueryReader(Database& db) {
  std::string grants =
      "DO $$ BEGIN CREATE ROLE pelmora_reader NOLOGIN; EXCEPTION WHEN duplicate_object THEN "
      "NULL; END $$; REVOKE ALL ON ALL TABLES IN SCHEMA public FROM pelmora_reader; "
      "GRANT USAGE ON SCHEMA public TO pelmora_reader; GRANT pelmora_reader TO CURRENT_USER";
  for (const char* table : kReadableTables) {
    grants += std::string("; GRANT SELECT ON ") + table + " TO pelmora_reader";
  }
  db.Exec(grants);
}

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
