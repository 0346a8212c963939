// Recalculation: only the formulas that depend on what changed, in dependency order.
#include "platform/sheet/formula_parser.h"
#include "platform/sheet/sheet_data.h"

#include <algorithm>

namespace vemo {

void Sheet::Data::recalculate_dependents(std::span<const CellPos> changed) {
  const DependencyGraph::Order order = graph.recalc_order(changed);
  // Cells on a cycle first: the formulas they feed read their error value.
  for (const CellPos p : order.cyclic) {
    StoredCell* cell = find(p);
    if (!cell || !cell->formula) continue;
    cell->value = CellValue::error("#CIRC!");
    log_debug("sheet", QStringLiteral("circular reference through %1").arg(cell_address_text(p)));
  }
  for (const CellPos p : order.ordered) {
    StoredCell* cell = find(p);
    if (!cell || !cell->formula) continue;
    const MovedTree& tree = cell->formula->tree;
    cell->value = evaluate_formula(*tree.tree, *this, tree.rows, tree.columns);
  }
  if (!order.ordered.empty() || !order.cyclic.empty()) {
    CellArea touched = CellArea::of(order.ordered.empty() ? order.cyclic[0] : order.ordered[0]);
    for (const auto* list : {&order.ordered, &order.cyclic})
      for (const CellPos p : *list) touched = touched.united(CellArea::of(p));
    cells_written(touched);
  }
}

void Sheet::Data::rebuild_graph() {
  graph.clear();
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
    for (const StoredCell& cell : rows[r - 1])
      if (cell.formula) graph.set({r, cell.col}, formula_references(cell.formula->tree));
}

void Sheet::Data::recalculate_all() {
  std::vector<CellPos> formulas;
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
    for (const StoredCell& cell : rows[r - 1])
      if (cell.formula) formulas.push_back({r, cell.col});
  recalculate(formulas);
}

void Sheet::Data::cells_written(const CellArea& area) {
  if (batch_depth == 0) {
    if (hooks.cells_changed) hooks.cells_changed(area);
    return;
  }
  if (!batch_written) {
    batch_written = area;
    return;
  }
  CellArea& b = *batch_written;
  // A report writes row after row: mostly into the part of its row the batch already spans.
  if (!b.contains(area)) b = b.united(area);
}

void Sheet::Data::finish_write(const CellArea& area, std::span<const CellPos> changed) {
  const bool modified = content_modified;
  content_modified = false;
  recalculate(changed);
  cells_written(area);
  // A report's values are written with events off and outside any event.
  if (delivering.empty() && (!enable_events || !events.content_changed)) return;
  tell_content_changed(area, modified);
}

void Sheet::Data::tell_content_changed(const CellArea& area, bool modified) {
  // A handler that writes the same content back into the cell it is being told about (as the
  // formula re-entry does) would otherwise be told again, without end.
  if (!modified && std::find(delivering.begin(), delivering.end(), area) != delivering.end()) {
    log_debug("sheet", "unchanged rewrite of " + area_address_text(area) + " inside its own event");
    return;
  }
  if (!enable_events || !events.content_changed) return;
  delivering.push_back(area);
  raise(events.content_changed, "content changed", range(area));
  delivering.pop_back();
}

}  // namespace vemo
