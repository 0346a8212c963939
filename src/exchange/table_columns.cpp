// Table columns from the schema.
#include "exchange/table_columns.h"

#include "platform/db/prepared_statement.h"
#include "platform/db/record_source.h"
#include "platform/db/sql_text.h"

namespace vemo {

std::vector<TableColumn> table_columns(Connection& db, const QString& table,
                                       const QString& schema) {
  PreparedStatement statement =
      db.prepare("PRAGMA " + sql_identifier(schema) + ".table_info(" + sql_identifier(table) + ')');
  std::vector<TableColumn> columns;
  while (statement.next()) {
    // The change counter is this database's own: never exported, never imported.
    if (statement.text(1).compare(kRowChangeCounter, Qt::CaseInsensitive) == 0) continue;
    columns.push_back({statement.text(1), statement.text(2)});
  }
  return columns;
}

// Looks the name up in sqlite_schema in any letter case. When that lookup itself fails, the
// engine's error is returned instead of the not-found text.
QString table_shape_problem(Connection& db, const QString& table) {
  PreparedStatement entry = db.prepare(
      QStringLiteral("select type, sql from sqlite_schema where name = ?1 collate nocase"));
  entry.bind(1, table);
  if (!entry.next()) {
    return entry.failed() ? entry.error_string()
                          : QStringLiteral("文件中没有这个表，不是本系统的导出文件");
  }
  const QString type = entry.text(0);
  if (type == QLatin1String("view")) return QStringLiteral("是视图，不是普通的表");
  // Anything other than a table is refused, and so is a table created as virtual; simplified()
  // collapses runs of whitespace so that "CREATE   VIRTUAL" is caught as well.
  if (type != QLatin1String("table") ||
      entry.text(1).simplified().startsWith(QLatin1String("create virtual"), Qt::CaseInsensitive))
    return QStringLiteral("不是普通的表");
  // table_xinfo marks generated and hidden columns with hidden != 0; the first one found is named
  // in the answer.
  PreparedStatement columns =
      db.prepare("select name from pragma_table_xinfo(" + sql_quote(table) + ") where hidden != 0");
  if (columns.next())
    return QStringLiteral("有计算列或隐藏列 ") + columns.text(0) + QStringLiteral("，不是普通的表");
  // Reached only when next() returned false, so a failed query is told apart from "no such
  // column".
  if (columns.failed()) return columns.error_string();
  return {};
}

// Linear search: the first column whose name matches in any letter case wins.
int column_index(const std::vector<TableColumn>& columns, const QString& name) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

}  // namespace vemo
