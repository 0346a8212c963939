// Pages that store records, and the page's stored record.
#include "document/page_records.h"

#include "data/connections.h"
#include "document/record_key.h"
#include "pages/catalog.h"
#include "platform/db/recordset.h"
#include "platform/text/log.h"

namespace vemo {
namespace {

// Key rows are the map rows whose out_cl is "wbd", in any letter case.
bool is_key_row(const MapRow& row) {
  return row.out_cl.compare(QStringLiteral("wbd"), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool page_stores_records(const std::vector<MapRow>& map) {
  for (const MapRow& row : map) {
    // A key row counts only when it names both a table and a column. A key row that is only a
    // parameter names no table column.
    if (is_key_row(row) && !row.table().isEmpty() && !row.column().isEmpty()) return true;
  }
  return false;
}

bool page_stores_records(Session& session, DbConn& conn, const QString& document) {
  return page_stores_records(*shared_cell_map(session, conn, document));
}

bool page_record_stored(Session& session, DbConn& conn, Sheet& sheet) {
  const SharedCellMap map =
      shared_cell_map(session, conn, sheet.name(), QStringLiteral(" order by zdm"));
  QString table;
  for (const MapRow& row : *map) {
    if (is_key_row(row) && !row.table().isEmpty()) {
      table = row.table();
      break;
    }
  }
  if (table.isEmpty()) return false;
  const RecordKey key = record_key(read_catalog_row(session, conn, sheet.name()), table,
                                   read_page_ysth(session, conn, sheet));
  // A key with an empty part names no record, so nothing is looked up.
  if (key.empty_part) return false;
  auto rs = open_table(session, conn, table);
  // A table that cannot be opened or filtered counts as not stored. The failure is logged.
  if (!rs->IsOpen() || !rs->SetFilter(key.filter)) {
    log_skip(QStringLiteral("page record"), table, QStringLiteral("could not be looked up"));
    return false;
  }
  // The record is stored when the key filter leaves at least one record.
  return !rs->Eof();
}

QString lookup_page_message(const QString& document) {
  return document + QStringLiteral("只供查询，在这里修改的内容不会存入数据库。");
}

QString empty_key_message(const QString& key_column) {
  // ysth and hpbh, in any letter case, get their own wording. Every other key column is called by
  // the general number word.
  QString what = QStringLiteral("编号");
  if (key_column.compare(QStringLiteral("ysth"), Qt::CaseInsensitive) == 0)
    what = QStringLiteral("运输托号");
  else if (key_column.compare(QStringLiteral("hpbh"), Qt::CaseInsensitive) == 0)
    what = QStringLiteral("货票编号");
  return QStringLiteral("没有存盘：") + what +
         QStringLiteral("为空，本页的内容没有存入数据库。请先输入") + what +
         QStringLiteral("再存盘。");
}

}  // namespace vemo
