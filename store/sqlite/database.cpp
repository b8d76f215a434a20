// The RAII layer over SQLite: connection set-up, bound statements, conversion of column
// values by declared type, units of work, and the failure-injection counter.
#include "store/sqlite/database.h"

#include <sqlite3.h>

#include <cassert>
#include <cstring>
#include <utility>

#include "platform/currency.h"
#include "platform/date.h"
#include "store/postgres/pg_connection.h"

namespace pelmora::store {

namespace {

// Sets how long a connection waits on another connection's lock before SQLITE_BUSY, which
// RaiseLastError reports as another workstation saving.
constexpr int kBusyTimeoutMs = 5000;

// Kind of a result column by its declared type.
constexpr int kPlain = 0;
// These kinds are stored per column by ResolveKinds and read by Value.
constexpr int kMoney = 1;
constexpr int kDate = 2;

// Unique and primary-key violations become kDuplicateKey rather than a general database error.
bool IsUniqueFailure(int extended) {
  return extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Database

Database::Database(const std::string& path, bool create) : path_(path) {
  // A server location gives a pg connection and leaves db_ null; every method below checks pg_
  // first.
  if (pg::IsLocation(path)) {
    pg_ = std::make_unique<pg::Connection>(path, create);
    return;
  }
  // NOMUTEX leaves locking to the caller, and each connection is used by one thread.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The handle may exist even when opening failed, so its message is preferred and it is closed;
    // closing a null handle does nothing.
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw platform::ComError(kErrDatabase, kStoreSource, "账套文件“" + path + "”无法打开: " + text);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Foreign keys are off by default on each SQLite connection, so every new connection turns them
  // on.
  Exec("PRAGMA foreign_keys = ON");
  if (path != ":memory:" && !path.empty()) {
    // WAL lets readers go on while one workstation saves; FULL makes an acknowledged save
    // survive a power cut.
    Statement wal(*this, "PRAGMA journal_mode = WAL");
    wal_ = wal.Step() && sqlite3_stricmp(wal.Text(0).c_str(), "wal") == 0;
  }
  Exec("PRAGMA synchronous = FULL");
}

Database::~Database() {
  cache_.clear();  // statements are finalized before their connection closes
  if (db_) sqlite3_close_v2(db_);
}

std::string Database::ShownPath() const { return pg::ShownLocation(path_); }

// Keeps one cached statement per SQL text, lent to one holder at a time. A second holder of the
// same text gets a private statement. Once kMaxCached entries exist, new texts get uncached
// statements prepared with keep false. A loan ends when its CachedStatement is destroyed.
CachedStatement Database::Cached(std::string_view sql) {
  std::string key(sql);
  auto found = cache_.find(key);
  if (found != cache_.end()) {
    if (found->second.on_loan) {
      auto own = std::make_unique<Statement>(*this, sql);
      Statement* raw = own.get();
      return CachedStatement(raw, nullptr, std::move(own));
    }
    found->second.on_loan = true;
    return CachedStatement(found->second.statement.get(), &found->second.on_loan, nullptr);
  }
  auto statement =
      std::unique_ptr<Statement>(new Statement(*this, sql, /*keep=*/cache_.size() < kMaxCached));
  if (cache_.size() >= kMaxCached) {
    Statement* raw = statement.get();
    return CachedStatement(raw, nullptr, std::move(statement));
  }
  CacheEntry& entry = cache_[std::move(key)];
  entry.statement = std::move(statement);
  entry.on_loan = true;
  return CachedStatement(entry.statement.get(), &entry.on_loan, nullptr);
}

// The source is emptied so that only one of the two resets the statement and ends the loan.
CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      on_loan_(std::exchange(other.on_loan_, nullptr)),
      own_(std::move(other.own_)) {}

// Resetting also clears the bindings, so the next borrower starts with all parameters null. An
// owned statement is then destroyed with own_.
CachedStatement::~CachedStatement() {
  if (!statement_) return;
  statement_->Reset();
  if (on_loan_) *on_loan_ = false;
}

// Unlike Statement, sqlite3_exec runs every statement in the text and binds nothing, so only fixed
// text belongs here.
void Database::Exec(std::string_view sql) {
  if (pg_) {
    pg_->Exec(sql);
    return;
  }
  std::string text(sql);
  char* message = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string detail = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw platform::ComError(kErrDatabase, kStoreSource, "The ledger refused a change: " + detail);
  }
}

int64_t Database::LastInsertId() const {
  if (pg_) {
    throw platform::ComError(kErrDatabase, kStoreSource,
                             "A server ledger answers new row ids through RETURNING");
  }
  return sqlite3_last_insert_rowid(db_);
}
int Database::Changes() const { return pg_ ? pg_->changes() : sqlite3_changes(db_); }
// Autocommit off means a transaction is open on this connection.
bool Database::InTransaction() const {
  return pg_ ? pg_->InTransaction() : sqlite3_get_autocommit(db_) == 0;
}

// Every step of a writing statement is counted. When fail_at_ is positive, the write at that count
// throws, so with fail_at_ 3 the third write fails before it runs. fail_as_lost_ makes the failure
// look like a lost connection, and zero turns injection off.
void Database::CountWrite() {
  ++writes_seen_;
  if (fail_at_ > 0 && writes_seen_ == fail_at_) {
    if (fail_as_lost_) {
      throw platform::ComError(kErrConnectionLost, kStoreSource, kConnectionLostText);
    }
    throw platform::ComError(kErrInjected, kStoreSource,
                             "Injected failure at write " + std::to_string(fail_at_));
  }
}

// Never returns. The caller's primary code picks the busy message, and the connection's extended
// code picks the duplicate-key error.
void Database::RaiseLastError(int code, std::string_view what) const {
  int extended = sqlite3_extended_errcode(db_);
  std::string text = sqlite3_errmsg(db_);
  if (IsUniqueFailure(extended)) {
    throw platform::ComError(platform::err::kDuplicateKey, kStoreSource, text);
  }
  std::string description;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    description = "另一工作站正在保存,请稍后再试!(" + text + ")";
  } else {
    description = std::string(what) + ": " + text;
  }
  throw platform::ComError(kErrDatabase, kStoreSource, description);
}

// ---------------------------------------------------------------------------------------
// Statement

Statement::Statement(Database& db, std::string_view sql) : Statement(db, sql, false) {}

Statement::Statement(Database& db, std::string_view sql, bool keep) : db_(&db) {
  // prepared_ counts every preparation, cached or not, on both backends.
  ++db.prepared_;
  if (db.pg_) {
    pg_ = std::make_unique<pg::Query>(*db.pg_, sql, keep);
    return;
  }
  const char* tail = nullptr;
  // The length is passed, so the view needs no terminating NUL.
  int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) db.RaiseLastError(rc, "A ledger query could not be prepared");
  // A successful prepare with no statement happens when the text holds only blanks or comments.
  if (stmt_ == nullptr) {
    throw platform::ComError(kErrDatabase, kStoreSource, "A ledger query is empty");
  }
  // One statement per Statement: trailing text other than blanks and ";" is refused.
  for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
    // "SELECT 1;" passes, while "SELECT 1; SELECT 2" is refused, as is any trailing comment.
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != ';') {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throw platform::ComError(kErrDatabase, kStoreSource,
                               "Only one statement may be run at a time");
    }
  }
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      pg_(std::move(other.pg_)),
      money_or_date_(std::move(other.money_or_date_)) {}

