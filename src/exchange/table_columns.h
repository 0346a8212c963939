// The columns of a table as the database file declares them.
#pragma once

#include <QString>

#include <vector>

struct sqlite3;

namespace vemo {

struct TableColumn {
  QString name;
  QString declared;  // the declared type, e.g. TEXT, INTEGER, DATE
};

// In declaration order; empty when the table does not exist in that schema.
std::vector<TableColumn> table_columns(sqlite3* db, const QString& table,
                                       const QString& schema = QStringLiteral("main"));

// Position of the column with that name in any letter case, or -1.
int column_index(const std::vector<TableColumn>& columns, const QString& name);

}  // namespace vemo
