// Database file checks over a read-only SQLite connection.
#include "data/database_check.h"

#include "platform/db/scramble_vfs.h"
#include "platform/db/sqlite_handle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace vemo {
namespace {

constexpr int kCheckBusyTimeoutMs = 5000;

DatabaseCheck failed(DbProblem problem, const QString& detail) {
  DatabaseCheck check;
  check.problem = problem;
  check.detail = detail;
  return check;
}

// Runs a query and gives its first column of every row; false on failure with *rc set.
bool column_values(sqlite3* db, const QString& sql, QStringList* values, int* rc) {
  QString why;
  StatementPtr statement = prepare_one(db, sql, &why);
  if (!statement) {
    *rc = sqlite3_extended_errcode(db);
    return false;
  }
  while ((*rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    *values << QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
  }
  if (*rc != SQLITE_DONE) {
    *rc = sqlite3_extended_errcode(db);
    return false;
  }
  return true;
}

}  // namespace

DatabaseCheck check_database_file(const QString& path, CheckDepth depth) {
  const QFileInfo info(path);
  if (!info.exists()) return failed(DbProblem::Missing, QStringLiteral("no such file"));
  if (!info.isFile()) return failed(DbProblem::Unreadable, QStringLiteral("not a file"));
  if (info.size() == 0) return failed(DbProblem::Damaged, QStringLiteral("empty file"));
  if (!info.isReadable()) return failed(DbProblem::Unreadable, QStringLiteral("no right to read"));

  sqlite3* raw = nullptr;
  const int open_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                      SQLITE_OPEN_READONLY, scramble_vfs_name());
  SqliteHandle handle(raw);
  if (open_rc != SQLITE_OK) return failed(db_problem_of(open_rc, path), handle.last_error());
  sqlite3_busy_timeout(raw, kCheckBusyTimeoutMs);

  int rc = SQLITE_OK;
  QStringList tables;
  if (!column_values(raw,
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name "
                                    "NOT LIKE 'sqlite_%' ORDER BY name"),
                     &tables, &rc)) {
    return failed(db_problem_of(rc, path), handle.last_error());
  }
  if (tables.isEmpty()) return failed(DbProblem::Damaged, QStringLiteral("holds no table"));

  DatabaseCheck check;
  if (depth == CheckDepth::Open) return check;
  QStringList verdict;
  if (!column_values(raw, QStringLiteral("PRAGMA integrity_check"), &verdict, &rc)) {
    return failed(db_problem_of(rc, path), handle.last_error());
  }
  if (verdict != QStringList{QStringLiteral("ok")}) {
    return failed(DbProblem::Damaged, verdict.mid(0, 5).join(QStringLiteral("; ")));
  }
  if (depth == CheckDepth::Integrity) return check;
  for (const QString& table : tables) {
    QStringList count;
    if (!column_values(raw, QStringLiteral("SELECT count(*) FROM ") + quote_identifier(table),
                       &count, &rc)) {
      return failed(db_problem_of(rc, path), table + QStringLiteral(": ") + handle.last_error());
    }
    check.rows.insert(table, count.value(0).toLongLong());
  }
  return check;
}

QString database_problem_message(const QString& path, DbProblem problem) {
  const QString file = QDir::toNativeSeparators(path);
  switch (problem) {
    case DbProblem::None:
      return {};
    case DbProblem::Missing:
      return QStringLiteral(
                 "数据库文件 %1 不存在。请从备份恢复（数据库 › 选择备份数据库，"
                 "或 vemo-cli restore）。")
          .arg(file);
    case DbProblem::Locked:
      return QStringLiteral("数据库文件 %1 被另一个程序锁定，请稍后再试或关闭那个程序。").arg(file);
    case DbProblem::Damaged:
      return QStringLiteral(
                 "数据库文件 %1 已损坏，无法读取。请从备份恢复（数据库 › "
                 "选择备份数据库，或 vemo-cli restore）。")
          .arg(file);
    case DbProblem::Unreadable:
      return QStringLiteral("无法读取数据库文件 %1（没有权限或读写出错）。").arg(file);
    case DbProblem::Replaced:
      return kFileReplacedMessage;
  }
  return {};
}

}  // namespace vemo
