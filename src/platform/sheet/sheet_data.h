// Inside of a Sheet: sparse rows of small cells, shared formats, merged areas, the
// dependency graph and the event plumbing. Only the sheet's own sources include this.
#pragma once

#include "platform/sheet/dependency_graph.h"
#include "platform/sheet/format_table.h"
#include "platform/sheet/formula_ast.h"
#include "platform/sheet/formula_eval.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

#include <QHash>
#include <QVarLengthArray>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vemo {

class StoredFormula {
 public:
  StoredFormula(QString text, MovedTree parsed) : tree(std::move(parsed)), text_(std::move(text)) {}
  // A copy keeps its source's text and how far it moved, and shares its source's tree; the
  // moved text is written out only when read (a report copies a running total down
  // thousands of rows and never reads it).
  StoredFormula(QString source_text, int rows, int columns, MovedTree moved)
      : tree(std::move(moved)), text_(std::move(source_text)), rows_(rows), columns_(columns) {}

  // As written, with its "=".
  const QString& text() const;
  void set_text(QString text) {
    text_ = std::move(text);
    rows_ = columns_ = 0;
  }

  MovedTree tree;

 private:
  mutable QString text_;
  mutable int rows_ = 0;
  mutable int columns_ = 0;
};

struct StoredCell {
  int col = 0;
  std::uint32_t format = 0;
  CellValue value;
  std::unique_ptr<StoredFormula> formula;

  bool blank() const { return format == 0 && value.is_empty() && !formula; }
};
// Pages of reports hold hundreds of thousands of cells: keep a cell at 32 bytes.
static_assert(sizeof(StoredCell) <= 32);

// Both corners on the sheet, in order.
inline bool valid_area(const CellArea& a) {
  return is_valid_pos(a.first()) && is_valid_pos({a.bottom, a.right}) && a.top <= a.bottom &&
         a.left <= a.right;
}

// Cells of one row, sorted by column.
using CellRow = std::vector<StoredCell>;
inline constexpr auto column_less = [](const StoredCell& cell, int col) { return cell.col < col; };

// The cells one write changed: mostly one, kept off the heap.
using ChangedCells = QVarLengthArray<CellPos, 4>;

// Events nested deeper than this are dropped: a handler that rewrites the cell it was told
// about would otherwise recurse until the stack ends.
inline constexpr int kMaxEventDepth = 32;

// Areas larger than this, and whole rows or columns, are cut to the used part of the sheet
// before cell-by-cell work: formatting entire rows must not create a cell in every column.
inline constexpr std::int64_t kLargeArea = 1000000;

// No page merges more cells than this; larger merges are refused.
inline constexpr std::int64_t kLargeMerge = 100000;

struct Sheet::Data final : FormulaCells {
  explicit Data(Sheet& owner) : sheet(owner) {}

  Sheet& sheet;
  QString name;
  std::vector<CellRow> rows;  // index row - 1
  FormatTable formats;
  std::vector<CellArea> merges;
  QHash<std::uint64_t, int> merge_at;    // every covered cell -> index in merges
  std::optional<CellArea> merge_bounds;  // around all merges: most cells lie outside it
  std::vector<int> column_widths;        // 0: default
  std::vector<int> row_heights;          // 0: default
  // Tops of the stored rows and of the row after them, summed once for the many row_top()
  // calls of drawing and printing a long page; emptied when a height changes.
  mutable std::vector<long long> row_tops;
  bool is_protected = false;
  bool enable_events = true;
  CellArea selection;
  CellPos active;
  int scroll_x = 0;
  int scroll_y = 0;
  SheetEvents events;
  SheetViewHooks hooks;
  std::shared_ptr<const TextMeasure> text_measure;
  int batch_depth = 0;
  std::optional<CellArea> batch_written;  // what a batch wrote, for the view at its end
  int event_depth = 0;
  // Set by the store functions when a cell's content really changed.
  bool content_modified = false;
  // Areas whose content change is being delivered right now.
  std::vector<CellArea> delivering;
  DependencyGraph graph;
  // The clerk's edits, oldest first: the cell and its content before, as input text.
  std::vector<std::pair<CellPos, QString>> user_edits;
  bool undoing = false;
  void remember_user_edit(CellPos p);
  QString input_text(CellPos p) const;