// Each Variant kind maps to a storage class that Value can turn back. Money is stored as its raw
// integer, which Value returns as Currency for MONEY columns. Dates are stored as ISO text, which
// Value parses for DATE columns.
Statement& Statement::Bind(int index, const platform::Variant& value) {
  if (pg_) {
    pg_->Bind(index, value);
    return *this;
  }
  using platform::VarType;
  int rc = SQLITE_OK;
  switch (value.type()) {
    case VarType::kEmpty:
    case VarType::kNull:
      rc = sqlite3_bind_null(stmt_, index);
      break;
    case VarType::kBool:
      rc = sqlite3_bind_int(stmt_, index, value.ToBool() ? 1 : 0);
      break;
    case VarType::kInt32:
      rc = sqlite3_bind_int64(stmt_, index, value.ToInt32());
      break;
    case VarType::kDouble:
      rc = sqlite3_bind_double(stmt_, index, value.ToDouble());
      break;
    case VarType::kCurrency:
      rc = sqlite3_bind_int64(stmt_, index, value.ToCurrency().raw());
      break;
    case VarType::kDate: {
      // The ISO text lives only in this block, so SQLITE_TRANSIENT makes SQLite copy it.
      std::string iso = value.ToDate().ToIso();
      rc = sqlite3_bind_text(stmt_, index, iso.c_str(), static_cast<int>(iso.size()),
                             SQLITE_TRANSIENT);
      break;
    }
    case VarType::kString: {
      const std::string& text = *value.StringIf();
      rc = sqlite3_bind_text(stmt_, index, text.c_str(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
      break;
    }
    case VarType::kObject:
      throw platform::ComError(platform::err::kTypeMismatch, kStoreSource,
                               "An object cannot be stored in a ledger field");
  }
  if (rc != SQLITE_OK) db_->RaiseLastError(rc, "A value could not be bound");
  return *this;
}

Statement& Statement::BindInt64(int index, int64_t value) {
  if (pg_) {
    pg_->BindText(index, std::to_string(value), 20);
    return *this;
  }
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) db_->RaiseLastError(rc, "A value could not be bound");
  return *this;
}

Statement& Statement::BindText(int index, std::string_view value) {
  if (pg_) {
    pg_->BindText(index, value, 0);
    return *this;
  }
  int rc = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                             SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_->RaiseLastError(rc, "A value could not be bound");
  return *this;
}

Statement& Statement::BindBlob(int index, const std::vector<uint8_t>& value) {
  if (pg_) {
    // bytea in its hex text form.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "\\x";
    for (uint8_t byte : value) {
      // Writes two lowercase hex digits per byte, high half first, so the bytes 1 and 255 become
      // \x01ff.
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
    pg_->BindText(index, text, 17);
    return *this;
  }
  int rc = sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()),
                             SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_->RaiseLastError(rc, "A value could not be bound");
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (pg_) {
    pg_->BindNull(index);
    return *this;
  }
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) db_->RaiseLastError(rc, "A value could not be bound");
  return *this;
}

