// The parsed form of a formula: a tree of nodes with references as sheet positions.
#pragma once

#include "platform/sheet/cell_address.h"

#include <QString>
#include <QVarLengthArray>

#include <array>
#include <memory>
#include <vector>

namespace vemo {

// One reference as written, so that a copied formula can be moved without parsing again.
struct WrittenRef {
  CellPos pos;
  bool absolute_row = false;
  bool absolute_col = false;
};

struct FormulaNode {
  enum class Type { Number, Text, Bool, Error, Cell, Area, Negate, Percent, Binary, Call };
  Type type = Type::Error;
  double number = 0;  // Number, and Bool as 0 or 1
  QString text;       // Text, Error code, Binary operator, Call function name (upper case)
  CellArea area;      // Cell and Area
  std::array<WrittenRef, 2> written;  // Cell: the first; Area: both corners, unsorted
  std::vector<std::unique_ptr<FormulaNode>> children;
};

using FormulaTree = std::unique_ptr<FormulaNode>;

// What a formula reads: mostly one or two cells or areas, kept off the heap.
using FormulaReferences = QVarLengthArray<CellArea, 2>;

// A parsed formula as a cell holds it. The copies of one formula share its tree, each
// reading the tree's relative references moved by its own offset.
struct MovedTree {
  std::shared_ptr<const FormulaNode> tree;
  int rows = 0;
  int columns = 0;
};

}  // namespace vemo
