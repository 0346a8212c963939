// Schema upgrade at log-in.
#include "app/schema_upgrade.h"

#include "app/file_copy.h"
#include "app/shutdown.h"
#include "data/database_check.h"
#include "data/migrations.h"
#include "platform/text/log.h"

#include <QDir>
#include <QFileInfo>

namespace vemo {
namespace {

struct Target {
  QString path;
  StationDb which;
};

QString newer_message(const QString& path, int found, int current) {
  return QStringLiteral(
             "数据库 %1 由较新版本的程序建立（版本 %2，本程序只认识到版本 %3），"
             "本程序不能使用它，以免损坏数据。请安装新版本的程序。")
      .arg(QDir::toNativeSeparators(path))
      .arg(found)
      .arg(current);
}

// The settings database has no backup generations of its own: one copy beside it.
QString settings_backup_path(const QString& settings) {
  return QFileInfo(settings).absolutePath() + QStringLiteral("/nb_set1.mdb");
}

bool back_up(const Session& session, const Target& target, QStringList* notices) {
  if (target.which == StationDb::Main) {
    const QStringList failed = backup_main_db(session);
    if (failed.isEmpty()) return true;
    notices->append(backup_failed_message(failed));
    return false;
  }
  return copy_file_over(target.path, settings_backup_path(target.path)) == FileCopy::Copied;
}

// Unique indexes that duplicates kept from being made are tried again at every
// administrator's log-in, and the duplicates still in their way are listed each time.
void retry_unique_keys(Connection& db, const QString& name, QStringList* notices) {
  const QStringList missing = missing_unique_keys(db);
  if (missing.isEmpty()) return;
  QStringList notes;
  QString why;
  if (!add_missing_unique_keys(db, &notes, &why)) {
    log_skip(QStringLiteral("schema upgrade"), QStringLiteral("unique indexes"), why);
    notices->append(QStringLiteral("数据库 %1 的唯一索引仍未建立（%2），下次管理员登录时再试。")
                        .arg(name, why));
    return;
  }
  QStringList made;
  const QStringList still = missing_unique_keys(db);
  for (const QString& index : missing) {
    if (!still.contains(index)) made << index;
  }
  if (!made.isEmpty()) {
    notices->append(
        QStringLiteral("数据库 %1 已建立唯一索引 %2。").arg(name, made.join(QStringLiteral("、"))));
  }
  notices->append(notes);
}

}  // namespace

QString bring_schema_up_to_date(Session& session, bool administrator, QStringList* notices) {
  std::vector<Target> targets;
  if (!session.network_mode()) targets.push_back({session.main_db_path, StationDb::Main});
  targets.push_back({session.set_db_path, StationDb::Settings});
  for (const Target& target : targets) {
    Connection db;
    if (!db.open(target.path)) continue;  // a file that cannot be opened is named elsewhere
    const SchemaState state = schema_state(db, target.which);
    const int found = schema_version(db);
    const int current = current_schema_version(target.which);
    if (state == SchemaState::Newer) return newer_message(target.path, found, current);
    const QString name = QFileInfo(target.path).fileName();
    if (state != SchemaState::Older || !migration_pending(db, target.which)) {
      if (administrator && target.which == StationDb::Main && state == SchemaState::Current)
        retry_unique_keys(db, name, notices);
      continue;
    }
    if (!administrator) {
      // The older schema still works: the clerk goes on, and is told.
      notices->append(kUpgradeNeedsAdministrator);
      continue;
    }

    db.close();  // the backup copies the file as it lies on disk
    if (!back_up(session, target, notices)) {
      return QStringLiteral("数据库 %1 需要升级，但无法先做备份，未作任何改动。").arg(name);
    }
    notices->append(QStringLiteral("数据库 %1 需要从版本 %2 升级到版本 %3；已先备份。")
                        .arg(name)
                        .arg(found)
                        .arg(current));
    if (!db.open(target.path)) return database_problem_message(target.path, db.problem());
    const MigrationOutcome outcome = migrate_database(db, target.which);
    notices->append(outcome.notes);
    if (!outcome.ok) {
      return QStringLiteral(
                 "数据库 %1 升级到版本 %2 失败（%3），停在版本 %4。请从备份恢复或联系管理员。")
          .arg(name)
          .arg(current)
          .arg(outcome.error)
          .arg(outcome.to);
    }
    notices->append(QStringLiteral("数据库 %1 已升级到版本 %2。").arg(name).arg(outcome.to));
  }
  return {};
}

}  // namespace vemo
