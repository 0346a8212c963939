// Paints cells of a sheet (background, text, borders) onto any QPainter.
#include "platform/paint/cell_painter.h"

#include "platform/paint/cell_style_qt.h"
#include "platform/sheet/sheet.h"
#include "platform/sheet/text_wrap.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <set>

namespace vemo {

namespace {

// Local names for the shared cell paddings. paint_text shrinks the rectangle by these on each side
// before it draws.
constexpr qreal kTextPadding = kCellTextPadding;
constexpr qreal kTextVerticalPadding = kCellTextVerticalPadding;

// The weight maps to a width: 1 or less gives 0.5, 2 gives 1, 3 gives 2 and 4 gives 3. Line style
// 2 is dashed and 3 is dotted; any other style is solid, including 4, which draw_edge turns into a
// double line. Flat caps end the line exactly at the corner, where a square cap would stick out by
// half the width.
QPen border_pen(const Border& border) {
  // Weights 1 hairline, 2 thin, 3 medium, 4 thick.
  const qreal width = border.weight <= 1 ? 0.5 : border.weight - 1;
  QPen pen(qt_color(border.color), width);
  pen.setCapStyle(Qt::FlatCap);
  switch (border.line_style) {
    case 2:
      pen.setStyle(Qt::DashLine);
      break;
    case 3:
      pen.setStyle(Qt::DotLine);
      break;
    default:
      pen.setStyle(Qt::SolidLine);
      break;
  }
  return pen;
}

// A line along one edge, kept inside the rectangle so neighbours do not paint over it.
void draw_edge(QPainter& painter, const Border& border, QPointF from, QPointF to, QPointF inward) {
  // A border that is not visible draws nothing, so the edge of the neighbouring cell stays as it
  // was.
  if (!border.visible()) return;
  QPen pen = border_pen(border);
  // A double line is two 1-wide lines centred 0.5 and 2.5 pixels inward. They cover 0–1 and 2–3,
  // which leaves a 1-pixel gap and keeps both inside the rectangle.
  if (border.line_style == 4) {  // double: two thin lines with a gap
    pen.setWidthF(1);
    painter.setPen(pen);
    const QPointF first = inward * 0.5, second = inward * 2.5;
    painter.drawLine(from + first, to + first);
    painter.drawLine(from + second, to + second);
    return;
  }
  painter.setPen(pen);
  // Shifting by half the width keeps the whole line inside. For example, a thick line of width 3
  // is centred 1.5 inward and so covers 0–3.
  const QPointF shift = inward * (pen.widthF() / 2);
  painter.drawLine(from + shift, to + shift);
}

}  // namespace

FittedText fit_cell_text(const QString& text, bool is_number, qreal room,
                         const QFontMetricsF& metrics) {
  // Text that fits is returned unchanged. Plain text that does not fit stays whole and is marked
  // to be drawn from the left.
  if (metrics.horizontalAdvance(text) <= room) return {text, false};
  if (!is_number) return {text, true};
  // The width of '#' is floored at 1 to keep the division finite. For example, a room of 50 with
  // '#' 7 wide gives 7 hashes, and a very small room still gives one.
  const qreal hash = std::max<qreal>(metrics.horizontalAdvance(QLatin1Char('#')), 1);
  return {QString(std::max(1, static_cast<int>(room / hash)), QLatin1Char('#')), false};
}

// The breaking rule lives in wrap_text; this only supplies the width measured by these metrics.
QStringList wrapped_lines(const QString& text, qreal room, const QFontMetricsF& metrics) {
  return wrap_text(text, room,
                   [&](const QString& piece) { return metrics.horizontalAdvance(piece); });
}

bool CellPainter::text_fits(CellPos pos) const {
  // A merged area keeps its text and format in its top-left cell, so that cell answers for the
  // whole area. An empty text always fits.
  const CellArea unit = sheet_.merged_area(pos).value_or(CellArea::of(pos));
  const QString text = sheet_.display_text(unit.first());
  const CellFormat& format = sheet_.format(unit.first());
  if (text.isEmpty()) return true;
  const QSizeF size = area_size(unit);
  if (format.wrap) return wrapped_height(pos) <= size.height();
  return fits_on_one_line(text, format.font, size.width(), measure_);
}

qreal CellPainter::wrapped_height(CellPos pos) const {
  const CellArea unit = sheet_.merged_area(pos).value_or(CellArea::of(pos));
  const QString text = sheet_.display_text(unit.first());
  // The format is a copy with wrap forced on, so this gives the wrapped height even for a cell
  // that is not set to wrap.
  if (text.isEmpty()) return 0;
  CellFormat format = sheet_.format(unit.first());
  format.wrap = true;
  return text_height(text, format, area_size(unit).width(), measure_);
}

QSizeF CellPainter::area_size(const CellArea& area) const {
  qreal width = 0, height = 0;
  // Both bounds are inclusive, so a single cell gives its own column width and row height.
  for (int c = area.left; c <= area.right; ++c) width += sheet_.column_width(c);
  for (int r = area.top; r <= area.bottom; ++r) height += sheet_.row_height(r);
  return {width, height};
}

void CellPainter::paint_cell(QPainter& painter, const QRectF& rect, CellPos pos) const {
  const CellArea unit = sheet_.merged_area(pos).value_or(CellArea::of(pos));
  // save/restore keeps this cell's clip, font and pen from reaching the next cell. The clip keeps
  // text from spilling past the rectangle.
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  paint_background(painter, rect, unit.first());
  paint_text(painter, rect, unit.first());
  paint_borders(painter, rect, unit);
  painter.restore();
}

void CellPainter::paint_area(QPainter& painter, const CellArea& area, QPointF origin) const {
  // Every cell of a merged area gives the same top-left corner. For example, B2 inside A1:C3 gives
  // A1, so the insert fails and the area is not painted a second time.
  std::set<std::pair<int, int>> painted;  // merged areas by their top-left cell
  for (int r = area.top; r <= area.bottom; ++r) {
    for (int c = area.left; c <= area.right; ++c) {
      const CellArea unit = sheet_.merged_area({r, c}).value_or(CellArea{r, c, r, c});
      if (!painted.insert({unit.top, unit.left}).second) continue;
      // The position is relative to the area's first column and row. A merged area that starts
      // left of `area` gets a corner left of `origin`.
      const QPointF corner(
          origin.x() + sheet_.column_left(unit.left) - sheet_.column_left(area.left),
          origin.y() + sheet_.row_top(unit.top) - sheet_.row_top(area.top));
      const QRectF rect(corner, area_size(unit));
      // A merged area reaching outside the printed area is cut at its edge.
      painter.save();
      // The clip is the whole printed area, so a merged area reaching past it is cut at its edge
      // rather than painted outside.
      painter.setClipRect(QRectF(origin, area_size(area)), Qt::IntersectClip);
      paint_cell(painter, rect, {unit.top, unit.left});
      painter.restore();
    }
  }
}

void CellPainter::paint_background(QPainter& painter, const QRectF& rect, CellPos first) const {
  const QColor background = qt_color(sheet_.format(first).background);
  // An invalid colour means the format has no background, and the cell shows what is already under
  // it.
  if (background.isValid()) painter.fillRect(rect, background);
}

void CellPainter::paint_text(QPainter& painter, const QRectF& rect, CellPos first) const {
  const QString text = sheet_.display_text(first);
  if (text.isEmpty()) return;
  const CellFormat& format = sheet_.format(first);
  painter.setFont(qt_font(format.font));
  const QColor color = qt_color(format.font.color);
  // A font without a readable colour is drawn in black.
  painter.setPen(color.isValid() ? color : QColor(Qt::black));
  const CellValue value = sheet_.value(first);
  int flags = static_cast<int>(qt_alignment(format, value));
  QString shown = text;
  if (format.wrap) {
    // Broken by our own rule (not inside "(公里)"), drawn as the lines it gives.
    shown = wrapped_lines(text, text_room(rect.width()),
                          QFontMetricsF(painter.font(), painter.device()))
                .join('\n');
  } else {
    const FittedText fitted = fit_cell_text(text, value.is_number(), text_room(rect.width()),
                                            QFontMetricsF(painter.font(), painter.device()));
    shown = fitted.text;
    // Text cut on the right is forced to the left. Only the horizontal bits of the flags are
    // replaced, so the vertical alignment stays.
    if (fitted.from_left) flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
  }
  painter.drawText(
      rect.adjusted(kTextPadding, kTextVerticalPadding, -kTextPadding, -kTextVerticalPadding),
      flags, shown);
}

// The top and left borders come from the area's top-left cell. The right border comes from its
// top-right cell and the bottom border from its bottom-left cell.
void CellPainter::paint_borders(QPainter& painter, const QRectF& rect, const CellArea& unit) const {
  // Each edge of a merged area takes the border of the cell on that edge.
  const Border& left = sheet_.format(unit.first()).border(BorderEdge::Left);
  const Border& top = sheet_.format(unit.first()).border(BorderEdge::Top);
  const Border& right = sheet_.format({unit.top, unit.right}).border(BorderEdge::Right);
  const Border& bottom = sheet_.format({unit.bottom, unit.left}).border(BorderEdge::Bottom);
  // Each inward vector points into the rectangle from its edge, and draw_edge uses it to shift the
  // line inside.
  draw_edge(painter, left, rect.topLeft(), rect.bottomLeft(), {1, 0});
  draw_edge(painter, top, rect.topLeft(), rect.topRight(), {0, 1});
  draw_edge(painter, right, rect.topRight(), rect.bottomRight(), {-1, 0});
  draw_edge(painter, bottom, rect.bottomLeft(), rect.bottomRight(), {0, -1});
}

}  // namespace vemo
