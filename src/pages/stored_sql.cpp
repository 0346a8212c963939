// Reading a page's stored statements.
#include "pages/stored_sql.h"

#include "data/connections.h"
#include "pages/page_cache.h"
#include "platform/db/sql_text.h"

namespace vemo {
namespace {

// Reads only the current row; the caller steps the recordset.
StoredStatement read_statement(const Recordset& rs) {
  StoredStatement s;
  s.table_name = rs.Text(QStringLiteral("table_name"));
  // The statement text may be split over three columns: sql_name_ex and then sql_name_exe are
  // appended, each only when not NULL, with no separator added between the pieces.
  s.sql = rs.Text(QStringLiteral("sql_name"));
  for (const char* piece : {"sql_name_ex", "sql_name_exe"}) {
    const QVariant value = rs.Value(QString::fromLatin1(piece));
    if (!value.isNull()) s.sql += value.toString();
  }
  // stacks is true only when add holds exactly "add"; any other text, or an empty one, gives
  // false.
  s.stacks = rs.Text(QStringLiteral("add")) == QLatin1String("add");
  return s;
}

}  // namespace

StoredStatements read_stored_statements(Session& session, DbConn& conn, const QString& page) {
  const QString sql =
      QStringLiteral("select * from sql_查询 where excel_table_name=") + sql_quote(page);
  // A kept list is reused only when the source read now equals the one stored with it; without a
  // source the query always runs and nothing is kept.
  const auto source = cache_source(session, conn, sql);
  auto& kept = page_cache(session).statements;
  if (source) {
    const auto it = kept.constFind(sql);
    if (it != kept.constEnd() && it->source == *source) return it->value;
  }
  auto statements = std::make_shared<std::vector<StoredStatement>>();
  auto rs = open_query(session, conn, sql);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) statements->push_back(read_statement(*rs));
  if (source) kept.insert(sql, {*source, statements});
  return statements;
}

}  // namespace vemo
