// Paints cells of a sheet (background, text, borders) onto any QPainter: the grid view on
// screen, and printed or exported pages.
#pragma once

#include "platform/paint/font_text_measure.h"
#include "platform/sheet/cell_address.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>

class QFontMetricsF;
class QPainter;

namespace vemo {

class Sheet;
struct CellFont;

// What a one-line cell shows in `room` pixels: a number that does not fit becomes a row of
// "#" (a part of a number reads as another number); a text that does not fit stays whole
// and is drawn from the left, so that only its end is cut.
struct FittedText {
  QString text;
  bool from_left = false;
};
FittedText fit_cell_text(const QString& text, bool is_number, qreal room,
                         const QFontMetricsF& metrics);

// The lines of a wrapped cell's text in `room` pixels.
QStringList wrapped_lines(const QString& text, qreal room, const QFontMetricsF& metrics);

class CellPainter {
 public:
  explicit CellPainter(const Sheet& sheet) : sheet_(sheet) {}

  // One cell, or the merged area it belongs to, filling `rect` (in the painter's units).
  void paint_cell(QPainter& painter, const QRectF& rect, CellPos pos) const;

  // The cells of `area` laid out by the sheet's column widths and row heights (pixels), with
  // the area's top-left corner at `origin`; each merged area is painted once, whole.
  void paint_area(QPainter& painter, const CellArea& area, QPointF origin) const;

  // Size of `area` in pixels.
  QSizeF area_size(const CellArea& area) const;

  // Whether the cell's shown text is shown whole in its cell (or merged area) in the cell's
  // font on the screen: one line within the width, wrapped lines within the height.
  bool text_fits(CellPos pos) const;

  // Pixels of height the cell's text needs when wrapped at the width of its cell (or merged
  // area); 0 for an empty cell.
  qreal wrapped_height(CellPos pos) const;

  // The screen metrics of a cell font, kept: a long report asks for a few fonts many times.
  const QFontMetricsF& font_metrics(const CellFont& font) const { return measure_.metrics(font); }
  const FontTextMeasure& measure() const { return measure_; }

 private:
  void paint_background(QPainter& painter, const QRectF& rect, CellPos first) const;
  void paint_text(QPainter& painter, const QRectF& rect, CellPos first) const;
  void paint_borders(QPainter& painter, const QRectF& rect, const CellArea& unit) const;

  const Sheet& sheet_;
  FontTextMeasure measure_;
};

}  // namespace vemo
