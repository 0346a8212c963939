// The sheet's public operations over its cell storage.
#include "platform/sheet/sheet.h"

#include "platform/sheet/formula_parser.h"
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/row_fit.h"
#include "platform/sheet/sheet_data.h"
#include "platform/text/number_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace vemo {

namespace {

// Carries out the sheet's operations on its stored data d_. Most reads go through shown_at or
// find. Writes store into each unit of the area, then call finish_write with the cells collected
// in ChangedCells. Writes to several cells first grow the area over merged areas and pass it
// through clip_large. Row heights are kept in a sparse vector where 0 means the default; row_top
// sums them through a cache that is dropped on each height change. Layout changes tell the view
// through layout_changed. This helper limits a stored width or height to 0..10000 pixels.
int clamp_size(int pixels) { return std::clamp(pixels, 0, 10000); }

}  // namespace

Sheet::Sheet() : d_(std::make_unique<Data>(*this)) {}
Sheet::~Sheet() = default;

QString Sheet::name() const { return d_->name; }
void Sheet::set_name(const QString& name) { d_->name = name; }

void Sheet::clear() {
  d_->rows.clear();
  d_->formats.clear();
  d_->merges.clear();
  d_->merge_at.clear();
  d_->merge_bounds.reset();
  d_->column_widths.clear();
  d_->row_heights.clear();
  d_->row_tops.clear();
  d_->graph.clear();
  d_->is_protected = false;
  d_->selection = CellArea();
  d_->active = CellPos();
  d_->scroll_x = d_->scroll_y = 0;
  d_->user_edits.clear();  // a new page: nothing of the old one to undo
  if (d_->hooks.layout_changed) d_->hooks.layout_changed();
}

Range Sheet::range(const QString& address) {
  const auto area = parse_area_address(address);
  if (!area) {
    log_skip("sheet", QStringLiteral("range \"%1\"").arg(address), "not a cell address");
    return Range();
  }
  // A parsed area is grown over any merged area it touches; an address that does not parse yields
  // an invalid Range after logging.
  return Range(this, d_->grow(*area));
}

Range Sheet::range(const CellArea& area) {
  if (!valid_area(area)) {
    log_skip("sheet",
             QStringLiteral("range R%1C%2:R%3C%4")
                 .arg(area.top)
                 .arg(area.left)
                 .arg(area.bottom)
                 .arg(area.right),
             "outside the sheet");
    return Range();
  }
  return Range(this, d_->grow(area));
}

Range Sheet::cell(int row, int col) { return range(CellArea::of({row, col})); }

CellValue Sheet::value(CellPos p) const {
  const StoredCell* cell = d_->shown_at(p);
  return cell ? cell->value : CellValue();
}

bool Sheet::value_is_empty(CellPos p) const {
  const StoredCell* cell = d_->shown_at(p);
  return !cell || cell->value.is_empty();
}

QString Sheet::value_text(CellPos p) const {
  const StoredCell* cell = d_->shown_at(p);
  return cell ? cell->value.to_text() : QString();
}

bool Sheet::has_formula(CellPos p) const {
  const StoredCell* cell = d_->shown_at(p);
  return cell && cell->formula;
}

bool Sheet::is_blank(CellPos p) const {
  const StoredCell* cell = d_->shown_at(p);
  return !cell || (cell->value.is_empty() && !cell->formula);
}

QString Sheet::formula(CellPos p) const {
  const StoredCell* cell = d_->shown_at(p);
  if (!cell) return QString();
  // A formula cell answers with its formula text, not its computed value.
  if (cell->formula) return cell->formula->text();
  QString text = cell->value.to_text();
  // A text that would not read back as itself carries the quote that keeps it text, so that
  // writing a cell's formula back never changes the cell.
  if (cell->value.is_text() && !d_->formats.get(cell->format).is_text_format() &&
      (text.startsWith('=') || text.startsWith('\'') || is_number_text(text)))
    return '\'' + text;
  return text;
}

