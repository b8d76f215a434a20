// libpq under the store's database layer: connecting (and creating the ledger's database),
// placeholders, typed parameters, results read by their columns of origin, and the server's
// errors said in the ledger's terms.
#include "store/postgres/pg_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/com_error.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "store/sqlite/database.h"

namespace pelmora::store::pg {

namespace {

constexpr char kSource[] = "Pelmora.Ledger";
constexpr char kBusyText[] = "另一工作站正在保存,请稍后再试!";
// Statements sent in one round at most before their answers are read.
constexpr int kRoundSize = 256;

// Type numbers of the server's built-in types (pg_type.oid, fixed for every server).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kDateOid = 1082;
constexpr Oid kNumericOid = 1700;

// How a result column reads back.
enum Kind : int { kText = 0, kInteger, kNumber, kFloat, kBool, kDate, kMoney, kBytes };

// The name of the money domain in the ledger's schema.
constexpr char kMoneyDomain[] = "ledger_money";

[[noreturn]] void Throw(int32_t number, std::string description) {
  throw platform::ComError(number, kSource, std::move(description));
}

void IgnoreNotice(void*, const char*) {}

// The options of a location with the database name replaced (for the maintenance database).
PGconn* ConnectWith(const std::string& location, const char* dbname) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(location.c_str(), &error);
  if (!options) {
    std::string text = error ? error : "";
    PQfreemem(error);
    Throw(platform::err::kDatabaseFailed,
          "账套服务器地址“" + ShownLocation(location) + "”不正确: " + text);
  }
  std::vector<const char*> keys;
  std::vector<const char*> values;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (std::strcmp(o->keyword, "dbname") == 0 && dbname) {
      keys.push_back("dbname");
      values.push_back(dbname);
    } else if (o->val) {
      keys.push_back(o->keyword);
      values.push_back(o->val);
    }
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
  PQconninfoFree(options);
  return conn;
}

std::string DatabaseName(const std::string& location) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(location.c_str(), &error);
  PQfreemem(error);
  std::string name;
  for (PQconninfoOption* o = options; o && o->keyword; ++o) {
    if (std::strcmp(o->keyword, "dbname") == 0 && o->val) name = o->val;
  }
  PQconninfoFree(options);
  return name;
}

[[noreturn]] void RefuseConnection(PGconn* conn, const std::string& location) {
  std::string text = conn ? PQerrorMessage(conn) : "out of memory";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  PQfinish(conn);
  Throw(platform::err::kDatabaseFailed,
        "账套服务器“" + ShownLocation(location) + "”无法连接: " + text);
}

void CreateIfAbsent(const std::string& location) {
  const std::string name = DatabaseName(location);
  if (name.empty() || name == "postgres") return;
  PGconn* admin = ConnectWith(location, "postgres");
  if (PQstatus(admin) != CONNECTION_OK) RefuseConnection(admin, location);
  const char* params[] = {name.c_str()};
  PGresult* found = PQexecParams(admin, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr,
                                 params, nullptr, nullptr, 0);
  const bool exists = PQresultStatus(found) == PGRES_TUPLES_OK && PQntuples(found) > 0;
  PQclear(found);
  if (!exists) {
    // The name is outside text: quoted as an identifier by the library, never pasted raw.
    char* quoted = PQescapeIdentifier(admin, name.data(), name.size());
    std::string sql = std::string("CREATE DATABASE ") + (quoted ? quoted : "\"\"") +
                      " ENCODING 'UTF8' TEMPLATE template0";
    PQfreemem(quoted);
    PGresult* made = PQexec(admin, sql.c_str());
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    const char* state = PQresultErrorField(made, PG_DIAG_SQLSTATE);
    // Another workstation creating the same ledger at the same moment is no failure.
    const bool raced = state && std::strcmp(state, "42P04") == 0;
    std::string text = PQresultErrorMessage(made);
    PQclear(made);
    PQfinish(admin);
    if (!ok && !raced) {
      Throw(platform::err::kDatabaseFailed, "账套“" + name + "”无法在服务器上建立: " + text);
    }
    return;
  }
  PQfinish(admin);
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string FirstWord(std::string_view sql, size_t from = 0) {
  size_t i = from;
  while (i < sql.size()) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == '(') {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      break;
    }
  }
  std::string word;
  while (i < sql.size() && IsWordChar(sql[i])) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    ++i;
  }
  return word;
}

