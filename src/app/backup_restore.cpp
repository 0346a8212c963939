// Backup restore through a checked temporary copy and an atomic rename.
#include "app/backup_restore.h"

#include "app/file_copy.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "data/database_check.h"
#include "data/scramble.h"
#include "data/station_lock.h"
#include "platform/file/durable_file.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("backup restore");

RestoreOutcome refused(const QString& message) {
  log_skip(kWhere, QStringLiteral("restore"), message);
  return {false, message};
}

// The replaced file keeps its inode under the new name: a hard link is instant and cannot
// be half done. Where links are not possible, a copy serves.
bool keep_file(const QString& main, const QString& kept, QString* why) {
  if (::link(QFile::encodeName(main).constData(), QFile::encodeName(kept).constData()) == 0) {
    return sync_folder(QFileInfo(kept).absolutePath(), why);
  }
  if (copy_file_over(main, kept) == FileCopy::Copied) return true;
  *why = QStringLiteral("cannot keep ") + kept;
  return false;
}

}  // namespace

QString kept_main_path(const Session& session, int generation) {
  const QString base = QFileInfo(session.main_db_path).absolutePath() + QStringLiteral("/澜川0");
  return (generation <= 1 ? base : base + '-' + number_text(generation)) + QStringLiteral(".mdb");
}

QString free_kept_main_path(const Session& session) {
  int generation = 1;
  while (QFileInfo::exists(kept_main_path(session, generation))) ++generation;
  return kept_main_path(session, generation);
}

RestoreOutcome restore_backup(Session& session, int n) {
  if (!is_restore_allowed(session)) return refused(kRestoreAdminsOnly);
  if (n < 0 || n > kBackupGenerations)
    return refused(QStringLiteral("没有这个备份：") + number_text(n));
  const QString main = session.main_db_path;
  QString why;
  const auto exclusive = ExclusiveStation::take(QFileInfo(main).absolutePath(), &why);
  if (!exclusive) return refused(why);
  const QString source = n == 0 ? kept_main_path(session, 1) : backup_path(session, n);
  const QString name = QFileInfo(source).fileName();
  if (!QFileInfo(source).isFile())
    return refused(QStringLiteral("备份 %1 不存在，未作任何改动。").arg(name));
  const DatabaseCheck check = check_database_file(source, CheckDepth::Integrity);
  if (!check.ok()) {
    log_skip(kWhere, source, check.detail);
    return refused(QStringLiteral("备份 %1 已损坏（%2），未作任何改动。").arg(name, check.detail));
  }

  const QString temp = temp_path_for(main);
  if (copy_file_over(source, temp) != FileCopy::Copied) {
    return refused(QStringLiteral("无法复制备份 %1，未作任何改动。").arg(name));
  }
  // A backup made in the other mode comes in the other form.
  if (sync_file_scramble(session.dev_marker, temp) == ScrambleSync::Skipped) {
    QFile::remove(temp);
    return refused(QStringLiteral("无法转换备份 %1 的文件形式，未作任何改动。").arg(name));
  }
  fault_point("restore.copied");

  QString kept;
  if (QFileInfo::exists(main)) {
    // A journal a crash left belongs to the file being replaced: played back first, so the
    // kept file is whole, and never into the restored one.
    {
      Connection settle;
      settle.open(main);
    }
    kept = free_kept_main_path(session);
    if (!keep_file(main, kept, &why)) {
      QFile::remove(temp);
      return refused(QStringLiteral("无法保存原来的主数据库（%1），未作任何改动。").arg(why));
    }
  }
  fault_point("restore.kept");
  if (!replace_file(temp, main, &why)) {
    QFile::remove(temp);
    return refused(QStringLiteral("无法替换主数据库（%1），未作任何改动。").arg(why));
  }
  fault_point("restore.replaced");
  QString message = QStringLiteral("已恢复备份 %1。").arg(name);
  if (!kept.isEmpty()) {
    message += QStringLiteral("原来的主数据库保存为 %1，选错时可以再恢复它。")
                   .arg(QFileInfo(kept).fileName());
  }
  return {true, message};
}

}  // namespace vemo