QString Sheet::display_text(CellPos p) const {
  const CellArea* merged = d_->merge_of(p);
  // Any cell of a merged area shows the value and number format of the area's top-left cell.
  const CellPos at = merged ? merged->first() : p;
  return vemo::display_text(d_->value(at), format(at).number_format);
}

const CellFormat& Sheet::format(CellPos p) const {
  const StoredCell* cell = d_->find(p);
  // A position with no stored cell reads format index 0, the same index has_default_format treats
  // as the default.
  return d_->formats.get(cell ? cell->format : 0);
}

bool Sheet::has_default_format(CellPos p) const {
  const StoredCell* cell = d_->find(p);
  return !cell || cell->format == 0;
}

void Sheet::write_input(const CellArea& area, const QString& input) {
  if (!valid_area(area)) return;
  ChangedCells changed;
  // When lone_cell holds, the input goes straight to the area's first cell, without growing or
  // clipping.
  if (d_->lone_cell(area)) {
    d_->store_input(area.first(), input, changed);
    d_->finish_write(area, changed);
    return;
  }
  const CellArea a = d_->clip_large(d_->grow(area));
  // A merged area is one unit and receives the input once, at its top-left cell.
  d_->for_each_unit(a,
                    [&](const CellArea& unit) { d_->store_input(unit.first(), input, changed); });
  d_->finish_write(a, changed);
}

void Sheet::write_value(const CellArea& area, CellValue value) {
  if (!valid_area(area)) return;
  // The value moves into a lone cell.
  if (d_->lone_cell(area)) {
    ChangedCells changed;
    d_->store_value(area.first(), std::move(value), changed);
    d_->finish_write(area, changed);
    return;
  }
  const CellArea a = d_->clip_large(d_->grow(area));
  ChangedCells changed;
  // Here the value is copied into each unit, since more than one may receive it.
  d_->for_each_unit(a,
                    [&](const CellArea& unit) { d_->store_value(unit.first(), value, changed); });
  d_->finish_write(a, changed);
}

void Sheet::write_formula(const CellArea& area, const QString& formula) {
  if (!valid_area(area)) return;
  const CellArea a = d_->clip_large(d_->grow(area));
  ChangedCells changed;
  // Several cells get the formula as if it were copied from the first one.
  d_->for_each_unit(a, [&](const CellArea& unit) {
    // The offsets are taken from the area's top-left, so for C2 in B2:C2 they are 0 rows and 1
    // column.
    const QString moved = offset_formula(formula, unit.top - a.top, unit.left - a.left);
    d_->store_formula(unit.first(), moved, changed);
  });
  d_->finish_write(a, changed);
}

void Sheet::merge(const CellArea& area) {
  if (!valid_area(area)) return;
  // The product is taken in 64 bits so that a very large area cannot overflow int before the
  // kLargeMerge check.
  if (static_cast<std::int64_t>(area.rows()) * area.columns() > kLargeMerge) {
    log_skip("sheet", "merge " + area_address_text(area), "area too large to merge");
    return;
  }
  // Merges overlapping the new area are dropped first, so a single-cell area only removes merges.
  std::erase_if(d_->merges, [&](const CellArea& m) { return m.intersects(area); });
  if (!area.single()) d_->merges.push_back(area);
  d_->rebuild_merge_index();
  // Only the top-left cell of a merged area keeps content.
  ChangedCells changed;
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) {
      StoredCell* cell = d_->find({r, c});
      if ((r == area.top && c == area.left) || !cell || (cell->value.is_empty() && !cell->formula))
        continue;
      // Other cells that hold a value or formula are emptied through store_value, which adds them
      // to changed for recalculation.
      d_->store_value({r, c}, CellValue(), changed);
    }
  d_->recalculate(changed);
  // After recalculation content_modified is reset, and the view hears of the merge only through
  // layout_changed.
  d_->content_modified = false;
  if (d_->hooks.layout_changed) d_->hooks.layout_changed();
}

