// Which formula cells read which cells, and the order in which to recompute them.
#pragma once

#include "platform/sheet/cell_address.h"
#include "platform/sheet/cell_key_map.h"

#include <QVarLengthArray>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vemo {

inline std::uint64_t cell_key(CellPos p) {
  return (static_cast<std::uint64_t>(p.row) << 32) | static_cast<std::uint32_t>(p.col);
}
inline CellPos cell_of_key(std::uint64_t key) {
  return {static_cast<int>(key >> 32), static_cast<int>(key & 0xffffffffu)};
}

class DependencyGraph {
 public:
  // Replaces what the formula in `formula_cell` reads.
  void set(CellPos formula_cell, std::span<const CellArea> references);
  void remove(CellPos formula_cell);
  // Room for `count` more formulas that read like `references`: a copy down a column adds
  // them by the thousand.
  void reserve(std::span<const CellArea> references, std::size_t count);
  void clear();
  // No formula is known.
  bool empty() const { return references_.empty(); }

  // Formula cells that read `p` directly.
  void readers(CellPos p, std::vector<std::uint64_t>& out) const;

  struct Order {
    std::vector<CellPos> ordered;  // every cell after all cells it reads, cycles aside
    std::vector<CellPos> cyclic;   // cells on a cycle
  };
  // The formula cells to recompute after `changed` changed: the formula cells among them
  // and everything that reads them, directly or not. No recursion: chains may be long.
  Order recalc_order(std::span<const CellPos> changed) const;

 private:
  // Areas larger than this are scanned instead of indexed cell by cell.
  static constexpr std::int64_t kIndexedAreaLimit = 256;

  // Whether `p` holds a formula or is read by one.
  bool involves(CellPos p) const;

  // Most cells are read by one or two formulas, and most formulas read one or two areas:
  // those lists stay off the heap.
  CellKeyMap<QVarLengthArray<std::uint64_t, 2>> readers_;
  std::vector<std::pair<CellArea, std::uint64_t>> wide_;
  CellKeyMap<QVarLengthArray<CellArea, 2>> references_;
};

}  // namespace vemo
