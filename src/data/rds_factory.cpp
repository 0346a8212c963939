// The stand-in remote factory.
#include "data/rds_factory.h"

#include "platform/text/log.h"

namespace vemo {

// With no server configured, each query is logged as skipped and answered with an empty recordset.
std::unique_ptr<Recordset> NullRdsFactory::Query(const QString& dsn, const QString& sql) {
  log_skip(QStringLiteral("rds"), sql, QStringLiteral("no data server for ") + dsn);
  return std::make_unique<Recordset>();
}

// Nothing can be stored, so submitting always fails.
bool NullRdsFactory::SubmitChanges(const QString& dsn, Recordset&) {
  log_skip(QStringLiteral("rds"), QStringLiteral("SubmitChanges"),
           QStringLiteral("no data server for ") + dsn);
  return false;
}

// Reports failure, unlike the base class default, which returns true after Query.
bool NullRdsFactory::Execute(const QString& dsn, const QString& sql) {
  log_skip(QStringLiteral("rds"), sql, QStringLiteral("no data server for ") + dsn);
  return false;
}

}  // namespace vemo
