// Table columns from the schema.
#include "exchange/table_columns.h"

#include "platform/db/sqlite_handle.h"

#include <sqlite3.h>

namespace vemo {

std::vector<TableColumn> table_columns(sqlite3* db, const QString& table, const QString& schema) {
  QString why;
  const StatementPtr statement = prepare_one(
      db, "PRAGMA " + quote_identifier(schema) + ".table_info(" + quote_identifier(table) + ')',
      &why);
  std::vector<TableColumn> columns;
  if (!statement) return columns;
  while (sqlite3_step(statement.get()) == SQLITE_ROW) {
    auto text = [&](int i) {
      return QString::fromUtf8(
          reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i)));
    };
    columns.push_back({text(1), text(2)});
  }
  return columns;
}

int column_index(const std::vector<TableColumn>& columns, const QString& name) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

}  // namespace vemo
