// Users between the local table the grid edits and the data server.
#include "app/server_users.h"

#include "app/user_admin.h"
#include "data/connections.h"
#include "data/server_transaction.h"
#include "platform/db/connection.h"
#include "platform/db/field_value.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"

#include <QHash>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("server users");
const QString kUserTable = QStringLiteral("ws_gxq");
const QString kUserName = QStringLiteral("username");
// The server's row key and change counter beside the columns: what the grid's changes are
// checked against when it closes.
const QString kServerKey = QStringLiteral("vemo_row");
const QString kServerChanges = QStringLiteral("vemo_changes");
const QString kUsersAsRead =
    QStringLiteral("select rowid + 0 as vemo_row, row_changes + 0 as vemo_changes, * from ws_gxq");
// A table served before rows were counted: its rows are checked by their values.
const QString kUncountedUsersAsRead = QStringLiteral("select rowid + 0 as vemo_row, * from ws_gxq");
constexpr qint64 kUncounted = -1;

// The data service's connection: the main connection when it is remote already.
DbConn service_connection(Session& session) {
  if (session.main_conn.is_remote()) return session.main_conn;
  return open_rds_factory(session, session.main_db_path);
}

// A user's row by name, as the log-in finds it: names compare without regard to case.
QString user_key(const QString& name) { return name.trimmed().toLower(); }

// The fields the server and the station share: all but the row number (bh, first) and the
// station's own remark (bz, last). A user new on one side gets the remark too.
bool is_shared(int index, int count) { return index > 0 && index < count - 1; }

bool same_value(const QVariant& a, const QVariant& b) {
  return a.isNull() == b.isNull() && value_text(a) == value_text(b);
}

QVariantList current_values(const Recordset& rs) {
  QVariantList values;
  for (int i = 0; i < rs.FieldCount(); ++i) values << rs.Value(i);
  return values;
}

struct ServerUser {
  QVariantList values;  // by the local table's field positions
  qint64 key = 0;
  qint64 changes = 0;
  bool present = false;
};

// Makes the local users those of the server, matched by user name: a user only the local
// table has is deleted, one only the server has is added, the others take the server's
// shared fields. Records each local row as filled. False when a row was not written (logged).
bool fill_local(Recordset& service, Recordset& local, QHash<qint64, ServerUserAsRead>* as_read) {
  const int count = local.FieldCount();
  QHash<QString, ServerUser> users;
  QStringList order;
  for (service.MoveFirst(); !service.Eof(); service.MoveNext()) {
    const QString key = user_key(service.Text(kUserName));
    if (key.isEmpty() || users.contains(key)) {
      log_skip(kWhere, QStringLiteral("users from the data service"),
               QStringLiteral("empty or repeated user name left out: ") + key);
      continue;
    }
    ServerUser user;
    for (int i = 0; i < count; ++i) user.values << service.Value(local.FieldName(i));
    user.key = service.Value(kServerKey).toLongLong();
    const QVariant changes = service.Value(kServerChanges);
    user.changes = changes.isNull() ? kUncounted : changes.toLongLong();
    users.insert(key, user);
    order << key;
  }
  bool ok = true;
  auto write = [&](const ServerUser& user, bool new_row) {
    bool changed = new_row;
    for (int i = 1; i < count; ++i) {
      if (!new_row && (!is_shared(i, count) || same_value(local.Value(i), user.values[i])))
        continue;
      changed = true;
      if (!local.SetValue(i, user.values[i])) {
        log_skip(kWhere, local.FieldName(i), local.ErrorString());
        ok = false;
      }
    }
    if (changed && !local.Update()) {
      log_skip(kWhere, QStringLiteral("user ") + user.values.value(1).toString(),
               local.ErrorString());
      local.CancelUpdate();
      ok = false;
      return;
    }
    as_read->insert(local.Value(0).toLongLong(),
                    ServerUserAsRead{user.key, user.changes, current_values(local)});
  };
  for (local.MoveFirst(); !local.Eof(); local.MoveNext()) {
    const auto found = users.find(user_key(local.Text(kUserName)));
    if (found == users.end() || found->present) {
      if (!local.Delete()) {
        log_skip(kWhere, QStringLiteral("delete local user"), local.ErrorString());
        ok = false;
      }
      continue;
    }
    found->present = true;
    write(*found, false);
  }
  for (const QString& key : order) {
    const ServerUser& user = users[key];
    if (user.present) continue;
    if (!local.AddNew()) {
      ok = false;
      continue;
    }
    write(user, true);
  }
  return ok;
}

