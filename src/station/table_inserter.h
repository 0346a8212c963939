// Fast bulk inserts into one table through a prepared statement: the station builder and the
// demo generator fill hundreds of thousands of rows this way inside one transaction.
#pragma once

#include "platform/db/prepared_statement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace vemo {

class Connection;

class TableInserter {
 public:
  // Prepares "insert into "table" ("c1", …) values (?, …)"; ok() tells whether it worked.
  TableInserter(Connection& connection, const QString& table, const QStringList& columns);

  bool ok() const { return bool(statement_); }
  QString error_string() const { return error_; }

  // One row, values in the order of the columns: a null QVariant is NULL, numbers are bound
  // as numbers, everything else as text. False (with error_string()) when the insert failed.
  bool insert(const std::vector<QVariant>& values);

 private:
  PreparedStatement statement_;
  QString table_;
  QString error_;
};

}  // namespace vemo
