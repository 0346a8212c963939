// Cell-map reading, matching and page protection.
#include "pages/cell_map.h"

#include "data/connections.h"
#include "pages/page_cache.h"
#include "pages/references.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

#include <QStringList>

namespace vemo {
namespace {

// Drops any document part before the first "." and gives the first cell of the parsed area, or
// nothing when the rest does not parse.
std::optional<CellPos> first_cell_of(const QString& reference) {
  const auto area = parse_area_address(reference_address(reference).trimmed());
  if (!area) return std::nullopt;
  return area->first();
}

MapRow read_row(const Recordset& rs) {
  MapRow row;
  row.zdm = rs.Text(QStringLiteral("zdm"));
  row.exceldz = rs.Text(QStringLiteral("exceldz"));
  row.mline = rs.Text(QStringLiteral("mline"));
  row.bh = rs.Text(QStringLiteral("bh"));
  row.jsbds = rs.Text(QStringLiteral("jsbds"));
  row.zhxdz = rs.Text(QStringLiteral("zhxdz"));
  row.dw = rs.Text(QStringLiteral("dw"));
  row.fh_width = rs.Text(QStringLiteral("fh_width"));
  row.out_cl = rs.Text(QStringLiteral("out_cl"));
  row.ifout = rs.Text(QStringLiteral("ifout"));
  row.hz_sum = rs.Text(QStringLiteral("hz_sum"));
  row.fx_zh = rs.Text(QStringLiteral("fx_zh"));
  row.fx_tj = rs.Text(QStringLiteral("fx_tj"));
  row.excel_zhtj = rs.Text(QStringLiteral("excel_zhtj"));
  row.sql_zhtj = rs.Text(QStringLiteral("sql_zhtj"));
  // Read now, so that every copy of the page's map has them.
  row.first_cell();
  row.last_cell();
  block_line_rows(row);
  return row;
}

// Read again only when the reference changed since.
std::optional<CellPos> cell_of(const QString& reference, MapRow::ReadCell& kept) {
  // The fields are plain public texts, so the kept cell is read again whenever its reference text
  // differs from the one it was read from.
  if (!kept.read || kept.from != reference) {
    kept.cell = first_cell_of(reference);
    kept.from = reference;
    kept.read = true;
  }
  return kept.cell;
}

}  // namespace

std::optional<CellPos> MapRow::first_cell() const { return cell_of(exceldz, first_read); }
std::optional<CellPos> MapRow::last_cell() const { return cell_of(mline, last_read); }

// "orders.amount" gives table "orders" and column "amount". With no dot, table() is empty and
// column() is the whole zdm.
QString MapRow::table() const {
  const int dot = zdm.indexOf('.');
  return dot < 0 ? QString() : zdm.left(dot);
}

QString MapRow::column() const {
  const int dot = zdm.indexOf('.');
  return dot < 0 ? zdm : zdm.mid(dot + 1);
}

// The caller gets its own copy of the shared rows, so changing it leaves the cache as it was.
std::vector<MapRow> read_cell_map(Session& session, DbConn& conn, const QString& document,
                                  const QString& suffix) {
  return *shared_cell_map(session, conn, document, suffix);
}

// Kept by the whole statement text, so each suffix is a separate entry. A table that fails to open
// gives an empty vector that is not kept, so it is tried again on the next call.
SharedCellMap shared_cell_map(Session& session, DbConn& conn, const QString& document,
                              const QString& suffix) {
  const QString sql = QStringLiteral("select * from ") + document + suffix;
  const auto source = cache_source(session, conn, sql);
  if (source) {
    const auto kept = page_cache(session).maps.constFind(sql);
    if (kept != page_cache(session).maps.constEnd() && kept->source == *source) return kept->value;
  }
  auto rows = std::make_shared<std::vector<MapRow>>();
  auto rs = open_query(session, conn, sql);
  if (!rs->IsOpen()) {
    log_skip(QStringLiteral("cell map"), document, QStringLiteral("no cell-map table"));
    return rows;
  }
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) rows->push_back(read_row(*rs));
  if (source) page_cache(session).maps.insert(sql, {*source, rows});
  return rows;
}

