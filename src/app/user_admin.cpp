// Passwords, the administrator log-ins, the table grid's sources and its closing steps.
#include "app/user_admin.h"

#include "app/login.h"
#include "data/connections.h"
#include "data/routing.h"
#include "data/scramble.h"
#include "platform/db/connection.h"
#include "platform/db/field_value.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"
#include "sheet/choice_list.h"

#include <QHash>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("user_admin");
const QString kYes = QStringLiteral("yes");
const QString kExit = QStringLiteral("exit");
const QString kUserTable = QStringLiteral("ws_gxq");
const QString kConfirmTable = QStringLiteral("qr_table");
const QString kAllUsers = QStringLiteral("select * from ws_gxq");

// The data service's connection: the main connection when it is remote already.
DbConn service_connection(Session& session) {
  if (session.main_conn.is_remote()) return session.main_conn;
  return open_rds_factory(session, session.main_db_path);
}

const QString kUserName = QStringLiteral("username");

// A user's row by name, as the log-in finds it: names compare without regard to case.
QString user_key(const Recordset& rs) { return rs.Text(kUserName).trimmed().toLower(); }

// The fields a mirror copies: all but the row number (bh) and the last field (bz, the
// station's own remark), which keep what each side holds. A user new on the other side
// gets the remark too.
bool is_copied(int index, int count, bool new_row) {
  if (index == 0) return false;
  return new_row || index < count - 1;
}

// Makes the target's users those of the source, matched by user name: a user only the
// target has is deleted, one only the source has is added, the others take the source's
// values. Never by position: rows of different users are never paired. False when a table
// could not be read or a row not written (logged).
bool mirror_rows(Recordset& source, Recordset& target, const QString& what) {
  if (!source.IsOpen() || !target.IsOpen()) {
    log_skip(kWhere, what, QStringLiteral("a user table could not be opened"));
    return false;
  }
  struct SourceUser {
    QVariantList values;
    bool present = false;
  };
  QHash<QString, SourceUser> users;
  QStringList order;
  QStringList names;
  for (int i = 0; i < source.FieldCount(); ++i) names << source.FieldName(i);
  for (source.MoveFirst(); !source.Eof(); source.MoveNext()) {
    const QString key = user_key(source);
    if (key.isEmpty() || users.contains(key)) {
      log_skip(kWhere, what, QStringLiteral("empty or repeated user name left out: ") + key);
      continue;
    }
    SourceUser user;
    for (int i = 0; i < source.FieldCount(); ++i) user.values << source.Value(i);
    users.insert(key, user);
    order << key;
  }
  bool ok = true;
  auto write = [&](const SourceUser& user, bool new_row) {
    bool changed = new_row;
    for (int i = 0; i < names.size(); ++i) {
      if (!is_copied(i, int(names.size()), new_row)) continue;
      if (!new_row && value_text(target.Value(names[i])) == value_text(user.values[i]) &&
          target.Value(names[i]).isNull() == user.values[i].isNull())
        continue;
      changed = true;
      if (!target.SetValue(names[i], user.values[i])) {
        log_skip(kWhere, what + ' ' + names[i], target.ErrorString());
        ok = false;
      }
    }
    if (changed && !target.Update()) {
      log_skip(kWhere, what, target.ErrorString());
      target.CancelUpdate();
      ok = false;
    }
  };
  for (target.MoveFirst(); !target.Eof(); target.MoveNext()) {
    const QString key = user_key(target);
    auto found = users.find(key);
    if (found == users.end() || found->present) {
      if (!target.Delete()) {
        log_skip(kWhere, what + QStringLiteral(" delete ") + key, target.ErrorString());
        ok = false;
      }
      continue;
    }
    found->present = true;
    write(*found, false);
  }
  for (const QString& key : order) {
    const SourceUser& user = users[key];
    if (user.present) continue;
    if (!target.AddNew()) {
      ok = false;
      continue;
    }
    write(user, true);
  }
  return ok;
}

void pull_users_from_service(Session& session) {
  DbConn remote = service_connection(session);
  auto service = rds_query(session, remote, kAllUsers);
  GridTable local = open_grid_table(session, kUserTable);
  // All users or none: a half-mirrored table could lock out whom it did not reach.
  if (!local.connection.local) return;
  Transaction transaction(*local.connection.local);
  if (mirror_rows(*service, *local.recordset, QStringLiteral("users from the data service")))
    transaction.commit();
}

// The server's users in one transaction: all of the grid's changes or none of them.
void push_users_to_service(Session& session) {
  DbConn remote = service_connection(session);
  GridTable local = open_grid_table(session, kUserTable);
  auto service = rds_query(session, remote, kAllUsers);
  const bool mirrored =
      mirror_rows(*local.recordset, *service, QStringLiteral("users to the data service"));
  if (!mirrored || !remote.factory || !remote.factory->SubmitChanges(session.rds_dsn, *service)) {
    log_skip(kWhere, QStringLiteral("users to the data service"),
             QStringLiteral("not stored on the data server"));
    session.prompts->tell(kUsersNotMirrored);
  }
}

}  // namespace

