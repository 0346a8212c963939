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

// Position of the column with that name in any letter case, or -1.
int column_index(const std::vector<TableColumn>& columns, const QString& name);

}  // namespace vemo
