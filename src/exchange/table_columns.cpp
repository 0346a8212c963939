// Table columns from the schema.
#include "exchange/table_columns.h"

#include "platform/db/prepared_statement.h"
#include "platform/db/sql_text.h"

namespace vemo {

std::vector<TableColumn> table_columns(Connection& db, const QString& table,
                                       const QString& schema) {
  PreparedStatement statement =
      db.prepare("PRAGMA " + sql_identifier(schema) + ".table_info(" + sql_identifier(table) + ')');
  std::vector<TableColumn> columns;
  while (statement.next()) columns.push_back({statement.text(1), statement.text(2)});
  return columns;
}

int column_index(const std::vector<TableColumn>& columns, const QString& name) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

}  // namespace vemo
