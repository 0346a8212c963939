// Reference rewriting over the token stream, so the rest of the text stays as written.
#include "platform/sheet/formula_refs.h"

#include "platform/sheet/formula_tokens.h"

#include <algorithm>
#include <functional>

namespace vemo {

namespace {

// Relative parts move, "$" parts stay.
CellPos moved_pos(CellPos p, bool absolute_row, bool absolute_col, int rows, int columns) {
  return {absolute_row ? p.row : p.row + rows, absolute_col ? p.col : p.col + columns};
}

QString rewrite(const QString& formula, const std::function<CellPos(const FormulaToken&)>& move) {
  if (!formula.startsWith('=')) return formula;
  const QString body = formula.mid(1);
  QString out = QStringLiteral("=");
  int copied = 0;
  for (const FormulaToken& t : tokenize_formula(body)) {
    if (t.type != FormulaToken::Type::Reference) continue;
    out += body.mid(copied, t.start - copied);
    const CellPos p = move(t);
    out += is_valid_pos(p) ? reference_text(p, t.absolute_row, t.absolute_col)
                           : QStringLiteral("#REF!");
    copied = t.start + t.length;
  }
  out += body.mid(copied);
  return out;
}

}  // namespace

QString offset_formula(const QString& formula, int rows, int columns) {
  return rewrite(formula, [&](const FormulaToken& t) {
    return moved_pos(t.pos, t.absolute_row, t.absolute_col, rows, columns);
  });
}

std::optional<CellArea> moved_area(const FormulaNode& node, int rows, int columns) {
  if (rows == 0 && columns == 0) return node.area;
  const int corners = node.type == FormulaNode::Type::Area ? 2 : 1;
  CellPos moved[2];
  for (int i = 0; i < corners; ++i) {
    const WrittenRef& w = node.written[i];
    moved[i] = moved_pos(w.pos, w.absolute_row, w.absolute_col, rows, columns);
    if (!is_valid_pos(moved[i])) return std::nullopt;
  }
  const CellPos a = moved[0];
  const CellPos b = corners == 2 ? moved[1] : a;
  return CellArea{std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
                  std::max(a.col, b.col)};
}

bool stays_on_sheet(const FormulaNode& tree, int rows, int columns) {
  if ((tree.type == FormulaNode::Type::Cell || tree.type == FormulaNode::Type::Area) &&
      !moved_area(tree, rows, columns))
    return false;
  return std::all_of(tree.children.begin(), tree.children.end(),
                     [&](const auto& child) { return stays_on_sheet(*child, rows, columns); });
}

QString shift_formula_rows(const QString& formula, int row, int count) {
  return rewrite(formula, [&](const FormulaToken& t) {
    return CellPos{t.pos.row >= row ? t.pos.row + count : t.pos.row, t.pos.col};
  });
}

}  // namespace vemo
