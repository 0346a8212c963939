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

// A write that did not reach the server, or that the server was too busy to take within the
// station's time limits: the page stays unsaved for a retry.
inline QString server_unreachable_on_save(const QString& document, const QString& number) {
  return QStringLiteral("无法连接数据服务器或服务器繁忙，") + document + ' ' + number +
         QStringLiteral(" 的修改没有存盘。页面仍为未存盘，服务器恢复后请按“手动存盘”重试。");
}

// A write the server reached but did not take.
inline QString server_refused_save(const QString& document, const QString& number) {
  return QStringLiteral("数据服务器没有接受 ") + document + ' ' + number +
         QStringLiteral(" 的修改，修改没有存盘。页面仍为未存盘，可以按“手动存盘”重试。");
}

// Why the server refused a statement: what it means for the clerk, then the server's words.
inline QString server_refusal_reason(const QString& sqlstate, const QString& server_words) {
  QString meaning;
  if (sqlstate == QLatin1String("42501")) {
    meaning = QStringLiteral("服务器数据库没有授予这个权限");
  } else if (sqlstate == QLatin1String("25006")) {
    meaning = QStringLiteral("数据服务器只读（备用服务器），只能查询，不能写入，请连接主服务器");
  } else if (sqlstate == QLatin1String("57014") || sqlstate == QLatin1String("55P03")) {
    meaning = QStringLiteral("服务器繁忙，没有在限定时间内完成");
  } else if (sqlstate == QLatin1String("40001")) {
    meaning = QStringLiteral("与服务器上正在进行的更新冲突，请稍后重试");
  } else if (sqlstate.isEmpty() || sqlstate.startsWith(QLatin1String("08"))) {
    meaning = QStringLiteral("无法连接数据服务器");
  } else {
    meaning = QStringLiteral("数据服务器拒绝执行");
  }
  return meaning + QStringLiteral("（服务器：") + server_words + QStringLiteral("）");
}

// A report or look-up the server refused: nothing is shown as if no record matched.
inline QString server_refused_read(const QString& page, const QString& reason) {
  return QStringLiteral("数据服务器没有执行 ") + page + QStringLiteral(" 的查询，页面没有填写：") +
         reason;
}

}  // namespace vemo
