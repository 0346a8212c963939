// vemo-cli render: draws a page, filled when parameters are given, into a PNG image.
#include "cli/commands.h"
#include "cli/page_fill.h"
#include "cli/written_file.h"
#include "platform/paint/cell_painter.h"
#include "platform/paint/font_text_measure.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace vemo::cli {

int run_render(const Options& options, Io& io) {
  const QString folder = options.positional.value(0);
  const QString page = options.positional.value(1);
  const QString png = options.value(QStringLiteral("png"));
  if (png.isEmpty()) {
    io.err << QStringLiteral("--png 需要文件名\n");
    // A missing --png is refused before any log-in or fill.
    return kUsageError;
  }
  Session session;
  Sheet sheet;
  // Rows are fitted to the text as it is drawn, as in the window's grid.
  sheet.set_text_measure(std::make_shared<FontTextMeasure>());
  if (const int status = fill_page(session, sheet, folder, page,
                                   options.value(QStringLiteral("params")), options, io))
    return status;
  // The used range is at least one row by one column, so an empty page still gives an area to
  // draw.
  const CellArea area{1, 1, std::max(1, sheet.used_rows()), std::max(1, sheet.used_columns())};
  const CellPainter painter(sheet);
  const QSizeF size = painter.area_size(area);
  constexpr int kMargin = 10;
  // The painted size is cut to whole pixels, and a 10-pixel margin is added on each side: an area
  // of 200.6 × 50 gives an image of 220 × 70.
  QImage image(int(size.width()) + 2 * kMargin, int(size.height()) + 2 * kMargin,
               QImage::Format_RGB32);
  // The format has no alpha channel, so the image is filled white before anything is drawn on it.
  image.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is encoded.
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    painter.paint_area(canvas, area, QPointF(kMargin, kMargin));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The PNG is encoded into memory first, then written through write_output like the other
  // commands' files.
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    io.err << QStringLiteral("无法生成 PNG 图片\n");
    return kFailed;
  }
  return write_output(io, png, bytes);
}

}  // namespace vemo::cli
