// Rewriting the references of a formula text when cells are copied or rows inserted.
#pragma once

#include "platform/sheet/formula_ast.h"

#include <QString>

namespace vemo {

// Relative parts of every reference move by (rows, columns), "$" parts stay. A reference
// pushed off the sheet becomes #REF!.
QString offset_formula(const QString& formula, int rows, int columns);

// The tree of offset_formula(text, rows, columns) without parsing that text again; null
// when a reference would leave the sheet, so that the caller parses the text instead.
FormulaTree offset_formula_tree(const FormulaNode& tree, int rows, int columns);

// References to rows at or below `row` move down by `count`, absolute ones too, as a
// spreadsheet's row insert does; areas that span `row` grow.
QString shift_formula_rows(const QString& formula, int row, int count);

}  // namespace vemo
