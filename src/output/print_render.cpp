// Drawing laid-out pages: cells through the sheet's painter, scaled from sheet pixels to the
// device, moved by the printer's offset; page numbers at the foot.
#include "output/print_render.h"

#include "platform/paint/cell_painter.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace vemo {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPageNumberPoints = 9;

void paint_page(QPainter& painter, const CellPainter& cells, const PrintLayout& layout,
                const PrintPage& page, double dpi) {
  painter.save();
  const double mm = dpi / kMmPerInch;
  // The offset is applied in device units before scaling, so millimetres stay millimetres at any
  // points_per_pixel.
  painter.translate(layout.offset_mm.x() * mm, layout.offset_mm.y() * mm);
  // Converts sheet pixels to points, then points to device dots.
  painter.scale(layout.points_per_pixel * dpi / 72.0, layout.points_per_pixel * dpi / 72.0);
  double top = 0;
  // The heading is painted first and the body directly beneath it. top grows by each run's painted
  // height.
  for (const RowRun& run : {page.heading, page.body}) {
    if (run.empty()) continue;
    const CellArea area{run.first, layout.area.left, run.last, layout.area.right};
    cells.paint_area(painter, area, QPointF(0, top));
    top += cells.area_size(area).height();
  }
  painter.restore();
}

// The page number is drawn outside paint_page's save and restore, so neither the offset nor the
// scale applies to it. It sits centred at the foot of the paint rectangle.
void paint_page_number(QPainter& painter, const QRectF& paint_rect, int number, int pages) {
  QFont font(QStringLiteral("宋体"));
  font.setPointSizeF(kPageNumberPoints);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(paint_rect, Qt::AlignHCenter | Qt::AlignBottom, page_number_text(number, pages));
}

}  // namespace

bool render_print(const Sheet& sheet, const PrintLayout& layout, QPagedPaintDevice& device) {
  // The page layout is set before begin, so the first page already has the paper and orientation.
  device.setPageLayout(layout.page);
  QPainter painter;
  if (!painter.begin(&device)) {
    log_skip(QStringLiteral("print"), sheet.name(),
             QStringLiteral("the device cannot be painted on"));
    return false;
  }
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double dpi = device.logicalDpiX();
  // The painter's origin is the top-left corner of the area inside the margins.
  const QRectF paint_rect(QPointF(0, 0), layout.page.paintRectPixels(int(dpi)).size());
  const CellPainter cells(sheet);
  const int pages = static_cast<int>(layout.pages.size());
  for (int i = 0; i < pages; ++i) {
    // Each page after the first needs a new page. If that fails, painting ends and false is
    // returned.
    if (i > 0 && !device.newPage()) {
      log_skip(QStringLiteral("print"), sheet.name(), QStringLiteral("no new page"));
      painter.end();
      return false;
    }
    paint_page(painter, cells, layout, layout.pages[static_cast<std::size_t>(i)], dpi);
    if (layout.page_numbers) paint_page_number(painter, paint_rect, i + 1, pages);
  }
  // The result is whether the painter could finish.
  return painter.end();
}

}  // namespace vemo
