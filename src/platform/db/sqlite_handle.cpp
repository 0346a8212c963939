// Shared SQLite connection, statement cache and single-statement preparation.
#include "platform/db/sqlite_handle.h"

#include "platform/db/field_value.h"

#include <sqlite3.h>

namespace vemo {
namespace {

// Texts with literal values (a waybill number in the where clause) would grow the cache
// without end; a full cache starts again.
constexpr int kMaxCachedStatements = 256;

}  // namespace

CachedStatement::CachedStatement(std::shared_ptr<CacheEntry> entry) : entry_(std::move(entry)) {}

CachedStatement::~CachedStatement() {
  // Resetting ends the statement's run, so it holds no read lock once this use is over. A
  // default-constructed use has no entry and does nothing here.
  if (entry_) sqlite3_reset(entry_->statement.get());
}

SqliteHandle::SqliteHandle(sqlite3* db) : db_(db) {}

SqliteHandle::~SqliteHandle() { close(); }

void SqliteHandle::close() {
  // A statement still in use is finalized when its use ends; sqlite3_close_v2 waits for it.
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
  // With db_ null, db() returns null, last_error() reports a closed connection and cached()
  // refuses every later request.
  db_ = nullptr;
}

QString SqliteHandle::last_error() const {
  return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("connection closed");
}

// Entries are keyed by the exact text, so two texts that differ only in spacing or in a literal
// value are prepared and cached separately.
CachedStatement SqliteHandle::cached(const QString& sql, QString* error) {
  if (!db_) {
    if (error) *error = QStringLiteral("connection closed");
    return {};
  }
  auto it = cache_.constFind(sql);
  if (it != cache_.constEnd()) {
    // A hit is reset and its bindings cleared, so neither an unfinished run nor values bound by an
    // earlier use carry over into this one.
    sqlite3_reset(it.value()->statement.get());
    sqlite3_clear_bindings(it.value()->statement.get());
    return CachedStatement(it.value());
  }
  StatementPtr statement = prepare_one(db_, sql, error);
  if (!statement) return {};
  // Counted only on a miss that prepared successfully.
  ++prepares_;
  // The whole cache is dropped rather than one entry: at 256 entries the next miss empties it and
  // the new statement becomes its only entry.
  if (cache_.size() >= kMaxCachedStatements) cache_.clear();
  auto entry = std::make_shared<CacheEntry>();
  entry->statement = std::move(statement);
  cache_.insert(sql, entry);
  return CachedStatement(std::move(entry));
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
  // The byte length is passed explicitly. tail is left pointing just past the first statement,
  // which is what the loop below inspects.
  if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail) != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    // raw may be null after a failed prepare; sqlite3_finalize does nothing with a null pointer.
    sqlite3_finalize(raw);
    return nullptr;
  }
  StatementPtr statement(raw);
  // Text that holds only blanks or comments prepares with SQLITE_OK but gives no statement.
  if (!statement) {
    if (error) *error = QStringLiteral("no statement in the text");
    return nullptr;
  }
  // "select 1;  " passes this check, while "select 1; select 2" is refused at its second s.
  for (const char* p = tail; p && *p; ++p) {
    if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
      if (error) *error = QStringLiteral("more than one statement in the text");
      return nullptr;
    }
  }
  return statement;
}

void bind_value(sqlite3_stmt* statement, int index, const QVariant& value) {
  if (value.isNull()) {
    sqlite3_bind_null(statement, index);
  } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
    sqlite3_bind_double(statement, index, value.toDouble());
  } else if (is_number_value(value)) {
    sqlite3_bind_int64(statement, index, value.toLongLong());
  } else if (value.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = value.toByteArray();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is destroyed when
    // this branch ends.
    sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
  } else {
    const QByteArray text = value_text(value).toUtf8();
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
  }
}

}  // namespace vemo
