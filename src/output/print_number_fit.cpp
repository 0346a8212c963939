// Fitting numbers to their printed columns.
#include "output/print_number_fit.h"

#include "platform/paint/cell_painter.h"
#include "platform/sheet/sheet.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace vemo {
namespace {

// Pixels a number needs beyond its measured width: the PDF device's metrics differ from the
// screen's by a fraction of a pixel per glyph.
constexpr qreal kSafety = 2.0;

qreal text_width(const CellPainter& painter, const QString& text, const CellFont& font) {
  return painter.font_metrics(font).horizontalAdvance(text) + kSafety;
}

}  // namespace

void fit_printed_numbers(Sheet& print, Widening widening) {
  const int rows = print.used_rows();
  const int columns = print.used_columns();
  const CellPainter painter(print);
  for (int c = 1; c <= columns; ++c) {
    qreal needed_room = 0;  // what the widest number needs at the smallest font
    for (int r = 1; r <= rows; ++r) {
      const CellPos pos{r, c};
      if (print.merged_area(pos) || !print.value(pos).is_number()) continue;
      const CellFormat& format = print.format(pos);
      if (format.wrap) continue;
      const QString text = print.display_text(pos);
      const qreal room = text_room(print.column_width(c));
      const qreal width = text_width(painter, text, format.font);
      if (width <= room) continue;
      const double size =
          std::max(kMinNumberFontPt, std::floor(format.font.size * room / width * 2) / 2);
      print.update_format(CellArea::of(pos), [size](CellFormat& f) { f.font.size = size; });
      needed_room = std::max(needed_room, text_width(painter, text, print.format(pos).font));
    }
    const qreal room = text_room(print.column_width(c));
    if (widening == Widening::Allowed && needed_room > room)
      print.set_column_width(c, print.column_width(c) + int(std::ceil(needed_room - room)));
  }
}

}  // namespace vemo