std::optional<CellArea> Sheet::merged_area(CellPos p) const {
  const CellArea* merged = d_->merge_of(p);
  if (!merged) return std::nullopt;
  return *merged;
}

std::vector<CellArea> Sheet::merged_areas() const { return d_->merges; }

CellArea Sheet::grow_to_merges(const CellArea& area) const { return d_->grow(area); }

int Sheet::unit_count(const CellArea& area) const {
  // Starts from rows times columns and subtracts, for each intersecting merge, all of its cells
  // but one: a 3×3 area holding a 2×2 merge counts 9 − 3 = 6. The result is capped at INT_MAX.
  std::int64_t count = static_cast<std::int64_t>(area.rows()) * area.columns();
  for (const CellArea& m : d_->merges)
    if (m.intersects(area)) count -= static_cast<std::int64_t>(m.rows()) * m.columns() - 1;
  return static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
}

std::optional<CellArea> Sheet::unit_at(const CellArea& area, int n) const {
  if (n < 1 || n > unit_count(area)) return std::nullopt;
  // With no merge touching the area, the n-th unit is computed row by row. In B2:D3, n = 5 gives i
  // = 4, row 2 + 4/3 = 3 and column 2 + 4%3 = 3, so C3.
  const bool plain = std::none_of(d_->merges.begin(), d_->merges.end(),
                                  [&](const CellArea& m) { return m.intersects(area); });
  if (plain) {
    const std::int64_t i = n - 1;
    return CellArea::of({area.top + static_cast<int>(i / area.columns()),
                         area.left + static_cast<int>(i % area.columns())});
  }
  // Otherwise the units are walked in for_each_unit's order, and the n-th is kept.
  std::optional<CellArea> found;
  int seen = 0;
  d_->for_each_unit(area, [&](const CellArea& unit) {
    if (++seen == n) found = unit;
  });
  return found;
}

int Sheet::column_width(int col) const {
  const auto i = static_cast<std::size_t>(col - 1);
  // A width stored as 0, or a column past the stored vector, reads as kDefaultColumnWidth.
  return col >= 1 && i < d_->column_widths.size() && d_->column_widths[i] > 0 ? d_->column_widths[i]
                                                                              : kDefaultColumnWidth;
}

void Sheet::set_column_width(int col, int width) {
  if (col < 1 || col > kMaxColumns) return;
  // The vector grows only as far as this column; the columns in between get 0, which reads as the
  // default.
  if (static_cast<int>(d_->column_widths.size()) < col) d_->column_widths.resize(col, 0);
  d_->column_widths[col - 1] = clamp_size(width);
  if (d_->hooks.layout_changed) d_->hooks.layout_changed();
}

int Sheet::row_height(int row) const {
  const auto i = static_cast<std::size_t>(row - 1);
  return row >= 1 && i < d_->row_heights.size() && d_->row_heights[i] > 0 ? d_->row_heights[i]
                                                                          : kDefaultRowHeight;
}

void Sheet::set_row_height(int row, int height) {
  if (row < 1 || row > kMaxRows) return;
  if (static_cast<int>(d_->row_heights.size()) < row) d_->row_heights.resize(row, 0);
  d_->row_heights[row - 1] = clamp_size(height);
  // Every top below this row moves, so the cached tops are dropped.
  d_->row_tops.clear();
  if (d_->hooks.layout_changed) d_->hooks.layout_changed();
}

int Sheet::column_left(int col) const {
  long long left = 0;
  // Summed on each call, with no cache. Columns past kMaxColumns add nothing, and the total is
  // capped at INT_MAX.
  for (int c = 1; c < col && c <= kMaxColumns; ++c) left += column_width(c);
  return static_cast<int>(std::min<long long>(left, INT_MAX));
}

