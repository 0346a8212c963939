// Reference rewriting over the token stream, so the rest of the text stays as written.
#include "platform/sheet/formula_refs.h"

#include "platform/sheet/formula_tokens.h"

#include <algorithm>
#include <functional>

namespace vemo {

namespace {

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
    return CellPos{t.absolute_row ? t.pos.row : t.pos.row + rows,
                   t.absolute_col ? t.pos.col : t.pos.col + columns};
  });
}

FormulaTree offset_formula_tree(const FormulaNode& tree, int rows, int columns) {
  auto node = std::make_unique<FormulaNode>();
  node->type = tree.type;
  node->number = tree.number;
  node->text = tree.text;
  node->area = tree.area;
  node->written = tree.written;
  if (tree.type == FormulaNode::Type::Cell || tree.type == FormulaNode::Type::Area) {
    const int corners = tree.type == FormulaNode::Type::Cell ? 1 : 2;
    for (int i = 0; i < corners; ++i) {
      WrittenRef& w = node->written[i];
      if (!w.absolute_row) w.pos.row += rows;
      if (!w.absolute_col) w.pos.col += columns;
      if (!is_valid_pos(w.pos)) return nullptr;
    }
    const CellPos a = node->written[0].pos;
    const CellPos b = corners == 2 ? node->written[1].pos : a;
    node->area = {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
                  std::max(a.col, b.col)};
  }
  for (const auto& child : tree.children) {
    FormulaTree moved = offset_formula_tree(*child, rows, columns);
    if (!moved) return nullptr;
    node->children.push_back(std::move(moved));
  }
  return node;
}

QString shift_formula_rows(const QString& formula, int row, int count) {
  return rewrite(formula, [&](const FormulaToken& t) {
    return CellPos{t.pos.row >= row ? t.pos.row + count : t.pos.row, t.pos.col};
  });
}

}  // namespace vemo
