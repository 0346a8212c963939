// Write permission per waybill.
#include "users/write_permission.h"

#include "data/connections.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"

namespace vemo {
namespace {

const QString kConfirmed = QStringLiteral("已确认");

}  // namespace

QString write_permission(Session& session, DbConn& conn, const QString& ysth) {
  // A key "A123*7" is checked as "A123". A key without '*' is used whole.
  const QString number = ysth.section('*', 0, 0);
  QString result = kMayWrite;
  {
    // The confirmation recordset goes out of scope before the user query opens.
    auto rs = open_query(session, conn,
                         QStringLiteral("select * from qr_table where ysth=") + sql_quote(number));
    // Only the first row is read, and only the exact text 已确认 closes the waybill.
    if (rs->IsOpen() && !rs->Eof() && rs->Text(QStringLiteral("queren")) == kConfirmed)
      result = kMayNotWrite;
  }
  auto user = open_query(
      session, conn,
      QStringLiteral("select * from ws_gxq where username=") + sql_quote(session.user_name));
  // An unknown user, or an unreadable user table, leaves the answer to the confirmation state
  // alone.
  if (!user->IsOpen() || user->Eof()) return result;
  const QString role = user->Text(QStringLiteral("userright")).toUpper();
  // Administrators may write even a confirmed waybill.
  if (role == QStringLiteral("ADMIN")) return kMayWrite;
  if (role == QStringLiteral("W")) {
    // A write that is allowed gives a W user the right "W" back, after an earlier refusal lowered
    // it. A refusal leaves user_right unchanged here.
    if (result == kMayWrite) session.user_right = QStringLiteral("W");
    return result;
  }
  // "R" and any role the system does not know.
  return kMayNotWrite;
}

bool may_write_page(Session& session, DbConn& conn, const QString& key) {
  // In developer mode a refusal does not lower user_right, so the result depends on what
  // user_right already holds.
  if (write_permission(session, conn, key) != kMayWrite && !session.developer_mode()) {
    log_debug(QStringLiteral("write permission"), key + QStringLiteral(": read only"));
    session.user_right = QStringLiteral("R");
  }
  return session.user_right.toUpper() == QStringLiteral("W");
}

bool has_write_right(const Session& session) {
  if (session.developer_mode()) return true;
  const QString role = session.user_role.trimmed().toUpper();
  // TQ users may write, as well as ADMIN and W users.
  return role == QLatin1String("ADMIN") || role == QLatin1String("W") ||
         role == QLatin1String("TQ");
}

QString no_write_right_message(const QString& operation) {
  return QStringLiteral("用户没有写入权限（只读用户），不能") + operation +
         QStringLiteral("，没有写入任何数据。");
}

}  // namespace vemo
