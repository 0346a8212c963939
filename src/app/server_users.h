// The user table between a station and the data server of network mode: filled from the
// server when the administrator's grid opens, and only the grid's changes sent back when it
// closes, each checked against the server row it was filled from.
#pragma once

#include "session/session.h"

#include <QString>

namespace vemo {

inline const QString kUsersNotMirrored = QStringLiteral(
    "用户表没有存入数据服务器（服务器无法连接或拒绝了修改），服务器上的用户保持原样。");
// A user the grid changed or deleted was changed or deleted elsewhere since the grid opened.
QString users_changed_elsewhere(const QString& user);
// A user the grid added or renamed to exists on the server already.
QString user_added_elsewhere(const QString& user);
// The grid's users were never read from the server, so its changes cannot be told apart.
inline const QString kUsersNotRead = QStringLiteral(
    "用户表没有存入数据服务器：打开用户管理时没有读到服务器上的用户，服务器上的用户保持原样。");

// The server's users into the local table, matched by user name, in one local transaction;
// remembers each row as filled (session.users_as_read). False when the server or the local
// table could not be read or written (logged; users_as_read is then empty).
bool pull_users_from_service(Session& session);

// The grid's changes since the pull (added, edited and deleted rows) to the server in one
// server transaction, each edit and deletion only where the server row is still as read.
// Nothing changed: nothing is sent. A refusal is told and nothing is stored.
bool push_users_to_service(Session& session);

}  // namespace vemo
