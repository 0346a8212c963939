// Layout rules of report pages.
#include "reports/report_layout.h"

#include "pages/references.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"

#include <QStringList>

#include <algorithm>

namespace vemo {
namespace {

constexpr int kMaxAlignPairs = 50;

QString cell_text(Sheet& sheet, int row, int column) {
  if (row < 1 || column < 1) return QString();
  return sheet.value_text({row, column});
}

// Whether the cell shows anything: cell_text() would not be empty.
bool has_value(const Sheet& sheet, int row, int column) {
  return row >= 1 && column >= 1 && !sheet.value_is_empty({row, column});
}

void empty_cell(Sheet& sheet, int row, int column) {
  if (row >= 1 && column >= 1) sheet.write_value(CellArea::of({row, column}), CellValue());
}

bool tracked(int column) { return column >= 0 && column <= kTrackedGroupColumns; }

// A summary-formula column collected for the finishing rules.
struct FormulaColumn {
  CellPos anchor;
  QString first_formula;   // fx_zh
  QString second_formula;  // fx_tj
  QString marker;          // out_cl
  QString total;           // hz_sum
  CellPos source;
};

bool is_zero(const Range& cell) {
  const auto number = cell.value().to_number();
  return cell.value().is_number() && number && *number == 0;
}

void write_totals(Sheet& sheet, ReportRun& run) {
  for (const MapRow& row : run.map) {
    const auto anchor = run.anchor(row);
    if (!anchor) continue;
    run.rightmost_column = std::max(run.rightmost_column, anchor->col);
    if (run.bottom_row <= 0 || row.hz_sum.isEmpty() || row.zdm.isEmpty()) continue;
    if (row.hz_sum.toLower() == QLatin1String("hz")) continue;
    // The totals are written with events on, as a clerk's edit would be; the switch is
    // then put back as the caller had it.
    const bool events_were_on = sheet.enable_events();
    sheet.set_enable_events(true);
    sheet.cell(run.bottom_row + 3, anchor->col)
        .set_formula(row.hz_sum + QString::number(run.bottom_row) + ')');
    sheet.cell(run.bottom_row + 3, 1).set_value(QStringLiteral("合计"));
    sheet.set_enable_events(events_were_on);
    run.total_row = run.bottom_row + 3;
  }
}

std::vector<FormulaColumn> formula_columns(const ReportRun& run) {
  std::vector<FormulaColumn> columns;
  for (const MapRow& row : run.map) {
    if (row.fx_zh.isEmpty() || row.fx_tj.isEmpty()) continue;
    const auto anchor = run.anchor(row);
    if (!anchor) continue;
    columns.push_back({*anchor, row.fx_zh, row.fx_tj, row.out_cl, row.hz_sum, *anchor});
  }
  return columns;
}

bool blanks_zeros(const FormulaColumn& column) {
  return column.marker.toUpper() == QLatin1String("CL");
}

void write_formula_columns(Sheet& sheet, ReportRun& run, std::vector<FormulaColumn>& columns) {
  const int first = columns.front().anchor.row;
  run.first_data_row = first;
  // A zero is blanked by what the line shows when it is written, so those lines go one by
  // one; otherwise the order of the copies changes nothing, and each column's lines are
  // copied in one go.
  const bool at_once = std::none_of(columns.begin(), columns.end(), blanks_zeros);
  for (int r = first; r <= run.bottom_row; ++r) {
    for (FormulaColumn& m : columns) {
      const int col = m.anchor.col;
      const bool blank_zeros = blanks_zeros(m);
      if (r == first || r == first + 1) {
        sheet.cell(r, col).set_formula(r == first ? m.first_formula : m.second_formula);
        m.source = {r, col};
        if (at_once && r == first + 1 && r < run.bottom_row)
          sheet.cell(r, col).copy_to(sheet.range(CellArea{r + 1, col, run.bottom_row, col}));
      } else if (!at_once) {
        const Range target = sheet.cell(r, col);
        sheet.cell(m.source.row, m.source.col).copy_to(target);
        if (blank_zeros && is_zero(target)) target.set_value(QString());
      }
      if (r == run.bottom_row) {
        if (m.total.toLower() == QLatin1String("hz")) {
          sheet.cell(r + 3, 1).set_value(QStringLiteral("合计"));
          sheet.cell(m.source.row, m.source.col).copy_to(sheet.cell(r + 3, col));
          run.total_row = r + 3;
        }
        const Range source = sheet.cell(m.source.row, m.source.col);
        if (blank_zeros && is_zero(source)) source.set_value(QString());
      }
      run.rightmost_column = std::max(run.rightmost_column, col);
    }
  }
}

// Plain cells, and cells the page left open to the clerk, which stay open.
bool plain(const CellFormat& f) {
  static const CellFormat kOpenPlain = [] {
    CellFormat open;
    open.locked = false;
    return open;
  }();
  return f == CellFormat() || f == kOpenPlain;
}

void take_line(const CellFormat& line, CellFormat& f) {
  const bool open = !f.locked;
  f = line;
  if (open) f.locked = false;
}

// The columns of blocks whose lines span the same rows, each with its first line's look.
struct BlockLines {
  int first = 0;
  int last = 0;
  std::vector<int> columns;
  std::vector<CellFormat> looks;
};

// Rows first..last of the block's columns take the look of their first line where plain. A
// merged cell is formatted alone, so that the change is not grown across its columns.
void format_lines(Sheet& sheet, const BlockLines& block, int first, int last) {
  if (first > last) return;
  sheet.update_column_formats_where(
      first, last, block.columns, plain,
      [&](std::size_t i, CellFormat& f) { take_line(block.looks[i], f); });
  const auto [left, right] = std::minmax_element(block.columns.begin(), block.columns.end());
  const CellArea area{first, *left, last, *right};
  const auto merges = sheet.merged_areas();
  if (std::none_of(merges.begin(), merges.end(),
                   [&](const CellArea& m) { return m.intersects(area); }))
    return;
  for (std::size_t i = 0; i < block.columns.size(); ++i)
    for (int r = first; r <= last; ++r) {
      const CellPos at{r, block.columns[i]};
      if (sheet.merged_area(at) && plain(sheet.format(at)))
        sheet.update_format(CellArea::of(at), [&](CellFormat& f) { take_line(block.looks[i], f); });
    }
}

}  // namespace

void format_grown_lines(Sheet& sheet, const ReportRun& run) {
  // Map rows in a row whose lines span the same rows are formatted together; a column met
  // again starts a new group, so that the first map row naming it formats it first.
  std::vector<BlockLines> blocks;
  for (const MapRow& row : run.map) {
    if (!run.cells_of(row).grows) continue;
    const auto anchor = run.anchor(row);
    const auto end = run.block_end(row);
    if (!anchor || !end) continue;
    if (sheet.has_default_format(*anchor)) continue;
    const int first = anchor->row + 1;
    const int last = std::min(run.bottom_row, end->row);
    const bool joins =
        !blocks.empty() && blocks.back().first == first && blocks.back().last == last &&
        std::find(blocks.back().columns.begin(), blocks.back().columns.end(), anchor->col) ==
            blocks.back().columns.end();
    if (!joins) blocks.push_back({first, last, {}, {}});
    blocks.back().columns.push_back(anchor->col);
    blocks.back().looks.push_back(sheet.format(*anchor));
  }
  for (const BlockLines& block : blocks) {
    format_lines(sheet, block, block.first, block.last);
    if (run.total_row) format_lines(sheet, block, *run.total_row, *run.total_row);
  }
}

namespace {

// Nothing on the filled page is cut: a long name wraps and its row grows to hold it, and so
// does the name the page was filled for in its key cell. A page whose cells all wrap (opened
// from the tree) had its rows fitted while empty and is fitted exactly again; elsewhere rows
// only grow, keeping the template's heights.
void fit_filled_rows(Sheet& sheet, const ReportRun& run) {
  if (!run.top_written_row) return;
  const int first = *run.top_written_row;
  const int last = std::max(run.bottom_row, run.total_row.value_or(0));
  bool wraps = false;
  for (int c = 1; c <= run.rightmost_column && !wraps; ++c) wraps = sheet.format({first, c}).wrap;
  sheet.fit_rows_to_text(1, last, wraps ? RowGrowth::Exact : RowGrowth::GrowOnly);
}

void draw_ax_border(Sheet& sheet, const ReportRun& run) {
  // The bottom edge follows the data on every "AX" page.
  const int bottom = run.bottom_row + 4;
  if (run.first_data_row < 1 || bottom < run.first_data_row) return;
  const Range body = sheet.range(CellArea{run.first_data_row, 1, bottom, run.rightmost_column});
  body.set_border_color(QStringLiteral("black"));
  body.set_border_weight(2);
  body.set_border_line_style(1);
  body.select();
}

}  // namespace

QString join_row_cells(const QString& columns, int row, const PlacedCell& cell) {
  QString joined;
  for (const QString& entry : columns.split(',')) {
    bool ok = false;
    const int column = entry.trimmed().toInt(&ok);
    if (!ok || column < 1) {
      log_skip(QStringLiteral("layout"), entry, QStringLiteral("not a column number"));
      continue;
    }
    joined += cell.text(row, column);
  }
  return joined;
}

ValueMarker::ValueMarker(const QString& out_cl)
    : base(out_cl.toLower() == QLatin1String("base")),
      cl(out_cl.toLower() == QLatin1String("cl")),
      cl_zh(out_cl.toUpper().contains(QLatin1String("CL_ZH"))) {
  const int colon = out_cl.indexOf(':');
  if (colon >= 0) cl_zh_columns = out_cl.mid(colon + 1);
}

QString PlacedCell::text(int row, int column) const {
  if (is_this(row, column)) return emptied_ ? QString() : text_;
  return cell_text(sheet_, row, column);
}

bool PlacedCell::has_value(int row, int column) const {
  if (is_this(row, column)) return !emptied_ && !text_.isEmpty();
  return vemo::has_value(sheet_, row, column);
}

void PlacedCell::empty() {
  emptied_ = true;
  if (!pending_) empty_cell(sheet_, at_.row, at_.col);
}

void apply_value_rules(ReportRun& run, PlacedCell& cell, int record_index,
                       const ValueMarker& marker) {
  GroupState& group = run.group;
  const int row = cell.at().row;
  const int column = cell.at().col;
  if (run.ax_page && marker.cl_zh) {
    if (join_row_cells(marker.cl_zh_columns, row, cell).isEmpty()) cell.empty();
  }
  if (record_index == 0 && tracked(column)) group.first_row[column] = row;
  if (marker.base) {
    group.previous_base = group.current_base;
    group.current_base = cell.text(row, column);
    group.base_column = column;
    if (group.current_base == group.previous_base) cell.empty();
  }
  // A column no "cl" rule reads back needs no first row.
  if (!tracked(column) || !group.read_back[column]) return;
  const bool base_shown = group.base_column && cell.has_value(row, *group.base_column);
  if (marker.cl && group.base_column && !base_shown) {
    QString reference = cell.text(row - 1, column);
    if (reference.isEmpty()) reference = cell.text(group.first_row[column], column);
    if (cell.text(row, column) != reference) {
      group.first_row[column] = row;
    } else {
      cell.empty();
    }
  }
  if (!group.base_column || base_shown) group.first_row[column] = row;
}

bool aligns_to_groups(const MapRow& map_row) {
  return !map_row.excel_zhtj.trimmed().isEmpty() && !map_row.sql_zhtj.trimmed().isEmpty();
}

int align_to_group_row(Sheet& sheet, Recordset& result, const MapRow& map_row, int row,
                       int bottom_row) {
  if (!aligns_to_groups(map_row)) return row;
  const QStringList columns = map_row.excel_zhtj.split('*');
  const QStringList names = map_row.sql_zhtj.split('*');
  if (columns.size() != names.size() || columns.size() > kMaxAlignPairs) {
    log_skip(QStringLiteral("layout"), map_row.excel_zhtj,
             QStringLiteral("group key lists differ"));
    return row;
  }
  // The record before the current one, for every pair.
  QStringList previous;
  QStringList current;
  for (const QString& name : names) current << result.Text(name.trimmed());
  result.MovePrevious();
  for (const QString& name : names)
    previous << (result.Bof() ? QString() : result.Text(name.trimmed()));
  result.MoveNext();

  int r = row;
  while (true) {
    int same = 0;
    int different = 0;
    QString last_address;
    for (int i = 0; i < columns.size(); ++i) {
      const int column = columns[i].trimmed().toInt();
      const Range cell = column >= 1 ? sheet.cell(r, column) : Range();
      last_address = cell.address();
      QString page = cell.text();
      if (page.isEmpty()) page = previous[i];
      if (current[i] == page) {
        ++same;
      } else if (previous[i] == current[i] && !page.isEmpty()) {
        ++different;
      } else {
        break;
      }
    }
    if (different == columns.size()) {
      const Range at = sheet.range(last_address);
      if (at.valid()) sheet.insert_rows(at.row(), 1);
      return r;
    }
    ++r;
    if (same == columns.size() || r > bottom_row) return r - 1;
  }
}

void finish_report_layout(Sheet& sheet, ReportRun& run) {
  write_totals(sheet, run);
  std::vector<FormulaColumn> columns = formula_columns(run);
  if (!columns.empty()) write_formula_columns(sheet, run, columns);
  format_grown_lines(sheet, run);
  fit_filled_rows(sheet, run);
  if (run.ax_page) draw_ax_border(sheet, run);
}

}  // namespace vemo