int Sheet::row_top(int row) const {
  const auto& heights = d_->row_heights;
  const int stored = static_cast<int>(heights.size());
  auto& tops = d_->row_tops;
  // The cache holds tops[0] = 0 plus one running sum per stored height. It is rebuilt whenever its
  // size no longer matches the heights; code that changes a height clears it.
  if (tops.size() != heights.size() + 1) {
    tops.assign(heights.size() + 1, 0);
    for (int r = 1; r <= stored; ++r) tops[r] = tops[r - 1] + row_height(r);
  }
  // Rows past the stored heights add kDefaultRowHeight each. With rows 1 and 2 stored as 30 and 0,
  // tops[2] is 30 + 20 = 50, and row_top(5) is 50 + 20 × 2 = 90.
  const int last = std::clamp(row, 1, kMaxRows + 1);
  const long long top = tops[std::min(last - 1, stored)] +
                        static_cast<long long>(kDefaultRowHeight) * std::max(0, last - 1 - stored);
  return static_cast<int>(std::min<long long>(top, INT_MAX));
}

namespace {

struct FittedCell {
  CellArea unit;
  int width = 0;
};

// The cells of a row whose text decides its height: not a part of a merged area other than its
// top-left cell, nor of one reaching over several rows.
std::vector<FittedCell> fitted_cells(const Sheet& sheet, const CellRow& cells, int row) {
  std::vector<FittedCell> fitted;
  for (const StoredCell& cell : cells) {
    const CellPos pos{row, cell.col};
    const auto merged = sheet.merged_area(pos);
    // A kept cell's width sums every column of its unit: a one-row merge over D:H at 64 pixels
    // each is 320 wide.
    if (merged && (merged->rows() > 1 || merged->left != cell.col)) continue;
    FittedCell one{merged.value_or(CellArea::of(pos))};
    for (int c = one.unit.left; c <= one.unit.right; ++c) one.width += sheet.column_width(c);
    fitted.push_back(one);
  }
  return fitted;
}

}  // namespace

void Sheet::auto_fit_rows(int first_row, int last_row) {
  first_row = std::max(first_row, 1);
  // Rows past the used part hold nothing: they go back to the default height.
  auto& heights = d_->row_heights;
  // Starts after the last used row, or at first_row if that is later, and stops at the last stored
  // height; 0 reads as the default height.
  for (int r = std::max(first_row, d_->used_rows() + 1);
       r <= std::min(last_row, static_cast<int>(heights.size())); ++r)
    heights[r - 1] = 0;
  d_->row_tops.clear();
  // Only the used rows are then fitted, exactly and without turning wrap on.
  fit_rows_to_text_of(first_row, std::min(last_row, d_->used_rows()), RowGrowth::Exact,
                      WrapLong::No);
}

void Sheet::fit_rows_to_text(int first_row, int last_row, RowGrowth growth) {
  fit_rows_to_text_of(std::max(first_row, 1), std::min(last_row, d_->used_rows()), growth,
                      WrapLong::Yes);
}

void Sheet::fit_rows_to_text_of(int first_row, int last_row, RowGrowth growth, WrapLong wrap) {
  const TextMeasure& measure = text_measure();
  for (int r = first_row; r <= last_row; ++r) {
    // Exact starts from the default height, so a row may shrink; GrowOnly starts from the present
    // height, so a row can only grow.
    double needed = growth == RowGrowth::Exact ? kDefaultRowHeight : row_height(r);
    // A row past the stored rows has no cells and gets its starting height.
    const auto cells = r <= static_cast<int>(d_->rows.size())
                           ? fitted_cells(*this, d_->rows[r - 1], r)
                           : std::vector<FittedCell>{};
    for (const auto& [unit, width] : cells) {
      const QString text = display_text(unit.first());
      if (text.isEmpty()) continue;
      const CellFormat& format = this->format(unit.first());
      // Numbers are never broken: the printout fits them by their font and column.
      if (wrap == WrapLong::Yes && !format.wrap && !value(unit.first()).is_number() &&
          !fits_on_one_line(text, format.font, width, measure))
        update_format(unit, [](CellFormat& f) { f.wrap = true; });
      // A row kept at its height is tall enough for one line: only wrapped texts grow it.
      if (growth == RowGrowth::GrowOnly && !this->format(unit.first()).wrap) continue;
      // The format is read again here so that a wrap turned on just above counts.
      needed = std::max(needed, text_height(text, this->format(unit.first()), width, measure));
    }
    const int height = static_cast<int>(std::ceil(needed));
    // An unchanged height is skipped unless the row lies past the stored heights, where writing it
    // extends the vector.
    if (height == row_height(r) && r <= static_cast<int>(d_->row_heights.size())) continue;
    if (static_cast<int>(d_->row_heights.size()) < r) d_->row_heights.resize(r, 0);
    d_->row_heights[r - 1] = clamp_size(height);
  }
  d_->row_tops.clear();
  if (d_->hooks.layout_changed) d_->hooks.layout_changed();
}

