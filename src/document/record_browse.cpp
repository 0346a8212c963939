// Record browsing over the key columns of the page's cell map.

#include "document/record_browse.h"

#include "data/connections.h"
#include "document/unsaved_edits.h"
#include "pages/cell_map.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

#include <QStringList>

#include <vector>

namespace vemo {

namespace {

const QString kWhere = QStringLiteral("browse");
constexpr int kMaxKeyCells = 20;

struct KeyCell {
  QString table;
  QString column;
  QString address;
};

// The key cells of the page's map, in zdm order: the open page's cached map, since every
// press of 上一个/下一个 asks again.
std::vector<KeyCell> key_cells(Session& session, DbConn& conn, const QString& document) {
  std::vector<KeyCell> keys;
  const SharedCellMap map =
      shared_cell_map(session, conn, document, QStringLiteral(" order by zdm"));
  for (const MapRow& row : *map) {
    if (static_cast<int>(keys.size()) >= kMaxKeyCells) break;
    if (row.out_cl.compare(QLatin1String("wbd"), Qt::CaseInsensitive) != 0) continue;
    const int dot = row.zdm.indexOf('.');
    const int cell_dot = row.exceldz.indexOf('.');
    if (dot < 0) {
      log_skip(kWhere, row.zdm, QStringLiteral("key column without a table"));
      continue;
    }
    keys.push_back({row.zdm.left(dot), row.zdm.mid(dot + 1), row.exceldz.mid(cell_dot + 1)});
  }
  return keys;
}

// Keys are stored trimmed: a number typed with blanks around it is the same number.
QString key_cell_text(Sheet& sheet, const KeyCell& key) {
  return sheet.range(key.address).text().trimmed();
}

// The key columns of the table the page browses: the first key cell's table whose select of
// every key column opens.
QString browse_table(Session& session, DbConn& conn, const std::vector<KeyCell>& keys,
                     const QString& columns) {
  for (const KeyCell& k : keys) {
    if (open_query(session, conn,
                   QStringLiteral("select ") + columns + QStringLiteral(" from ") + k.table +
                       QStringLiteral(" limit 0"))
            ->IsOpen())
      return k.table;
  }
  return QString();
}

// " where c1 = ? and c2 = ?": the key columns compared with the key cells as the recordset's
// find compares them (letter case aside, an empty cell matching a null), through the index.
// The values are bound: every press runs the statement prepared for the first. The server's
// key columns ignore letter case by their type.
void add_current_record_condition(BoundSql& select, Sheet& sheet, const std::vector<KeyCell>& keys,
                                  bool remote) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyCell& k = keys[i];
    const QString value = key_cell_text(sheet, k);
    select.text(i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and "));
    if (value.isEmpty())
      select.text(QStringLiteral("(") + k.column + QStringLiteral(" is null or "));
    select.text(k.column + QStringLiteral(" = "))
        .value(value)
        .text(remote ? QString() : QStringLiteral(" collate nocase"));
    if (value.isEmpty()) select.text(QStringLiteral(")"));
  }
}

// The neighbour of a record is asked of the database by the row key that never changes (the
// rowid locally, the identity column on the server), so a press costs the same at a
// thousand and at a million waybills, and a record another station edits meanwhile keeps
// its place. The key is selected as a value of its own: the server hides its key column.
std::unique_ptr<Recordset> browse_neighbour(Session& session, DbConn& conn, Sheet& sheet,
                                            const std::vector<KeyCell>& keys, const QString& table,
                                            const QString& columns, BrowseStep step) {
  const BoundSql select(QStringLiteral("select rowid * 1 as browse_at, ") + columns +
                        QStringLiteral(" from ") + table);
  auto first_of = [&](BoundSql statement, const QString& order) {
    statement.text(QStringLiteral(" order by rowid ") + order + QStringLiteral(" limit 1"));
    return open_query(session, conn, statement);
  };
  BoundSql current_select = select;
  add_current_record_condition(current_select, sheet, keys, conn.is_remote());
  auto current = first_of(current_select, QStringLiteral("asc"));
  std::unique_ptr<Recordset> rs;
  if (current->IsOpen() && !current->Eof()) {
    const QVariant at(current->Value(0).toLongLong());
    if (step == BrowseStep::Current) rs = std::move(current);
    if (step == BrowseStep::Next)
      rs = first_of(BoundSql(select).text(QStringLiteral(" where rowid > ")).value(at),
                    QStringLiteral("asc"));
    if (step == BrowseStep::Previous)
      rs = first_of(BoundSql(select).text(QStringLiteral(" where rowid < ")).value(at),
                    QStringLiteral("desc"));
  }
  // Past either end, or no current record: the first record, or the last going back.
  if (!rs || !rs->IsOpen() || rs->Eof()) {
    rs = first_of(select,
                  step == BrowseStep::Previous ? QStringLiteral("desc") : QStringLiteral("asc"));
  }
  return rs;
}

}  // namespace

// Returns the row's key in its table (the rowid locally), or 0 when nothing was written.
int browse_record(Session& session, DbConn& conn, Sheet& sheet, BrowseStep step) {
  const std::vector<KeyCell> keys = key_cells(session, conn, sheet.name());
  if (keys.empty()) return 0;
  QStringList column_list;
  for (const KeyCell& k : keys) column_list << k.column;
  const QString columns = column_list.join(',');
  const QString table = browse_table(session, conn, keys, columns);
  if (table.isEmpty()) {
    log_skip(kWhere, sheet.name(), QStringLiteral("no table holds the key columns"));
    return 0;
  }
  const auto rs = browse_neighbour(session, conn, sheet, keys, table, columns, step);
  if (!rs->IsOpen() || rs->Eof()) return 0;

  for (std::size_t i = 0; i < keys.size(); ++i) {
    session.sheet_edit_mode = kEditGuardArmed;
    sheet.set_enable_events(i + 1 == keys.size());
    // Written as text: a number 00123 stays 00123.
    const QString value = rs->Text(keys[i].column);
    sheet.range(keys[i].address).set_value(value.isEmpty() ? CellValue() : CellValue::text(value));
  }
  sheet.set_enable_events(true);
  return rs->Value(0).toInt();
}

void on_browse_button(Session& session, BrowseStep step) {
  // The record shown goes away as when another page is opened.
  if (!settle_unsaved_edits_before_open(session)) return;
  session.Spreadsheet1.set_enable_events(true);
  browse_record(session, session.main_conn, session.Spreadsheet1, step);
}

}  // namespace vemo