// One change of the grid, as sent to the server.
struct UserChange {
  enum Kind { Delete, Update, Add } kind;
  QString name;  // as read, or as added
  QString new_name;
  qint64 key = 0;
  qint64 changes = 0;
  QStringList columns;
  QVariantList values;
  // The shared fields as read: what the server row must still hold where it has no counter.
  QStringList read_columns;
  QVariantList read_values;
};

void shared_as_read(const Recordset& local, const ServerUserAsRead& read, UserChange* change) {
  const int count = local.FieldCount();
  for (int i = 0; i < count; ++i) {
    if (!is_shared(i, count)) continue;
    change->read_columns << local.FieldName(i);
    change->read_values << read.values.value(i);
  }
}

// The grid's changes since the pull: deletions first, so that a name deleted and added
// again is free when the new row is added.
std::vector<UserChange> grid_changes(Recordset& local,
                                     const QHash<qint64, ServerUserAsRead>& as_read) {
  const int count = local.FieldCount();
  const int name = local.FieldIndex(kUserName);
  std::vector<UserChange> deletions, others;
  QSet<qint64> seen;
  for (local.MoveFirst(); !local.Eof(); local.MoveNext()) {
    const qint64 row = local.Value(0).toLongLong();
    seen.insert(row);
    const auto read = as_read.constFind(row);
    UserChange change;
    change.new_name = local.Text(name);
    if (read == as_read.constEnd()) {
      change.kind = UserChange::Add;
      change.name = change.new_name;
      for (int i = 1; i < count; ++i) {
        if (local.Value(i).isNull()) continue;
        change.columns << local.FieldName(i);
        change.values << local.Value(i);
      }
      others.push_back(change);
      continue;
    }
    change.kind = UserChange::Update;
    change.name = read->values.value(name).toString();
    change.key = read->key;
    change.changes = read->changes;
    shared_as_read(local, *read, &change);
    for (int i = 1; i < count; ++i) {
      if (!is_shared(i, count) || same_value(local.Value(i), read->values.value(i))) continue;
      change.columns << local.FieldName(i);
      change.values << local.Value(i);
    }
    if (!change.columns.isEmpty()) others.push_back(change);
  }
  for (auto it = as_read.constBegin(); it != as_read.constEnd(); ++it) {
    if (seen.contains(it.key())) continue;
    UserChange change;
    change.kind = UserChange::Delete;
    change.name = it->values.value(name).toString();
    change.key = it->key;
    change.changes = it->changes;
    shared_as_read(local, *it, &change);
    deletions.push_back(change);
  }
  deletions.insert(deletions.end(), others.begin(), others.end());
  return deletions;
}

// Where the server does not count changes: the row must still hold the shared values it was
// filled with. Empty when it does, or the message.
QString check_values(ServerTransaction& server, const UserChange& change) {
  QStringList columns;
  for (const QString& column : change.read_columns) columns << sql_identifier(column);
  const auto stored =
      server.run("select " + columns.join(", ") + " from ws_gxq where rowid = $1 for update",
                 {QVariant(change.key)});
  if (!stored) return kUsersNotMirrored;
  if (stored->rows.empty())
    return change.kind == UserChange::Delete ? QString() : users_changed_elsewhere(change.name);
  const QVariantList& row = stored->rows.front();
  for (int i = 0; i < change.read_values.size(); ++i) {
    if (!same_value(row.value(i), change.read_values[i]))
      return users_changed_elsewhere(change.name);
  }
  return {};
}