bool ContainsWord(std::string_view sql, std::string_view word) {
  for (size_t at = 0; at + word.size() <= sql.size(); ++at) {
    bool same = true;
    for (size_t k = 0; k < word.size() && same; ++k) {
      same = std::toupper(static_cast<unsigned char>(sql[at + k])) == word[k];
    }
    if (!same) continue;
    const bool start = at == 0 || !IsWordChar(sql[at - 1]);
    const bool end = at + word.size() == sql.size() || !IsWordChar(sql[at + word.size()]);
    if (start && end) return true;
  }
  return false;
}

int64_t ParseInteger(const char* text, size_t size) {
  int64_t value = 0;
  std::from_chars(text, text + size, value);
  return value;
}

double ParseDouble(const char* text, size_t size) {
  double value = 0;
  auto [end, ec] = std::from_chars(text, text + size, value);
  if (ec != std::errc()) return std::strtod(text, nullptr);
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

bool IsLocation(std::string_view location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::string ShownLocation(std::string_view location) {
  std::string shown(location);
  // postgresql://user:password@host/... : the password sits between the first ':' after
  // the scheme and the '@'.
  const size_t scheme = shown.find("://");
  if (scheme != std::string::npos) {
    const size_t at = shown.find('@', scheme + 3);
    const size_t colon = shown.find(':', scheme + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at) {
      shown.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // ...?password=secret&... as a query option.
  for (size_t at = shown.find("password="); at != std::string::npos;
       at = shown.find("password=", at + 1)) {
    const size_t from = at + 9;
    const size_t end = shown.find('&', from);
    shown.replace(from, (end == std::string::npos ? shown.size() : end) - from, "***");
  }
  return shown;
}

std::string NumberedPlaceholders(std::string_view sql, int* count) {
  std::string out;
  out.reserve(sql.size() + 16);
  int highest = 0;
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A quoted text or name, with its doubled quotes, copied as it is.
      size_t end = i + 1;
      while (end < sql.size()) {
        if (sql[end] == c) {
          if (end + 1 < sql.size() && sql[end + 1] == c) {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      end = std::min(end + 1, sql.size());
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const size_t end = std::min(sql.find('\n', i), sql.size());
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const size_t close = sql.find("*/", i + 2);
      const size_t end = close == std::string_view::npos ? sql.size() : close + 2;
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '?') {
      size_t end = i + 1;
      int number = 0;
      while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) {
        number = number * 10 + (sql[end] - '0');
        ++end;
      }
      if (end == i + 1) number = highest + 1;
      highest = std::max(highest, number);
      out += '$';
      out += std::to_string(number);
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  if (count) *count = highest;
  return out;
}

bool ChangesData(std::string_view sql) {
  const std::string verb = FirstWord(sql);
  if (verb == "SELECT" || verb == "VALUES" || verb == "SHOW" || verb == "EXPLAIN" ||
      verb == "BEGIN" || verb == "COMMIT" || verb == "ROLLBACK" || verb == "START" ||
      verb == "SAVEPOINT" || verb == "RELEASE" || verb == "SET" || verb == "DEALLOCATE" ||
      verb.empty()) {
    return false;
  }
  if (verb == "WITH") {
    return ContainsWord(sql, "INSERT") || ContainsWord(sql, "UPDATE") ||
           ContainsWord(sql, "DELETE");
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Connection

Connection::Connection(const std::string& location, bool create) {
  if (create) CreateIfAbsent(location);
  conn_ = ConnectWith(location, nullptr);
  if (PQstatus(conn_) != CONNECTION_OK) {
    PGconn* failed = conn_;
    conn_ = nullptr;
    RefuseConnection(failed, location);
  }
  PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
  SetUpSession();
}

void Connection::SetUpSession() {
  // Dates in and out as yyyy-mm-dd, texts as UTF-8, floating numbers with every digit.
  Exec("SET datestyle = 'ISO, YMD'; SET client_encoding = 'UTF8'; SET extra_float_digits = 3");
  ReadMoneyColumns();
}

void Connection::EnsureOpen() {
  if (!Lost() || unit_open_) return;
  opening_.clear();
  sent_ = 0;
  DropAwaiting();
  PQreset(conn_);
  // A round the connection was lost in is over with it.
  if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) PQexitPipelineMode(conn_);
  if (Lost()) Raise(nullptr, "The ledger server");
  ++generation_;
  SetUpSession();
}

Connection::~Connection() {
  if (conn_) PQfinish(conn_);
}

void Connection::Exec(std::string_view sql) {
  EnsureOpen();
  Settle();
  const std::string text(sql);
  ++rounds_;
  PGresult* result = PQexec(conn_, text.c_str());
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
    Raise(result, "The ledger refused a change");
  }
  PQclear(result);
  // A script may have laid out new money columns.
  if (ContainsWord(sql, "CREATE") || ContainsWord(sql, "ALTER")) ReadMoneyColumns();
  // A script that wrote rows with their ids named (known data, a demo) moves the ids the
  // server hands out past them, as the file ledger's next id is always above the highest.
  if (ContainsWord(sql, "INSERT")) SyncIdentities();
}

void Connection::SyncIdentities() {
  PGresult* result = PQexec(conn_, R"SQL(
DO $$ DECLARE c record; BEGIN
  FOR c IN SELECT table_name, column_name FROM information_schema.columns
           WHERE is_identity = 'YES' AND table_schema = current_schema() LOOP
    EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), '
                   'coalesce((SELECT max(%I) FROM %I), 0) + 1, false)',
                   c.table_name, c.column_name, c.column_name, c.table_name);
  END LOOP;
END $$)SQL");
  if (PQresultStatus(result) != PGRES_COMMAND_OK) Raise(result, "The ledger's row ids");
  PQclear(result);
}

bool Connection::InTransaction() const {
  if (RoundOpen()) return true;
  const PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool Connection::Lost() const { return PQstatus(conn_) != CONNECTION_OK; }

void Connection::OpenUnitLater(std::vector<std::string> opening) {
  opening_ = std::move(opening);
  unit_open_ = true;
}

void Connection::StartRound() {
  if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn_) != 1) {
    Raise(nullptr, "The ledger server");
  }
  std::vector<std::string> opening = std::move(opening_);
  opening_.clear();
  for (const std::string& sql : opening) {
    if (PQsendQueryParams(conn_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) {
      Raise(nullptr, "The ledger server");
    }
    ++sent_;
  }
}

pg_result* Connection::FinishRound(bool answer_last) {
  const int count = std::exchange(sent_, 0);
  ++rounds_;
  if (PQpipelineSync(conn_) != 1) Raise(nullptr, "The ledger server");
  PGresult* failure = nullptr;
  PGresult* last = nullptr;
  auto ahead = awaiting_.begin();
  for (int i = 0; i < count; ++i) {
    PGresult* result = PQgetResult(conn_);
    if (result == nullptr) break;  // the connection went: raised below
    // Each statement's results end with a null.
    while (PGresult* more = PQgetResult(conn_)) PQclear(more);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    while (ahead != awaiting_.end() && ahead->first < i) ++ahead;
    AheadSlot* slot = ahead != awaiting_.end() && ahead->first == i ? ahead->second : nullptr;
    if (!ok && status != PGRES_PIPELINE_ABORTED && failure == nullptr) {
      failure = result;
    } else if (ok && answer_last && i == count - 1) {
      last = result;
    } else if (ok && slot != nullptr) {
      slot->result = result;
    } else {
      PQclear(result);
    }
  }
  if (PGresult* sync = PQgetResult(conn_)) PQclear(sync);
  PQexitPipelineMode(conn_);
  // A read ahead left without an answer is run on its own at its Step (and fails there with
  // the unit).
  DropAwaiting();
  if (failure != nullptr) {
    PQclear(last);
    Raise(failure, "The ledger refused a change");
  }
  if (answer_last && last == nullptr) Raise(nullptr, "The ledger server");
  return last;
}

pg_result* Connection::SendInRound(bool (*send)(pg_conn*, void*), void* context, bool answer,
                                   AheadSlot* slot) {
  StartRound();
  if (!send(conn_, context)) Raise(nullptr, "The ledger server");
  if (slot) {
    awaiting_.emplace_back(sent_, slot);
    slot->pending = true;
  }
  ++sent_;
  if (answer) return FinishRound(true);
  // The server's answers wait in its socket until the round is read: a long bill is sent in
  // rounds of a bounded size, so neither side ever waits on the other's full buffer.
  if (sent_ >= kRoundSize) FinishRound(false);
  return nullptr;
}

void Connection::ForgetAhead(AheadSlot* slot) {
  for (auto& awaiting : awaiting_) {
    if (awaiting.second == slot) awaiting.second = nullptr;
  }
  slot->pending = false;
}

void Connection::DropAwaiting() {
  for (auto& [index, slot] : awaiting_) {
    if (slot) slot->pending = false;
  }
  awaiting_.clear();
}

void Connection::Settle() {
  if (!RoundOpen()) return;
  StartRound();
  FinishRound(false);
}

void Connection::RollBackUnit() {
  if (sent_ == 0 && !opening_.empty()) {
    // The unit never reached the server.
    opening_.clear();
    return;
  }
  try {
    Settle();
  } catch (const platform::ComError&) {
    // The unit failed; it is rolled back below, or went with a lost connection.
  }
  if (!Lost() && InTransaction()) PQclear(PQexec(conn_, "ROLLBACK"));
}

void Connection::ReadMoneyColumns() {
  const char* params[] = {kMoneyDomain};
  PGresult* result = PQexecParams(conn_,
                                  "SELECT a.attrelid::int8, a.attnum FROM pg_attribute a "
                                  "JOIN pg_type t ON t.oid = a.atttypid "
                                  "WHERE t.typname = $1 AND a.attnum > 0 AND NOT a.attisdropped",
                                  1, nullptr, params, nullptr, nullptr, 0);
  if (PQresultStatus(result) != PGRES_TUPLES_OK) Raise(result, "The ledger's layout");
  money_columns_.clear();
  for (int row = 0; row < PQntuples(result); ++row) {
    const unsigned table =
        static_cast<unsigned>(std::strtoull(PQgetvalue(result, row, 0), nullptr, 10));
    const int column = std::atoi(PQgetvalue(result, row, 1));
    money_columns_.insert({table, column});
  }
  PQclear(result);
}

void Connection::Raise(pg_result* result, std::string_view what) {
  const char* state_field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string state = state_field ? state_field : "";
  std::string text = result ? PQresultErrorMessage(result) : "";
  if (text.empty()) text = PQerrorMessage(conn_);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  PQclear(result);
  if (state == "23505") Throw(platform::err::kDuplicateKey, text);
  // What the user reads of the server's own words is only what the window can say in its
  // own: a busy bill or a lost connection.
  if (state == "40001" || state == "40P01") Throw(kErrWriteConflict, kBusyText);
  if (state == "55P03") Throw(platform::err::kDatabaseFailed, kBusyText);
  if (Lost() || state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" ||
      state == "57P03") {
    Throw(kErrConnectionLost, kConnectionLostText);
  }
  Throw(platform::err::kDatabaseFailed, std::string(what) + ": " + text);
}

// ---------------------------------------------------------------------------------------
// Query

Query::Query(Connection& connection, std::string_view sql, bool keep)
    : connection_(&connection), read_only_(!ChangesData(sql)) {
  sql_ = NumberedPlaceholders(sql, &parameters_);
  kept_ = keep;
  if (keep) name_ = connection.NextStatementName();
  values_.resize(static_cast<size_t>(parameters_));
  null_.assign(static_cast<size_t>(parameters_), 1);
  types_.assign(static_cast<size_t>(parameters_), 0);
}

Query::~Query() {
  if (ahead_.pending) connection_->ForgetAhead(&ahead_);
  PQclear(ahead_.result);
  PQclear(result_);
  PQclear(description_);
  // A statement named only to be described is not the connection's to keep.
  if (!kept_ && prepared_ && generation_ == connection_->generation() && !connection_->Lost()) {
    try {
      connection_->Settle();
      const std::string sql = "DEALLOCATE " + name_;
      PQclear(PQexec(connection_->handle(), sql.c_str()));
    } catch (const platform::ComError&) {
      // The statement it travelled with reports the failure.
    }
  }
}

void Query::Bind(int index, const platform::Variant& value) {
  using platform::VarType;
  switch (value.type()) {
    case VarType::kEmpty:
    case VarType::kNull:
      BindNull(index);
      return;
    // Small numbers as integer, so they serve where the server wants one (a text's
    // position, a length); wide ones (money, ids given as such) as bigint.
    case VarType::kBool:
      BindText(index, value.ToBool() ? "1" : "0", kInt4Oid);
      return;
    case VarType::kInt32:
      BindText(index, std::to_string(value.ToInt32()), kInt4Oid);
      return;
    case VarType::kDouble: {
      const double number = value.ToDouble();
      char buffer[32];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
      BindText(index, std::string_view(buffer, static_cast<size_t>(end - buffer)), kFloat8Oid);
      return;
    }
    case VarType::kCurrency:
      BindText(index, std::to_string(value.ToCurrency().raw()), kInt8Oid);
      return;
    case VarType::kDate:
      BindText(index, value.ToDate().ToIso(), kDateOid);
      return;
    case VarType::kString:
      BindText(index, *value.StringIf(), 0);
      return;
    case VarType::kObject:
      throw platform::ComError(platform::err::kTypeMismatch, kSource,
                               "An object cannot be stored in a ledger field");
  }
}

void Query::BindText(int index, std::string_view value, unsigned type) {
  if (index < 1 || index > parameters_) {
    Throw(platform::err::kDatabaseFailed,
          "A value could not be bound: no parameter " + std::to_string(index) + " in " + sql_);
  }
  values_[static_cast<size_t>(index - 1)].assign(value);
  null_[static_cast<size_t>(index - 1)] = 0;
  types_[static_cast<size_t>(index - 1)] = type;
}

void Query::BindNull(int index) {
  if (index < 1 || index > parameters_) {
    Throw(platform::err::kDatabaseFailed,
          "A value could not be bound: no parameter " + std::to_string(index) + " in " + sql_);
  }
  null_[static_cast<size_t>(index - 1)] = 1;
}

void Query::Prepare() {
  // A statement prepared on a connection since lost is prepared again on the new one.
  if (prepared_ && generation_ == connection_->generation()) return;
  connection_->Settle();
  connection_->CountRound();
  PGresult* made =
      PQprepare(connection_->handle(), name_.c_str(), sql_.c_str(), parameters_, types_.data());
  if (PQresultStatus(made) != PGRES_COMMAND_OK) {
    connection_->Raise(made, "A ledger query could not be prepared");
  }
  PQclear(made);
  prepared_ = true;
  generation_ = connection_->generation();
}

void Query::Describe() {
  if (description_ || result_) return;
  connection_->EnsureOpen();
  if (name_.empty()) name_ = connection_->NextStatementName();
  Prepare();
  connection_->Settle();
  connection_->CountRound();
  description_ = PQdescribePrepared(connection_->handle(), name_.c_str());
  if (PQresultStatus(description_) != PGRES_COMMAND_OK) {
    PGresult* failed = std::exchange(description_, nullptr);
    connection_->Raise(failed, "A ledger query could not be described");
  }
  ResolveKinds(description_);
}

void Query::Execute() {
  connection_->EnsureOpen();
  // Prepared on a connection that was lost, it is prepared again; the description read then
  // still holds.
  if (!name_.empty()) Prepare();
  PGresult* result = nullptr;
  if (connection_->RoundOpen()) {
    result = connection_->SendInRound(&SendThunk, this, true);
  } else {
    PGconn* conn = connection_->handle();
    const std::vector<const char*> values = ValuePointers();
    connection_->CountRound();
    result = !name_.empty() ? PQexecPrepared(conn, name_.c_str(), parameters_, values.data(),
                                             nullptr, nullptr, 0)
                            : PQexecParams(conn, sql_.c_str(), parameters_, types_.data(),
                                           values.data(), nullptr, nullptr, 0);
  }
  Accept(result);
}

void Query::Accept(pg_result* result) {
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    connection_->Raise(result,
                       read_only_ ? "A ledger query failed" : "The ledger refused a change");
  }
  result_ = result;
  rows_ = PQntuples(result);
  row_ = -1;
  if (!read_only_) connection_->set_changes(std::atoi(PQcmdTuples(result)));
  if (!resolved_) ResolveKinds(result);
}

std::vector<const char*> Query::ValuePointers() const {
  std::vector<const char*> values(static_cast<size_t>(parameters_));
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = null_[i] ? nullptr : values_[i].c_str();
  }
  return values;
}

bool Query::SendTo(pg_conn* conn) {
  const std::vector<const char*> values = ValuePointers();
  return (!name_.empty() ? PQsendQueryPrepared(conn, name_.c_str(), parameters_, values.data(),
                                               nullptr, nullptr, 0)
                         : PQsendQueryParams(conn, sql_.c_str(), parameters_, types_.data(),
                                             values.data(), nullptr, nullptr, 0)) == 1;
}

void Query::Send() {
  if (!connection_->unit_open()) {
    if (!result_) Execute();
    return;
  }
  if (!name_.empty()) Prepare();
  connection_->SendInRound(&SendThunk, this, false);
}

bool Query::SendThunk(pg_conn* conn, void* query) {
  return static_cast<Query*>(query)->SendTo(conn);
}

void Query::Ahead() {
  if (!read_only_ || !connection_->unit_open() || result_ || ahead_.pending) return;
  if (!name_.empty()) Prepare();
  connection_->SendInRound(&SendThunk, this, false, &ahead_);
}

bool Query::Step() {
  if (!result_ && ahead_.pending) connection_->Settle();
  if (!result_ && ahead_.result) {
    Accept(std::exchange(ahead_.result, nullptr));
  } else if (!result_) {
    Execute();
  }
  if (row_ < rows_) ++row_;
  return row_ < rows_;
}

void Query::Reset() {
  if (ahead_.pending) connection_->ForgetAhead(&ahead_);
  PQclear(std::exchange(ahead_.result, nullptr));
  PQclear(result_);
  result_ = nullptr;
  row_ = -1;
  rows_ = 0;
  std::fill(null_.begin(), null_.end(), 1);
}

void Query::ResolveKinds(pg_result* result) {
  const int columns = PQnfields(result);
  std::vector<int> kinds(static_cast<size_t>(columns), kText);
  for (int i = 0; i < columns; ++i) {
    const Oid type = PQftype(result, i);
    const Oid table = PQftable(result, i);
    const int column = PQftablecol(result, i);
    int kind = kText;
    if (table != InvalidOid && column > 0 && connection_->IsMoney(table, column)) {
      kind = kMoney;
    } else if (type == kInt8Oid || type == kInt4Oid || type == kInt2Oid || type == kOidOid) {
      kind = kInteger;
    } else if (type == kNumericOid) {
      kind = kNumber;
    } else if (type == kFloat8Oid || type == kFloat4Oid) {
      kind = kFloat;
    } else if (type == kBoolOid) {
      kind = kBool;
    } else if (type == kDateOid) {
      kind = kDate;
    } else if (type == kByteaOid) {
      kind = kBytes;
    }
    // A computed column the caller marked as money keeps its mark.
    if (marked_money_.count(i)) kind = kMoney;
    kinds[static_cast<size_t>(i)] = kind;
  }
  kinds_ = std::move(kinds);
  resolved_ = true;
}

int Query::ColumnCount() {
  if (result_) return PQnfields(result_);
  Describe();
  return PQnfields(description_);
}

std::string Query::ColumnName(int column) {
  PGresult* source = result_ ? result_ : (Describe(), description_);
  const char* name = PQfname(source, column);
  return name ? name : "";
}

const char* Query::Cell(int column) const {
  if (!result_ || row_ < 0 || row_ >= rows_) return nullptr;
  if (PQgetisnull(result_, row_, column)) return nullptr;
  return PQgetvalue(result_, row_, column);
}

bool Query::IsNull(int column) const { return Cell(column) == nullptr; }

std::string Query::Text(int column) const {
  const char* cell = Cell(column);
  if (!cell) return {};
  if (static_cast<size_t>(column) < kinds_.size() && kinds_[static_cast<size_t>(column)] == kBool) {
    return cell[0] == 't' ? "1" : "0";
  }
  return std::string(cell, static_cast<size_t>(PQgetlength(result_, row_, column)));
}

int64_t Query::Int64(int column) const {
  const char* cell = Cell(column);
  if (!cell) return 0;
  const size_t size = static_cast<size_t>(PQgetlength(result_, row_, column));
  const int kind =
      static_cast<size_t>(column) < kinds_.size() ? kinds_[static_cast<size_t>(column)] : kText;
  if (kind == kBool) return cell[0] == 't' ? 1 : 0;
  if (kind == kFloat || kind == kNumber || std::memchr(cell, '.', size)) {
    return static_cast<int64_t>(ParseDouble(cell, size));
  }
  return ParseInteger(cell, size);
}

double Query::Double(int column) const {
  const char* cell = Cell(column);
  if (!cell) return 0;
  return ParseDouble(cell, static_cast<size_t>(PQgetlength(result_, row_, column)));
}

std::vector<uint8_t> Query::Blob(int column) const {
  const char* cell = Cell(column);
  if (!cell) return {};
  const size_t size = static_cast<size_t>(PQgetlength(result_, row_, column));
  std::vector<uint8_t> bytes;
  if (size >= 2 && cell[0] == '\\' && cell[1] == 'x') {
    bytes.reserve((size - 2) / 2);
    for (size_t i = 2; i + 1 < size; i += 2) {
      bytes.push_back(static_cast<uint8_t>(HexDigit(cell[i]) * 16 + HexDigit(cell[i + 1])));
    }
  } else {
    bytes.assign(cell, cell + size);
  }
  return bytes;
}

platform::Variant Query::Value(int column) {
  const char* cell = Cell(column);
  if (!cell) return platform::kNull;
  const size_t size = static_cast<size_t>(PQgetlength(result_, row_, column));
  const int kind =
      static_cast<size_t>(column) < kinds_.size() ? kinds_[static_cast<size_t>(column)] : kText;
  switch (kind) {
    case kMoney:
      return platform::Currency::FromRaw(ParseInteger(cell, size));
    case kInteger:
      return platform::Variant(static_cast<long long>(ParseInteger(cell, size)));
    case kNumber:
      // A sum or another computed number: whole numbers read as integers, as the file
      // ledger gives them.
      if (!std::memchr(cell, '.', size) && !std::memchr(cell, 'e', size)) {
        return platform::Variant(static_cast<long long>(ParseInteger(cell, size)));
      }
      return ParseDouble(cell, size);
    case kFloat:
      return ParseDouble(cell, size);
    case kBool:
      return platform::Variant(static_cast<long long>(cell[0] == 't' ? 1 : 0));
    case kDate: {
      std::string text(cell, size);
      if (auto day = platform::Date::TryParseIso(text)) return *day;
      return text;
    }
    case kBytes: {
      std::vector<uint8_t> bytes = Blob(column);
      return std::string(bytes.begin(), bytes.end());
    }
    default:
      return std::string(cell, size);
  }
}

bool Query::Computed(int column) {
  PGresult* source = result_ ? result_ : (Describe(), description_);
  return PQftable(source, column) == InvalidOid;
}

void Query::TreatAsMoney(int column) {
  if (column < 0) return;
  marked_money_.insert(column);
  if (static_cast<size_t>(column) < kinds_.size()) kinds_[static_cast<size_t>(column)] = kMoney;
}

}  // namespace pelmora::store::pg
