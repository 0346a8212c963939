// The columns of a table as the database file declares them.
#pragma once

#include <QString>

#include <vector>

namespace vemo {

class Connection;

struct TableColumn {
  QString name;
  QString declared;  // the declared type, e.g. TEXT, INTEGER, DATE
};

// In declaration order; empty when the table does not exist in that schema.
std::vector<TableColumn> table_columns(Connection& db, const QString& table,
                                       const QString& schema = QStringLiteral("main"));

// Why the table of a file from elsewhere cannot be read as stored data: it is missing, or a
// view or virtual table, or has generated or hidden columns; reading those runs code the file
// brings. Empty when it is an ordinary table.
QString table_shape_problem(Connection& db, const QString& table);

// Position of the column with that name in any letter case, or -1.
int column_index(const std::vector<TableColumn>& columns, const QString& name);

}  // namespace vemo
