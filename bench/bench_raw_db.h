// A station's main file through the SQLite C API (and the scrambling file layer the program
// uses): the baselines of the benchmarks, the same statements done the plain way.
#pragma once

#include "platform/db/scramble_vfs.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace vemo {

class RawDb {
 public:
  explicit RawDb(const QString& path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                    scramble_vfs_name());
    sqlite3_busy_timeout(db_, 5000);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  // Prepares, binds the texts, steps through every row, finalizes: a bare statement.
  int run(const char* sql, const std::vector<QByteArray>& texts = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "baseline: %s: %s\n", sql, sqlite3_errmsg(db_));
      return 0;
    }
    for (size_t i = 0; i < texts.size(); ++i)
      sqlite3_bind_text(statement, int(i) + 1, texts[i].constData(), int(texts[i].size()),
                        SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
    sqlite3_finalize(statement);
    return rows;
  }
  // Steps through every row and reads every value, as a caller that uses the result does.
  // Not inlined: bench/report_instructions.sh counts what runs inside it.
  [[gnu::noinline]] int read_all(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "baseline: %s: %s\n", sql, sqlite3_errmsg(db_));
      return 0;
    }
    int rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
          bytes += std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        } else {
          bytes += static_cast<std::size_t>(sqlite3_column_double(statement, c));
        }
      }
    }
    sqlite3_finalize(statement);
    return rows + static_cast<int>(bytes % 2);
  }
  QByteArray text(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    QByteArray result;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace vemo
