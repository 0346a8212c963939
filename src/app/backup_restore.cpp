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
#include <QRegularExpression>

#include <algorithm>
#include <functional>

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

bool is_backup_id(const QString& id) {
  return id.size() == 1 && id[0] >= '1' && id[0] <= QChar('0' + kBackupGenerations);
}

// "0-g" names generation g of the kept main databases; 0 when the id is no such name.
int kept_generation_of(const QString& id) {
  static const QRegularExpression kept(QStringLiteral("^0-([1-9][0-9]{0,5})$"));
  const QRegularExpressionMatch match = kept.match(id);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString kept_id(int generation) { return QStringLiteral("0-") + number_text(generation); }

// The generations of the kept main databases present, highest (newest) first.
QList<int> kept_generations(const Session& session) {
  QList<int> generations;
  const QDir folder = QFileInfo(session.main_db_path).absoluteDir();
  for (const QString& file : folder.entryList({QStringLiteral("澜川0*.mdb")}, QDir::Files)) {
    const QString id = file.mid(2, file.size() - 6);  // 澜川0-2.mdb → 0-2
    const int generation = id == QLatin1String("0") ? 1 : kept_generation_of(id);
    if (generation > 0 && !generations.contains(generation)) generations << generation;
  }
  std::sort(generations.begin(), generations.end(), std::greater<>());
  return generations;
}

}  // namespace

QString kept_main_path(const Session& session, int generation) {
  const QString base = QFileInfo(session.main_db_path).absolutePath() + QStringLiteral("/澜川0");
  return (generation <= 1 ? base : base + '-' + number_text(generation)) + QStringLiteral(".mdb");
}

QString free_kept_main_path(const Session& session) {
  const QList<int> generations = kept_generations(session);
  return kept_main_path(session, generations.isEmpty() ? 1 : generations.first() + 1);
}

QList<RestoreSource> restore_sources(const Session& session) {
  QList<RestoreSource> sources;
  const auto add = [&](const QString& id, const QString& path) {
    const QFileInfo file(path);
    if (file.isFile()) sources.append({id, path, file.lastModified()});
  };
  for (int n = 1; n <= kBackupGenerations; ++n) add(number_text(n), backup_path(session, n));
  for (const int generation : kept_generations(session))
    add(kept_id(generation), kept_main_path(session, generation));
  return sources;
}

bool is_restore_id(const QString& id) {
  return is_backup_id(id) || id == QLatin1String("0") || kept_generation_of(id) > 0;
}

QString restore_source_path(const Session& session, const QString& id) {
  if (is_backup_id(id)) return backup_path(session, id.toInt());
  if (id == QLatin1String("0")) {
    // The newest kept file: the one the last restore replaced.
    const QList<int> generations = kept_generations(session);
    return kept_main_path(session, generations.isEmpty() ? 1 : generations.first());
  }
  const int generation = kept_generation_of(id);
  return generation > 0 ? kept_main_path(session, generation) : QString();
}

RestoreOutcome restore_backup(Session& session, int n) {
  return restore_backup(session, number_text(n));
}

RestoreOutcome restore_backup(Session& session, const QString& id) {
  if (!is_restore_allowed(session)) return refused(kRestoreAdminsOnly);
  const QString source = restore_source_path(session, id);
  if (source.isEmpty()) return refused(QStringLiteral("没有这个备份：") + id);
  const QString main = session.main_db_path;
  QString why;
  const auto exclusive = ExclusiveStation::take(QFileInfo(main).absolutePath(), &why);
  if (!exclusive) return refused(why);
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
