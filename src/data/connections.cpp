// Connections and routed recordset opens.
#include "data/connections.h"

#include "data/routing.h"
#include "data/scramble.h"
#include "data/server_settings.h"
#include "platform/text/log.h"

#include <QFileInfo>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("connections");

bool is_settings_path(const QString& path) {
  // Any path whose lower-case form contains "nb_set.mdb" counts, in any folder, so
  // "D:/X/NB_SET.MDB" is the settings file too.
  return path.toLower().contains(QStringLiteral("nb_set.mdb"));
}

std::unique_ptr<Recordset> closed_recordset(const QString& what, const QString& why) {
  log_skip(kWhere, what, why);
  // A default-constructed Recordset takes the place of null, so callers always have an object
  // whose IsOpen they can test.
  return std::make_unique<Recordset>();
}

}  // namespace

DbConn open_connection(DataState& state, const QString& path) {
  // The settings file is always opened locally, even in network mode; any other path goes through
  // the data server only in network mode.
  if (is_settings_path(path) || !state.network_mode()) return open_local_connection(state, path);
  return open_rds_factory(state, path);
}

DbConn open_local_connection(DataState& state, const QString& path) {
  // The scrambling file layer reads either form, so the file is opened as it lies and only
  // a file in the wrong form is rewritten, under the database's exclusive lock.
  DbConn conn;
  conn.local = std::make_shared<Connection>();
  // On failure the returned connection still holds its Connection object, unopened, so callers
  // test is_open rather than null.
  if (!conn.local->open(path)) {
    log_skip(kWhere, QStringLiteral("open ") + path, conn.local->error_string());
    return conn;
  }
  // The file's form is rewritten only when may_change_form allows it for this path.
  if (may_change_form(state, state.dev_marker, path))
    sync_connection_form(state.dev_marker, *conn.local);
  return conn;
}

DbConn open_rds_factory(DataState& state, const QString&) {
  DbConn conn;
  // The path is not used here; the factory comes from the state's server name and may be null, in
  // which case rds_query returns closed recordsets.
  conn.factory = state.make_rds_factory(state.rds_server);
  if (conn.factory) {
    // The server settings are read from the folder that holds the main database.
    conn.factory->use_settings(read_server_settings(QFileInfo(state.main_db_path).absolutePath()));
  }
  return conn;
}

std::unique_ptr<Recordset> open_local_query(DbConn& conn, const QString& sql,
                                            const QVariantList& values) {
  if (!conn.local) return closed_recordset(sql, QStringLiteral("no local connection"));
  auto rs = conn.local->open_recordset(sql, values);
  // A recordset that failed to open is still returned, after being logged, so the caller sees
  // IsOpen false.
  if (!rs->IsOpen()) log_skip(kWhere, sql, conn.local->error_string());
  return rs;
}

std::unique_ptr<Recordset> open_local_table(DbConn& conn, const QString& table) {
  if (!conn.local) return closed_recordset(table, QStringLiteral("no local connection"));
  auto rs = conn.local->open_table_recordset(table);
  if (!rs->IsOpen()) log_skip(kWhere, QStringLiteral("table ") + table, conn.local->error_string());
  return rs;
}

std::unique_ptr<Recordset> rds_query(DataState& state, DbConn& conn, const QString& sql) {
  if (!conn.factory) return closed_recordset(sql, QStringLiteral("no data server"));
  auto rs = conn.factory->Query(state.rds_dsn, sql);
  // A null recordset from the server is replaced by an empty one, so open_query never hands back
  // null.
  if (!rs) return std::make_unique<Recordset>();
  return rs;
}

std::unique_ptr<Recordset> rds_table(DataState& state, DbConn& conn, const QString& table) {
  return rds_query(state, conn, QStringLiteral("select * from ") + table);
}

std::unique_ptr<Recordset> open_query(DataState& state, DbConn& conn, const QString& sql) {
  // The route depends on the SQL text, the active sheet's name and the mode: Settings uses
  // set_conn whatever conn is, Remote uses conn's factory, and Given uses conn's local connection.
  switch (route_query(sql, state.active_sheet_name(), state.network_mode())) {
    case Route::Settings:
      return open_local_query(state.set_conn, sql);
    case Route::Remote:
      return rds_query(state, conn, sql);
    case Route::Given:
      break;
  }
  return open_local_query(conn, sql);
}

std::unique_ptr<Recordset> open_query(DataState& state, DbConn& conn, const BoundSql& bound) {
  const QString sql = bound.sql();
  switch (route_query(sql, state.active_sheet_name(), state.network_mode())) {
    case Route::Settings:
      return open_local_query(state.set_conn, sql, bound.values());
    case Route::Remote:
      // The server query takes only SQL text, so it gets the statement with its values spliced in;
      // local opens keep the values bound.
      return rds_query(state, conn, bound.spliced());
    case Route::Given:
      break;
  }
  return open_local_query(conn, sql, bound.values());
}

std::unique_ptr<Recordset> open_table(DataState& state, DbConn& conn, const QString& table) {
  switch (route_table(table, state.active_sheet_name(), state.network_mode())) {
    case Route::Settings:
      return open_local_table(state.set_conn, table);
    case Route::Remote:
      return rds_table(state, conn, table);
    case Route::Given:
      break;
  }
  return open_local_table(conn, table);
}

bool execute_sql(DataState& state, DbConn& conn, const QString& sql) {
  DbConn* target = &conn;
  switch (route_query(sql, state.active_sheet_name(), state.network_mode())) {
    case Route::Settings:
      target = &state.set_conn;
      break;
    case Route::Remote:
      // A remote statement is neither logged here nor run locally; a missing factory gives false.
      return conn.factory && conn.factory->Execute(state.rds_dsn, sql);
    case Route::Given:
      break;
  }
  // A missing connection and a failed statement are both logged and give false.
  if (!target->local || !target->local->execute(sql)) {
    log_skip(kWhere, sql,
             target->local ? target->local->error_string() : QStringLiteral("no connection"));
    return false;
  }
  return true;
}

