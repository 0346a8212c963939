// A server transaction held over several statements on the data factory's connection.
#include "data/server_transaction.h"

#include "data/pg_connection.h"
#include "data/pg_rds_factory.h"
#include "platform/text/log.h"

#include <libpq-fe.h>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("server transaction");

}  // namespace

// Every failure leaves transaction_ empty, so active() is false, and why_ holds the reason. Only a
// connection made by PgRdsFactory can begin one.
ServerTransaction::ServerTransaction(DataState& state, DbConn& conn) {
  auto* factory = dynamic_cast<PgRdsFactory*>(conn.factory.get());
  if (!factory) {
    why_ = QStringLiteral("不是数据服务器的连接");
    return;
  }
  connection_ = &factory->connection(state.rds_dsn);
  // unreachable() compares the outage count against this snapshot, so any outage after the begin
  // counts, even when the connection was reopened later.
  outages_ = connection_->outages();
  // Nothing has been sent yet: a connection lost since the last statement is reopened.
  transaction_ = std::make_unique<PgTransaction>(*connection_, PgExec::Read);
  if (!transaction_->active()) {
    why_ = connection_->error();
    transaction_.reset();
    return;
  }
  // The backend pid names the server process holding the transaction, and still_inside() compares
  // it with later answers. If this first statement fails, the object becomes inactive, with why_
  // already set by run().
  if (const auto backend = run(QStringLiteral("select pg_backend_pid()"));
      backend && !backend->rows.empty()) {
    backend_ = backend->rows.front().value(0).toString();
  } else {
    transaction_.reset();
  }
}

ServerTransaction::~ServerTransaction() = default;

bool ServerTransaction::active() const { return transaction_ && transaction_->active(); }

// Each cell comes back as UTF-8 text or a null QVariant. changed is read from PQcmdTuples, whose
// empty count text for some commands gives 0.
std::optional<ServerRows> ServerTransaction::run(const QString& sql,
                                                 const QVariantList& parameters) {
  if (!active()) {
    if (why_.isEmpty()) why_ = QStringLiteral("事务没有开始");
    return std::nullopt;
  }
  PgResultPtr result = connection_->exec(sql, parameters, PgExec::InTransaction);
  if (!result) {
    why_ = connection_->error();
    return std::nullopt;
  }
  ServerRows rows;
  rows.changed = QByteArray(PQcmdTuples(result.get())).toInt();
  const int columns = PQnfields(result.get());
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    QVariantList values;
    for (int column = 0; column < columns; ++column) {
      values << (PQgetisnull(result.get(), row, column)
                     ? QVariant()
                     : QVariant(QString::fromUtf8(PQgetvalue(result.get(), row, column))));
    }
    rows.rows.push_back(std::move(values));
  }
  return rows;
}

// If run() failed, why_ keeps its reason. If it answered with another pid, the transaction it
// began is gone, and why_ says so. Both cases are logged.
bool ServerTransaction::still_inside() {
  const auto backend = run(QStringLiteral("select pg_backend_pid()"));
  if (backend && !backend->rows.empty() && backend->rows.front().value(0).toString() == backend_)
    return true;
  if (backend) why_ = QStringLiteral("与数据服务器的连接中断过，事务已不存在");
  log_skip(kWhere, QStringLiteral("still inside"), why_);
  return false;
}

bool ServerTransaction::commit() {
  if (!active()) return false;
  if (transaction_->commit()) return true;
  why_ = connection_->error();
  return false;
}

// False when the constructor stopped before a connection was set.
bool ServerTransaction::unreachable() const {
  return connection_ && connection_->outages() > outages_;
}

}  // namespace vemo
