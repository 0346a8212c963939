// Catalog look-ups.
#include "pages/catalog.h"

#include "data/connections.h"
#include "pages/page_cache.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

#include <QStringList>

namespace vemo {

namespace {

// Runs the query and maps its first row only, the first two columns by position and the rest by
// name; a query that opens nothing or gives no row is logged and gives nothing.
std::optional<CatalogRow> read_stored_catalog_row(Session& session, DbConn& conn,
                                                  const QString& sql, const QString& document) {
  auto rs = open_query(session, conn, sql);
  if (!rs->IsOpen() || rs->Eof()) {
    log_skip(QStringLiteral("catalog"), document, QStringLiteral("no catalog row"));
    return std::nullopt;
  }
  CatalogRow row;
  row.bbm = rs->Text(0);
  // flag is the second column by position, left empty when the table has a single column.
  row.flag = rs->FieldCount() > 1 ? rs->Text(1) : QString();
  row.bh = rs->Text(QStringLiteral("bh"));
  row.ysthdz = rs->Text(QStringLiteral("ysthdz"));
  row.gjz = rs->Text(QStringLiteral("gjz"));
  row.gjz_zdm = rs->Text(QStringLiteral("gjz_zdm"));
  row.sy_bm = rs->Text(QStringLiteral("sy_bm"));
  row.gstb_wz = rs->Text(QStringLiteral("gstb_wz"));
  row.key = rs->Text(QStringLiteral("key"));
  return row;
}

}  // namespace

// The result, including an absent row, is reused only while cache_source gives the same connection
// and stamp. With no source it is read every time and never kept.
std::optional<CatalogRow> read_catalog_row(Session& session, DbConn& conn,
                                           const QString& document) {
  const QString sql = QStringLiteral("select * from bb where bbm=") + sql_quote(document);
  const auto source = cache_source(session, conn, sql);
  auto& kept = page_cache(session).catalog;
  if (source) {
    const auto it = kept.constFind(document);
    if (it != kept.constEnd() && it->source == *source) return it->value;
  }
  auto row = read_stored_catalog_row(session, conn, sql, document);
  if (source) kept.insert(document, {*source, row});
  return row;
}

// ysthdz lists cell addresses separated by "*": with "B2*D2", B2 holding " 2024 " and D2 holding
// "X", the key is "2024*X". No catalog row or no addresses gives an empty key.
QString read_page_ysth(Session& session, DbConn& conn, Sheet& sheet) {
  const auto row = read_catalog_row(session, conn, sheet.name());
  if (!row || row->ysthdz.isEmpty()) return QString();
  QStringList values;
  for (const QString& address : row->ysthdz.split('*')) {
    const Range cell = sheet.range(address);
    // A bad address is logged, but its text is still appended, so the later parts keep their
    // positions.
    if (!cell.valid()) log_skip(QStringLiteral("page key"), address, QStringLiteral("bad address"));
    values << cell.text().trimmed();
  }
  return values.join('*');
}

}  // namespace vemo
