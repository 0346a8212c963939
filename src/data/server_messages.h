// What the clerk is told when the data server of network mode cannot be reached or will not
// take a write: an outage is never shown as missing data, a wrong password or a stored edit.
#pragma once

#include "data/pg_connection.h"

#include <QString>

namespace vemo {

// At log-in: the server and the database as the dialog names them.
inline QString server_unreachable_at_login(const QString& rds_server, const QString& rds_dsn) {
  const PgAddress address = pg_address(rds_server, rds_dsn);
  const QString host = address.host.isEmpty() ? QStringLiteral("localhost") : address.host;
  return QStringLiteral("无法连接数据服务器 ") + host +
         (address.port.isEmpty() ? QString() : ':' + address.port) +
         QStringLiteral(" 上的数据库 ") + address.name +
         QStringLiteral("，请检查网络和服务器后重试。");
}

// A read that did not reach the server: the page keeps what it shows.
inline QString server_unreachable_on_read(const QString& document) {
  return QStringLiteral("无法连接数据服务器，") + document +
         QStringLiteral(" 没有读取，页面保持原样。请检查网络和服务器后重试。");
}

// A write that did not reach the server: the page stays unsaved for a retry.
inline QString server_unreachable_on_save(const QString& document, const QString& number) {
  return QStringLiteral("无法连接数据服务器，") + document + ' ' + number +
         QStringLiteral(" 的修改没有存盘。页面仍为未存盘，服务器恢复后请按“手动存盘”重试。");
}

// A write the server reached but did not take.
inline QString server_refused_save(const QString& document, const QString& number) {
  return QStringLiteral("数据服务器没有接受 ") + document + ' ' + number +
         QStringLiteral(" 的修改，修改没有存盘。页面仍为未存盘，可以按“手动存盘”重试。");
}

}  // namespace vemo
