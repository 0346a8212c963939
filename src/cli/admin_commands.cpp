// vemo-cli backup, restore, compact and check: the administrator's file operations, with
// the same rules as the window.
#include "app/backup_restore.h"
#include "app/shutdown.h"
#include "cli/commands.h"
#include "cli/station_login.h"
#include "data/compaction.h"
#include "data/database_check.h"
#include "data/migrations.h"
#include "data/recovery.h"
#include "platform/db/scramble_layout.h"
#include "platform/text/number_text.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>

namespace vemo::cli {
namespace {

// Logs in and checks the administrator's right; the main connection is closed afterwards,
// because these commands work on the files themselves.
bool administrator_session(Session& session, const Options& options, Io& io) {
  // The first positional argument is the station folder.
  if (!log_in_station(session, options.positional.value(0), options, io)) return false;
  if (!require_administrator(session, io)) return false;
  // An empty DbConn drops the connection the log-in opened, so the command can replace, copy or
  // compact the files.
  session.main_conn = DbConn{};
  return true;
}

QString form_name(FileForm form) {
  switch (form) {
    case FileForm::Plain:
      return QStringLiteral("明文");
    case FileForm::Scrambled:
      return QStringLiteral("加扰");
    case FileForm::Short:
      return QStringLiteral("过短");
    case FileForm::Unknown:
      break;
  }
  // FileForm::Unknown, and any value the switch does not name, get the "unrecognised" text.
  return QStringLiteral("无法识别");
}

// Every database file of the station: the two databases, the backups, kept files.
QStringList database_files(const Session& session) {
  // The two databases come first, even if absent. The folder's *.mdb files follow in name order,
  // and a path already listed is skipped by exact text comparison.
  QStringList files{session.main_db_path, session.set_db_path};
  const QDir dir(session.station_folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name)) {
    const QString path = dir.filePath(name);
    if (!files.contains(path)) files << path;
  }
  return files;
}

// The files a restore can bring back, with the id that names each.
int list_restore_sources(const Options& options, Io& io) {
  Session session;
  if (!administrator_session(session, options, io)) return 1;
  const QList<RestoreSource> sources = restore_sources(session);
  if (sources.isEmpty()) io.out << QStringLiteral("没有可恢复的备份\n");
  // Only the first kept file (id starting with '0') in restore_sources' order gets the "newest"
  // mark; newest_kept turns false after it. Example: ids 1, 0, 0-1 mark 0 only.
  bool newest_kept = true;
  for (const RestoreSource& source : sources) {
    const bool kept = source.id.startsWith('0');
    io.out << source.id.leftJustified(5) << ' '
           << QFileInfo(source.path).fileName().leftJustified(12) << ' '
           << source.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  "
           << (kept ? QStringLiteral("恢复前的主数据库") : QStringLiteral("备份"));
    if (kept && newest_kept) io.out << QStringLiteral("（最新，编号 0 即恢复它）");
    newest_kept = newest_kept && !kept;
    io.out << '\n';
  }
  return 0;
}

}  // namespace

int run_backup(const Options& options, Io& io) {
  Session session;
  if (!administrator_session(session, options, io)) return 1;
  // An empty list means every backup was written. Otherwise the unwritten files are listed on
  // stderr and the status is 1.
  const QStringList failed = backup_main_db(session);
  if (!failed.isEmpty()) {
    io.err << backup_failed_message(failed) << '\n';
    return 1;
  }
  io.out << QStringLiteral("已备份主数据库到 ") << QFileInfo(backup_path(session, 1)).fileName()
         << '\n';
  return 0;
}

int run_restore(const Options& options, Io& io) {
  // --list needs no id and no --yes.
  if (options.has(QStringLiteral("list"))) return list_restore_sources(options, io);
  const QString id = options.positional.value(1);
  // The id and --yes are both checked before the log-in, so a wrong command line ends with
  // kUsageError without opening the station.
  if (!is_restore_id(id)) {
    io.err << QStringLiteral(
        "备份编号应为 1 到 4，或 0（最近一次恢复前的主数据库）、0-N（更早的，见 --list）\n");
    return kUsageError;
  }
  if (!options.has(QStringLiteral("yes"))) {
    io.err << QStringLiteral("恢复会替换主数据库（原文件另存为 澜川0…mdb）；确认请加 --yes。\n");
    return kUsageError;
  }
  Session session;
  if (!administrator_session(session, options, io)) return 1;
  const RestoreOutcome outcome = restore_backup(session, id);
  (outcome.restored ? io.out : io.err) << outcome.message << '\n';
  // The outcome's message goes to stdout on success and to stderr on failure.
  return outcome.restored ? 0 : 1;
}