bool execute_all(DataState& state, DbConn& conn, const QStringList& statements, QString* why) {
  if (conn.is_remote()) {
    // The refusal count is read before the batch so that a refusal can be told from an outage: 3
    // before and 4 after means the server refused, while an equal count means it could not be
    // reached or was busy.
    const int refusals = conn.factory->refusals();
    if (conn.factory->ExecuteAll(state.rds_dsn, statements)) return true;
    *why = conn.factory->refusals() > refusals
               ? QStringLiteral("数据服务器没有接受：") + conn.factory->last_refusal()
               : QStringLiteral("无法连接数据服务器或服务器繁忙");
    return false;
  }
  if (!conn.local || !conn.local->is_open()) {
    *why = QStringLiteral("主数据库没有打开");
    return false;
  }
  Connection& local = *conn.local;
  Transaction transaction(local);
  // After the first failing statement done stays false, so the rest are skipped and no commit is
  // tried.
  bool done = transaction.active();
  for (const QString& sql : statements) {
    if (!done) break;
    done = local.execute(sql);
  }
  if (done && transaction.commit()) return true;
  *why = local.error_string();
  return false;
}

ActionTransaction::ActionTransaction(DataState& state) {
  // Writes go through the server only in network mode with a factory; in network mode without one,
  // and locally without an open main connection, no transaction is held and commit returns true.
  if (writes_through_server(state)) {
    server_ = state.main_conn.factory;
    resume();
    return;
  }
  if (state.network_mode() || !state.main_conn.local || !state.main_conn.local->is_open()) return;
  connection_ = state.main_conn.local;
  resume();
}

ActionTransaction::~ActionTransaction() {
  // An action still active at destruction is not kept: the server is told to end it without
  // storing, and a local transaction still open is rolled back.
  if (server_ && active_) server_->EndAction(false);
  if (connection_ && active_ && connection_->in_transaction())
    connection_->execute(QStringLiteral("ROLLBACK"));
}

void ActionTransaction::resume() {
  // Resuming while already active does nothing, on either path.
  if (server_ && !active_) {
    server_->BeginAction();
    active_ = true;
    return;
  }
  if (!connection_ || active_) return;
  // The journal mode stays the rollback journal with full syncs: a kill -9 or power loss at
  // any moment leaves the action either wholly stored or not at all, and the scrambled file
  // layer needs no shared-memory file. Immediate: the write lock is taken before the first
  // read, so a write can never fail half-way through the action for a lock another station
  // holds. A station busy beyond the engine's wait leaves the action without a transaction
  // (each statement then stores on its own, as before).
  active_ = connection_->execute(QStringLiteral("BEGIN IMMEDIATE"));
  if (!active_) log_skip(kWhere, QStringLiteral("begin action"), connection_->error_string());
}

bool ActionTransaction::commit() {
  // With nothing held, commit counts as success.
  if (!active_) return true;
  active_ = false;
  if (server_) return server_->EndAction(true);
  // The engine may have ended the transaction itself after a failed write; that is reported as a
  // failed commit.
  if (!connection_->in_transaction()) {
    log_skip(kWhere, QStringLiteral("commit action"),
             QStringLiteral("the engine rolled the transaction back after a failed write"));
    return false;
  }
  if (connection_->execute(QStringLiteral("COMMIT"))) return true;
  log_skip(kWhere, QStringLiteral("commit action"), connection_->error_string());
  // After a failed COMMIT the transaction is rolled back.
  connection_->execute(QStringLiteral("ROLLBACK"));
  return false;
}

void ActionTransaction::pause() {
  // A failed commit is remembered, so a later finish or roll_back still returns false after the
  // action has been resumed.
  if (!commit()) lost_ = true;
}

// Only the part since the last resume is discarded; parts committed by an earlier pause stay
// stored, and false means one of them was lost.
bool ActionTransaction::roll_back() {
  if (active_) {
    active_ = false;
    if (server_) {
      server_->EndAction(false);
    } else if (connection_->in_transaction()) {
      connection_->execute(QStringLiteral("ROLLBACK"));
    }
  }
  return !lost_;
}

bool ActionTransaction::finish() {
  // Finishing commits the held part the same way a pause does, then reports whether any part was
  // lost.
  pause();
  return !lost_;
}

bool writes_through_server(const DataState& state) {
  // Network mode without a factory counts as not writing through the server, so the helpers below
  // report success, no failure, zero counts and reachable.
  return state.network_mode() && state.main_conn.factory;
}

bool submit_changes(DataState& state, Recordset& recordset) {
  // Locally there is nothing to submit, so the submission counts as done.
  if (!writes_through_server(state)) return true;
  return state.main_conn.factory->SubmitChanges(state.rds_dsn, recordset);
}

SubmitFailure last_submit_failure(const DataState& state) {
  if (!writes_through_server(state)) return SubmitFailure::None;
  return state.main_conn.factory->last_submit_failure();
}

int server_outages(const DataState& state) {
  if (!writes_through_server(state)) return 0;
  return state.main_conn.factory->outages();
}

int server_refusals(const DataState& state) {
  if (!writes_through_server(state)) return 0;
  return state.main_conn.factory->refusals();
}

QString last_server_refusal(const DataState& state) {
  if (!writes_through_server(state)) return QString();
  return state.main_conn.factory->last_refusal();
}

bool server_reachable(DataState& state) {
  if (!writes_through_server(state)) return true;
  return state.main_conn.factory->reachable(state.rds_dsn);
}

}  // namespace vemo
