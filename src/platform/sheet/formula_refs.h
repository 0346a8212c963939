// Rewriting the references of a formula text when cells are copied or rows inserted.
#pragma once

#include "platform/sheet/formula_ast.h"

#include <QString>

#include <limits>
#include <optional>

namespace vemo {

// Relative parts of every reference move by (rows, columns), "$" parts stay. A reference
// pushed off the sheet becomes #REF!.
QString offset_formula(const QString& formula, int rows, int columns);

// Where a Cell or Area node points with its relative parts moved by (rows, columns), as
// offset_formula() would write it; nothing when it leaves the sheet.
std::optional<CellArea> moved_area(const FormulaNode& node, int rows, int columns);
// The moves that keep every reference of a tree on the sheet: within them the tree, read
// moved, is the tree of offset_formula(text, rows, columns). Worked out once for a formula
// that is copied to many places.
struct MoveRange {
  int min_rows = std::numeric_limits<int>::min();
  int max_rows = std::numeric_limits<int>::max();
  int min_columns = std::numeric_limits<int>::min();
  int max_columns = std::numeric_limits<int>::max();
  // No "$" part: every area the tree reads moves as a whole with the formula.
  bool translates = true;

  bool allows(int rows, int columns) const {
    return rows >= min_rows && rows <= max_rows && columns >= min_columns && columns <= max_columns;
  }
};
MoveRange move_range(const FormulaNode& tree);

// References to rows at or below `row` move down by `count`, absolute ones too, as a
// spreadsheet's row insert does; areas that span `row` grow.
QString shift_formula_rows(const QString& formula, int row, int count);

}  // namespace vemo
