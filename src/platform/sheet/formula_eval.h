// Evaluation of a formula tree against the cells of a sheet.
#pragma once

#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_ast.h"

#include <functional>
#include <utility>

namespace vemo {

// What a formula may read.
class FormulaCells {
 public:
  virtual ~FormulaCells() = default;
  virtual CellValue value(CellPos p) const = 0;
  // Calls `visit` for every cell of the area that is not empty, row by row.
  virtual void for_each_value(const CellArea& area,
                              const std::function<void(const CellValue&)>& visit) const = 0;
};

// Booleans come out as the texts "TRUE" and "FALSE" (cells hold numbers and texts only).
// The tree's relative references are read moved by (rows, columns).
CellValue evaluate_formula(const FormulaNode& tree, const FormulaCells& cells, int rows = 0,
                           int columns = 0);

// An intermediate result: a value, a boolean or an area not yet reduced to a value.
struct Operand {
  CellValue value;
  bool is_bool = false;
  bool is_area = false;
  CellArea area;

  static Operand of(const CellValue& v) { return {v, false, false, {}}; }
  static Operand number(double n) { return of(CellValue::number(n)); }
  static Operand boolean(bool b) { return {CellValue::number(b ? 1 : 0), true, false, {}}; }
  static Operand error(const char* code) { return of(CellValue::error(QString::fromLatin1(code))); }
};

class FormulaEvaluator {
 public:
  explicit FormulaEvaluator(const FormulaCells& cells, int rows = 0, int columns = 0)
      : cells_(cells), rows_(rows), columns_(columns) {}

  Operand eval(const FormulaNode& node) const;
  // The operand as one value; an area gives its first cell.
  CellValue scalar(const Operand& operand) const;
  // The same, moving the value out of an operand no longer needed.
  CellValue scalar(Operand&& operand) const {
    return operand.is_area ? scalar(operand) : std::move(operand.value);
  }
  // As a number: texts that read as numbers count, empty is 0; otherwise an error value.
  std::optional<double> number(const Operand& operand, CellValue* error) const;
  // The same for a value already read; a number, the usual case, inline.
  static std::optional<double> number_of(const CellValue& v, CellValue* error) {
    if (v.is_number()) return v.as_number();
    return number_of_other(v, error);
  }
  // Spreadsheet truth: nonzero numbers, "TRUE"; an error value in *error otherwise.
  std::optional<bool> truth(const Operand& operand, CellValue* error) const;
  const FormulaCells& cells() const { return cells_; }

 private:
  static std::optional<double> number_of_other(const CellValue& v, CellValue* error);
  Operand binary(const FormulaNode& node) const;
  // The node's value as a binary operator reads it: an area gives its first cell.
  CellValue operand_value(const FormulaNode& node, bool& is_bool) const;
  Operand call(const FormulaNode& node) const;
  const FormulaCells& cells_;
  int rows_;
  int columns_;
};

}  // namespace vemo
