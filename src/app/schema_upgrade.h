// Bringing a station made by an earlier version of the program up to this version's
// schema at an administrator's log-in.
#pragma once

#include "session/session.h"

#include <QString>
#include <QStringList>

namespace vemo {

inline const QString kUpgradeNeedsAdministrator = QStringLiteral(
    "本站点的数据库来自较早的版本，需要升级：请管理员先登录一次。在此之前仍可照常使用。");

// Checks the schema version of both databases (the main one only in local mode). An
// administrator's log-in migrates an older station, after a backup, and adds what was done
// to *notices; other users are told an administrator must log in first, and go on with the
// older schema. Returns the refusal message when the station may not be used: it is newer
// than the program, or its upgrade failed.
QString bring_schema_up_to_date(Session& session, bool administrator, QStringList* notices);

}  // namespace vemo
