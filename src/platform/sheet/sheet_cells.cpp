// Cell storage of the sheet: lookup, merged areas, and storing inputs, values and formulas.
#include "platform/sheet/formula_parser.h"
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/sheet_data.h"

#include <algorithm>

namespace vemo {

// Rows are stored at index row - 1 and each row is sorted by column, so a binary search finds the
// cell. A row outside the stored rows gives null, and so does a column with no cell.
const StoredCell* Sheet::Data::find(CellPos p) const {
  if (p.row < 1 || p.row > static_cast<int>(rows.size())) return nullptr;
  const CellRow& row = rows[p.row - 1];
  const auto it = std::lower_bound(row.begin(), row.end(), p.col, column_less);
  return it != row.end() && it->col == p.col ? &*it : nullptr;
}

// Shares the lookup of the const overload and only casts the constness away.
StoredCell* Sheet::Data::find(CellPos p) {
  return const_cast<StoredCell*>(std::as_const(*this).find(p));
}

// Expects p.row to be at least 1. Grows the rows to reach p.row and returns the existing cell or a
// new empty one, keeping the row sorted. A later touch in the same row may move the returned cell.
StoredCell& Sheet::Data::touch(CellPos p) {
  if (p.row > static_cast<int>(rows.size())) rows.resize(p.row);
  CellRow& row = rows[p.row - 1];
  // Rows filled one after another tend to be alike: a new row gets room for as many cells as
  // the row above, instead of growing by doubling and keeping up to half of it unused.
  if (row.capacity() == 0 && p.row > 1) row.reserve(rows[p.row - 2].size());
  // Rows mostly fill from left to right: a cell past the last one goes at the end.
  if (row.empty() || row.back().col < p.col) {
    StoredCell& cell = row.emplace_back();
    cell.col = p.col;
    return cell;
  }
  // The cell goes between existing ones: either it is found, or an empty cell is inserted at the
  // spot that keeps the columns ascending.
  auto it = std::lower_bound(row.begin(), row.end(), p.col, column_less);
  if (it != row.end() && it->col == p.col) return *it;
  StoredCell cell;
  cell.col = p.col;
  return *row.insert(it, std::move(cell));
}

// Removes the cell only if it is blank, meaning it has no format, value or formula. The rows
// vector itself never shrinks here.
void Sheet::Data::drop_if_blank(CellPos p) {
  if (p.row < 1 || p.row > static_cast<int>(rows.size())) return;
  CellRow& row = rows[p.row - 1];
  const auto it = std::lower_bound(row.begin(), row.end(), p.col, column_less);
  if (it != row.end() && it->col == p.col && it->blank()) row.erase(it);
}

// A cell that is not stored reads as an empty CellValue.
CellValue Sheet::Data::value(CellPos p) const {
  const StoredCell* cell = find(p);
  return cell ? cell->value : CellValue();
}

// Rows past the stored ones hold nothing, so the walk stops there. For rows 1 to 1000 with 10 rows
// stored, it visits rows 1 to 10. Empty values are skipped.
void Sheet::Data::for_each_value(const CellArea& area,
                                 const std::function<void(const CellValue&)>& visit) const {
  const int last = std::min(area.bottom, static_cast<int>(rows.size()));
  for (int r = area.top; r <= last; ++r) {
    const CellRow& row = rows[r - 1];
    for (auto it = std::lower_bound(row.begin(), row.end(), area.left, column_less);
         it != row.end() && it->col <= area.right; ++it)
      if (!it->value.is_empty()) visit(it->value);
  }
}

// Checking merge_bounds first lets most cells skip the hash lookup.
const CellArea* Sheet::Data::merge_of(CellPos p) const {
  if (!merge_bounds || !merge_bounds->contains(p)) return nullptr;
  const auto it = merge_at.constFind(cell_key(p));
  return it == merge_at.constEnd() ? nullptr : &merges[*it];
}

// A single cell becomes its merged area. A larger area absorbs every merge it touches, repeating
// until nothing changes, because each growth can reach further merges. For example, A1:B2 with a
// merge at B2:C3 becomes A1:C3, which then also takes in a merge at C3:D4.
CellArea Sheet::Data::grow(const CellArea& area) const {
  if (area.single()) {
    const CellArea* merged = merge_of(area.first());
    return merged ? *merged : area;
  }
  CellArea grown = area;
  for (bool changed = true; changed;) {
    changed = false;
    for (const CellArea& m : merges) {
      if (!m.intersects(grown)) continue;
      const CellArea joined = grown.united(m);
      if (!(joined == grown)) {
        grown = joined;
        changed = true;
      }
    }
  }
  return grown;
}

// merge_at holds indexes into merges, so this must run after any change to merges. Each merge's
// cells map to its index, and merge_bounds encloses them all.
void Sheet::Data::rebuild_merge_index() {
  merge_at.clear();
  merge_bounds.reset();
  for (int i = 0; i < static_cast<int>(merges.size()); ++i) {
    const CellArea& m = merges[i];
    merge_bounds = merge_bounds.value_or(m).united(m);
    for (int r = m.top; r <= m.bottom; ++r)
      for (int c = m.left; c <= m.right; ++c) merge_at.insert(cell_key({r, c}), i);
  }
}

// A merge is visited only when its top-left cell lies inside the area. A single cell inside a
// merge but not at its top-left visits nothing.
void Sheet::Data::for_each_unit(const CellArea& area,
                                const std::function<void(const CellArea&)>& visit) const {
  if (area.single()) {  // the common case: one plain cell
    const CellArea* merged = merge_of(area.first());
    if (!merged) {
      visit(area);
    } else if (merged->first() == area.first()) {
      visit(*merged);
    }
    return;
  }
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) {
      const CellArea* merged = merge_of({r, c});
      if (!merged) {
        visit(CellArea::of({r, c}));
      } else if (merged->top == r && merged->left == c) {
        visit(*merged);
      }
    }
}

