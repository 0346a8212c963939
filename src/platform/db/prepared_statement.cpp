// Prepared statements: binding, stepping and reading columns.
#include "platform/db/prepared_statement.h"

#include "platform/db/sqlite_handle.h"

#include <sqlite3.h>

#include <utility>

namespace vemo {

// Takes ownership of statement and finalizes it on destruction; holding the shared handle keeps
// the SqliteHandle object alive for as long as the statement exists.
PreparedStatement::PreparedStatement(std::shared_ptr<SqliteHandle> handle, sqlite3_stmt* statement,
                                     QString path)
    : handle_(std::move(handle)), statement_(statement), path_(std::move(path)) {}

// Builds a statement with nothing prepared: operator bool is false, next() reports failure, and
// error_string() and problem() keep the reason and code of the failed prepare.
PreparedStatement PreparedStatement::failure(const QString& why, int code, QString path) {
  PreparedStatement statement;
  statement.path_ = std::move(path);
  statement.error_ = why;
  statement.code_ = code;
  statement.failed_ = true;
  return statement;
}

// sqlite3_finalize accepts a null pointer as a no-op, so default, failed and moved-from statements
// are destroyed without effect.
PreparedStatement::~PreparedStatement() { sqlite3_finalize(statement_); }

// Members start at their default values and are then swapped with other's, so other is left as an
// empty, unprepared statement.
PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept {
  *this = std::move(other);
}

// Swapping hands this object's previous statement to other, which finalizes it when other is
// destroyed.
PreparedStatement& PreparedStatement::operator=(PreparedStatement&& other) noexcept {
  std::swap(handle_, other.handle_);
  std::swap(statement_, other.statement_);
  std::swap(path_, other.path_);
  std::swap(error_, other.error_);
  std::swap(code_, other.code_);
  std::swap(failed_, other.failed_);
  return *this;
}

// Uses the connection's extended error code while the connection is open, and the caller's code
// otherwise. In both cases the message comes from the handle.
bool PreparedStatement::fail(int code) {
  sqlite3* db = handle_->db();
  error_ = handle_->last_error();
  code_ = db ? sqlite3_extended_errcode(db) : code;
  failed_ = true;
  return false;
}

// Keeps the compiled statement but clears both the step position and every bound value, so each
// parameter reads NULL until it is bound again.
void PreparedStatement::reset() {
  if (!statement_) return;
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

int PreparedStatement::parameter_count() const {
  return statement_ ? sqlite3_bind_parameter_count(statement_) : 0;
}

void PreparedStatement::bind(int index, const QVariant& value) {
  if (statement_) bind_value(statement_, index, value);
}

// Does nothing when either statement is unprepared; column counts from 0, as in SQLite, while
// index counts from 1.
void PreparedStatement::bind_column(int index, const PreparedStatement& row, int column) {
  if (!statement_ || !row.statement_) return;
  sqlite3_bind_value(statement_, index, sqlite3_column_value(row.statement_, column));
}

bool PreparedStatement::next() {
  // An unprepared statement keeps the reason its prepare failed.
  if (!statement_) {
    failed_ = true;
    return false;
  }
  // failed_ and error_ describe only the latest step, so they are cleared before each call to
  // sqlite3_step.
  failed_ = false;
  error_.clear();
  // The connection was closed: the file is not touched any more.
  if (!handle_->db()) return fail(SQLITE_MISUSE);
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(rc);
}

// Steps until next() returns false, so any rows the statement yields are read and dropped; failed_
// then tells a clean end from a failure. The count is sqlite3_changes, which covers the
// connection's most recent completed insert, update or delete.
bool PreparedStatement::run(int* changed) {
  if (changed) *changed = 0;
  while (next()) {
  }
  if (failed_) return false;
  if (changed) *changed = sqlite3_changes(handle_->db());
  return true;
}

DbProblem PreparedStatement::problem() const { return db_problem_of(code_, path_); }

int PreparedStatement::column_count() const {
  return statement_ ? sqlite3_column_count(statement_) : 0;
}

QString PreparedStatement::column_name(int column) const {
  return statement_ ? QString::fromUtf8(sqlite3_column_name(statement_, column)) : QString();
}

bool PreparedStatement::is_null(int column) const {
  return !statement_ || sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool PreparedStatement::is_text(int column) const {
  return statement_ && sqlite3_column_type(statement_, column) == SQLITE_TEXT;
}

bool PreparedStatement::is_blob(int column) const {
  return statement_ && sqlite3_column_type(statement_, column) == SQLITE_BLOB;
}

// A NULL column has no text pointer and reads as an empty QString.
QString PreparedStatement::text(int column) const {
  if (!statement_) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)));
}

// SQLite converts text or real values to an integer; NULL and an unprepared statement both give 0.
qint64 PreparedStatement::integer(int column) const {
  return statement_ ? sqlite3_column_int64(statement_, column) : 0;
}

// NULL columns come out as empty strings here, so NULL and '' cannot be told apart.
QStringList PreparedStatement::row_texts() const {
  QStringList texts;
  for (int i = 0; i < column_count(); ++i) texts << text(i);
  return texts;
}

}  // namespace vemo
