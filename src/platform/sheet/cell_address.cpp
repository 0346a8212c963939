// Reading and writing A1 addresses.
#include "platform/sheet/cell_address.h"

#include "platform/text/number_text.h"

#include <algorithm>

namespace vemo {

QString column_name(int col) {
  QString name;
  // This is bijective base 26: 1 gives A, 26 gives Z, and 27 gives AA (27 → 'A', then 1 → 'A'). A
  // column of 0 or less gives an empty name.
  for (int c = col; c > 0; c = (c - 1) / 26) name.prepend(QChar('A' + (c - 1) % 26));
  return name;
}

QString cell_address_text(CellPos p) { return column_name(p.col) + number_text(p.row); }

QString area_address_text(const CellArea& area) {
  // A single cell is written as "B3", a larger area as its corners, "A1:C4".
  if (area.single()) return cell_address_text(area.first());
  return cell_address_text(area.first()) + ':' + cell_address_text({area.bottom, area.right});
}

std::optional<CellPos> parse_cell_address(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  // A '$' before the letters, and another before the digits, is accepted and dropped, so "$B$3"
  // reads as B3.
  if (i < t.size() && t[i] == '$') ++i;
  long col = 0;
  const int letters_start = i;
  // At most 4 letters and 8 digits are read. This keeps col and row small enough for long before
  // the range check.
  while (i < t.size() && i - letters_start < 4) {
    const QChar c = t[i].toUpper();
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + (c.unicode() - 'A' + 1);
    ++i;
  }
  if (i == letters_start) return std::nullopt;
  if (i < t.size() && t[i] == '$') ++i;
  long row = 0;
  const int digits_start = i;
  while (i < t.size() && t[i].isDigit() && i - digits_start < 8) {
    row = row * 10 + t[i].digitValue();
    ++i;
  }
  // Both digits and the end of the text must be reached. "A1B" and "A" are rejected.
  if (i == digits_start || i != t.size()) return std::nullopt;
  const CellPos p{static_cast<int>(row), static_cast<int>(col)};
  if (col > kMaxColumns || row > kMaxRows || !is_valid_pos(p)) return std::nullopt;
  return p;
}

std::optional<CellArea> parse_area_address(const QString& text) {
  const int colon = text.indexOf(':');
  if (colon < 0) {
    const auto p = parse_cell_address(text);
    if (!p) return std::nullopt;
    return CellArea::of(*p);
  }
  const auto a = parse_cell_address(text.left(colon));
  const auto b = parse_cell_address(text.mid(colon + 1));
  if (!a || !b) return std::nullopt;
  // The corners are ordered, so "C3:A1" gives the same area as "A1:C3".
  return CellArea{std::min(a->row, b->row), std::min(a->col, b->col), std::max(a->row, b->row),
                  std::max(a->col, b->col)};
}

}  // namespace vemo
