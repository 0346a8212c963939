// The SQLite connection shared by a Connection and the recordsets opened on it.
#pragma once

#include "platform/db/field_info.h"
#include "platform/db/seen_rows.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vemo {

// Finalizes a statement when it goes out of scope.
struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The columns of a prepared statement as a recordset describes them, read once: reading them
// costs more than running a statement by its key. SQLite prepares a statement again after a
// schema change; `prepared` tells which preparation they were read from.
struct StatementColumns {
  std::vector<FieldInfo> fields;
  std::vector<int> shown;  // the result column of each field
  int counter = -1;        // the row's change counter, -1 without one
  int prepared = -1;
};

// A statement of the cache and what was learnt of it.
struct CacheEntry {
  StatementPtr statement;
  StatementColumns columns;
};

// One use of a cached statement: reset when it ends, so that a statement left mid-way holds
// no read lock on the file.
class CachedStatement {
 public:
  CachedStatement() = default;
  explicit CachedStatement(std::shared_ptr<CacheEntry> entry);
  ~CachedStatement();
  CachedStatement(CachedStatement&&) = default;
  CachedStatement& operator=(CachedStatement&&) = default;
  sqlite3_stmt* get() const { return entry_ ? entry_->statement.get() : nullptr; }
  StatementColumns& columns() const { return entry_->columns; }
  explicit operator bool() const { return entry_ != nullptr; }

 private:
  std::shared_ptr<CacheEntry> entry_;
};

// Closing the Connection closes the file at once; recordsets still holding the handle
// then see a null db() and fail their reads and writes instead of touching a closed file.
class SqliteHandle {
 public:
  explicit SqliteHandle(sqlite3* db);
  ~SqliteHandle();
  SqliteHandle(const SqliteHandle&) = delete;
  SqliteHandle& operator=(const SqliteHandle&) = delete;

  sqlite3* db() const { return db_; }
  void close();
  QString last_error() const;

  // The statement for the text, prepared once per connection and reused: reset and
  // unbound, and reset again when the returned use ends. Null on failure (*error set).
  CachedStatement cached(const QString& sql, QString* error = nullptr);
  // Statements prepared so far (the cache's misses), for measuring.
  qint64 prepare_count() const { return prepares_; }
  // What the pages read on this connection showed, for the writes' change check.
  SeenRows& seen_rows() { return seen_rows_; }

 private:
  sqlite3* db_;
  // Shared so that a statement dropped from a full cache stays valid while still in use.
  QHash<QString, std::shared_ptr<CacheEntry>> cache_;
  qint64 prepares_ = 0;
  SeenRows seen_rows_;
};

using SqliteHandlePtr = std::shared_ptr<SqliteHandle>;

// Prepares exactly one statement; text after it (other than blanks and ";") is refused,
// so that a value can never smuggle a second statement in.
StatementPtr prepare_one(sqlite3* db, const QString& sql, QString* error);

// Binds ?index as a field write stores the value: NULL, a number, bytes, or its text.
void bind_value(sqlite3_stmt* statement, int index, const QVariant& value);

}  // namespace vemo
