// Text extents for fitting rows, and the estimate used without a font engine.
#include "platform/sheet/row_fit.h"

#include "platform/sheet/text_wrap.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

bool is_wide(QChar c) { return c.unicode() >= 0x1100; }

}  // namespace

double EstimatedTextMeasure::width(const QString& text, const CellFont& font) const {
  const double em = font.size * kPixelsPerPoint;
  double width = 0;
  for (const QChar c : text) width += is_wide(c) ? em : em * 0.55;
  return font.bold ? width * 1.08 : width;
}

double EstimatedTextMeasure::line_height(const CellFont& font) const {
  return std::ceil(std::max(1.0, font.size) * kPixelsPerPoint * 1.15);
}

bool fits_on_one_line(const QString& text, const CellFont& font, double width,
                      const TextMeasure& measure) {
  return measure.width(text, font) <= text_room(width);
}

double text_height(const QString& text, const CellFormat& format, double width,
                   const TextMeasure& measure) {
  qsizetype lines = 0;
  if (!format.wrap) {
    lines = text.count('\n') + 1;
  } else {
    // Broken as the painter breaks it, so that the row holds every line it draws.
    lines = wrap_text(text, text_room(width), [&](const QString& piece) {
              return measure.width(piece, format.font);
            }).size();
  }
  return double(std::max<qsizetype>(1, lines)) * measure.line_height(format.font) +
         2 * kCellTextVerticalPadding;
}

}  // namespace vemo
