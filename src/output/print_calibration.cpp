// Printer offsets for pre-printed forms, and the calibration page.
#include "output/print_calibration.h"

#include "data/connections.h"
#include "output/print_layout.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace vemo {
namespace {

// Name of the settings table as used by the read query. ensure_table and the insert in
// save_print_offset spell the same name out, so all three must be changed together.
const QString kTable = QStringLiteral("print_offset");
// Length of each scale. The scales start at kPageMarginMm + 5 = 15 mm, so their ticks run from 15
// to 165 mm.
constexpr double kScaleLengthMm = 150.0;
// Half-length of each arm of the cross. With the centre at 50 mm, each arm runs from 35 to 65 mm.
constexpr double kCrossArmMm = 15.0;

// Runs on every save. "if not exists" makes repeat calls harmless, and a failed create stops the
// save.
bool ensure_table(Connection& db) {
  return db.execute(QStringLiteral(
      "create table if not exists print_offset (printer text primary key, dx real, dy real)"));
}

}  // namespace

// Returns 0, 0 when the local settings connection is missing or closed, when the query did not
// open, or when no row matches. The printer is the table's primary key, so only the first row is
// read.
QPointF read_print_offset(Session& session, const QString& printer) {
  if (!session.set_conn.local || !session.set_conn.local->is_open()) return {};
  auto rs = open_local_query(session.set_conn, QStringLiteral("select dx, dy from ") + kTable +
                                                   QStringLiteral(" where printer=") +
                                                   sql_quote(printer));
  if (!rs->IsOpen() || rs->Eof()) return {};
  return {rs->Value(0).toDouble(), rs->Value(1).toDouble()};
}

bool save_print_offset(Session& session, const QString& printer, QPointF offset_mm) {
  Connection* db = session.set_conn.local.get();
  if (db == nullptr || !db->is_open() || !ensure_table(*db)) {
    log_skip(QStringLiteral("print offset"), printer,
             QStringLiteral("settings database not writable"));
    return false;
  }
  // "insert or replace" overwrites the printer's earlier row. Both offsets are written with two
  // decimals, so 1.234 becomes 1.23.
  const QString sql = QStringLiteral("insert or replace into print_offset values (%1, %2, %3)")
                          .arg(sql_quote(printer))
                          .arg(offset_mm.x(), 0, 'f', 2)
                          .arg(offset_mm.y(), 0, 'f', 2);
  if (!db->execute(sql)) {
    log_skip(QStringLiteral("print offset"), printer, QStringLiteral("not stored"));
    return false;
  }
  return true;
}

QByteArray calibration_pdf(const QString& printer, QPointF offset_mm) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("打印校准页"));
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                    QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) return {};
    // Millimetres from the paper's top-left corner (the painter starts at the margin).
    const double mm = writer.logicalDpiX() / 25.4;
    painter.scale(mm, mm);
    // The painter's origin is the margin corner. Subtracting the margin puts 0, 0 at the paper's
    // corner, and adding the offset moves everything drawn. For example, an offset of (1.5, -2)
    // places the origin at (-8.5, -12) mm from the margin corner.
    painter.translate(offset_mm.x() - kPageMarginMm, offset_mm.y() - kPageMarginMm);
    QPen pen(Qt::black, 0.2);
    painter.setPen(pen);
    // Scales along the top and the left, labelled with the nominal distance from the edge.
    const int first = int(kPageMarginMm) + 5;
    const int last = first + int(kScaleLengthMm);
    for (int x = first; x <= last; ++x) {
      // The tick is 4 mm on multiples of 10, 3 mm on other multiples of 5 and 1.5 mm otherwise. So
      // x = 20 gives 4, x = 25 gives 3 and x = 17 gives 1.5.
      const double tick = x % 10 == 0 ? 4 : (x % 5 == 0 ? 3 : 1.5);
      // One loop draws both scales. The top scale runs along y = first and the left scale along x
      // = first.
      painter.drawLine(QPointF(x, first), QPointF(x, first + tick));
      painter.drawLine(QPointF(first, x), QPointF(first + tick, x));
    }
    // Font sizes in the painter's millimetres.
    QFont font(QStringLiteral("宋体"));
    // With the millimetre scale in place, a pixel size of 2 gives text 2 mm tall.
    font.setPixelSize(2);
    painter.setFont(font);
    // Labels go at 20, 30, …, 160, one beside each 10 mm tick. 170 would pass last (165), so 160
    // is the last label.
    for (int x = first + 5; x <= last; x += 10) {
      painter.drawText(QPointF(x + 0.5, first + 7), QString::number(x));
      painter.drawText(QPointF(first + 5, x + 1), QString::number(x));
    }
    pen.setWidthF(0.5);
    painter.setPen(pen);
    // The cross is drawn at 50, 50 in paper millimetres before the offset moves it. Measuring its
    // printed position against kCalibrationCrossMm therefore shows the printer's error.
    const QPointF centre(kCalibrationCrossMm, kCalibrationCrossMm);
    painter.drawLine(centre - QPointF(kCrossArmMm, 0), centre + QPointF(kCrossArmMm, 0));
    painter.drawLine(centre - QPointF(0, kCrossArmMm), centre + QPointF(0, kCrossArmMm));
    font.setPixelSize(4);
    painter.setFont(font);
    // The text starts 20 mm right of the centre, which keeps it clear of the 15 mm arm.
    painter.drawText(QPointF(kCalibrationCrossMm + 20, kCalibrationCrossMm - 4),
                     QStringLiteral("打印校准页　打印机：%1").arg(printer));
    painter.drawText(
        QPointF(kCalibrationCrossMm + 20, kCalibrationCrossMm + 2),
        QStringLiteral("十字中心应距纸张左边 %1 毫米、上边 %1 毫米").arg(kCalibrationCrossMm));
    painter.drawText(QPointF(kCalibrationCrossMm + 20, kCalibrationCrossMm + 8),
                     QStringLiteral("当前偏移：水平 %1 毫米，垂直 %2 毫米")
                         .arg(offset_mm.x(), 0, 'f', 1)
                         .arg(offset_mm.y(), 0, 'f', 1));
    painter.end();
  }
  return buffer.data();
}

}  // namespace vemo