Statement& Statement::BindAll(const std::vector<platform::Variant>& values) {
  // For numbered placeholders such as ?1 used twice, SQLite counts the highest index, so the
  // values must match distinct parameters, not occurrences.
  if (static_cast<int>(values.size()) != ParameterCount()) {
    throw platform::ComError(platform::err::kInvalidCall, kStoreSource,
                             "A ledger query got " + std::to_string(values.size()) +
                                 " values for " + std::to_string(ParameterCount()) + " parameters");
  }
  for (size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i) + 1, values[i]);
  return *this;
}

int Statement::ParameterCount() const {
  return pg_ ? pg_->ParameterCount() : sqlite3_bind_parameter_count(stmt_);
}

// Decides whether Step counts a write. SQLite reports transaction control such as BEGIN and COMMIT
// as read-only, so those are not counted.
bool Statement::ReadOnly() const {
  return pg_ ? pg_->ReadOnly() : sqlite3_stmt_readonly(stmt_) != 0;
}

bool Statement::Step() {
  // The write is counted before stepping, so an injected failure stops it before it reaches the
  // database.
  if (!ReadOnly()) db_->CountWrite();
  if (pg_) return pg_->Step();
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement is reset before raising so a cached statement can run again. RaiseLastError
  // throws, so the function never falls off its end.
  sqlite3_reset(stmt_);
  db_->RaiseLastError(rc, "The ledger refused a change");
}