// The column must equal the first cell's column. For a block, any row from first to last matches,
// so with C5 to C9, C7 matches. When the block's last cell is unreadable or in another column, C5
// matches only under BlockOrFirstCell.
bool map_row_matches(const MapRow& row, CellPos cell, MatchRule rule) {
  const auto first = row.first_cell();
  if (!first || first->col != cell.col) return false;
  if (row.is_block()) {
    const auto last = row.last_cell();
    if (last && last->col == cell.col && first->row <= cell.row && cell.row <= last->row)
      return true;
    if (rule == MatchRule::SingleOrBlock) return false;
  }
  return first->row == cell.row;
}

// The first matching row in map order wins, so the order asked for decides between overlapping
// rows.
const MapRow* match_map_row(const std::vector<MapRow>& rows, CellPos cell, MatchRule rule) {
  for (const MapRow& row : rows) {
    if (map_row_matches(row, cell, rule)) return &row;
  }
  return nullptr;
}

// Only the first cell of the address is matched. An unparsable or unmatched address gives five
// empty texts.
map_row_info find_map_row(Session& session, DbConn& conn, Sheet& sheet, const QString& address) {
  const auto area = parse_area_address(address);
  if (!area) return {};
  const auto rows = read_cell_map(session, conn, sheet.name());
  const MapRow* row = match_map_row(rows, area->first());
  if (row == nullptr) return {};
  return {row->exceldz, row->mline, row->jsbds, row->zhxdz, row->dw};
}

// The list is kept in lines_read for as long as fh_width is unchanged. Parts that are not integers
// are skipped, so "7* x*12" gives {7, 12}.
std::vector<int> block_line_rows(const MapRow& row) {
  MapRow::ReadLines& kept = row.lines_read;
  if (kept.read && kept.from == row.fh_width) return kept.rows;
  std::vector<int> result;
  if (!row.fh_width.trimmed().isEmpty()) {
    for (const QString& part : row.fh_width.split('*')) {
      bool ok = false;
      const int value = part.trimmed().toInt(&ok);
      if (ok) result.push_back(value);
    }
  }
  kept = {row.fh_width, result, true};
  return result;
}

int block_line_of_row(const MapRow& row, int sheet_row) {
  const auto first = row.first_cell();
  if (!first || !row.is_block()) return 0;
  const std::vector<int> rows = block_line_rows(row);
  if (rows.empty()) {
    const auto last = row.last_cell();
    if (!last || sheet_row < first->row || sheet_row > last->row) return 0;
    return sheet_row - first->row + 1;
  }
  int previous = 1;
  for (size_t n = 0; n < rows.size(); ++n) {
    if (previous < sheet_row && sheet_row <= rows[n]) return static_cast<int>(n) + 1;
    previous = rows[n];
  }
  return 0;
}

int block_row_of_line(const MapRow& row, int line) {
  if (line < 1) return 0;
  const std::vector<int> rows = block_line_rows(row);
  if (!rows.empty()) return line <= static_cast<int>(rows.size()) ? rows[line - 1] : 0;
  const auto first = row.first_cell();
  return first ? first->row + line - 1 : 0;
}

// The table is read directly rather than through the page cache. The whole sheet is protected
// first, then each mapped cell or block range is unlocked.
void protect_page(Session& session, DbConn& conn, Sheet& sheet) {
  sheet.set_protected(true);
  auto rs = open_table(session, conn, sheet.name());
  if (!rs->IsOpen()) {
    log_skip(QStringLiteral("protect"), sheet.name(), QStringLiteral("no cell-map table"));
    return;
  }
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const MapRow row = read_row(*rs);
    QString address = reference_address(row.exceldz);
    if (row.is_block()) address += ':' + reference_address(row.mline);
    // Any address whose text contains "999" turns protection off for good, since no later row
    // turns it back on. The loop goes on, so the other cells are still unlocked.
    if (address.contains(QStringLiteral("999"))) {
      sheet.set_protected(false);
      continue;
    }
    const Range range = sheet.range(address);
    // An unreadable address is logged and skipped, and the remaining rows are still processed.
    if (!range.valid()) {
      log_skip(QStringLiteral("protect"), address, QStringLiteral("bad address"));
      continue;
    }
    range.set_locked(false);
  }
}

}  // namespace vemo