int run_compact(const Options& options, Io& io) {
  Session session;
  if (!administrator_session(session, options, io)) return 1;
  // The size before is compared with the size read once the compaction has finished.
  const qint64 before = QFileInfo(session.main_db_path).size();
  int shown = -10;
  QString step;
  const CompactOutcome outcome = compact_main_db(session, [&](const QString& now, int percent) {
    // Each step once, and the copy every ten percent.
    if (now == step && (percent < shown + 10 && percent != 100)) return;
    step = now;
    shown = percent;
    io.err << now << (percent >= 0 ? QStringLiteral(" %1%").arg(percent) : QString()) << '\n';
    io.err.flush();
  });
  if (outcome.result != CompactResult::Compacted) {
    // An empty message means there was no main database to compact.
    io.err << (outcome.message.isEmpty() ? QStringLiteral("没有可压缩的主数据库") : outcome.message)
           << '\n';
    return 1;
  }
  io.out << QStringLiteral("已压缩主数据库: ") << number_text(double(before)) << " -> "
         << number_text(double(QFileInfo(session.main_db_path).size()))
         << QStringLiteral(" 字节\n");
  return 0;
}

namespace {

// On a terminal, what is looked at now: checking a large database takes a while, and each
// result is shown as soon as it is known rather than all at the end.
void checking(Io& io, const QString& path) {
  io.out.flush();
  // stdout is flushed every time, so results already written appear before the slow check. The
  // progress line goes to stderr only on a terminal, which keeps redirected output free of it.
  if (!isatty(fileno(stderr))) return;
  io.err << QStringLiteral("正在检查 ") << QFileInfo(path).fileName() << QStringLiteral("…\n");
  io.err.flush();
}

}  // namespace

int run_check(const Options& options, Io& io) {
  const QString folder = options.positional.value(0);
  // Leftovers are looked at before the log-in, which would recover them.
  const QStringList leftovers =
      QFileInfo(folder).isDir() ? station_leftovers(folder) : QStringList();
  Session session;
  if (!administrator_session(session, options, io)) return 1;
  QStringList problems;
  for (const QString& leftover : leftovers) problems << QStringLiteral("中断的操作: ") + leftover;

  int checked = 0;
  for (const QString& path : {session.main_db_path, session.set_db_path}) {
    checking(io, path);
    ++checked;
    // A file that fails the integrity check records its problem and skips the version and index
    // checks.
    const DatabaseCheck check = check_database_file(path, CheckDepth::Integrity);
    const QString name = QFileInfo(path).fileName();
    if (!check.ok()) {
      problems << database_problem_message(path, check.problem) + " (" + check.detail + ')';
      continue;
    }
    io.out << name << QStringLiteral(": 完整") << '\n';
    Connection db;
    // A file that passed the check but does not open is skipped without a problem entry.
    if (!db.open(path)) continue;
    const StationDb which = path == session.main_db_path ? StationDb::Main : StationDb::Settings;
    const int version = schema_version(db);
    if (version != current_schema_version(which)) {
      problems << QStringLiteral("%1: 数据库版本 %2，本程序为 %3")
                      .arg(name)
                      .arg(version)
                      .arg(current_schema_version(which));
    }
    if (which == StationDb::Main) {
      // Missing unique keys are looked for in the main database only.
      for (const QString& index : missing_unique_keys(db)) {
        problems << QStringLiteral("%1: 缺少唯一索引 %2（有重复的编号？）").arg(name, index);
      }
    }
  }

  // The export copies the transfer template: a damaged one fails every export.
  const QString transfer_template = QDir(session.station_folder).filePath("outmdb_y.md");
  checking(io, transfer_template);
  // checked always reaches 3: the two databases and the transfer template.
  ++checked;
  const DatabaseCheck template_check =
      check_database_file(transfer_template, CheckDepth::Integrity);
  if (template_check.ok()) {
    io.out << QStringLiteral("outmdb_y.md: 完整\n");
  } else {
    problems << QStringLiteral("outmdb_y.md: 转移模板%1（%2），导出无法进行；请从另一站点复制一份")
                    .arg(template_check.problem == DbProblem::Missing ? QStringLiteral("不存在")
                                                                      : QStringLiteral("已损坏"),
                         template_check.detail);
  }

  // Every database file in the mode's form: the main file tells the mode.
  const FileForm mode_form = file_form(session.main_db_path);
  for (const QString& path : database_files(session)) {
    const FileForm form = file_form(path);
    const QString name = QFileInfo(path).fileName();
    io.out << name << QStringLiteral(": ") << form_name(form) << '\n';
    if (form == FileForm::Unknown || form == FileForm::Short) {
      problems << QStringLiteral("%1: 不是可用的数据库文件").arg(name);
    } else if (form != mode_form) {
      problems << QStringLiteral("%1: 文件形式（%2）与主数据库（%3）不同")
                      .arg(name, form_name(form), form_name(mode_form));
    }
  }

  for (const QString& problem : problems) io.err << problem << '\n';
  // Every problem has been printed to stderr before the status 1.
  if (!problems.isEmpty()) return 1;
  io.out << QStringLiteral("站点完好（检查了 %1 个数据库，%2 个文件的形式）\n")
                .arg(checked)
                .arg(database_files(session).size());
  return 0;
}

}  // namespace vemo::cli
