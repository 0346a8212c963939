// Dependency index and a cycle-aware topological order (Kahn's algorithm).
#include "platform/sheet/dependency_graph.h"

#include <algorithm>

namespace vemo {

namespace {

std::int64_t cells_in(const CellArea& a) {
  return static_cast<std::int64_t>(a.rows()) * static_cast<std::int64_t>(a.columns());
}

// The edges of all nodes in one vector: a node's readers are found all at once, so they lie
// side by side.
struct Edges {
  std::vector<int> targets;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> span;  // per node: begin and end

  std::span<const int> of(int node) const {
    return {targets.data() + span[node].first, targets.data() + span[node].second};
  }
};

// Tarjan's algorithm without recursion over the nodes not yet done.
void strong_components(const Edges& edges, const std::vector<bool>& done,
                       std::vector<std::vector<int>>& components) {
  const int n = static_cast<int>(edges.span.size());
  std::vector<int> index(n, -1);
  std::vector<int> low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<int> stack;
  std::vector<std::pair<int, std::size_t>> calls;
  int counter = 0;
  for (int root = 0; root < n; ++root) {
    if (done[root] || index[root] >= 0) continue;
    auto enter = [&](int v) {
      index[v] = low[v] = counter++;
      stack.push_back(v);
      on_stack[v] = true;
      calls.emplace_back(v, 0);
    };
    enter(root);
    while (!calls.empty()) {
      auto& [u, next] = calls.back();
      if (const auto out = edges.of(u); next < out.size()) {
        const int w = out[next++];
        if (done[w]) continue;
        if (index[w] < 0) {
          enter(w);
        } else if (on_stack[w]) {
          low[u] = std::min(low[u], index[w]);
        }
        continue;
      }
      const int v = u;
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[v]);
      if (low[v] != index[v]) continue;
      std::vector<int> component;
      int w = -1;
      do {
        w = stack.back();
        stack.pop_back();
        on_stack[w] = false;
        component.push_back(w);
      } while (w != v);
      components.push_back(std::move(component));
    }
  }
}

}  // namespace

void DependencyGraph::clear() {
  readers_.clear();
  wide_.clear();
  references_.clear();
}

void DependencyGraph::remove(CellPos formula_cell) {
  const std::uint64_t key = cell_key(formula_cell);
  const QVarLengthArray<CellArea, 2>* found = references_.find(key);
  if (!found) return;
  for (const CellArea& area : *found) {
    if (cells_in(area) > kIndexedAreaLimit) {
      std::erase_if(wide_, [&](const auto& w) { return w.second == key && w.first == area; });
      continue;
    }
    for (int r = area.top; r <= area.bottom; ++r)
      for (int c = area.left; c <= area.right; ++c) {
        const std::uint64_t cell = cell_key({r, c});
        auto* list = readers_.find(cell);
        if (!list) continue;
        list->removeAll(key);
        if (list->empty()) readers_.erase(cell);
      }
  }
  references_.erase(key);
}

void DependencyGraph::set(CellPos formula_cell, std::span<const CellArea> references) {
  remove(formula_cell);
  const std::uint64_t key = cell_key(formula_cell);
  for (const CellArea& area : references) {
    if (cells_in(area) > kIndexedAreaLimit) {
      wide_.emplace_back(area, key);
      continue;
    }
    for (int r = area.top; r <= area.bottom; ++r)
      for (int c = area.left; c <= area.right; ++c) {
        auto& list = readers_[cell_key({r, c})];
        if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
      }
  }
  auto& areas = references_[key];  // none yet: remove() took the old ones out
  for (const CellArea& area : references) areas.push_back(area);
}

void DependencyGraph::reserve(std::span<const CellArea> references, std::size_t count) {
  // Copies of a formula mostly read cells of their own row or the one above, each copy a
  // few cells no other copy reads; copies of a formula over a block read the same cells
  // again, and a few per copy is all that is worth reserving for them.
  std::size_t cells = 0;
  for (const CellArea& area : references)
    if (cells_in(area) <= kIndexedAreaLimit) cells += static_cast<std::size_t>(cells_in(area));
  references_.reserve(references_.size() + count);
  readers_.reserve(readers_.size() + count * std::min<std::size_t>(cells, 4));
}

