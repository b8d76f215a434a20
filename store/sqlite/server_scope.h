// A stretch of work on a ledger server bracketed by two statements: the first runs now, the
// second when the scope ends, however it ends (a lost connection has ended the server's side
// of it already, so the closing statement's failure is no news).
#pragma once

#include <string>
#include <string_view>

#include "platform/com_error.h"
#include "store/sqlite/database.h"

namespace pelmora::store {

class ServerScope {
 public:
  ServerScope(Database& db, std::string_view enter, std::string_view leave)
      : db_(db), leave_(leave) {
    db_.Exec(enter);
  }
  ~ServerScope() {
    try {
      db_.Exec(leave_);
    } catch (const platform::ComError&) {
    }
  }
  ServerScope(const ServerScope&) = delete;
  ServerScope& operator=(const ServerScope&) = delete;

 private:
  Database& db_;
  std::string leave_;
};

}  // namespace pelmora::store
