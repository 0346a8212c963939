// Restoring one of the backups over the main database: administrators only, under the
// station lock, with the replaced file kept so that a wrong choice can be undone.
#pragma once

#include "session/session.h"

#include <QString>

namespace vemo {

inline const QString kRestoreAdminsOnly = QStringLiteral("只有管理员才能恢复备份数据库。");

// The file a restore keeps the replaced main database in: 澜川0.mdb, or the next free name
// (澜川0-2.mdb, 澜川0-3.mdb, …). Backup number 0 restores 澜川0.mdb.
QString kept_main_path(const Session& session, int generation);
QString free_kept_main_path(const Session& session);

struct RestoreOutcome {
  bool restored = false;
  QString message;  // for the clerk: what was done, or why nothing was
};

// Replaces the main file by backup n (0 … 4). main_conn must be closed by the caller. The
// backup is checked first; the replaced file is kept; the new file gets the mode's form.
RestoreOutcome restore_backup(Session& session, int n);

}  // namespace vemo
