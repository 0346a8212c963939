// A prepared statement on a Connection: values bound by position, rows read one at a time.
#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3_stmt;

namespace vemo {

class SqliteHandle;

// Prepared once and run many times (bulk inserts, record-by-record merges). The text runs as
// it stands, without the stored-SQL dialect translation. A statement whose prepare failed is
// false and keeps why; every step then fails with that reason.
class PreparedStatement {
 public:
  PreparedStatement() = default;
  ~PreparedStatement();
  PreparedStatement(PreparedStatement&&) noexcept;
  PreparedStatement& operator=(PreparedStatement&&) noexcept;
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;

  explicit operator bool() const { return statement_ != nullptr; }

  // Ready to run again from the start, with no values bound.
  void reset();
  int parameter_count() const;
  // ?index (from 1), as a field write stores the value: a null QVariant binds NULL, numbers
  // bind as numbers, bytes as a blob, everything else as its text.
  void bind(int index, const QVariant& value);
  // ?index takes the value of column in row's current row exactly as stored: type and bytes.
  void bind_column(int index, const PreparedStatement& row, int column);

  // Steps to the next row: true on a row, false at the end or on failure (failed() tells).
  bool next();
  // Runs to the end; false on failure. changed receives the rows the statement changed.
  bool run(int* changed = nullptr);
  bool failed() const { return failed_; }
  QString error_string() const { return error_; }
  // The file problem behind the last failure (a damaged or locked file).
  DbProblem problem() const;

  int column_count() const;
  QString column_name(int column) const;
  bool is_null(int column) const;
  bool is_text(int column) const;
  bool is_blob(int column) const;
  QString text(int column) const;
  qint64 integer(int column) const;
  // Every column of the current row as text.
  QStringList row_texts() const;

 private:
  friend class Connection;
  PreparedStatement(std::shared_ptr<SqliteHandle> handle, sqlite3_stmt* statement, QString path);
  static PreparedStatement failure(const QString& why, int code, QString path);
  bool fail(int code);

  std::shared_ptr<SqliteHandle> handle_;
  sqlite3_stmt* statement_ = nullptr;
  QString path_;
  QString error_;
  int code_ = 0;
  bool failed_ = false;
};

}  // namespace vemo
