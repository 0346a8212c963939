// Formula text to tree. Malformed formulas give an error node, never an exception.
#pragma once

#include "platform/sheet/formula_ast.h"

#include <QString>

namespace vemo {

// Longest formula and deepest nesting accepted; beyond them the formula is an error value.
inline constexpr int kMaxFormulaLength = 8192;
inline constexpr int kMaxFormulaDepth = 200;

// `formula` with or without its leading "=". A syntax error gives an Error node "#VALUE!",
// a reference outside the sheet "#REF!".
FormulaTree parse_formula(const QString& formula);

// Every cell and area the tree reads, in the order written, with its relative references
// moved by (rows, columns).
FormulaReferences formula_references(const FormulaNode& tree, int rows = 0, int columns = 0);
inline FormulaReferences formula_references(const MovedTree& moved) {
  return formula_references(*moved.tree, moved.rows, moved.columns);
}

}  // namespace vemo
