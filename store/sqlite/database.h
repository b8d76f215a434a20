// A thin RAII layer over the ledger's database, the only door of the product to it. A ledger
// location that is a file path (or ":memory:") opens an embedded SQLite ledger; a
// "postgresql://…" location opens a ledger on a PostgreSQL server (store/postgres). The rest
// of the store writes one SQL for both and never asks which one it talks to, except through
// the few dialect questions below. Database owns one connection; Statement owns one prepared
// statement and takes values only as bound parameters (no text is ever pasted into SQL);
// Transaction is a unit of work that rolls back unless committed. None of them is copyable.
//
// Only this layer, the ledger's SQL functions and the direct-query guard include sqlite3.h.
//
// Values cross the layer as platform::Variant: Int32/Bool/Int64-as-Double bind as integers,
// Currency binds as its raw count of ten-thousandths (money columns are INTEGER, never
// REAL), Date binds as "yyyy-mm-dd" text, Empty and Null bind as NULL. Reading back, a
// column's declared type decides: MONEY -> Currency, DATE -> Date, everything else by the
// stored value's own kind.
//
// Statement cache: Cached(sql) lends the connection's prepared statement for that SQL text,
// preparing it on first use and keeping it for the life of the connection, so a save that
// runs the same dozen statements each time parses none of them again. The loan is an RAII
// handle that resets the statement (cursor and bindings) when it goes out of scope, even by
// an exception, so no read lock outlives its query. Asking for the same text while it is on
// loan (a query inside the reading of the same query) gets a private statement instead.
// Queries with outside text (the guarded direct queries) are never cached.
//
// Failure injection: a test arms FailAtWrite(k) and the k-th data-changing statement stepped
// after that fails as if the disk had refused it, so a save can be interrupted at each of
// its writes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com_error.h"
#include "platform/recordset.h"
#include "platform/variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pelmora::store {

namespace pg {
class Connection;
class Query;
}  // namespace pg

// Source of errors raised by the layer itself.
inline constexpr char kStoreSource[] = "Pelmora.Ledger";

// Error numbers of the ledger file (the duplicate-key number is the one the windows know);
// the numbers themselves are named in platform/com_error.h.
inline constexpr int32_t kErrDatabase = platform::err::kDatabaseFailed;
inline constexpr int32_t kErrInjected = platform::err::kInjectedFailure;
// A ledger server rolled a unit of work back because it crossed another workstation's
// (a deadlock, or a conflict the server could not serialise): the unit may be run again.
inline constexpr int32_t kErrWriteConflict = -2147467258;
// The connection to a ledger server was lost: what was under way was rolled back by the
// server, and the workstation's tasks went with the session. The next statement opens a new
// connection.
inline constexpr int32_t kErrConnectionLost = platform::err::kConnectionLost;
inline constexpr char kConnectionLostText[] =
    "与账套服务器的连接已断开,本次操作没有完成,请重新打开单据!";

class Database;

class Statement {
 public:
  Statement(Database& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;

  // Parameters are numbered from 1. Each Bind returns *this so calls chain.
  Statement& Bind(int index, const platform::Variant& value);
  Statement& BindInt64(int index, int64_t value);
  Statement& BindText(int index, std::string_view value);
  Statement& BindBlob(int index, const std::vector<uint8_t>& value);
  Statement& BindNull(int index);
  // Binds values 1..n in order.
  Statement& BindAll(const std::vector<platform::Variant>& values);
  int ParameterCount() const;

  // Steps once: true when a row is available, false when done. A failure raises ComError
  // with the database's description (a unique-key failure as kDuplicateKey).
  bool Step();
  // Steps to the end (for statements that change data).
  void Run();
  // Runs a change whose outcome nobody reads (no rows, no count): on a ledger server, inside
  // a unit of work, it travels with the unit's next statement that is waited for (its commit
  // at the latest), so the rows of a save cost no round each; its failure is then that
  // statement's. Otherwise the same as Run.
  void Send();
  // Sends a read now whose rows are read later: on a ledger server, inside a unit of work, it
  // travels with the unit's next statement that is waited for, and its first Step then costs
  // no round of its own. The read sees the ledger as it is when the round reaches the
  // server, after every statement sent before it. Otherwise nothing happens before Step.
  void Ahead();
  // Ready to bind and step again; bindings are cleared.
  void Reset();

  bool ReadOnly() const;

  // Current row.
  int ColumnCount() const;
  std::string ColumnName(int column) const;
  bool IsNull(int column) const;
  int64_t Int64(int column) const;
  int32_t Int32(int column) const;
  double Double(int column) const;
  std::string Text(int column) const;
  std::vector<uint8_t> Blob(int column) const;
  // The column as a Variant, converted by the column's declared type (see the file comment).
  platform::Variant Value(int column) const;
  // The column is computed (no table column of origin, no declared type).
  bool Computed(int column) const;
  // Reads an integer result column as money although it has no declared type (a sum of a
  // money column in a direct query).
  void TreatAsMoney(int column);

  // All remaining rows as a Recordset (column names as the statement names them).
  platform::RecordsetPtr ToRecordset();

  // The SQLite statement (null on a server ledger).
  sqlite3_stmt* handle() { return stmt_; }

 private:
  friend class Database;
  // `keep`: the connection's cache keeps it (a server prepares it under a name once).
  Statement(Database& db, std::string_view sql, bool keep);

  Database* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::unique_ptr<pg::Query> pg_;
  std::vector<int> money_or_date_;  // per column: 0 plain, 1 money, 2 date (lazy)
  void ResolveKinds();
};

// A statement on loan from the connection's cache (see the file comment). Not copyable;
// use it like a Statement through -> and *.
class CachedStatement {
 public:
  CachedStatement(CachedStatement&& other) noexcept;
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;
  CachedStatement& operator=(CachedStatement&&) = delete;
  ~CachedStatement();

