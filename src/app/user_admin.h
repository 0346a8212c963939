// Passwords and the administrator log-ins in front of the table grids.
#pragma once

#include "app/server_users.h"
#include "session/session.h"

#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vemo {

inline const QString kPasswordTitle = QStringLiteral("修改密码");
inline const QString kPasswordMismatch = QStringLiteral("输入密码不一致，请重试!");
inline const QString kPasswordChanged = QStringLiteral("修改成功");

// "yes" when the row of user and old password got the new password, "exit" otherwise
// (also when the write or its submission to the data service failed).
QString change_password(Session& session, const QString& user, const QString& old_password,
                        const QString& new_password);

struct DialogOutcome {
  bool succeeded = false;  // LoginSucceeded
  QString message;         // the message box to show (also on success for the password)
  QString title;
};
// frmLogin1 确定.
DialogOutcome change_password_ok(Session& session, const QString& user, const QString& old_password,
                                 const QString& new_password, const QString& confirmation);

// Which table the administrator log-in opens.
enum class AdminTable { Users, Confirmations };  // frmLogin2 ws_gxq, frmLogin3 qr_table

// What the table grid window shows.
struct GridSource {
  QString table;
  QStringList captions;  // by position; columns beyond keep their field names
  QList<int> hidden_columns;
  // Column widths as fractions of the window's width, by position (empty: default).
  QList<double> width_fractions;
};

// frmLogin2/frmLogin3 确定: an ADMIN right or the pass phrase; in network mode the users
// are first brought from the data service. On refusal the outcome carries the message.
DialogOutcome admin_log_in(Session& session, AdminTable table, const QString& user,
                           const QString& password);
GridSource admin_grid_source(AdminTable table);
// 常用设置(当前): the pop-up table of the page on screen.
GridSource common_settings_source(const Session& session);
// The grid window's table: pop-up tables where the lists are read (the settings database),
// the user and confirmation tables in the local main database file.
struct GridTable {
  DbConn connection;  // kept open while the grid edits the recordset
  std::unique_ptr<Recordset> recordset;
};
GridTable open_grid_table(Session& session, const QString& table);
// A grid row is written (edited or deleted) only while its stored row is still as the grid
// shows it (found by the row number in its first column): write runs inside one local
// transaction that holds the file until it is done. A row changed or deleted by another
// program since is refused and told.
enum class GridWrite { Written, Failed, ChangedElsewhere };
GridWrite write_grid_row(Session& session, GridTable& grid, const QString& table,
                         const QStringList& shown, const std::function<bool()>& write);
inline const QString kGridRowChangedElsewhere = QStringLiteral(
    "这一行没有存盘：打开表格之后它已被别处修改或删除。表格现在显示存储的内容，请再修改。");
// Closing the grid window: the pop-up table's copy question; in network mode the users
// go back to the data service.
void on_grid_window_closed(Session& session, const QString& table);

}  // namespace vemo
