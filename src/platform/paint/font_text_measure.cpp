// Text measured by Qt's font engine.
#include "platform/paint/font_text_measure.h"

#include "platform/paint/cell_style_qt.h"

#include <QFontMetricsF>

namespace vemo {

double FontTextMeasure::width(const QString& text, const CellFont& font) const {
  return metrics(font).horizontalAdvance(text);
}

double FontTextMeasure::line_height(const CellFont& font) const {
  return metrics(font).lineSpacing();
}

// The key joins family, size, bold and italic, and each font is built only the first time it is
// asked for. Storing a shared_ptr keeps the returned reference valid when the hash grows and moves
// its entries.
const QFontMetricsF& FontTextMeasure::metrics(const CellFont& font) const {
  const QString key =
      QStringLiteral("%1|%2|%3|%4").arg(font.family).arg(font.size).arg(font.bold).arg(font.italic);
  std::shared_ptr<QFontMetricsF>& known = metrics_[key];
  if (!known) known = std::make_shared<QFontMetricsF>(qt_font(font));
  return *known;
}

}  // namespace vemo