void Statement::Run() {
  while (Step()) {
  }
}

// On SQLite this is Run; on a server the write is counted once and handed to the query.
void Statement::Send() {
  if (!pg_) {
    Run();
    return;
  }
  if (!ReadOnly()) db_->CountWrite();
  pg_->Send();
}

int64_t Database::ServerRounds() const { return pg_ ? pg_->rounds() : 0; }

void Statement::Ahead() {
  if (pg_) pg_->Ahead();
}

void Statement::Reset() {
  if (pg_) {
    pg_->Reset();
    return;
  }
  // Bindings are cleared as well as the cursor, so leftover values never carry into the next run.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::ColumnCount() const {
  return pg_ ? pg_->ColumnCount() : sqlite3_column_count(stmt_);
}

std::string Statement::ColumnName(int column) const {
  if (pg_) return pg_->ColumnName(column);
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? name : "";
}

bool Statement::IsNull(int column) const {
  if (pg_) return pg_->IsNull(column);
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t Statement::Int64(int column) const {
  return pg_ ? pg_->Int64(column) : sqlite3_column_int64(stmt_, column);
}

int32_t Statement::Int32(int column) const { return static_cast<int32_t>(Int64(column)); }

double Statement::Double(int column) const {
  return pg_ ? pg_->Double(column) : sqlite3_column_double(stmt_, column);
}

std::string Statement::Text(int column) const {
  if (pg_) return pg_->Text(column);
  // Text is fetched before its byte count, and the count keeps any embedded NUL bytes.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

std::vector<uint8_t> Statement::Blob(int column) const {
  if (pg_) return pg_->Blob(column);
  const void* data = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  // A null or empty blob gives an empty vector.
  if (!data || size <= 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

// Runs once per statement, because a filled money_or_date_ is kept. Only declared types of exactly
// MONEY or DATE, in any letter case, change the kind. Expressions and aggregates have no declared
// type and stay plain, which is why a summed MONEY column comes back as a plain number.
void Statement::ResolveKinds() {
  if (pg_) return;
  if (!money_or_date_.empty() || ColumnCount() == 0) return;
  money_or_date_.resize(ColumnCount(), kPlain);
  for (int i = 0; i < ColumnCount(); ++i) {
    const char* decl = sqlite3_column_decltype(stmt_, i);
    if (!decl) continue;
    if (sqlite3_stricmp(decl, "MONEY") == 0) money_or_date_[i] = kMoney;
    if (sqlite3_stricmp(decl, "DATE") == 0) money_or_date_[i] = kDate;
  }
}

namespace {

std::string ValueText(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  const int size = sqlite3_value_bytes(value);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
              : std::string();
}

}  // namespace

platform::Variant Statement::Value(int column) const {
  if (pg_) return pg_->Value(column);
  // The kinds are resolved on the first read, hence the const_cast.
  const_cast<Statement*>(this)->ResolveKinds();
  // The column's value looked up once and read from there: a long bill reads tens of
  // thousands of them. The connection is opened without its mutex and used by one thread, so
  // reading the value directly is as safe as reading the column.
  sqlite3_value* value = sqlite3_column_value(stmt_, column);
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) return platform::kNull;
  // Without resolved kinds, as when the statement has no columns, every column reads as plain.
  const int kind = money_or_date_.empty() ? kPlain : money_or_date_[column];
  // A MONEY column holding the integer 1234500 comes back as Currency::FromRaw(1234500). A MONEY
  // column holding a float or text falls through to the plain conversions.
  if (kind == kMoney && type == SQLITE_INTEGER) {
    return platform::Currency::FromRaw(sqlite3_value_int64(value));
  }
  if (kind == kDate && type == SQLITE_TEXT) {
    std::string text = ValueText(value);
    // DATE text that is not ISO is returned unchanged as a string.
    if (auto day = platform::Date::TryParseIso(text)) return *day;
    return text;
  }
  switch (type) {
    case SQLITE_INTEGER:
      return platform::Variant(static_cast<long long>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
      return sqlite3_value_double(value);
    default:
      return ValueText(value);
  }
}

bool Statement::Computed(int column) const {
  if (pg_) return pg_->Computed(column);
  // No declared type marks an expression or aggregate column.
  return sqlite3_column_decltype(stmt_, column) == nullptr;
}

// Marks a computed column as money so its integer comes back as Currency. ResolveKinds runs first
// so that its later call cannot overwrite the mark, and an index out of range is ignored.
void Statement::TreatAsMoney(int column) {
  if (pg_) {
    pg_->TreatAsMoney(column);
    return;
  }
  ResolveKinds();
  if (column >= 0 && column < static_cast<int>(money_or_date_.size())) {
    money_or_date_[column] = kMoney;
  }
}

// Reads to the end of the result. Names are taken before stepping, and kinds are resolved once for
// every row.
platform::RecordsetPtr Statement::ToRecordset() {
  const int columns = ColumnCount();
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i) names.push_back(ColumnName(i));
  auto rs = platform::Recordset::Create(std::move(names));
  ResolveKinds();
  while (Step()) {
    std::vector<platform::Variant> row;
    row.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) row.emplace_back(Value(i));
    rs->AddRow(std::move(row));
  }
  return rs;
}

// ---------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db, Durability durability)
    : db_(db), relaxed_(durability == Durability::kRelaxed && db.wal()) {
  // The check exists only in builds without NDEBUG.
  assert(!db.InTransaction() && "units of work do not nest");
  if (db.server()) {
    // On a server every workstation writes at once; rows are locked as they are written,
    // and a relaxed unit does not wait for the server's disk.
    relaxed_ = false;
    pg::Connection& server = *db_.server_connection();
    // A lost connection is opened again before the unit, never inside it.
    server.EnsureOpen();
    std::vector<std::string> opening = {"BEGIN"};
    if (durability == Durability::kRelaxed) {
      opening.emplace_back("SET LOCAL synchronous_commit = off");
    }
    // The opening goes to the server with the unit's first statement, in one round.
    server.OpenUnitLater(std::move(opening));
    return;
  }
  // The level can only change outside a transaction; it holds for this connection until the
  // destructor sets it back.
  if (relaxed_) db_.Exec("PRAGMA synchronous = NORMAL");
  // BEGIN IMMEDIATE takes the write lock at once, so any wait for another workstation happens here
  // and not halfway through the unit. A constructor that throws gets no destructor, so the
  // synchronous level is put back here.
  try {
    db_.Cached("BEGIN IMMEDIATE")->Run();
  } catch (...) {
    if (relaxed_) {
      sqlite3_exec(db_.handle(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    throw;
  }
}

// Without Commit the unit is rolled back. The SQLite branch checks InTransaction because no
// transaction may be open any more. The synchronous level goes back to FULL either way.
Transaction::~Transaction() {
  if (db_.server()) {
    if (!done_) db_.server_connection()->RollBackUnit();
    db_.server_connection()->set_unit_open(false);
    return;
  }
  if (!done_ && db_.InTransaction()) {
    sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (relaxed_) sqlite3_exec(db_.handle(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
}

// done_ is set only after COMMIT succeeds, so a failed commit is still rolled back by the
// destructor.
void Transaction::Commit() {
  db_.Cached("COMMIT")->Run();
  done_ = true;
  if (db_.server()) db_.server_connection()->set_unit_open(false);
}

}  // namespace pelmora::store
