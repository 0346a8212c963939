// Connection to one SQLite file: open, dialect-translated commands, recordsets, transactions.
#include "platform/db/connection.h"

#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/scramble_vfs.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sql_text.h"
#include "platform/db/sqlite_handle.h"
#include "platform/db/sqlite_record_source.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

namespace vemo {
namespace {

// How long a statement waits on another program's lock before SQLite gives up with SQLITE_BUSY,
// which db_problem_of reports as Locked.
constexpr int kBusyTimeoutMs = 5000;

// The query parameters follow the scramble layer's URI, so SQLite opens the file read only and
// assumes nothing else changes it: no locks, no journal lookup.
QString immutable_uri(const QString& path) {
  return scramble_vfs_uri(path, NewFileForm::AsWritten) + QStringLiteral("?mode=ro&immutable=1");
}

// Writes use SQLite's default rollback journal, not WAL: every commit then lives in the one
// main file, which backups, restores and compactions copy or replace as a single file, and
// a journal a kill leaves beside it is rolled back at the next open. WAL would add a -wal
// file that each of those operations would have to checkpoint and carry along.

}  // namespace

DbProblem db_problem_of(int rc, const QString& path) {
  // Extended result codes keep the primary code in the low byte, so an extended code such as
  // SQLITE_BUSY_SNAPSHOT falls into the same case as SQLITE_BUSY.
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DbProblem::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return DbProblem::Damaged;
    case SQLITE_CANTOPEN:
      // The same code is split by whether the path exists: an existing file that cannot be opened
      // is Unreadable, an absent one Missing.
      return QFile::exists(path) ? DbProblem::Unreadable : DbProblem::Missing;
    default:
      return DbProblem::Unreadable;
  }
}

struct Connection::Impl {
  SqliteHandlePtr handle;
  QString path;
  QString error;
  DbProblem problem = DbProblem::None;
  // The file the connection opened; a commit into a file that another process has since
  // replaced (a compaction, a restore) would be lost with the old inode.
  dev_t device = 0;
  ino_t inode = 0;

  // False also when the path can no longer be stat'ed, for example after it was deleted, which the
  // commit hook treats as replaced.
  bool same_file_on_disk() const {
    struct stat now {};
    if (::stat(QFile::encodeName(path).constData(), &now) != 0) return false;
    return now.st_dev == device && now.st_ino == inode;
  }

  // Raised by fail() for every failing command or open; neither open() nor close() resets it.
  int failures = 0;
  // Commits let through, counted so that tests can see one per clerk action.
  qint64 commits = 0;
  // Kept in Impl because the trace and progress callbacks receive only the Impl pointer and call
  // whatever function is stored now.
  std::function<void(const QString&)> statement_watcher;
  std::function<bool()> keep_going;

  // Always returns false, so callers can write return fail(...).
  bool fail(const QString& what, const QString& why) {
    error = why;
    ++failures;
    log_skip(QStringLiteral("connection"), what, why);
    return false;
  }

  // A write that failed on a running statement.
  bool fail_write(const QString& what) {
    // SQLite itself refuses to write into a file that was unlinked and replaced.
    if (sqlite3_extended_errcode(handle->db()) == SQLITE_READONLY_DBMOVED)
      problem = DbProblem::Replaced;
    return fail(what, handle->last_error());
  }
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}

Connection::~Connection() { close(); }