// Cuts a large area, or one reaching the last row or column, down to the used part of the sheet.
// It is never cut above its top or left of its left edge. With bottom at kMaxRows and 50 used
// rows, bottom becomes 50; with top at 80, bottom stays 80.
CellArea Sheet::Data::clip_large(const CellArea& area) const {
  const bool large = static_cast<std::int64_t>(area.rows()) * area.columns() > kLargeArea;
  CellArea clipped = area;
  if (large || area.bottom == kMaxRows)
    clipped.bottom = std::min(area.bottom, std::max(area.top, used_rows()));
  if (large || area.right == kMaxColumns)
    clipped.right = std::min(area.right, std::max(area.left, used_columns()));
  return clipped;
}

// Trailing empty rows do not count, but merges do.
int Sheet::Data::used_rows() const {
  int last = static_cast<int>(rows.size());
  while (last > 0 && rows[last - 1].empty()) --last;
  for (const CellArea& m : merges) last = std::max(last, m.bottom);
  return last;
}

// Each row is sorted, so its last cell has its highest column.
int Sheet::Data::used_columns() const {
  int last = 0;
  for (const CellRow& row : rows)
    if (!row.empty()) last = std::max(last, row.back().col);
  for (const CellArea& m : merges) last = std::max(last, m.right);
  return last;
}

// Also removes the cell from the dependency graph, so nothing is recalculated from it.
void Sheet::Data::drop_formula(StoredCell& cell, CellPos p) {
  if (!cell.formula) return;
  cell.formula.reset();
  graph.remove(p);
}

// Replacing a formula always counts as a change; otherwise only a different value does. Once
// content_modified is set, the comparison is skipped. p is pushed to changed even when the value
// is equal.
void Sheet::Data::store_value(CellPos p, CellValue v, ChangedCells& changed) {
  StoredCell& cell = touch(p);
  if (cell.formula) {
    content_modified = true;
    drop_formula(cell, p);
  } else if (!content_modified && !(cell.value == v)) {
    content_modified = true;
  }
  cell.value = std::move(v);
  changed.push_back(p);
  if (cell.blank()) drop_if_blank(p);
}

// In a text-formatted cell the input stays text, minus one leading apostrophe. A lone "=" is not a
// formula.
void Sheet::Data::store_input(CellPos p, const QString& input, ChangedCells& changed) {
  const StoredCell* cell = find(p);
  if (cell && formats.get(cell->format).is_text_format()) {
    store_value(p, CellValue::text(input.startsWith('\'') ? input.mid(1) : input), changed);
  } else if (input.size() > 1 && input.startsWith('=')) {
    store_formula(p, input, changed);
  } else {
    store_value(p, value_from_input(input), changed);
  }
}

void Sheet::Data::store_formula(CellPos p, const QString& formula, ChangedCells& changed,
                                MovedTree parsed) {
  const StoredCell* existing = find(p);
  const bool text_cell = existing && formats.get(existing->format).is_text_format();
  // A cell formatted as text keeps even a formula as its text.
  if (formula.size() < 2 || !formula.startsWith('=') || text_cell) {
    store_input(p, formula, changed);
    return;
  }
  // Reading an existing moved formula's text writes out its offset text here.
  const bool modified = !existing || !existing->formula || existing->formula->text() != formula;
  if (!parsed.tree) parsed = {parse_formula(formula)};
  install_formula(p, std::make_unique<StoredFormula>(formula, std::move(parsed)), modified,
                  changed);
}

// If a formula is already in the cell, or the cell is formatted as text, the offset text goes
// through store_formula. Otherwise the new formula keeps the source text and its offsets, and it
// always counts as a change.
void Sheet::Data::store_moved_formula(CellPos p, StoredCell& cell, const QString& source_text,
                                      int down, int across, MovedTree moved, ChangedCells& changed,
                                      const FormulaReferences* references) {
  // A text cell keeps the text, and a formula already there is compared by its text.
  if (cell.formula || formats.get(cell.format).is_text_format()) {
    store_formula(p, offset_formula(source_text, down, across), changed, std::move(moved));
    return;
  }
  install_formula(p, cell,
                  std::make_unique<StoredFormula>(source_text, down, across, std::move(moved)),
                  true, changed, references);
}

void Sheet::Data::install_formula(CellPos p, std::unique_ptr<StoredFormula> formula, bool modified,
                                  ChangedCells& changed) {
  install_formula(p, touch(p), std::move(formula), modified, changed);
}

// Given references save walking the tree. graph.set replaces whatever p read before.
void Sheet::Data::install_formula(CellPos p, StoredCell& cell,
                                  std::unique_ptr<StoredFormula> formula, bool modified,
                                  ChangedCells& changed, const FormulaReferences* references) {
  const FormulaReferences read = references ? *references : formula_references(formula->tree);
  if (modified) content_modified = true;
  cell.formula = std::move(formula);
  graph.set(p, read);
  changed.push_back(p);
}

// The offset is applied on the first read and then zeroed, so the text is rewritten only once.
const QString& StoredFormula::text() const {
  if (rows_ != 0 || columns_ != 0) {
    text_ = offset_formula(text_, rows_, columns_);
    rows_ = columns_ = 0;
  }
  return text_;
}

}  // namespace vemo