void Sheet::set_text_measure(std::shared_ptr<const TextMeasure> measure) {
  d_->text_measure = std::move(measure);
}

const TextMeasure& Sheet::text_measure() const {
  // Sheets with no measure set share this single estimate.
  static const EstimatedTextMeasure estimate;
  return d_->text_measure ? *d_->text_measure : estimate;
}

int Sheet::used_rows() const { return d_->used_rows(); }
int Sheet::used_columns() const { return d_->used_columns(); }

bool Sheet::is_protected() const { return d_->is_protected; }
void Sheet::set_protected(bool on) { d_->is_protected = on; }

bool Sheet::locked(CellPos p) const {
  const CellArea* merged = d_->merge_of(p);
  return format(merged ? merged->first() : p).locked;
}

// On an unprotected sheet every cell can be edited; a merged cell's lock is that of its area's
// top-left cell.
bool Sheet::user_can_edit(CellPos p) const { return !d_->is_protected || !locked(p); }

Range Sheet::active_cell() { return range(CellArea::of(d_->active)); }
Range Sheet::selection() { return range(d_->selection); }

void Sheet::select(const CellArea& area) {
  if (!valid_area(area)) {
    log_skip("sheet", "select", "area outside the sheet");
    return;
  }
  const CellArea a = d_->grow(area);
  d_->selection = a;
  d_->active = a.first();
  if (d_->hooks.selection_moved) d_->hooks.selection_moved(a);
  // The view hook is called whatever the events switch says; the event carries the grown area.
  d_->raise(d_->events.selection_changed, "selection changed", Range(this, a));
}

bool Sheet::enable_events() const { return d_->enable_events; }
void Sheet::set_enable_events(bool on) { d_->enable_events = on; }
SheetEvents& Sheet::events() { return d_->events; }
SheetViewHooks& Sheet::view_hooks() { return d_->hooks; }

void Sheet::set_scroll_position(int x, int y) {
  // Negative scroll positions are stored as 0.
  d_->scroll_x = std::max(0, x);
  d_->scroll_y = std::max(0, y);
}

int Sheet::view_left(CellPos p) const { return column_left(p.col) - d_->scroll_x; }
int Sheet::view_top(CellPos p) const { return row_top(p.row) - d_->scroll_y; }

void Sheet::begin_batch() { ++d_->batch_depth; }

void Sheet::end_batch() {
  // An end_batch with no open batch is ignored, and only the close that brings the depth back to 0
  // reports.
  if (d_->batch_depth == 0 || --d_->batch_depth > 0) return;
  // The written area is taken out and reset, and cells_changed is called once with it, only if
  // anything was written.
  const std::optional<CellArea> written = std::exchange(d_->batch_written, std::nullopt);
  if (written && d_->hooks.cells_changed) d_->hooks.cells_changed(*written);
}

CellValue Sheet::evaluate(const QString& formula, CellPos at) const {
  const FormulaTree tree = parse_formula(formula);
  // A formula that refers to the cell it stands in gives #CIRC! without being evaluated.
  for (const CellArea& area : formula_references(*tree))
    if (area.contains(at)) return CellValue::error("#CIRC!");
  return evaluate_formula(*tree, *d_);
}

}  // namespace vemo
