// Reference rewriting over the token stream, so the rest of the text stays as written.
#include "platform/sheet/formula_refs.h"

#include "platform/sheet/formula_tokens.h"

#include <algorithm>
#include <functional>

namespace vemo {

namespace {

// Relative parts move, "$" parts stay.
CellPos moved_pos(CellPos p, bool absolute_row, bool absolute_col, int rows, int columns) {
  // For example, $A1 moved by (2, 3) keeps column A and goes from row 1 to row 3.
  return {absolute_row ? p.row : p.row + rows, absolute_col ? p.col : p.col + columns};
}

// Text that does not start with "=" is returned unchanged. Everything between references,
// including spaces and quoted text, is copied as written. Each reference is written again at the
// position move() gives, or as #REF! when that position is invalid.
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
    // copied marks where the last reference ended in body, so the next copy starts from there.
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
  // A zero move returns the stored area without any check.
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
  // The corners are ordered again because corners with different "$" flags can change order. For
  // example, A1:$A$5 moved down 10 becomes A11 and $A$5, which covers rows 5 to 11.
  return CellArea{std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
                  std::max(a.col, b.col)};
}

namespace {

// Narrows [low, high] to the offsets that keep `at` within 1..limit; a "$" part does not
// move and only has to be there already.
void narrow(int at, bool absolute, int limit, int& low, int& high) {
  if (absolute) {
    // Setting low above high empties the range, so allows() rejects every move.
    if (at < 1 || at > limit) low = 1, high = 0;
    return;
  }
  low = std::max(low, 1 - at);
  // For example, a relative row 5 allows row moves from -4 up to kMaxRows - 5.
  high = std::min(high, limit - at);
}

void narrow_range(const FormulaNode& node, MoveRange& range) {
  if (node.type == FormulaNode::Type::Cell || node.type == FormulaNode::Type::Area) {
    const int corners = node.type == FormulaNode::Type::Area ? 2 : 1;
    for (int i = 0; i < corners; ++i) {
      const WrittenRef& w = node.written[i];
      // Any "$" part in any corner clears translates.
      if (w.absolute_row || w.absolute_col) range.translates = false;
      narrow(w.pos.row, w.absolute_row, kMaxRows, range.min_rows, range.max_rows);
      narrow(w.pos.col, w.absolute_col, kMaxColumns, range.min_columns, range.max_columns);
    }
  }
  for (const auto& child : node.children) narrow_range(*child, range);
}

}  // namespace

MoveRange move_range(const FormulaNode& tree) {
  MoveRange range;
  narrow_range(tree, range);
  return range;
}

QString shift_formula_rows(const QString& formula, int row, int count) {
  return rewrite(formula, [&](const FormulaToken& t) {
    // Only rows change. For example, inserting 2 rows at row 5 turns A5 into A7 and leaves A4 as
    // it is.
    return CellPos{t.pos.row >= row ? t.pos.row + count : t.pos.row, t.pos.col};
  });
}

}  // namespace vemo