  Statement* operator->() { return statement_; }
  Statement& operator*() { return *statement_; }

 private:
  friend class Database;
  CachedStatement(Statement* statement, bool* on_loan, std::unique_ptr<Statement> own)
      : statement_(statement), on_loan_(on_loan), own_(std::move(own)) {}
  Statement* statement_;
  bool* on_loan_;  // the cache entry's flag; null for a private statement
  std::unique_ptr<Statement> own_;
};

class Database {
 public:
  // Opens (creating when absent) the file at `path`; ":memory:" is a private in-memory
  // ledger. Foreign keys are on, WAL for files, synchronous=FULL, a busy timeout of a few
  // seconds so two workstations wait for each other briefly instead of failing at once.
  // A "postgresql://…" `path` connects to that server's database (created when absent).
  explicit Database(const std::string& path, bool create = true);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }
  // The location as it may be shown or logged (a server password hidden).
  std::string ShownPath() const;
  // The SQLite connection (null on a server ledger).
  sqlite3* handle() { return db_; }
  // The ledger is on a PostgreSQL server.
  bool server() const { return pg_ != nullptr; }
  pg::Connection* server_connection() { return pg_.get(); }

  // Runs SQL text without parameters (schema scripts, pragmas). Never for values.
  void Exec(std::string_view sql);
  Statement Prepare(std::string_view sql) { return Statement(*this, sql); }
  // The cached prepared statement for `sql` (see the file comment). `sql` must be text of
  // the product, never text from outside.
  CachedStatement Cached(std::string_view sql);
  // Number of statements kept (tests).
  size_t CachedCount() const { return cache_.size(); }
  // Number of statements prepared on this connection since it opened (tests, benchmarks: a
  // window's second round on the same bill should prepare nothing new).
  int64_t PreparedCount() const { return prepared_; }
  // How many times this workstation has waited for a ledger server's answer since it
  // connected (0 on a ledger file).
  int64_t ServerRounds() const;
  // The row id of the last insert (the file ledger only; statements that need the new id
  // of a row say RETURNING, which both engines answer).
  int64_t LastInsertId() const;
  int Changes() const;
  bool InTransaction() const;
  // The ledger file runs in WAL mode (files do; an in-memory ledger does not).
  bool wal() const { return wal_; }

  // The k-th (1-based) data-changing statement stepped after arming fails with
  // kErrInjected (or with a lost connection, as a ledger server's workstation meets it, when
  // `connection_lost`); 0 disarms. The counter restarts when armed.
  void FailAtWrite(int k, bool connection_lost = false) {
    fail_at_ = k;
    fail_as_lost_ = connection_lost;
    writes_seen_ = 0;
  }
  // Number of data-changing statements stepped since the last FailAtWrite (tests use it to
  // learn how many writes a save makes).
  int WritesSeen() const { return writes_seen_; }

  // Raises ComError with the connection's current error text, naming `what`.
  [[noreturn]] void RaiseLastError(int code, std::string_view what) const;

 private:
  friend class Statement;
  // Called by Statement::Step before a data-changing statement runs; raises when armed.
  void CountWrite();

  struct CacheEntry {
    std::unique_ptr<Statement> statement;
    bool on_loan = false;
  };
  // A bound on the statements kept: the product uses a few dozen texts; a runaway caller
  // (text built with varying content) must not grow the cache without end.
  static constexpr size_t kMaxCached = 256;

  sqlite3* db_ = nullptr;
  std::unique_ptr<pg::Connection> pg_;
  std::string path_;
  bool wal_ = false;
  std::unordered_map<std::string, CacheEntry> cache_;
  int fail_at_ = 0;
  bool fail_as_lost_ = false;
  int writes_seen_ = 0;
  int64_t prepared_ = 0;
};

// How a unit of work reaches the disk.
//   kFull     the commit returns once the disk holds it: every bill, number and setting.
//   kRelaxed  the commit is written to the ledger's log but not waited for (in WAL mode,
//             synchronous=NORMAL for that transaction only): for rows that describe live
//             processes and are rebuilt from them anyway (network tasks). A power cut may
//             drop the last relaxed commits, never an earlier or later full one: the log is
//             written in order and a full commit waits for all of it to reach the disk.
//             Without WAL (an in-memory ledger) the two are the same.
enum class Durability { kFull, kRelaxed };

// A unit of work: BEGIN IMMEDIATE on construction (so two writers queue at the start rather
// than failing half way), ROLLBACK on destruction unless Commit() ran.
class Transaction {
 public:
  explicit Transaction(Database& db, Durability durability = Durability::kFull);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool relaxed_ = false;
  bool done_ = false;
};

}  // namespace pelmora::store
