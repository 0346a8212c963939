// PostgreSQL data factory: dialect translation, keyed selects, submits in one transaction.
#include "data/pg_rds_factory.h"

#include "data/pg_record_source.h"
#include "data/server_messages.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sql_shape.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"

#include <QRegularExpression>

namespace vemo {
namespace {

// Place name that log_skip gets for every statement or submit this factory skips.
const QString kWhere = QStringLiteral("rds");

// "select a, b from t ..." -> "select rowid, row_changes, a, b from t ..." (counted), or
// "select rowid, a, b from t ..." for a table served before rows were counted.
QString with_row_key(const QString& sql, bool counted) {
  // Found case-insensitively; for "select a from t" the index is 0, so select_end is 6 and the
  // result is "select rowid, row_changes, a from t". Only the first "select" is extended.
  const int select_end = int(sql.indexOf(QLatin1String("select"), 0, Qt::CaseInsensitive)) + 6;
  return sql.left(select_end) + ' ' + kServerRowKey +
         (counted ? ", " + kServerChangeCounter : QString()) + ',' + sql.mid(select_end);
}

// "select * from t": what opening a whole table sends.
bool is_whole_table(const QString& sql) {
  // Compiled once. It matches only a bare "select * from name" with an optional semicolon, so any
  // where or order clause goes through run_select instead.
  static const QRegularExpression whole(
      QStringLiteral(R"(^\s*select\s+\*\s+from\s+\w+\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return whole.match(sql).hasMatch();
}

}  // namespace

PgRdsFactory::PgRdsFactory(QString server, QString user, QString password)
    : server_(std::move(server)), user_(std::move(user)), password_(std::move(password)) {}

PgConnection& PgRdsFactory::connection_for(const QString& dsn) {
  // A new data-source name replaces the connection. The old connection's outages move into
  // earlier_outages_, so outages() keeps counting across replacements.
  if (!connection_ || dsn != dsn_) {
    if (connection_) earlier_outages_ += connection_->outages();
    PgAddress address = pg_address(server_, dsn);
    address.user = user_;
    address.password = password_;
    address.settings = settings_;
    connection_ = std::make_shared<PgConnection>(address);
    dsn_ = dsn;
  }
  return *connection_;
}

void PgRdsFactory::use_settings(const ServerSettings& settings) {
  settings_ = settings;
  // The next statement connects anew with them.
  if (connection_) earlier_outages_ += connection_->outages();
  // Dropping the connection makes the next connection_for build one from the new settings_.
  connection_.reset();
}

void PgRdsFactory::note_failure(const PgConnection& connection) {
  // Only an answer of the server carries a state; a lost connection is an outage alone.
  if (connection.error_state().isEmpty()) return;
  // Only refusals are counted; last_refusal_ keeps just the latest reason.
  ++refusals_;
  last_refusal_ = server_refusal_reason(connection.error_state(), connection.reason());
}

PgResultPtr PgRdsFactory::run_select(PgConnection& connection, const QString& sql, bool* keyed) {
  *keyed = false;
  // A single-table select is probed first with the change counter, then with the row key alone.
  // Probes run under a savepoint inside a transaction, so a missing column does not end it. If
  // both fail, the plain select runs and keyed stays false, which makes the recordset read-only.
  if (!single_table_of(sql).isEmpty()) {
    // A table without the key column (not set up by serve) is read without it, read-only.
    for (const bool counted : {true, false}) {
      PgResultPtr result = connection.probe(with_row_key(sql, counted));
      if (result) {
        *keyed = true;
        return result;
      }
    }
  }
  return connection.exec(sql, {}, PgExec::Read);
}

std::unique_ptr<Recordset> PgRdsFactory::Query(const QString& dsn, const QString& sql) {
  QString why;
  const QString translated = translate_sql(sql, &why, SqlTarget::Postgres);
  // A null translation means the statement cannot be sent; the reason in why is not used here.
  if (translated.isNull()) return std::make_unique<Recordset>();
  PgConnection& connection = connection_for(dsn);
  // Statements without rows run in Write mode and are never repeated after a dropped connection.
  if (!returns_rows(translated)) {
    if (!connection.exec(translated)) note_failure(connection);
    return std::make_unique<Recordset>();
  }
  // A whole table is read when its rows are first asked for: a filter set at once is
  // answered by the server instead of bringing every row over.
  if (is_whole_table(translated)) {
    for (const bool counted : {true, false}) {
      const QString table_sql = with_row_key(translated, counted);
      // "limit 0" brings the columns without any rows; the record source gets table_sql and
      // fetches rows later. The counted form is tried first.
      PgResultPtr empty = connection.probe(table_sql + QStringLiteral(" limit 0"));
      if (empty) {
        return std::make_unique<Recordset>(
            PgRecordSource::for_table(connection_, empty.get(), table_sql, book_));
      }
    }
  }
  bool keyed = false;
  PgResultPtr result = run_select(connection, translated, &keyed);
  if (!result) {
    note_failure(connection);
    return std::make_unique<Recordset>();
  }
  // The recordset gets the caller's sql, not the translated text.
  return std::make_unique<Recordset>(
      PgRecordSource::from_result(connection, result.get(), sql, keyed, book_));
}

bool PgRdsFactory::Execute(const QString& dsn, const QString& sql) {
  QString why;
  const QString translated = translate_sql(sql, &why, SqlTarget::Postgres);
  if (translated.isNull()) return false;
  PgConnection& connection = connection_for(dsn);
  if (connection.exec(translated)) return true;
  note_failure(connection);
  return false;
}

bool PgRdsFactory::ExecuteAll(const QString& dsn, const QStringList& statements) {
  QStringList translated;
  for (const QString& sql : statements) {
    QString why;
    translated << translate_sql(sql, &why, SqlTarget::Postgres);
    // One untranslatable statement refuses the whole batch before anything is sent.
    if (translated.last().isNull()) {
      log_skip(kWhere, sql, why);
      return false;
    }
  }
  // Once an action has failed, nothing more of it is sent until the next BeginAction.
  if (in_action_ && action_failed_) return false;
  PgConnection& connection = connection_for(dsn);
  if (!join_action(connection)) return false;
  PgTransaction transaction(connection);
  bool stored = transaction.active();
  for (const QString& sql : translated) {
    if (!stored) break;
    // InTransaction makes a dropped connection fail instead of reconnecting. The first failure
    // ends the loop and rolls back the action; the local transaction rolls back in its destructor.
    stored = connection.exec(sql, {}, PgExec::InTransaction) != nullptr;
    if (!stored) drop_action();
  }
  if (stored && transaction.commit()) return true;
  note_failure(connection);
  return false;
}

int PgRdsFactory::outages() const {
  return earlier_outages_ + (connection_ ? connection_->outages() : 0);
}

bool PgRdsFactory::reachable(const QString& dsn) {
  // Read mode lets this probe reconnect and repeat once before it reports the server unreachable.
  return connection_for(dsn).exec(QStringLiteral("select 1"), {}, PgExec::Read) != nullptr;
}

bool PgRdsFactory::SubmitChanges(const QString& dsn, Recordset& recordset) {
  if (in_action_ && action_failed_) return false;  // the action is refused already
  // Refused is set first, so a failed Update or a recordset from elsewhere reports a refusal; it
  // becomes None once the source is known.
  last_failure_ = SubmitFailure::Refused;
  if (recordset.EditPending() && !recordset.Update()) return false;
  auto* source = dynamic_cast<PgRecordSource*>(recordset.Source());
  if (!source) {
    log_skip(kWhere, QStringLiteral("SubmitChanges"),
             QStringLiteral("the recordset did not come from the data server"));
    return false;
  }
  last_failure_ = SubmitFailure::None;
  // With nothing pending, no connection is opened.
  if (!source->has_pending()) return true;
  PgConnection& connection = connection_for(dsn);
  if (!join_action(connection)) {
    // The action could not begin, so its pending changes are discarded.
    source->drop_pending();
    return false;
  }
  if (!source->submit(connection)) {
    last_failure_ = source->last_failure();
    log_skip(kWhere, QStringLiteral("SubmitChanges ") + source->name(), source->error_string());
    drop_action();
    return false;
  }
  fault_point("server.submitted");
  return true;
}

bool PgRdsFactory::join_action(PgConnection& connection) {
  // This does nothing outside an action or once the action's transaction exists.
  if (!in_action_ || action_) return true;
  // This is a snapshot: if the count rises during the begin, the failure counts as Unreachable,
  // not Refused.
  const int outages = connection.outages();
  // Nothing of the action has been sent: a connection lost since is reopened.
  action_ = std::make_unique<PgTransaction>(connection, PgExec::Read);
  if (action_->active()) return true;
  action_.reset();
  last_failure_ =
      connection.outages() > outages ? SubmitFailure::Unreachable : SubmitFailure::Refused;
  action_failed_ = true;
  return false;
}

void PgRdsFactory::drop_action() {
  if (!in_action_) return;
  // action_failed_ stays set, so later writes of this action return false at once.
  action_.reset();  // rolls back
  action_failed_ = true;
}

void PgRdsFactory::BeginAction() {
  in_action_ = true;
  action_failed_ = false;
  book_->in_action = true;
}

bool PgRdsFactory::EndAction(bool keep) {
  if (!in_action_) return true;
  in_action_ = false;
  bool stored = !action_failed_;
  if (action_) {
    // Outages before the commit, used to tell a lost server from a refusal.
    const int outages = connection_ ? connection_->outages() : 0;
    if (keep && stored) {
      stored = action_->commit();
      if (!stored) {
        log_skip(kWhere, QStringLiteral("commit action"), connection_->error());
        last_failure_ =
            connection_->outages() > outages ? SubmitFailure::Unreachable : SubmitFailure::Refused;
      }
    }
    action_.reset();
  }
  // The version book keeps the action's changes only when they were committed.
  book_->end_action(keep && stored);
  // Discarding always succeeds. Keeping fails after any failed write or commit; for example,
  // keep=true after a failed write gives false.
  return stored || !keep;
}

}  // namespace vemo
