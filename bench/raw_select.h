// The raw side of a window-opening benchmark: a bill's line rows selected with the SQLite API
// alone, every column of every row read by its stored kind, so the window's time can be put
// beside the least any reader of the same rows must spend.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>

namespace pelmora::bench {

class RawSelect {
 public:
  // `sql` selects the rows of one bill, its id the one parameter.
  RawSelect(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &select_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
  }
  ~RawSelect() { sqlite3_finalize(select_); }
  RawSelect(const RawSelect&) = delete;
  RawSelect& operator=(const RawSelect&) = delete;

  // Runs the select for bill `id` and reads every column of every row; answers the rows read.
  int ReadAll(int32_t id) {
    sqlite3_reset(select_);
    sqlite3_bind_int(select_, 1, id);
    int rows = 0;
    while (sqlite3_step(select_) == SQLITE_ROW) {
      ++rows;
      for (int c = 0, columns = sqlite3_column_count(select_); c < columns; ++c) {
        switch (sqlite3_column_type(select_, c)) {
          case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(select_, c));
            break;
          case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(select_, c));
            break;
          case SQLITE_TEXT:
            benchmark::DoNotOptimize(sqlite3_column_text(select_, c));
            break;
          default:
            break;
        }
      }
    }
    return rows;
  }

 private:
  sqlite3_stmt* select_ = nullptr;
};

}  // namespace pelmora::bench
