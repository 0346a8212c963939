// A connection to one database file, and the commands run on it.
#pragma once

#include "platform/db/scramble_vfs.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;

namespace vemo {

class Recordset;
class PreparedStatement;

// Why a database file could not be opened or written.
enum class DbProblem {
  None,
  Missing,
  Locked,      // another program holds it longer than the busy timeout
  Damaged,     // not a database, or a damaged one
  Unreadable,  // no right to read it, or an input/output error
  Replaced,    // another program replaced the file since it was opened: writes stop
};

inline const QString kFileReplacedMessage =
    QStringLiteral("数据库文件已被另一个程序替换，本窗口不再写入。请重新登录。");

// The problem an SQLite result code stands for.
DbProblem db_problem_of(int sqlite_rc, const QString& path);

// How open() treats the file. ReadOnly never writes it: it may be on a read-only medium.
// Immutable also takes no lock and reads no journal or -wal file: nothing is ever created
// beside the file (a transfer file from another station, on a write-protected stick).
enum class OpenMode { ExistingOnly, CreateIfMissing, ReadOnly, Immutable };

class SeenRows;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the database file through the scrambling file layer. A missing file fails
  // unless CreateIfMissing is given (only station set-up and tests create files).
  bool open(const QString& path, OpenMode mode = OpenMode::ExistingOnly);
  void close();
  bool is_open() const;
  QString path() const;

  // Runs command text (translated from the stored-SQL dialect first). Returns false and
  // keeps error_string() on failure; rows_affected receives the changed-row count.
  bool execute(const QString& sql, int* rows_affected = nullptr);
  // Runs several statements as they stand, without the dialect translation: schema scripts.
  bool execute_script(const QString& script);
  // One statement as it stands, prepared for bound values and repeated runs. A failed
  // prepare gives a false statement that tells why, and keeps error_string() here too.
  PreparedStatement prepare(const QString& sql);

  // The file at path becomes visible as schema on this connection, until detach(); opened as
  // by OpenMode::Immutable when immutable is given.
  bool attach(const QString& path, const QString& schema, bool immutable = false);
  bool detach(const QString& schema);
  // Rewrites the head bytes of the file into the wanted form under the database's
  // exclusive lock; outside a transaction only.
  bool rewrite_file_form(FileForm wanted, bool* rewritten);
  // Calls watcher with the text of every statement as it starts, until an empty watcher
  // replaces it: for tests and measurements that look at what reaches the engine.
  void watch_statements(std::function<void(const QString&)> watcher);
  // Calls keep_going about every `steps` engine steps while a statement runs; a false answer
  // interrupts the statement. An empty function removes it.
  void set_progress_handler(std::function<bool()> keep_going, int steps = 10000);

  // Client-side recordsets. A failed open gives a closed recordset that reads as
  // having no rows; never null. The values are bound to the statement's "?" marks in order.
  std::unique_ptr<Recordset> open_recordset(const QString& sql, const QVariantList& values = {});
  std::unique_ptr<Recordset> open_table_recordset(const QString& table);

  QString error_string() const;
  // Why the last open failed, or Replaced once a commit found the file replaced.
  DbProblem problem() const;
  // How many commands and opens have failed on this connection so far (each is logged).
  int failure_count() const;

  // Transactions that wrote and committed on this connection, and statements prepared
  // (the statement cache's misses): what one user action costs.
  qint64 commit_count() const;
  qint64 prepare_count() const;
  bool in_transaction() const;
  // Changes whenever the file's contents or schema may have changed, by this connection or
  // any other: what was read before the same stamp may be kept.
  struct Stamp {
    qint64 own_changes = -1;
    qint64 data_version = -1;
    qint64 schema_version = -1;
    bool operator==(const Stamp&) const = default;
  };
  Stamp change_stamp() const;
  // The stamp's own_changes alone: read without running a statement.
  qint64 own_changes() const;
  // The change counts of the rows the pages read on this connection showed; null when closed.
  SeenRows* seen_rows();
  // The rowid of the row the last insert on this connection added.
  qint64 last_insert_rowid() const;

 private:
  static int refuse_commit_into_replaced_file(void* impl);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Writes a compacted copy of the database file at source into destination, in the given
// form from its first byte on; source is only read.
bool vacuum_into(const QString& source, const QString& destination, NewFileForm form, QString* why);

// When a transaction takes the file's write lock: at its first write, or at once, so that
// no other program can change what it reads before it writes.
enum class WriteLockAt { FirstWrite, Begin };

// Bulk work in one transaction: begins in the constructor, rolls back in the destructor
// unless commit() succeeded.
class Transaction {
 public:
  explicit Transaction(Connection& connection, WriteLockAt lock = WriteLockAt::FirstWrite);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool active() const;
  bool commit();
  Connection& connection() { return connection_; }

 private:
  Connection& connection_;
  bool active_ = false;
};

}  // namespace vemo
