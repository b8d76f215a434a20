// A stretch of work on a ledger server bracketed by two statements: the first runs now, the
// second when the scope ends, however it ends (a lost connection has ended the server's side
// of it already, so the closing statement's failure is no news). A scope that opens a unit of
// work says so: a connection lost inside it is then not opened again until the scope ends,
// so nothing meant for the unit (its read-only role, its time limit) runs outside it.
#pragma once

#include <string>
#include <string_view>

#include "platform/com_error.h"
#include "store/postgres/pg_connection.h"
#include "store/sqlite/database.h"

namespace pelmora::store {

class ServerScope {
 public:
  enum Kind { kLock, kUnitOfWork };

  ServerScope(Database& db, std::string_view enter, std::string_view leave, Kind kind)
      : db_(db), leave_(leave), unit_(kind == kUnitOfWork) {
    db_.Exec(enter);
    if (unit_) db_.server_connection()->set_unit_open(true);
  }
  ~ServerScope() {
    try {
      db_.Exec(leave_);
    } catch (const platform::ComError&) {
    }
    if (unit_) db_.server_connection()->set_unit_open(false);
  }
  ServerScope(const ServerScope&) = delete;
  ServerScope& operator=(const ServerScope&) = delete;

 private:
  Database& db_;
  std::string leave_;
  bool unit_;
};

}  // namespace pelmora::store
