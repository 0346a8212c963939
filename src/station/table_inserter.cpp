// Prepared bulk inserts.
#include "station/table_inserter.h"

#include "platform/db/connection.h"
#include "platform/db/sql_text.h"

namespace vemo {

// Returns before preparing anything when the connection is closed or no columns are given, leaving
// error_ with the reason, so ok() reports the failure and insert() refuses every row.
TableInserter::TableInserter(Connection& connection, const QString& table,
                             const QStringList& columns)
    : table_(table) {
  if (!connection.is_open() || columns.isEmpty()) {
    error_ = QStringLiteral("没有打开的数据库或没有列");
    return;
  }
  // Each column gets one ? placeholder: columns {a, b} on table t give insert into "t" ("a", "b")
  // values (?, ?), with names quoted by sql_identifier.
  QStringList names;
  QStringList marks;
  for (const QString& column : columns) {
    names << sql_identifier(column);
    marks << QStringLiteral("?");
  }
  statement_ = connection.prepare(QStringLiteral("insert into ") + sql_identifier(table) + " (" +
                                  names.join(", ") + ") values (" + marks.join(", ") + ")");
  if (!statement_) error_ = table + ": " + statement_.error_string();
}

bool TableInserter::insert(const std::vector<QVariant>& values) {
  if (!statement_) return false;
  // Resetting first lets the one prepared statement run again for every row.
  statement_.reset();
  const int count = statement_.parameter_count();
  // Binds only up to the shorter of the parameter count and the values given, so extra values are
  // dropped; parameter positions count from 1, hence i + 1.
  for (int i = 0; i < count && i < int(values.size()); ++i)
    statement_.bind(i + 1, values[size_t(i)]);
  if (!statement_.run()) {
    error_ = table_ + ": " + statement_.error_string();
    return false;
  }
  return true;
}

}  // namespace vemo
