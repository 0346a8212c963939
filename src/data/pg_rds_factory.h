// The remote data factory of network mode over PostgreSQL.
#pragma once

#include "data/pg_connection.h"
#include "data/pg_record_source.h"
#include "data/rds_factory.h"

namespace vemo {

// One connection per factory, opened at the first query and reopened when it drops. The
// data-source name of each call picks the database; the server is fixed at creation.
//
// Row keys: every table on the server has an identity column kServerRowKey (added by
// `vemo-cli serve`), not the tables' own columns: the document tables have no key of their
// own, and export and import copy columns by position, so the key is fetched beside the
// statement's columns and never shown as a field, as is the change counter
// kServerChangeCounter that lets a write see whether another station changed the row.
class PgRdsFactory final : public RdsFactory {
 public:
  // server: the connection text rds_server (see rds_connection_text()).
  explicit PgRdsFactory(QString server, QString user = {}, QString password = {});

  // Selects give an editable recordset (one table, keyed) or a read-only one; other
  // statements run and give an empty, closed recordset, as does any failure.
  std::unique_ptr<Recordset> Query(const QString& dsn, const QString& sql) override;
  bool SubmitChanges(const QString& dsn, Recordset& recordset) override;
  bool Execute(const QString& dsn, const QString& sql) override;
  bool ExecuteAll(const QString& dsn, const QStringList& statements) override;
  int outages() const override;
  int refusals() const override { return refusals_; }
  QString last_refusal() const override { return last_refusal_; }
  void use_settings(const ServerSettings& settings) override;
  SubmitFailure last_submit_failure() const override { return last_failure_; }
  bool reachable(const QString& dsn) override;
  void BeginAction() override;
  bool EndAction(bool keep) override;
  // The connection of a data-source name, for work held in one transaction over several
  // statements (data/server_transaction.h).
  PgConnection& connection(const QString& dsn) { return connection_for(dsn); }

 private:
  PgConnection& connection_for(const QString& dsn);
  // The result of a translated select: first with the row key when it reads one table.
  PgResultPtr run_select(PgConnection& connection, const QString& sql, bool* keyed);
  // After a statement that failed: a refusal when the server answered it with a reason.
  void note_failure(const PgConnection& connection);

  QString server_, user_, password_;
  QString dsn_;
  std::shared_ptr<PgConnection> connection_;
  int earlier_outages_ = 0;  // of connections replaced by a change of data-source name
  std::shared_ptr<PgVersionBook> book_ = std::make_shared<PgVersionBook>();
  SubmitFailure last_failure_ = SubmitFailure::None;
  ServerSettings settings_;
  int refusals_ = 0;
  QString last_refusal_;
  // The clerk's action under way: its transaction, once something was submitted.
  bool in_action_ = false;
  bool action_failed_ = false;
  std::unique_ptr<PgTransaction> action_;
  // Ends the action's transaction after a failed write, so that reads go on working.
  void drop_action();
  // Begins the action's transaction before its first write; false when the server is gone.
  bool join_action(PgConnection& connection);
};

}  // namespace vemo