  // FormulaCells
  CellValue value(CellPos p) const override;
  void for_each_value(const CellArea& area,
                      const std::function<void(const CellValue&)>& visit) const override;

  const StoredCell* find(CellPos p) const;
  StoredCell* find(CellPos p);
  // The cell whose content shows at `p`: a merged area's top-left one.
  const StoredCell* shown_at(CellPos p) const {
    const CellArea* merged = merge_of(p);
    return find(merged ? merged->first() : p);
  }
  StoredCell& touch(CellPos p);
  void drop_if_blank(CellPos p);

  // Merged areas.
  const CellArea* merge_of(CellPos p) const;
  // One cell outside any merged area, as a report writes its values: nothing to grow or
  // visit.
  bool lone_cell(const CellArea& area) const { return area.single() && !merge_of(area.first()); }
  CellArea grow(const CellArea& area) const;
  void rebuild_merge_index();
  // Calls `visit` with every cell of the area, a merged area once at its top-left corner.
  void for_each_unit(const CellArea& area, const std::function<void(const CellArea&)>& visit) const;
  CellArea clip_large(const CellArea& area) const;

  // Content of one cell; the changed cells are collected for recalculation.
  void store_input(CellPos p, const QString& input, ChangedCells& changed);
  void store_value(CellPos p, CellValue v, ChangedCells& changed);
  // `parsed`, when it holds a tree, is the tree of `formula`, to save parsing it again.
  void store_formula(CellPos p, const QString& formula, ChangedCells& changed,
                     MovedTree parsed = {});
  // The formula of `source_text` moved down and across, whose tree is `moved`, into `cell`,
  // the cell at `p` (a copy has just set its format). `references`, when given, are what
  // the moved formula reads, to save working them out again.
  void store_moved_formula(CellPos p, StoredCell& cell, const QString& source_text, int down,
                           int across, MovedTree moved, ChangedCells& changed,
                           const FormulaReferences* references = nullptr);
  void install_formula(CellPos p, std::unique_ptr<StoredFormula> formula, bool modified,
                       ChangedCells& changed);
  void install_formula(CellPos p, StoredCell& cell, std::unique_ptr<StoredFormula> formula,
                       bool modified, ChangedCells& changed,
                       const FormulaReferences* references = nullptr);
  void drop_formula(StoredCell& cell, CellPos p);

  // Recomputes every formula that depends on `changed` (and those among them).
  // Inline: most writes go to pages without formulas.
  void recalculate(std::span<const CellPos> changed) {
    if (!changed.empty() && !graph.empty()) recalculate_dependents(changed);
  }
  void recalculate_dependents(std::span<const CellPos> changed);
  void recalculate_all();
  void rebuild_graph();

  int used_rows() const;
  int used_columns() const;

  // The end of every programmatic content write: recalculation, view, event.
  void finish_write(const CellArea& area, std::span<const CellPos> changed);
  // The event part, out of line: its frame would otherwise weigh on every write.
  [[gnu::noinline]] void tell_content_changed(const CellArea& area, bool modified);
  // Tells the view about cells written; inside a batch only once, when the batch ends.
  void cells_written(const CellArea& area);

  Range range(const CellArea& area) { return Range(&sheet, area); }

  template <typename Handler, typename... Args>
  void raise(const Handler& handler, const char* what, Args&&... args) {
    if (!enable_events || !handler) return;
    if (event_depth >= kMaxEventDepth) {
      log_skip("sheet", QStringLiteral("event %1").arg(what), "events nested too deep");
      return;
    }
    const Handler copy = handler;  // a handler may replace itself
    ++event_depth;
    try {
      copy(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
      log_skip("sheet", QStringLiteral("event %1").arg(what), QString::fromUtf8(e.what()));
    } catch (...) {
      log_skip("sheet", QStringLiteral("event %1").arg(what), "unknown exception");
    }
    --event_depth;
  }
};

}  // namespace vemo
