// Rewriting the references of a formula text when cells are copied or rows inserted.
#pragma once

#include "platform/sheet/formula_ast.h"

#include <QString>

#include <optional>

namespace vemo {

// Relative parts of every reference move by (rows, columns), "$" parts stay. A reference
// pushed off the sheet becomes #REF!.
QString offset_formula(const QString& formula, int rows, int columns);

// Where a Cell or Area node points with its relative parts moved by (rows, columns), as
// offset_formula() would write it; nothing when it leaves the sheet.
std::optional<CellArea> moved_area(const FormulaNode& node, int rows, int columns);
// Whether every reference of the tree stays on the sheet when moved: then the tree, read
// moved, is the tree of offset_formula(text, rows, columns).
bool stays_on_sheet(const FormulaNode& tree, int rows, int columns);

// References to rows at or below `row` move down by `count`, absolute ones too, as a
// spreadsheet's row insert does; areas that span `row` grow.
QString shift_formula_rows(const QString& formula, int row, int count);

}  // namespace vemo