bool Connection::open(const QString& path, OpenMode mode) {
  // Any previous handle is closed first; a failed open leaves the connection closed with an empty
  // path.
  close();
  const bool read_only = mode == OpenMode::ReadOnly || mode == OpenMode::Immutable;
  int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (mode == OpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
  // URIs for immutable files here and for ATTACH; the station's paths never start "file:".
  flags |= SQLITE_OPEN_URI;
  const QString name = mode == OpenMode::Immutable ? immutable_uri(path) : path;
  // A connection belongs to the thread that opened it (compaction opens its own on its
  // worker), so SQLite's per-call locking of the connection is not needed: every value read
  // would otherwise take and release a mutex.
  flags |= SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(QFile::encodeName(name).constData(), &db, flags, scramble_vfs_name());
  // Wrapped before rc is checked because sqlite3_open_v2 usually hands back a handle even on
  // failure, and last_error reads the message from it.
  auto handle = std::make_shared<SqliteHandle>(db);
  if (rc != SQLITE_OK) {
    impl_->problem = db_problem_of(rc, path);
    return impl_->fail("open " + path, handle->last_error());
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // SQLite opens lazily; reading the schema now makes a file that is no database fail here.
  const int read_rc =
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (read_rc != SQLITE_OK) {
    // A file that is not a database fails here with SQLITE_NOTADB, which db_problem_of turns into
    // Damaged.
    impl_->problem = db_problem_of(sqlite3_extended_errcode(db), path);
    return impl_->fail("open " + path, handle->last_error());
  }
  // The identity is taken from the plain path, not the URI, and only after the open succeeded.
  struct stat opened {};
  if (::stat(QFile::encodeName(path).constData(), &opened) == 0) {
    impl_->device = opened.st_dev;
    impl_->inode = opened.st_ino;
  }
  // The hook receives impl_.get(); impl_ is created once in the constructor and never replaced.
  sqlite3_commit_hook(db, &Connection::refuse_commit_into_replaced_file, impl_.get());
  // Every row an INSERT, UPDATE or DELETE writes on this connection passes
  // fault_point("db.row_written").
  sqlite3_update_hook(
      db,
      [](void*, int, const char*, const char*, sqlite3_int64) { fault_point("db.row_written"); },
      nullptr);
  // Only after every check passed are the handle and path stored and the error and problem reset.
  impl_->handle = std::move(handle);
  impl_->path = path;
  impl_->error.clear();
  impl_->problem = DbProblem::None;
  return true;
}

int Connection::refuse_commit_into_replaced_file(void* impl) {
  auto* self = static_cast<Impl*>(impl);
  fault_point("db.committing");
  // inode 0 means the stat at open failed, and commits are then allowed; commits counts only the
  // ones let through.
  if (self->inode == 0 || self->same_file_on_disk()) {
    ++self->commits;
    return 0;
  }
  self->problem = DbProblem::Replaced;
  log_skip(QStringLiteral("connection"), QStringLiteral("commit into ") + self->path,
           QStringLiteral("the file was replaced by another program; nothing more is written"));
  // A nonzero return makes SQLite turn the COMMIT into a rollback, so that COMMIT statement fails;
  // fail_write then keeps problem as Replaced, since it only ever sets that value.
  return 1;  // the transaction is rolled back
}

DbProblem Connection::problem() const { return impl_->problem; }

int Connection::failure_count() const { return impl_->failures; }

void Connection::close() {
  // Only the handle and path go; error, problem and the counters stay, so error_string() still
  // tells why after close.
  if (impl_->handle) impl_->handle->close();
  impl_->handle.reset();
  impl_->path.clear();
}

// The rows belong to the handle, so the pointer holds only while this connection stays open on it.
SeenRows* Connection::seen_rows() { return impl_->handle ? &impl_->handle->seen_rows() : nullptr; }

bool Connection::is_open() const { return impl_->handle && impl_->handle->db(); }

QString Connection::path() const { return impl_->path; }

bool Connection::execute(const QString& sql, int* rows_affected) {
  // Zeroed first so that it reads 0 on every failure path.
  if (rows_affected) *rows_affected = 0;
  if (!is_open()) return impl_->fail(sql, QStringLiteral("connection is not open"));
  QString why;
  const QString translated = translate_sql(sql, &why);
  if (translated.isNull()) return impl_->fail(sql, why);
  sqlite3* db = impl_->handle->db();
  // The statement comes from the handle's cache keyed by the translated text, so running the same
  // text again skips preparing.
  const CachedStatement statement = impl_->handle->cached(translated, &why);
  if (!statement) return impl_->fail(sql, why);
  int rc;
  // Any rows a statement returns are stepped through and discarded; only its completion matters.
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) return impl_->fail_write(sql);
  // sqlite3_changes counts the rows of the last completed INSERT, UPDATE or DELETE; after a
  // statement of another kind it still holds the earlier count.
  if (rows_affected) *rows_affected = sqlite3_changes(db);
  impl_->error.clear();
  return true;
}

bool Connection::execute_script(const QString& script) {
  if (!is_open()) return impl_->fail(script, QStringLiteral("connection is not open"));
  // sqlite3_exec runs the script's statements in turn and stops at the first error; the statements
  // before it stay applied unless a transaction surrounds them.
  if (sqlite3_exec(impl_->handle->db(), script.toUtf8().constData(), nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    return impl_->fail_write(script);
  }
  impl_->error.clear();
  return true;
}

PreparedStatement Connection::prepare(const QString& sql) {
  if (!is_open()) {
    const QString why = QStringLiteral("connection is not open");
    impl_->fail(sql, why);
    // With the connection closed, the failure statement carries SQLITE_MISUSE as its code.
    return PreparedStatement::failure(why, SQLITE_MISUSE, impl_->path);
  }
  QString why;
  // Unlike execute and open_recordset, the text goes to the engine untranslated.
  StatementPtr statement = prepare_one(impl_->handle->db(), sql, &why);
  if (!statement) {
    const int code = sqlite3_extended_errcode(impl_->handle->db());
    impl_->fail(sql, why);
    return PreparedStatement::failure(why, code, impl_->path);
  }
  return PreparedStatement(impl_->handle, statement.release(), impl_->path);
}

bool Connection::attach(const QString& path, const QString& schema, bool immutable) {
  // The schema name cannot be bound, so it is written in as a quoted identifier; the path is bound
  // as ?1, so any path text is taken as a value.
  PreparedStatement attach = prepare("ATTACH DATABASE ?1 AS " + sql_identifier(schema));
  if (!attach) return false;
  // The immutable URI works here because open() set SQLITE_OPEN_URI on the main connection.
  attach.bind(1, immutable ? immutable_uri(path) : path);
  if (!attach.run()) return impl_->fail("attach " + path, attach.error_string());
  impl_->error.clear();
  return true;
}

bool Connection::detach(const QString& schema) {
  return execute_script("DETACH DATABASE " + sql_identifier(schema));
}

bool Connection::rewrite_file_form(FileForm wanted, bool* rewritten) {
  *rewritten = false;
  if (!is_open()) return impl_->fail(impl_->path, QStringLiteral("connection is not open"));
  QString why;
  // Qualified so that it reaches the free function and not this member of the same name.
  if (!vemo::rewrite_file_form(impl_->handle->db(), wanted, rewritten, &why))
    return impl_->fail("rewrite the head of " + impl_->path, why);
  return true;
}

void Connection::watch_statements(std::function<void(const QString&)> watcher) {
  impl_->statement_watcher = std::move(watcher);
  if (!is_open()) return;
  // When closed, only the function is stored; open() installs no trace or progress callback, so
  // these are set after open.
  if (!impl_->statement_watcher) {
    sqlite3_trace_v2(impl_->handle->db(), 0, nullptr, nullptr);
    return;
  }
  sqlite3_trace_v2(
      impl_->handle->db(), SQLITE_TRACE_STMT,
      [](unsigned, void* impl, void*, void* sql) {
        static_cast<Impl*>(impl)->statement_watcher(QString::fromUtf8(static_cast<char*>(sql)));
        return 0;
      },
      impl_.get());
}

void Connection::set_progress_handler(std::function<bool()> keep_going, int steps) {
  impl_->keep_going = std::move(keep_going);
  if (!is_open()) return;
  if (!impl_->keep_going) {
    sqlite3_progress_handler(impl_->handle->db(), 0, nullptr, nullptr);
    return;
  }
  // A nonzero return from the callback interrupts the running statement, which then fails with
  // SQLITE_INTERRUPT; a false keep_going maps to 1.
  sqlite3_progress_handler(
      impl_->handle->db(), steps,
      [](void* impl) { return static_cast<Impl*>(impl)->keep_going() ? 0 : 1; }, impl_.get());
}

std::unique_ptr<Recordset> Connection::open_recordset(const QString& sql,
                                                      const QVariantList& values) {
  if (!is_open()) {
    impl_->fail(sql, QStringLiteral("connection is not open"));
    return std::make_unique<Recordset>();
  }
  QString why;
  const QString translated = translate_sql(sql, &why);
  if (translated.isNull()) {
    impl_->fail(sql, why);
    return std::make_unique<Recordset>();
  }
  bool ran_without_rows = false;
  auto source =
      SqliteRecordSource::open_query(impl_->handle, translated, values, &why, &ran_without_rows);
  if (!source) {
    // A statement that ran but gave no rows to read is logged at debug level and not counted as a
    // failure; it still gives an empty recordset.
    if (ran_without_rows) {
      log_debug(QStringLiteral("connection"), "ran without rows: " + sql);
    } else {
      impl_->fail(sql, why);
    }
    return std::make_unique<Recordset>();
  }
  return std::make_unique<Recordset>(std::move(source));
}

std::unique_ptr<Recordset> Connection::open_table_recordset(const QString& table) {
  if (!is_open()) {
    impl_->fail(table, QStringLiteral("connection is not open"));
    return std::make_unique<Recordset>();
  }
  QString why;
  // The table name is passed on without the dialect translation.
  auto source = SqliteRecordSource::open_table(impl_->handle, table, &why);
  if (!source) {
    impl_->fail("table " + table, why);
    return std::make_unique<Recordset>();
  }
  return std::make_unique<Recordset>(std::move(source));
}

QString Connection::error_string() const {
  // Replaced wins over the last error text, so after a refused commit callers see
  // kFileReplacedMessage even once later commands have cleared error.
  if (impl_->problem == DbProblem::Replaced) return kFileReplacedMessage;
  return impl_->error;
}

qint64 Connection::commit_count() const { return impl_->commits; }

qint64 Connection::prepare_count() const {
  return impl_->handle ? impl_->handle->prepare_count() : 0;
}

bool Connection::in_transaction() const {
  return is_open() && sqlite3_get_autocommit(impl_->handle->db()) == 0;
}

Connection::Stamp Connection::change_stamp() const {
  Stamp stamp;
  if (!is_open()) return stamp;
  // A failed prepare or a missing row gives -1 for that field.
  auto read = [this](const char* pragma) -> qint64 {
    const CachedStatement statement = impl_->handle->cached(QString::fromLatin1(pragma));
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int64(statement.get(), 0);
  };
  stamp.own_changes = own_changes();
  // data_version changes when another connection commits to the file, but not for this
  // connection's own writes, which own_changes covers.
  stamp.data_version = read("PRAGMA data_version");
  stamp.schema_version = read("PRAGMA schema_version");
  return stamp;
}

qint64 Connection::own_changes() const {
  // -1 when closed, the same as the Stamp default.
  return is_open() ? sqlite3_total_changes64(impl_->handle->db()) : -1;
}

qint64 Connection::last_insert_rowid() const {
  // 0 when closed; SQLite also gives 0 when nothing was ever inserted on this connection.
  return is_open() ? sqlite3_last_insert_rowid(impl_->handle->db()) : 0;
}

bool vacuum_into(const QString& source, const QString& destination, NewFileForm form,
                 QString* why) {
  // A private handle opened read only through the scramble layer, apart from any Connection.
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, scramble_vfs_name());
  // Wrapped before rc is checked so that the message of a failed open can still be read.
  SqliteHandle handle(raw);
  if (rc != SQLITE_OK) {
    *why = handle.last_error();
    return false;
  }
  // The URI form lets the new file be written scrambled from its first byte on.
  const QString sql =
      QStringLiteral("VACUUM INTO ") + sql_quote(scramble_vfs_uri(destination, form));
  if (sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    *why = handle.last_error();
    return false;
  }
  return true;
}

Transaction::Transaction(Connection& connection, WriteLockAt lock) : connection_(connection) {
  // BEGIN IMMEDIATE takes the write lock at once and may wait up to the busy timeout; a failed
  // BEGIN leaves active_ false, so commit() returns false and the destructor sends no ROLLBACK.
  active_ = connection_.execute(lock == WriteLockAt::Begin ? QStringLiteral("BEGIN IMMEDIATE")
                                                           : QStringLiteral("BEGIN"));
}

Transaction::~Transaction() {
  // A failing ROLLBACK is logged through execute; the destructor cannot report it further.
  if (active_) connection_.execute(QStringLiteral("ROLLBACK"));
}

bool Transaction::active() const { return active_; }

bool Transaction::commit() {
  if (!active_) return false;
  // A failed COMMIT, including one the replaced-file hook refused, leaves active_ true, so the
  // destructor still sends ROLLBACK.
  if (!connection_.execute(QStringLiteral("COMMIT"))) return false;
  active_ = false;
  return true;
}

}  // namespace vemo
