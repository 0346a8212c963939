// Opening connections and recordsets, with routing and the file-form steps around opens.
#pragma once

#include "data/data_state.h"
#include "platform/db/bound_sql.h"
#include "platform/db/recordset.h"

#include <QString>

#include <memory>

namespace vemo {

// The connection for a database file: local, or in network mode (for anything but the
// settings database) the remote data factory.
DbConn open_connection(DataState& state, const QString& path);
// A local connection, with the file brought to plain form for the open and back to its
// mode's form afterwards (outside developer mode).
DbConn open_local_connection(DataState& state, const QString& path);
DbConn open_rds_factory(DataState& state, const QString& path);

// Routed opens. Never null; a failed open gives a closed recordset with no rows.
std::unique_ptr<Recordset> open_query(DataState& state, DbConn& conn, const QString& sql);
// Routed by its text; the data server, reached by text only, gets the values written in.
std::unique_ptr<Recordset> open_query(DataState& state, DbConn& conn, const BoundSql& bound);
std::unique_ptr<Recordset> open_table(DataState& state, DbConn& conn, const QString& table);
std::unique_ptr<Recordset> open_local_query(DbConn& conn, const QString& sql,
                                            const QVariantList& values = {});
std::unique_ptr<Recordset> open_local_table(DbConn& conn, const QString& table);
std::unique_ptr<Recordset> rds_query(DataState& state, DbConn& conn, const QString& sql);
std::unique_ptr<Recordset> rds_table(DataState& state, DbConn& conn, const QString& table);

// Runs command text on the routed connection; false when it failed (logged).
bool execute_sql(DataState& state, DbConn& conn, const QString& sql);

// Runs the statements, without routing, in one transaction on the connection: the local
// file or, in network mode, the data server. All stored or none; false (*why) when none.
bool execute_all(DataState& state, DbConn& conn, const QStringList& statements, QString* why);

// One user action's writes to the main database as one transaction: all or nothing, and
// one sync of the file per action instead of one per statement. In network mode the same
// on the data server, begun at the action's first write.
class ActionTransaction {
 public:
  explicit ActionTransaction(DataState& state);
  ~ActionTransaction();  // rolls back what finish() did not commit
  ActionTransaction(const ActionTransaction&) = delete;
  ActionTransaction& operator=(const ActionTransaction&) = delete;

  // Commits what the action wrote so far; resume() begins again. Around a message box, so
  // that no other station waits on our lock while the clerk reads it.
  void pause();
  void resume();
  // Commits. False (logged) when writes of the action were lost: the commit failed, or the
  // engine had already rolled the transaction back after a failed write.
  bool finish();
  // Drops what the action wrote since it began or last paused; true (the action stored
  // nothing, as wanted) unless an earlier part was lost.
  bool roll_back();

 private:
  bool commit();
  ConnectionPtr connection_;
  std::shared_ptr<RdsFactory> server_;
  bool active_ = false;
  bool lost_ = false;
};

// Network mode: the main database's writes go to the data server, whose records may differ
// from what was read.
bool writes_through_server(const DataState& state);

// After Update of a recordset from the main connection: in network mode, sends the
// changes to the server; in local mode Update has written them already.
bool submit_changes(DataState& state, Recordset& recordset);

// Why the last submit_changes() that failed stored nothing.
SubmitFailure last_submit_failure(const DataState& state);
// In network mode, how often so far the data server could not be reached; 0 locally.
int server_outages(const DataState& state);
// In network mode, how often so far the data server refused a statement, and why it refused
// the last one (see RdsFactory::last_refusal); 0 and empty locally.
int server_refusals(const DataState& state);
QString last_server_refusal(const DataState& state);
// True locally; in network mode whether the data server answers now.
bool server_reachable(DataState& state);

}  // namespace vemo
