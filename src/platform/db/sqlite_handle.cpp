// Shared SQLite connection, statement cache and single-statement preparation.
#include "platform/db/sqlite_handle.h"

#include <sqlite3.h>

namespace vemo {
namespace {

// Texts with literal values (a waybill number in the where clause) would grow the cache
// without end; a full cache starts again.
constexpr int kMaxCachedStatements = 256;

}  // namespace

CachedStatement::CachedStatement(std::shared_ptr<sqlite3_stmt> statement)
    : statement_(std::move(statement)) {}

CachedStatement::~CachedStatement() {
  if (statement_) sqlite3_reset(statement_.get());
}

SqliteHandle::SqliteHandle(sqlite3* db) : db_(db) {}

SqliteHandle::~SqliteHandle() { close(); }

void SqliteHandle::close() {
  // A statement still in use is finalized when its use ends; sqlite3_close_v2 waits for it.
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

QString SqliteHandle::last_error() const {
  return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("connection closed");
}

CachedStatement SqliteHandle::cached(const QString& sql, QString* error) {
  if (!db_) {
    if (error) *error = QStringLiteral("connection closed");
    return {};
  }
  auto it = cache_.constFind(sql);
  if (it != cache_.constEnd()) {
    sqlite3_reset(it.value().get());
    sqlite3_clear_bindings(it.value().get());
    return CachedStatement(it.value());
  }
  StatementPtr statement = prepare_one(db_, sql, error);
  if (!statement) return {};
  ++prepares_;
  if (cache_.size() >= kMaxCachedStatements) cache_.clear();
  std::shared_ptr<sqlite3_stmt> shared(statement.release(), StatementDeleter());
  cache_.insert(sql, shared);
  return CachedStatement(std::move(shared));
}

void StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

StatementPtr prepare_one(sqlite3* db, const QString& sql, QString* error) {
  if (!db) {
    if (error) *error = QStringLiteral("connection closed");
    return nullptr;
  }
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail) != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(raw);
    return nullptr;
  }
  StatementPtr statement(raw);
  if (!statement) {
    if (error) *error = QStringLiteral("no statement in the text");
    return nullptr;
  }
  for (const char* p = tail; p && *p; ++p) {
    if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
      if (error) *error = QStringLiteral("more than one statement in the text");
      return nullptr;
    }
  }
  return statement;
}

QString quote_identifier(const QString& name) {
  QString doubled = name;
  doubled.replace('"', QStringLiteral("\"\""));
  return '"' + doubled + '"';
}

}  // namespace vemo