QString change_password(Session& session, const QString& user, const QString& old_password,
                        const QString& new_password) {
  session.main_conn = open_connection(session, session.main_db_path);
  auto users = open_table(session, session.main_conn, kUserTable);
  const QString criteria = QStringLiteral("username=") + sql_quote(user) +
                           QStringLiteral(" and mm=") + sql_quote(old_password);
  if (!users->SetFilter(criteria) || users->Eof()) return kExit;
  // "修改成功" only for a password that really reached the table (and the data service).
  if (!users->SetValue(QStringLiteral("mm"), new_password) || !users->Update()) {
    log_skip(kWhere, QStringLiteral("new password of ") + user, users->ErrorString());
    users->CancelUpdate();
    return kExit;
  }
  if (!submit_changes(session, *users)) {
    log_skip(kWhere, QStringLiteral("new password of ") + user,
             QStringLiteral("the data service did not take it"));
    return kExit;
  }
  return kYes;
}

DialogOutcome change_password_ok(Session& session, const QString& user, const QString& old_password,
                                 const QString& new_password, const QString& confirmation) {
  DialogOutcome outcome;
  outcome.title = kPasswordTitle;
  if (new_password != confirmation) {
    outcome.message = kPasswordMismatch;
    return outcome;
  }
  sync_db_scramble(session, session.dev_marker);
  if (change_password(session, user, old_password, new_password).toUpper() ==
      QLatin1String("YES")) {
    outcome.succeeded = true;
    outcome.message = kPasswordChanged;
  } else {
    outcome.message = kLoginRefused;
  }
  return outcome;
}

DialogOutcome admin_log_in(Session& session, AdminTable table, const QString& user,
                           const QString& password) {
  sync_db_scramble(session, session.dev_marker);
  // The check borrows the log-in's look-up; the signed-in user keeps their own documents.
  const QString scope = session.user_scope;
  const QString right = lookup_user_right(session, user, password);
  session.user_scope = scope;

  DialogOutcome outcome;
  if (right.toUpper() != QLatin1String("ADMIN") && password.toLower() != kDeveloperPassPhrase) {
    log_debug(kWhere, QStringLiteral("administrator log-in refused for ") + user);
    outcome.message = kLoginRefused;
    outcome.title = kLoginTitle;
    return outcome;
  }
  // No plain copy of the main file is made for the grid: the scrambling file layer lets the
  // engine read and write the file in its scrambled form, so the file keeps its mode's form.
  if (table == AdminTable::Users && session.network_mode()) pull_users_from_service(session);
  outcome.succeeded = true;
  return outcome;
}

GridSource admin_grid_source(AdminTable table) {
  GridSource source;
  source.hidden_columns = {0};
  if (table == AdminTable::Users) {
    source.table = kUserTable;
    source.captions = {QStringLiteral("bh"),        QStringLiteral("用户名"),
                       QStringLiteral("用户权限"),  QStringLiteral("访问项目1"),
                       QStringLiteral("访问项目2"), QStringLiteral("访问项目3"),
                       QStringLiteral("访问项目4")};
  } else {
    source.table = kConfirmTable;
    source.captions = {QStringLiteral("bh"), QStringLiteral("运输托号"), QStringLiteral("确认"),
                       QStringLiteral("用户名"), QStringLiteral("确认时间")};
  }
  return source;
}

GridSource common_settings_source(const Session& session) {
  GridSource source;
  source.table = popup_table(session.Spreadsheet1.name());
  source.hidden_columns = {0};
  source.width_fractions = {0.0, 0.7, 0.25};
  return source;
}

GridTable open_grid_table(Session& session, const QString& table) {
  sync_db_scramble(session, session.dev_marker);
  GridTable grid;
  // Pop-up tables go where every reader of the lists finds them (the settings database);
  // the user and confirmation tables are edited in the local main file, also in network mode.
  if (route_table(table, session.active_sheet_name(), false) == Route::Settings) {
    grid.connection = session.set_conn;
    grid.recordset = open_table(session, grid.connection, table);
  } else {
    grid.connection = open_local_connection(session, session.main_db_path);
    grid.recordset = open_local_table(grid.connection, table);
  }
  return grid;
}

void on_grid_window_closed(Session& session, const QString& table) {
  copy_lists_to_all(session, table);
  if (session.network_mode() && table.compare(kUserTable, Qt::CaseInsensitive) == 0) {
    push_users_to_service(session);
  }
}

}  // namespace vemo
