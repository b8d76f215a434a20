// The ledger on a PostgreSQL server: one libpq connection and its statements, used only by
// the store's database layer (store/sqlite/database.h), which gives the rest of the product
// one face for both engines. Nothing else includes libpq-fe.h.
//
// Statements are written once for both engines with "?" and "?N" placeholders; a Query
// numbers them "$N" for the server. Values go as text parameters, typed only where the
// server cannot tell from the statement (numbers, dates), so every value stays bound.
// Statements the connection keeps are prepared on the server under their own names, once
// per connection, so a reconnect starts with none.
//
// Reading back, a column's kind comes from where it comes from: a column of a table whose
// type is the ledger's money domain reads as Currency (the server reports a domain as its
// base type, so the column of origin is looked up), a date as Date, integers, numbers and
// texts as their own kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/variant.h"

struct pg_conn;
struct pg_result;

namespace pelmora::store::pg {

// A ledger location naming a server ("postgresql://…" or "postgres://…").
bool IsLocation(std::string_view location);

// The location as it may be shown or logged: a password in it is replaced by "***".
std::string ShownLocation(std::string_view location);

// "?" and "?N" placeholders as "$N" (quoted texts, quoted names and comments left alone);
// `count` receives the number of parameters.
std::string NumberedPlaceholders(std::string_view sql, int* count);

// Whether a statement changes data, by its leading verb.
bool ChangesData(std::string_view sql);

class Connection {
 public:
  // Connects to `location`. With `create`, a database that does not exist yet is created
  // first (through the server's maintenance database "postgres").
  Connection(const std::string& location, bool create);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  pg_conn* handle() { return conn_; }

  // Runs SQL text without parameters (schema scripts: several statements at once).
  void Exec(std::string_view sql);
  // A fresh name for a statement kept on the server.
  std::string NextStatementName() { return "s" + std::to_string(++statements_); }
  bool InTransaction() const;
  bool Lost() const;

  // ---- several statements in one round (libpq's pipeline) ----
  // A unit of work's opening statements (BEGIN, its settings) wait for its first statement
  // and go with it; statements sent without waiting for their answer (Query::Send) go with
  // the next statement that waits for one, the unit's COMMIT at the latest. A save's rows
  // then cost no round each.
  void OpenUnitLater(std::vector<std::string> opening);
  // Sends the opening and what was sent without an answer, and reads their answers; raises
  // the first failure. Every call that waits for the server on its own runs this first.
  void Settle();
  // Ends a unit that is not committed: nothing reaches the server for a unit that never
  // sent a statement; otherwise the server rolls it back. Never raises.
  void RollBackUnit();
  // A read sent ahead of its reading (Query::Ahead) names the slot the round hands its
  // result to when the round's answers are read; the slot stays empty when the statement
  // failed or was never answered.
  struct AheadSlot {
    pg_result* result = nullptr;
    bool pending = false;
  };
  // Sends one statement into the round (`send` calls a PQsend… function; false: not sent).
  // With `answer`, the round is sent and the statement's own result answered (the caller
  // clears it); without, the statement's answer is read with the round's, into `slot` when
  // one is given.
  pg_result* SendInRound(bool (*send)(pg_conn*, void*), void* context, bool answer,
                         AheadSlot* slot = nullptr);
  // The slot's statement is no longer read (its query was reset): its answer is dropped.
  void ForgetAhead(AheadSlot* slot);
  // Whether statements wait to go to the server (an opening or sent statements).
  bool RoundOpen() const { return !opening_.empty() || sent_ > 0; }
  bool unit_open() const { return unit_open_; }

  // A lost connection is opened again before the next statement, outside a unit of work
  // only: a unit that lost its connection was rolled back by the server, and its remaining
  // statements must fail rather than run on their own. The session's locks (the
  // workstation's tasks) and prepared statements are gone with the old connection; the
  // statements are prepared again under a new generation.
  void EnsureOpen();
  int generation() const { return generation_; }
  void set_unit_open(bool open) { unit_open_ = open; }

  // How many times this workstation has waited for the server's answer (tests, benchmarks:
  // what a save costs is mostly its rounds).
  int64_t rounds() const { return rounds_; }
  void CountRound() { ++rounds_; }

  int changes() const { return changes_; }
  void set_changes(int changes) { changes_ = changes; }

