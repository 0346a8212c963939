// Run state helpers.
#include "reports/report_run.h"

#include "platform/sheet/sheet.h"
#include "reports/report_layout.h"
#include "session/session.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace vemo {
namespace {

// A block grows only when both cells exist, the last is not above the first and fh_width is blank.
// For example, first row 4, last row 6 and fh_width "" grows, while fh_width "3" keeps the block's
// lines fixed.
bool grows_between(std::optional<CellPos> first, std::optional<CellPos> last, const MapRow& row) {
  return first && last && last->row >= first->row && row.fh_width.trimmed().isEmpty();
}

ReportRun::RowCells read_cells(const MapRow& row) {
  const auto first = row.first_cell();
  const auto last = row.last_cell();
  return {first, last, grows_between(first, last, row)};
}

}  // namespace

// Order matters here: row_cells_ must be filled before the read_back loop reads the anchors. A zdm
// that repeats, trimmed and lower-cased, keeps the index of its first row.
void ReportRun::set_map(std::vector<MapRow> rows) {
  map = std::move(rows);
  row_cells_.clear();
  for (const MapRow& row : map) row_cells_.push_back(read_cells(row));
  map_by_zdm.clear();
  for (int i = 0; i < static_cast<int>(map.size()); ++i) {
    const QString key = map[i].zdm.trimmed().toLower();
    if (!map_by_zdm.contains(key)) map_by_zdm.insert(key, i);
  }
  // read_back is cleared first, so "cl" columns from a previous map do not carry over.
  group.read_back.fill(false);
  QSet<int> block_columns;
  for (std::size_t i = 0; i < map.size(); ++i) {
    const auto anchor = row_cells_[i].first;
    if (anchor && anchor->col <= kTrackedGroupColumns && ValueMarker(map[i].out_cl).cl)
      group.read_back[anchor->col] = true;
    if (anchor && row_cells_[i].grows) block_columns.insert(anchor->col);
  }
  // line_cells counts distinct anchor columns, so two growing blocks anchored in one column count
  // once.
  line_cells = static_cast<int>(block_columns.size());
}

// The key is normalised the same way as in set_map. The pointer goes into `map` and stays valid
// only until the next set_map.
const MapRow* ReportRun::find_zdm(const QString& qualified_name) const {
  const auto it = map_by_zdm.constFind(qualified_name.trimmed().toLower());
  return it == map_by_zdm.constEnd() ? nullptr : &map[*it];
}

// Each insertion is applied in recorded order to the row already shifted by the earlier ones. For
// example, with (11, 3), a block end on row 10 moves to 13 because 10 >= 11-1. An anchor on row 10
// stays, while one on row 11 moves to 14.
std::optional<CellPos> ReportRun::shifted(std::optional<CellPos> cell, bool block_end) const {
  if (!cell) return cell;
  // Rows go in right after a block's last row: that block takes them.
  for (const auto& [at, count] : inserted)
    if (cell->row >= at - (block_end ? 1 : 0)) cell->row += count;
  return cell;
}

// std::less<> orders any two pointers, even unrelated ones, so testing whether a row lies inside
// map's storage is well defined. A copy of a map row falls outside and is read afresh.
ReportRun::RowCells ReportRun::cells_of(const MapRow& row) const {
  // A row of the run's own map is found by its place; any other is read as it is.
  const std::less<> before;
  const MapRow* const p = &row;
  if (!map.empty() && !before(p, map.data()) && before(p, map.data() + map.size()))
    return row_cells_[static_cast<std::size_t>(p - map.data())];
  return read_cells(row);
}

std::optional<CellPos> ReportRun::anchor(const MapRow& row) const {
  return anchor_at(cells_of(row).first);
}

std::optional<CellPos> ReportRun::block_end(const MapRow& row) const {
  return block_end_at(cells_of(row).last);
}

std::optional<CellPos> ReportRun::anchor_at(std::optional<CellPos> first_cell) const {
  return shifted(first_cell, false);
}

std::optional<CellPos> ReportRun::block_end_at(std::optional<CellPos> last_cell) const {
  return shifted(last_cell, true);
}

// Static, so it reads the addresses directly without the cache.
bool ReportRun::grows(const MapRow& row) {
  return grows_between(row.first_cell(), row.last_cell(), row);
}

// A count below 1 records nothing, so shifted() is unaffected. line_cells is 0 until set_map runs,
// so no room is reserved before then.
void ReportRun::grow_block(Sheet& sheet, int end_row, int count) {
  if (count < 1) return;
  sheet.insert_rows(end_row + 1, count);
  // The new lines take a value, formula or format in every block column: room at once.
  sheet.reserve_cells(end_row + 1, end_row + count, line_cells);
  // The recorded row is in the coordinates after all earlier insertions, which is why shifted()
  // replays them in order.
  inserted.emplace_back(end_row + 1, count);
}

void remember_written_rows(Session& session, const Sheet& sheet, const ReportRun& run) {
  // A run with no total line counts as 0, so last_row is then bottom_row.
  const int total = run.total_row.value_or(0);
  // Keyed by the sheet's address, and a later run on the same sheet replaces the entry. used_rows
  // is taken now, so a reload that changes the extent can be detected.
  session.report_rows.insert(&sheet, {sheet.name(), std::max(run.bottom_row, total),
                                      sheet.used_rows(), run.bottom_row, total, run.inserted});
}

std::optional<WrittenRows> written_report(const Session& session, const Sheet& sheet) {
  const auto it = session.report_rows.constFind(&sheet);
  // The entry counts only while the sheet keeps its name and its used_rows. Otherwise it is
  // ignored, not removed.
  if (it == session.report_rows.constEnd() || it->page != sheet.name() ||
      it->used_rows != sheet.used_rows())
    return std::nullopt;
  return *it;
}

std::optional<int> written_rows(const Session& session, const Sheet& sheet) {
  const auto written = written_report(session, sheet);
  if (!written) return std::nullopt;
  return written->last_row;
}

ReportRun grow_like_page(Sheet& copy, std::vector<MapRow> map, const WrittenRows& written) {
  ReportRun run;
  run.set_map(std::move(map));
  // set_map has run, so line_cells is known. Passing at-1 as end_row makes grow_block insert at
  // `at` again, so (11, 3) puts rows 11–13 into the copy as on the page.
  for (const auto& [at, count] : written.inserted) run.grow_block(copy, at - 1, count);
  run.bottom_row = written.bottom_row;
  if (written.total_row > 0) run.total_row = written.total_row;
  format_grown_lines(copy, run);
  return run;
}

}  // namespace vemo
