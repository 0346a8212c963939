// Restoring one of the backups over the main database: administrators only, under the
// station lock, with the replaced file kept so that a wrong choice can be undone.
#pragma once

#include "session/session.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vemo {

inline const QString kRestoreAdminsOnly = QStringLiteral("只有管理员才能恢复备份数据库。");

// The file a restore keeps the replaced main database in: 澜川0.mdb for generation 1, then
// 澜川0-2.mdb, 澜川0-3.mdb, …; each restore takes the generation after the highest one
// present, so the highest is always the newest.
QString kept_main_path(const Session& session, int generation);
QString free_kept_main_path(const Session& session);

// A file a restore can bring back. Its id names it: "1" … "4" for the backups, "0-g" for
// the main database kept by an earlier restore (generation g); "0" alone is the newest kept.
struct RestoreSource {
  QString id;
  QString path;
  QDateTime modified;
};
bool is_restore_id(const QString& id);
// The backups 1 … 4 that exist, then the kept main databases, newest first.
QList<RestoreSource> restore_sources(const Session& session);
// The file an id names, or empty when it names none (or one that cannot be restored).
QString restore_source_path(const Session& session, const QString& id);

struct RestoreOutcome {
  bool restored = false;
  QString message;  // for the clerk: what was done, or why nothing was
};

// Replaces the main file by the file the id names. main_conn must be closed by the caller.
// The source is checked first; the replaced file is kept; the new file gets the mode's form.
RestoreOutcome restore_backup(Session& session, const QString& id);
RestoreOutcome restore_backup(Session& session, int n);  // backup n, or 0 (the newest kept)

}  // namespace vemo