  // Whether column `column` (1-based) of table `table` is a money column. The set is read
  // at connect and again after a script changed the layout (a migration).
  bool IsMoney(unsigned table, int column) const {
    return money_columns_.count({table, column}) != 0;
  }
  void ReadMoneyColumns();
  // Moves every identity past the highest id its table holds.
  void SyncIdentities();

  // Raises ComError for a failed result (which it clears): a unique-key failure as the
  // duplicate-key error, a conflict with another workstation (serialization, deadlock,
  // lock not available) and a lost connection with their own texts.
  [[noreturn]] void Raise(pg_result* result, std::string_view what);

 private:
  void SetUpSession();
  // Enters the pipeline and sends the unit's opening.
  void StartRound();
  // Sends the round and reads its answers; with `answer_last`, answers the last statement's
  // result. Raises the first failure.
  pg_result* FinishRound(bool answer_last);
  // The reads sent ahead go unanswered (a round over or lost).
  void DropAwaiting();

  pg_conn* conn_ = nullptr;
  int64_t statements_ = 0;
  int generation_ = 0;
  bool unit_open_ = false;
  std::vector<std::string> opening_;
  int sent_ = 0;  // statements in the round whose answers are not read yet
  // The reads sent ahead in the round: their place in it and where their answers go.
  std::vector<std::pair<int, AheadSlot*>> awaiting_;
  int changes_ = 0;
  int64_t rounds_ = 0;
  std::set<std::pair<unsigned, int>> money_columns_;
};

// One statement on a connection. Execution happens at the first Step with the values bound
// until then; the whole result is then read row by row.
class Query {
 public:
  // `keep`: prepared under a name for the life of the connection (the connection's
  // statement cache); otherwise sent with its values in one round.
  Query(Connection& connection, std::string_view sql, bool keep);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  int ParameterCount() const { return parameters_; }
  void Bind(int index, const platform::Variant& value);
  void BindText(int index, std::string_view value, unsigned type);
  void BindNull(int index);
  bool ReadOnly() const { return read_only_; }

  bool Step();
  // Runs a change whose answer nobody reads: inside a unit of work it goes to the server
  // with the next statement that waits for one (see Connection::OpenUnitLater); outside,
  // at once.
  void Send();
  // Sends a read whose rows are read later: inside a unit of work it goes to the server with
  // the next statement that waits for an answer, and its Step then finds its rows here
  // without a round of its own. Outside a unit (or for a change) nothing is sent before Step.
  void Ahead();
  void Reset();

  int ColumnCount();
  std::string ColumnName(int column);
  bool IsNull(int column) const;
  std::string Text(int column) const;
  int64_t Int64(int column) const;
  double Double(int column) const;
  std::vector<uint8_t> Blob(int column) const;
  platform::Variant Value(int column);
  void TreatAsMoney(int column);
  bool Computed(int column);

 private:
  // Prepares it under its name on the server, once per connection.
  void Prepare();
  void Execute();
  // Takes a statement's answer as this query's result (raising a failed one).
  void Accept(pg_result* result);
  // Sends the statement with its values on `conn` (PQsendQueryPrepared or PQsendQueryParams).
  bool SendTo(pg_conn* conn);
  // SendTo for Connection::SendInRound.
  static bool SendThunk(pg_conn* conn, void* query);
  std::vector<const char*> ValuePointers() const;
  void Describe();
  void ResolveKinds(pg_result* result);
  const char* Cell(int column) const;

  Connection* connection_;
  std::string sql_;
  std::string name_;   // empty: sent with its values, nothing kept on the server
  bool kept_ = false;  // kept by the connection's cache for the connection's life
  bool prepared_ = false;
  int generation_ = 0;  // the connection's generation it was prepared in
  bool read_only_ = true;
  int parameters_ = 0;
  std::vector<std::string> values_;
  std::vector<char> null_;
  std::vector<unsigned> types_;
  pg_result* result_ = nullptr;
  pg_result* description_ = nullptr;
  Connection::AheadSlot ahead_;
  int row_ = -1;
  int rows_ = 0;
  std::vector<int> kinds_;  // per column, see the .cpp
  bool resolved_ = false;
  std::set<int> marked_money_;
};

}  // namespace pelmora::store::pg
