// Operators of the formula language; functions live in formula_functions.cpp.
#include "platform/sheet/formula_eval.h"

#include "platform/sheet/formula_refs.h"
#include "platform/text/number_text.h"

#include <cmath>

namespace vemo {

namespace {

// Booleans are held as numbers, so a TRUE operand is joined as "TRUE" rather than "1".
QString operand_text(const CellValue& v, bool is_bool) {
  if (is_bool) return v.as_number() != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  return v.to_text();
}

// -1, 0, 1. Numbers before texts, texts compared without letter case; a text that reads as
// a number compares as that number.
int compare(const CellValue& a, const CellValue& b) {
  const auto na = a.to_number();
  const auto nb = b.to_number();
  // An empty cell against a text compares as the empty text, not as 0: empty against "abc" gives
  // -1 through the text comparison, while empty against 5 compares 0 with 5.
  const bool a_numeric = na && !(a.is_empty() && b.is_text());
  const bool b_numeric = nb && !(b.is_empty() && a.is_text());
  if (a_numeric && b_numeric) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
  // A numeric value sorts before any other: 5 against "abc" gives -1, and "10" against 9 compares
  // 10 with 9 and gives 1.
  if (a_numeric) return -1;
  if (b_numeric) return 1;
  const int c = a.to_text().compare(b.to_text(), Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Operand finite_or_error(double v) {
  // Overflow and NaN become #NUM!: 1e308 * 10 is infinite.
  return std::isfinite(v) ? Operand::number(v) : Operand::error("#NUM!");
}

enum class Operator {
  Concat,
  Equal,
  NotEqual,
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  Add,
  Subtract,
  Multiply,
  Divide,
  Power,
  Unknown
};

// Read from the first characters: a copied running total evaluates thousands of operators.
Operator operator_of(QStringView op) {
  // A single character is switched on directly; only three two-character operators exist, and
  // anything else is Unknown, which binary() turns into #VALUE!.
  if (op.size() == 1) {
    switch (op[0].unicode()) {
      case '&':
        return Operator::Concat;
      case '=':
        return Operator::Equal;
      case '<':
        return Operator::Less;
      case '>':
        return Operator::Greater;
      case '+':
        return Operator::Add;
      case '-':
        return Operator::Subtract;
      case '*':
        return Operator::Multiply;
      case '/':
        return Operator::Divide;
      case '^':
        return Operator::Power;
    }
  } else if (op == u"<>") {
    return Operator::NotEqual;
  } else if (op == u"<=") {
    return Operator::LessEqual;
  } else if (op == u">=") {
    return Operator::GreaterEqual;
  }
  return Operator::Unknown;
}

}  // namespace

CellValue FormulaEvaluator::scalar(const Operand& operand) const {
  // An area used as one value reads only its top-left cell: A1:B3 gives A1.
  if (operand.is_area) return cells_.value(operand.area.first());
  return operand.value;
}

std::optional<double> FormulaEvaluator::number(const Operand& operand, CellValue* error) const {
  return number_of(scalar(operand), error);
}

std::optional<double> FormulaEvaluator::number_of_other(const CellValue& v, CellValue* error) {
  // An error passes out unchanged through `error`; it is checked before to_number() so that the
  // error's own code is kept.
  if (v.is_error()) {
    *error = v;
    return std::nullopt;
  }
  if (const auto n = v.to_number()) return n;
  // Texts "TRUE" and "FALSE" in any case, with surrounding spaces, count as 1 and 0; any other
  // text gives #VALUE!.
  const QString t = v.to_text().trimmed().toUpper();
  if (t == "TRUE") return 1.0;
  if (t == "FALSE") return 0.0;
  *error = CellValue::error("#VALUE!");
  return std::nullopt;
}

std::optional<bool> FormulaEvaluator::truth(const Operand& operand, CellValue* error) const {
  const auto n = number(operand, error);
  if (!n) return std::nullopt;
  // Any non-zero number is true, so the text "true" is true too.
  return *n != 0;
}

Operand FormulaEvaluator::eval(const FormulaNode& node) const {
  switch (node.type) {
    case FormulaNode::Type::Number:
      return Operand::number(node.number);
    case FormulaNode::Type::Text:
      return Operand::of(CellValue::text(node.text));
    case FormulaNode::Type::Bool:
      return Operand::boolean(node.number != 0);
    case FormulaNode::Type::Error:
      return Operand::of(CellValue::error(node.text));
    // A single cell is an area too: functions pass over its text as they do in areas.
    case FormulaNode::Type::Cell:
    case FormulaNode::Type::Area: {
      const auto moved = moved_area(node, rows_, columns_);
      // An empty result from moving the reference by this copy's offset gives #REF!.
      if (!moved) return Operand::error("#REF!");
      // The area is only marked here; its cells are read by whoever uses the operand.
      return {CellValue(), false, true, *moved};
    }
    case FormulaNode::Type::Negate:
    case FormulaNode::Type::Percent: {
      CellValue error;
      const auto n = number(eval(*node.children[0]), &error);
      if (!n) return Operand::of(error);
      // Percent divides by 100: 50% gives 0.5.
      return Operand::number(node.type == FormulaNode::Type::Negate ? -*n : *n / 100);
    }
    case FormulaNode::Type::Binary:
      return binary(node);
    case FormulaNode::Type::Call:
      return call(node);
  }
  // Reached only for a type value outside the enumeration.
  return Operand::error("#VALUE!");
}

CellValue FormulaEvaluator::operand_value(const FormulaNode& node, bool& is_bool) const {
  // A single cell, the usual operand, is read without building an area operand first.
  if (node.type == FormulaNode::Type::Cell) {
    is_bool = false;
    const auto moved = moved_area(node, rows_, columns_);
    return moved ? cells_.value(moved->first()) : CellValue::error(QStringLiteral("#REF!"));
  }
  Operand operand = eval(node);
  is_bool = operand.is_bool;
  return scalar(std::move(operand));
}

Operand FormulaEvaluator::binary(const FormulaNode& node) const {
  bool left_bool = false;
  bool right_bool = false;
  const CellValue a = operand_value(*node.children[0], left_bool);
  const CellValue b = operand_value(*node.children[1], right_bool);
  // Both sides are evaluated first; when both are errors the left one wins: #DIV/0! + #REF! gives
  // #DIV/0!.
  if (a.is_error()) return Operand::of(a);
  if (b.is_error()) return Operand::of(b);

  const Operator op = operator_of(node.text);
  switch (op) {
    case Operator::Concat:
      return Operand::of(CellValue::text(operand_text(a, left_bool) + operand_text(b, right_bool)));
    case Operator::Equal:
    case Operator::NotEqual:
    case Operator::Less:
    case Operator::Greater:
    case Operator::LessEqual:
    case Operator::GreaterEqual: {
      // With a boolean on either side both sides are compared as texts: TRUE = "true" is equal
      // without letter case, while TRUE = 1 compares "TRUE" with "1", which reads as a number and
      // sorts first, so it is not equal.
      const int c = left_bool || right_bool ? compare(CellValue::text(operand_text(a, left_bool)),
                                                      CellValue::text(operand_text(b, right_bool)))
                                            : compare(a, b);
      if (op == Operator::Equal) return Operand::boolean(c == 0);
      if (op == Operator::NotEqual) return Operand::boolean(c != 0);
      if (op == Operator::Less) return Operand::boolean(c < 0);
      if (op == Operator::Greater) return Operand::boolean(c > 0);
      if (op == Operator::LessEqual) return Operand::boolean(c <= 0);
      return Operand::boolean(c >= 0);
    }
    default:
      break;
  }

  CellValue error;
  // Texts that read as numbers take part in arithmetic: "3" + 2 gives 5.
  const auto x = number_of(a, &error);
  if (!x) return Operand::of(error);
  const auto y = number_of(b, &error);
  if (!y) return Operand::of(error);
  switch (op) {
    case Operator::Add:
      return finite_or_error(*x + *y);
    case Operator::Subtract:
      return finite_or_error(*x - *y);
    case Operator::Multiply:
      return finite_or_error(*x * *y);
    case Operator::Divide:
      // Zero is checked before dividing, since x / 0 would be infinite and report #NUM! instead of
      // #DIV/0!.
      return *y == 0 ? Operand::error("#DIV/0!") : finite_or_error(*x / *y);
    case Operator::Power:
      // Zero to a negative power gives #DIV/0!; a negative base with a fractional exponent, such
      // as (-8)^(1/3), gives NaN and so #NUM!.
      if (*x == 0 && *y < 0) return Operand::error("#DIV/0!");
      return finite_or_error(std::pow(*x, *y));
    default:
      return Operand::error("#VALUE!");
  }
}

CellValue evaluate_formula(const FormulaNode& tree, const FormulaCells& cells, int rows,
                           int columns) {
  const FormulaEvaluator evaluator(cells, rows, columns);
  Operand result = evaluator.eval(tree);
  const bool is_bool = result.is_bool;
  const bool is_area = result.is_area;
  CellValue v = evaluator.scalar(std::move(result));
  // CellValue has no boolean kind, so a boolean result is stored as the text "TRUE" or "FALSE".
  if (is_bool) return CellValue::text(operand_text(v, true));
  // A formula that points at an empty cell shows 0, as spreadsheets do.
  if (v.is_empty() && is_area) return CellValue::number(0);
  return v;
}

}  // namespace vemo
