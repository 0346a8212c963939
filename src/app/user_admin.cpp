// Passwords, the administrator log-ins, the table grid's sources and its closing steps.
#include "app/user_admin.h"

#include "app/login.h"
#include "app/server_users.h"
#include "data/connections.h"
#include "data/routing.h"
#include "data/scramble.h"
#include "platform/db/connection.h"
#include "platform/db/field_value.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"
#include "sheet/choice_list.h"

namespace vemo {
namespace {

// Tag passed to every log call in this file, so the log lines of these functions can be told apart
// from others.
const QString kWhere = QStringLiteral("user_admin");
// The two answers of change_password; change_password_ok compares the answer in upper case with
// "YES", so only kYes counts as success.
const QString kYes = QStringLiteral("yes");
const QString kExit = QStringLiteral("exit");
// The user table; on_grid_window_closed compares a closed table's name with it, ignoring letter
// case, to decide whether the users go back to the data service.
const QString kUserTable = QStringLiteral("ws_gxq");
const QString kConfirmTable = QStringLiteral("qr_table");

}  // namespace

// Replaces session.main_conn with a new connection to the main file, then edits the row that the
// user name and old password find. A refused filter, no matching row, a refused write or a refused
// submission each give kExit. Only a row that was both updated and submitted gives kYes.
QString change_password(Session& session, const QString& user, const QString& old_password,
                        const QString& new_password) {
  session.main_conn = open_connection(session, session.main_db_path);
  auto users = open_table(session, session.main_conn, kUserTable);
  // Both values go through sql_quote, so a quote inside a name or password stays part of the text
  // instead of ending the criteria.
  const QString criteria = QStringLiteral("username=") + sql_quote(user) +
                           QStringLiteral(" and mm=") + sql_quote(old_password);
  if (!users->SetFilter(criteria) || users->Eof()) return kExit;
  // "修改成功" only for a password that really reached the table (and the data service).
  if (!users->SetValue(QStringLiteral("mm"), new_password) || !users->Update()) {
    log_skip(kWhere, QStringLiteral("new password of ") + user, users->ErrorString());
    // Drops the half-made edit so the recordset is not left in the middle of an update.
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
  // The confirmation is checked before anything is opened, so a mismatch never touches the
  // database and leaves succeeded false.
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
    // Any other answer gets the log-in-refused message, from a wrong old password to a submission
    // the data service did not take.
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
  // lookup_user_right may change user_scope; putting the saved value back keeps an administrator
  // check from switching the session to the checked user's scope.
  session.user_scope = scope;

  DialogOutcome outcome;
  // Two ways in: the looked-up right equals ADMIN in any letter case, or the password, lowercased
  // first, equals kDeveloperPassPhrase. Either one lets the user in.
  if (right.toUpper() != QLatin1String("ADMIN") && password.toLower() != kDeveloperPassPhrase) {
    log_debug(kWhere, QStringLiteral("administrator log-in refused for ") + user);
    outcome.message = kLoginRefused;
    outcome.title = kLoginTitle;
    return outcome;
  }
  // No plain copy of the main file is made for the grid: the scrambling file layer lets the
  // engine read and write the file in its scrambled form, so the file keeps its mode's form.
  if (table == AdminTable::Users && session.network_mode()) pull_users_from_service(session);
  // On success the message and title stay empty; only a refusal carries text to show.
  outcome.succeeded = true;
  return outcome;
}

GridSource admin_grid_source(AdminTable table) {
  GridSource source;
  // Column 0 (bh) is hidden in both grids. The captions go by position, so their order has to
  // follow the table's field order.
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
  // The table is whatever popup_table gives for Spreadsheet1's name. Column 0 gets no width, the
  // second column 70% of the window and the third 25%.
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
    // Settings-routed tables share the session's settings connection. Every other route gets a new
    // local connection to the main file, which the GridTable keeps open for the later writes.
    grid.connection = session.set_conn;
    grid.recordset = open_table(session, grid.connection, table);
  } else {
    grid.connection = open_local_connection(session, session.main_db_path);
    grid.recordset = open_local_table(grid.connection, table);
  }
  return grid;
}

GridWrite write_grid_row(Session& session, GridTable& grid, const QString& table,
                         const QStringList& shown, const std::function<bool()>& write) {
  // When the grid's connection has no open local database, write runs directly, with no lock and
  // no comparison against the stored row.
  if (!grid.connection.local || !grid.connection.local->is_open())
    return write() ? GridWrite::Written : GridWrite::Failed;
  Connection& db = *grid.connection.local;
  // The write lock is taken when the transaction begins, so no other program can change the row
  // between the comparison below and the write. If the lock cannot be had, nothing is written and
  // the user is told to try later.
  Transaction transaction(db, WriteLockAt::Begin);
  if (!transaction.active()) {
    log_skip(kWhere, table + QStringLiteral(" row ") + shown.value(0), db.error_string());
    session.prompts->tell(QStringLiteral("这一行没有存盘：数据库正被别的程序使用，请稍后再修改。"));
    return GridWrite::Failed;
  }
  bool number = false;
  // The first shown column is the rowid. Example: shown {"12", "a", "b"} reads rowid 12. Text that
  // is not a number leaves number false, and the row is then treated as changed.
  const qint64 row = shown.value(0).toLongLong(&number);
  auto stored = db.open_recordset("select * from " + sql_identifier(table) +
                                  " where rowid = " + QString::number(row));
  // The stored row must exist and have as many fields as are shown, each equal as text. A deleted
  // row ends at Eof, and a row with an added column fails the count.
  bool same = number && stored->IsOpen() && !stored->Eof() && stored->FieldCount() == shown.size();
  for (int i = 0; same && i < stored->FieldCount(); ++i) same = stored->Text(i) == shown[i];
  if (!same) {
    log_skip(kWhere, table + QStringLiteral(" row ") + shown.value(0),
             QStringLiteral("changed or deleted by another program since it was read"));
    session.prompts->tell(kGridRowChangedElsewhere);
    return GridWrite::ChangedElsewhere;
  }
  // write runs first; if it fails, commit is never reached.
  return write() && transaction.commit() ? GridWrite::Written : GridWrite::Failed;
}

void on_grid_window_closed(Session& session, const QString& table) {
  // The lists are copied for every closed table. The users go to the service only in network mode,
  // and only for the user table.
  copy_lists_to_all(session, table);
  if (session.network_mode() && table.compare(kUserTable, Qt::CaseInsensitive) == 0) {
    push_users_to_service(session);
  }
}

}  // namespace vemo
