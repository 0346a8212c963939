// Changing the formats of cells: one area, or the lines of a list, one pass per row.
#include "platform/sheet/sheet_data.h"

#include <algorithm>
#include <numeric>

namespace vemo {

namespace {

// What one format change turns each format into, worked out once per distinct format.
class FormatChanges {
 public:
  FormatChanges(FormatTable& formats, const std::function<bool(const CellFormat&)>& applies,
                std::function<void(CellFormat&)> change)
      : formats_(formats), applies_(applies), change_(std::move(change)) {}

  std::uint32_t operator()(std::uint32_t id) {
    // Neighbouring cells mostly share a format: the last change is tried before the table.
    if (has_last_ && last_from_ == id) return last_to_;
    return look_up(id);
  }

 private:
  FormatTable& formats_;
  const std::function<bool(const CellFormat&)>& applies_;
  std::function<void(CellFormat&)> change_;
  QHash<std::uint32_t, std::uint32_t> done_;
  bool has_last_ = false;
  std::uint32_t last_from_ = 0;
  std::uint32_t last_to_ = 0;

  std::uint32_t look_up(std::uint32_t id) {
    std::uint32_t to = id;
    if (const auto it = done_.constFind(id); it != done_.constEnd()) {
      to = *it;
    } else {
      if (applies_(formats_.get(id))) {
        CellFormat f = formats_.get(id);
        change_(f);
        to = formats_.intern(f);
      }
      done_.insert(id, to);
    }
    has_last_ = true;
    last_from_ = id;
    last_to_ = to;
    return to;
  }
};

// Gives the row a cell in each of the ascending columns it lacks, moving every cell at most
// once: the cells are placed from the back.
bool add_cells(CellRow& row, const std::vector<int>& columns) {
  std::size_t missing = 0;
  auto at = std::lower_bound(row.begin(), row.end(), columns.front(), column_less);
  for (const int c : columns) {
    while (at != row.end() && at->col < c) ++at;
    if (at == row.end() || at->col != c) ++missing;
  }
  if (missing == 0) return false;
  auto old = static_cast<std::ptrdiff_t>(row.size()) - 1;
  row.resize(row.size() + missing);
  auto to = static_cast<std::ptrdiff_t>(row.size()) - 1;
  auto k = static_cast<std::ptrdiff_t>(columns.size()) - 1;
  while (k >= 0 && to > old) {
    if (old >= 0 && row[old].col >= columns[k]) {
      if (row[old].col == columns[k]) --k;
      row[to--] = std::move(row[old--]);
    } else {
      row[to] = StoredCell();
      row[to--].col = columns[k--];
    }
  }
  return true;
}

}  // namespace

void Sheet::set_format(const CellArea& area, const CellFormat& format) {
  update_format(area, [&](CellFormat& f) { f = format; });
}

void Sheet::update_format(const CellArea& area, const std::function<void(CellFormat&)>& change) {
  update_format_where(
      area, [](const CellFormat&) { return true; }, change);
}

void Sheet::update_format_where(const CellArea& area,
                                const std::function<bool(const CellFormat&)>& applies,
                                const std::function<void(CellFormat&)>& change) {
  if (!valid_area(area)) return;
  const CellArea a = d_->clip_large(d_->grow(area));
  FormatChanges changes(d_->formats, applies, change);
  for (int r = a.top; r <= a.bottom; ++r)
    for (int c = a.left; c <= a.right; ++c) {
      StoredCell& cell = d_->touch({r, c});
      cell.format = changes(cell.format);
      if (cell.blank()) d_->drop_if_blank({r, c});
    }
  d_->cells_written(a);
}

void Sheet::update_column_formats_where(
    int first_row, int last_row, const std::vector<int>& columns,
    const std::function<bool(const CellFormat&)>& applies,
    const std::function<void(std::size_t, CellFormat&)>& change) {
  first_row = std::max(first_row, 1);
  last_row = std::min(last_row, kMaxRows);
  if (first_row > last_row || columns.empty()) return;
  // The columns in the order they stand in a row, each with the change it was given.
  std::vector<std::size_t> order(columns.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](auto a, auto b) { return columns[a] < columns[b]; });
  std::vector<int> sorted;
  std::vector<FormatChanges> changes;
  changes.reserve(order.size());
  for (const std::size_t i : order) {
    const int c = columns[i];
    if (c < 1 || c > kMaxColumns || (!sorted.empty() && sorted.back() == c)) {
      log_skip("sheet", QStringLiteral("column %1").arg(c), "not a column, or listed twice");
      return;
    }
    sorted.push_back(c);
    changes.emplace_back(d_->formats, applies, [&change, i](CellFormat& f) { change(i, f); });
  }
  const CellArea area{first_row, sorted.front(), last_row, sorted.back()};
  const bool merges = d_->merge_bounds && d_->merge_bounds->intersects(area);
  auto& rows = d_->rows;
  if (last_row > static_cast<int>(rows.size())) rows.resize(last_row);
  for (int r = first_row; r <= last_row; ++r) {
    CellRow& row = rows[r - 1];
    const bool added = add_cells(row, sorted);
    // One walk along the row: every listed column has its cell now.
    bool blanks = false;
    std::size_t k = 0;
    for (auto at = std::lower_bound(row.begin(), row.end(), sorted.front(), column_less);
         k < sorted.size(); ++at) {
      if (at->col != sorted[k]) continue;
      if (!merges || !d_->merge_of({r, at->col})) at->format = changes[k](at->format);
      blanks = blanks || at->blank();
      ++k;
    }
    // A cell added for a format that did not apply holds nothing.
    if (added && blanks)
      std::erase_if(row, [&](const StoredCell& cell) {
        return cell.blank() && std::binary_search(sorted.begin(), sorted.end(), cell.col);
      });
  }
  d_->cells_written(area);
}

}  // namespace vemo