void DependencyGraph::readers(CellPos p, std::vector<std::uint64_t>& out) const {
  out.clear();
  if (const auto* list = readers_.find(cell_key(p)))
    out.insert(out.end(), list->begin(), list->end());
  for (const auto& [area, key] : wide_)
    if (area.contains(p) && std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
}

bool DependencyGraph::involves(CellPos p) const {
  const std::uint64_t key = cell_key(p);
  if (references_.contains(key) || readers_.contains(key)) return true;
  return std::any_of(wide_.begin(), wide_.end(),
                     [&](const auto& w) { return w.first.contains(p); });
}

DependencyGraph::Order DependencyGraph::recalc_order(std::span<const CellPos> changed) const {
  // Most writes (a report's values) touch no formula: nothing to build for them.
  if (std::none_of(changed.begin(), changed.end(), [&](CellPos p) { return involves(p); }))
    return {};
  std::vector<std::uint64_t> found;
  // One formula that nothing reads (a formula copied down a column, row by row): itself.
  if (changed.size() == 1) {
    readers(changed[0], found);
    if (found.empty()) {
      Order alone;
      if (references_.contains(cell_key(changed[0]))) alone.ordered.push_back(changed[0]);
      return alone;
    }
  }
  // Collect the affected formula cells and the edges between them, asking for the readers
  // of each cell once.
  CellKeyMap<int> index;
  std::vector<std::uint64_t> nodes;
  Edges edges;
  std::vector<int> waiting;
  std::vector<int> pending;
  auto add_node = [&](std::uint64_t key) {
    int& slot = index[key];
    if (slot > 0) return slot - 1;  // stored one up: a new entry reads 0
    const int i = static_cast<int>(nodes.size());
    slot = i + 1;
    nodes.push_back(key);
    edges.span.emplace_back();
    waiting.push_back(0);
    pending.push_back(i);
    return i;
  };
  // Mostly the changed cells themselves, as when a formula was copied down a column.
  index.reserve(changed.size());
  nodes.reserve(changed.size());
  edges.span.reserve(changed.size());
  edges.targets.reserve(changed.size());
  waiting.reserve(changed.size());
  pending.reserve(changed.size());
  for (const CellPos p : changed) {
    if (references_.contains(cell_key(p))) {
      add_node(cell_key(p));
    } else {
      readers(p, found);
      for (const auto key : found) add_node(key);
    }
  }
  while (!pending.empty()) {
    const int i = pending.back();
    pending.pop_back();
    readers(cell_of_key(nodes[i]), found);
    edges.span[i].first = static_cast<std::uint32_t>(edges.targets.size());
    for (const auto reader : found) {
      const int j = add_node(reader);
      edges.targets.push_back(j);
      ++waiting[j];
    }
    edges.span[i].second = static_cast<std::uint32_t>(edges.targets.size());
  }

  Order order;
  order.ordered.reserve(nodes.size());
  // First in, first out: a vector read from the front.
  std::vector<int> ready;
  ready.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (waiting[i] == 0) ready.push_back(static_cast<int>(i));
  std::vector<bool> done(nodes.size(), false);
  for (std::size_t next = 0; next < ready.size(); ++next) {
    const int i = ready[next];
    done[i] = true;
    order.ordered.push_back(cell_of_key(nodes[i]));
    for (const int j : edges.of(i))
      if (--waiting[j] == 0) ready.push_back(j);
  }
  if (order.ordered.size() == nodes.size()) return order;
  // What Kahn's algorithm left is in a cycle or fed by one. Strongly connected components
  // tell them apart; they come out sinks first, so the feeders go in reverse.
  std::vector<std::vector<int>> components;
  strong_components(edges, done, components);
  for (auto it = components.rbegin(); it != components.rend(); ++it) {
    const std::vector<int>& component = *it;
    const int first = component.front();
    const auto out = edges.of(first);
    const bool self_loop = std::find(out.begin(), out.end(), first) != out.end();
    if (component.size() > 1 || self_loop) {
      for (const int i : component) order.cyclic.push_back(cell_of_key(nodes[i]));
    } else {
      order.ordered.push_back(cell_of_key(nodes[first]));
    }
  }
  return order;
}

}  // namespace vemo