// Sends one change; empty when it was stored, otherwise the message for the administrator
// (the server's refusal: kUsersNotMirrored).
QString send(ServerTransaction& server, const UserChange& change) {
  const QVariant key(change.key);
  const QVariant changes(change.changes);
  const bool counted = change.changes != kUncounted;
  if (!counted && change.kind != UserChange::Add) {
    const QString changed = check_values(server, change);
    if (!changed.isEmpty()) return changed;
  }
  if (change.kind == UserChange::Delete) {
    if (!counted) {
      return server.run(QStringLiteral("delete from ws_gxq where rowid = $1"), {key})
                 ? QString()
                 : kUsersNotMirrored;
    }
    const auto gone = server.run(
        QStringLiteral("delete from ws_gxq where rowid = $1 and row_changes = $2"), {key, changes});
    if (!gone) return kUsersNotMirrored;
    if (gone->changed == 1) return {};
    // Deleted elsewhere too: what the grid asked for. Changed elsewhere: refused.
    const auto still = server.run(QStringLiteral("select 1 from ws_gxq where rowid = $1"), {key});
    if (!still) return kUsersNotMirrored;
    return still->rows.empty() ? QString() : users_changed_elsewhere(change.name);
  }
  const int name = int(change.columns.indexOf(kUserName));
  if (change.kind == UserChange::Add || name >= 0) {
    const auto taken =
        server.run(QStringLiteral("select 1 from ws_gxq where username = $1 and rowid <> $2"),
                   {change.new_name, key});
    if (!taken) return kUsersNotMirrored;
    if (!taken->rows.empty()) return user_added_elsewhere(change.new_name);
  }
  QStringList columns;
  for (const QString& column : change.columns) columns << sql_identifier(column);
  if (change.kind == UserChange::Add) {
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i) marks << '$' + QString::number(i);
    const auto added = server.run(
        "insert into ws_gxq (" + columns.join(", ") + ") values (" + marks.join(", ") + ')',
        change.values);
    return added ? QString() : kUsersNotMirrored;
  }
  QStringList sets;
  for (int i = 0; i < columns.size(); ++i) sets << columns[i] + " = $" + QString::number(i + 1);
  const int n = int(columns.size());
  const QString where = " where rowid = $" + QString::number(n + 1) +
                        (counted ? " and row_changes = $" + QString::number(n + 2) : QString());
  const auto updated = server.run(
      "update ws_gxq set " + sets.join(", ") + where,
      change.values + QVariantList{key} + (counted ? QVariantList{changes} : QVariantList{}));
  if (!updated) return kUsersNotMirrored;
  return updated->changed == 1 ? QString() : users_changed_elsewhere(change.name);
}

}  // namespace

QString users_changed_elsewhere(const QString& user) {
  return QStringLiteral("用户表的修改没有存入数据服务器：用户“") + user +
         QStringLiteral(
             "”在打开用户管理之后已被别处修改或删除，服务器上的用户保持原样。"
             "请重新打开用户管理再修改。");
}

QString user_added_elsewhere(const QString& user) {
  return QStringLiteral("用户表的修改没有存入数据服务器：服务器上已有用户“") + user +
         QStringLiteral(
             "”（在打开用户管理之后由别处添加），服务器上的用户保持原样。"
             "请重新打开用户管理再修改。");
}

bool pull_users_from_service(Session& session) {
  session.users_as_read.reset();
  DbConn remote = service_connection(session);
  auto service = rds_query(session, remote, kUsersAsRead);
  if (!service->IsOpen()) service = rds_query(session, remote, kUncountedUsersAsRead);
  GridTable local = open_grid_table(session, kUserTable);
  if (!service->IsOpen() || !local.recordset->IsOpen() || !local.connection.local) {
    log_skip(kWhere, QStringLiteral("users from the data service"),
             QStringLiteral("a user table could not be opened"));
    return false;
  }
  // All users or none: a half-filled table could lock out whom it did not reach.
  Transaction transaction(*local.connection.local);
  QHash<qint64, ServerUserAsRead> as_read;
  if (!fill_local(*service, *local.recordset, &as_read) || !transaction.commit()) return false;
  session.users_as_read = std::move(as_read);
  return true;
}

bool push_users_to_service(Session& session) {
  if (!session.users_as_read) {
    log_skip(kWhere, QStringLiteral("users to the data service"), kUsersNotRead);
    session.prompts->tell(kUsersNotRead);
    return false;
  }
  GridTable local = open_grid_table(session, kUserTable);
  if (!local.recordset->IsOpen()) {
    session.prompts->tell(kUsersNotMirrored);
    return false;
  }
  const std::vector<UserChange> changes = grid_changes(*local.recordset, *session.users_as_read);
  if (changes.empty()) return true;
  DbConn remote = service_connection(session);
  QString refusal;
  {
    ServerTransaction server(session, remote);
    // One administrator's changes at a time: the name checks hold until the commit.
    if (!server.run(QStringLiteral("lock table ws_gxq in share row exclusive mode")))
      refusal = kUsersNotMirrored;
    for (const UserChange& change : changes) {
      if (!refusal.isEmpty()) break;
      refusal = send(server, change);
    }
    if (refusal.isEmpty() && !server.commit()) refusal = kUsersNotMirrored;
    if (!refusal.isEmpty())
      log_skip(kWhere, QStringLiteral("users to the data service"),
               refusal + QStringLiteral(" ") + server.why());
  }
  if (!refusal.isEmpty()) {
    session.prompts->tell(refusal);
    return false;
  }
  // The local table now shows the server's users, others' changes included.
  local = GridTable{};
  pull_users_from_service(session);
  return true;
}

}  // namespace vemo
