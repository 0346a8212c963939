// Database file checks over a read-only SQLite connection.
#include "data/database_check.h"

#include "platform/db/prepared_statement.h"
#include "platform/db/sql_text.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace vemo {
namespace {

// Builds a failed check from a problem and the engine's or our own words; its row counts stay
// empty.
DatabaseCheck failed(DbProblem problem, const QString& detail) {
  DatabaseCheck check;
  check.problem = problem;
  check.detail = detail;
  return check;
}

// Runs a query and gives its first column of every row; on failure, the failed check.
std::optional<DatabaseCheck> column_values(Connection& db, const QString& sql, QStringList* values,
                                           const QString& context = {}) {
  // Rows read before a failure are still appended to *values, so a failed caller may be left with
  // a partial list. The context text goes in front of the engine's message: a count of table
  // yswtd1 that fails reads "yswtd1: " followed by the error.
  PreparedStatement statement = db.prepare(sql);
  while (statement.next()) *values << statement.text(0);
  if (!statement.failed()) return std::nullopt;
  return failed(statement.problem(), context + statement.error_string());
}

// SQLite's own sqlite_ tables are left out. The names are sorted, so the counted rows always come
// out in the same order.
std::optional<DatabaseCheck> table_names(Connection& db, QStringList* tables) {
  return column_values(db,
                       QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                      "name NOT LIKE 'sqlite_%' ORDER BY name"),
                       tables);
}

// The tables that make a file the station's database of its kind: any one of them will do.
QStringList own_tables(StationDb which) {
  if (which == StationDb::Main) return {QStringLiteral("ws_gxq"), QStringLiteral("yswtd1")};
  return {QStringLiteral("bb")};
}

// The match ignores case, as SQLite does for table names, so a table stored as YSWTD1 still counts
// as yswtd1.
bool holds_any(const QStringList& tables, const QStringList& wanted) {
  for (const QString& table : wanted) {
    if (tables.contains(table, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

// The file-system tests run first, so a missing or unreadable file is named without opening it.
// After that each depth adds one step and returns early: Open stops after the table list,
// Integrity after integrity_check, and Counted after every table has been counted.
DatabaseCheck check_database_file(const QString& path, CheckDepth depth) {
  const QFileInfo info(path);
  if (!info.exists()) return failed(DbProblem::Missing, QStringLiteral("no such file"));
  if (!info.isFile()) return failed(DbProblem::Unreadable, QStringLiteral("not a file"));
  // Size is tested before the right to read, so a zero-length file that cannot be read is reported
  // as Damaged.
  if (info.size() == 0) return failed(DbProblem::Damaged, QStringLiteral("empty file"));
  if (!info.isReadable()) return failed(DbProblem::Unreadable, QStringLiteral("no right to read"));

  Connection db;
  // The problem comes from the connection itself, so a file that another program holds open can be
  // reported as Locked rather than Damaged.
  if (!db.open(path, OpenMode::ReadOnly)) return failed(db.problem(), db.error_string());

  QStringList tables;
  if (auto failure = table_names(db, &tables)) return *failure;
  if (tables.isEmpty()) return failed(DbProblem::Damaged, QStringLiteral("holds no table"));

  DatabaseCheck check;
  // At the Open and Integrity depths the returned check carries no row counts.
  if (depth == CheckDepth::Open) return check;
  QStringList verdict;
  if (auto failure = column_values(db, QStringLiteral("PRAGMA integrity_check"), &verdict))
    return *failure;
  // A whole file answers with one row "ok". Any other answer gives one row per finding; only the
  // first five go into the detail, so twelve findings show five, separated by "; ".
  if (verdict != QStringList{QStringLiteral("ok")}) {
    return failed(DbProblem::Damaged, verdict.mid(0, 5).join(QStringLiteral("; ")));
  }
  if (depth == CheckDepth::Integrity) return check;
  for (const QString& table : tables) {
    QStringList count;
    if (auto failure =
            column_values(db, QStringLiteral("SELECT count(*) FROM ") + sql_identifier(table),
                          &count, table + QStringLiteral(": "))) {
      return *failure;
    }
    // If the count returned no row, value(0) gives an empty text, which toLongLong turns into 0.
    check.rows.insert(table, count.value(0).toLongLong());
  }
  return check;
}

QString foreign_database_message(const QString& path, StationDb which) {
  Connection db;
  // A file that is not a file or cannot be opened gives an empty message here; check_database_file
  // names those cases.
  if (!QFileInfo(path).isFile() || !db.open(path, OpenMode::ReadOnly)) return {};
  QStringList tables;
  // A failed table query, a file with no tables, or a file holding one of its own tables all give
  // an empty message; only a readable file that lacks all its own tables gets a message.
  if (table_names(db, &tables) || tables.isEmpty() || holds_any(tables, own_tables(which)))
    return {};
  const QString file = QDir::toNativeSeparators(path);
  const StationDb other = which == StationDb::Main ? StationDb::Settings : StationDb::Main;
  const QString kind =
      which == StationDb::Main ? QStringLiteral("主数据库") : QStringLiteral("设置数据库");
  // When the file holds the other kind's tables, the message says the two files look swapped.
  // Otherwise it says the file likely belongs to another program and lists the tables that were
  // looked for.
  if (holds_any(tables, own_tables(other))) {
    return QStringLiteral(
               "数据库文件 %1 不是%2，而是本站点的另一个数据库（澜川.mdb 和 nb_set.mdb "
               "是否互换了？）。本程序没有改动它；请把两个文件放回原位。")
        .arg(file, kind);
  }
  return QStringLiteral(
             "数据库文件 %1 不是本站点的%2（其中没有表 %3），可能是别的程序的文件。"
             "本程序没有改动它；请放回本站点的文件或从备份恢复。")
      .arg(file, kind, own_tables(which).join(QStringLiteral(" 或 ")));
}

QString station_database_problem(const QString& path, StationDb which) {
  // Only the Open depth is checked, so no integrity scan or row count runs. A failed check gives
  // its problem message before any test for a foreign file.
  const DatabaseCheck check = check_database_file(path, CheckDepth::Open);
  if (!check.ok()) return database_problem_message(path, check.problem);
  return foreign_database_message(path, which);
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
  // This is reached only for a value outside the listed cases, and then gives an empty message.
  return {};
}

}  // namespace vemo
