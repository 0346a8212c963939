// Recovery of interrupted compactions, restores, backups and other file writes.
#include "data/recovery.h"

#include "data/database_check.h"
#include "data/station_lock.h"
#include "platform/db/connection.h"
#include "platform/file/durable_file.h"
#include "platform/text/log.h"

#include <QDir>
#include <QFileInfo>

namespace vemo {
namespace {

// The log tag for every recovery message.
const QString kWhere = QStringLiteral("recovery");
const QString kMainName = QStringLiteral("澜川.mdb");
const QString kCopyName = QStringLiteral("澜川x.mdb");

// A journal left by a killed writer is rolled back by opening the file with write access.
void settle(const QString& path) {
  // Opens the file only when a journal lies beside it. Opening with write access is what rolls the
  // journal back.
  if (!QFileInfo::exists(path + QStringLiteral("-journal"))) return;
  Connection connection;
  if (!connection.open(path))
    log_skip(kWhere, QStringLiteral("settling ") + path, connection.error_string());
}

// Every file ending in kTempSuffix, hidden ones included.
QStringList temp_files(const QDir& dir) {
  return dir.entryList({QStringLiteral("*") + QString::fromLatin1(kTempSuffix)},
                       QDir::Files | QDir::Hidden);
}

// Look only reports what would be done; Do also changes files.
enum class Act { Look, Do };

// Both acts build the same messages, so station_leftovers lists what recover_station would do.
QStringList run(const QString& folder, Act act) {
  QStringList messages;
  const QDir dir(folder);
  const QString main = dir.filePath(kMainName);
  const QString copy = dir.filePath(kCopyName);
  QString why;

  // A compaction copy beside the main file means a compaction was interrupted.
  if (QFileInfo::exists(copy)) {
    if (act == Act::Do) {
      // Journals are rolled back first, so an unfinished write does not make either file look
      // damaged.
      settle(main);
      settle(copy);
    }
    // The main file only needs to open. The copy must pass the full integrity check before it may
    // replace the main file.
    const DatabaseCheck main_check = check_database_file(main, CheckDepth::Open);
    if (main_check.ok()) {
      messages << QStringLiteral("删除了上次中断的压缩留下的临时文件 %1。").arg(kCopyName);
      if (act == Act::Do && !remove_file_durably(copy, &why)) log_skip(kWhere, copy, why);
      if (act == Act::Do) remove_file_durably(copy + QStringLiteral("-journal"), &why);
    } else if (check_database_file(copy, CheckDepth::Integrity).ok()) {
      messages << QStringLiteral("主数据库 %1 在上次压缩时中断而不完整，已用完整的副本 %2 恢复。")
                      .arg(kMainName, kCopyName);
      if (act == Act::Do) {
        // The main file's journal is removed first, so it cannot be rolled into the copy that
        // takes the main file's place.
        remove_file_durably(main + QStringLiteral("-journal"), &why);
        if (!replace_file(copy, main, &why)) {
          log_skip(kWhere, QStringLiteral("moving ") + copy + QStringLiteral(" to ") + main, why);
          // The recovery message is replaced, so the clerk learns that the restore failed.
          messages.last() = QStringLiteral("无法用副本 %1 恢复主数据库：%2").arg(kCopyName, why);
        }
      }
    } else {
      // When neither file is sound, both are left as they are and no message is added.
      log_skip(kWhere, copy, QStringLiteral("neither the main file nor the copy is sound"));
    }
  }
  // Journals of killed writers: opening the file rolls them back. One whose database is gone,
  // or that is not hot (the engine did not need it), serves nothing.
  for (const QString& name :
       dir.entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden)) {
    // A message is added for every journal found, even in Look mode, where nothing is rolled back.
    messages << QStringLiteral("回滚了中断的写入（日志文件 %1）。").arg(name);
    if (act == Act::Look) continue;
    const QString journal = dir.filePath(name);
    // Drops "-journal" to get the database path; opening that database rolls the journal back.
    settle(journal.chopped(int(qstrlen("-journal"))));
    // A journal still present after settling is not hot, or its database is gone, so it is
    // removed.
    if (QFileInfo::exists(journal) && !remove_file_durably(journal, &why))
      log_skip(kWhere, journal, why);
  }
  // Work files of interrupted exports (the transfer file itself is whole or absent).
  for (const QString& name : dir.entryList({QStringLiteral("*.part")}, QDir::Files)) {
    messages << QStringLiteral("删除了中断的导出留下的临时文件 %1。").arg(name);
    if (act == Act::Do && !remove_file_durably(dir.filePath(name), &why))
      log_skip(kWhere, dir.filePath(name), why);
  }
  for (const QString& name : temp_files(dir)) {
    messages << QStringLiteral("删除了中断的写入留下的临时文件 %1。").arg(name);
    if (act == Act::Do && !remove_file_durably(dir.filePath(name), &why)) {
      log_skip(kWhere, dir.filePath(name), why);
    }
  }
  return messages;
}

}  // namespace

// Holding the station exclusively means no other process has it open. If the station cannot be
// held, nothing is done and no messages come back.
QStringList recover_station(const QString& folder) {
  QString why;
  const auto exclusive = ExclusiveStation::take(folder, &why);
  if (!exclusive) {
    log_debug(kWhere, QStringLiteral("skipped, the station is in use: ") + folder);
    return {};
  }
  // Each message is logged as well as returned to the caller.
  QStringList messages = run(folder, Act::Do);
  for (const QString& message : messages) log_debug(kWhere, message);
  return messages;
}

QStringList station_leftovers(const QString& folder) { return run(folder, Act::Look); }

}  // namespace vemo
