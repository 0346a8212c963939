// Chinese text really reaches the screen: the grid's image differs from an empty page where the
// text stands, and the CJK font resolves and covers every character.
#include "platform/paint/cell_painter.h"
#include "platform/paint/cell_style_qt.h"
#include "platform/sheet/sheet.h"
#include "platform/template/page_template.h"
#include "platform/view/grid_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace vemo {
namespace {

const QString kText = "货物运单";

const QByteArray kPage = R"(<table><col width="160">
<tr style="height:40px"><td style="font-family:'WenQuanYi Micro Hei'; font-size:14pt">货物运单</td></tr>
</table>)";

int differing_pixels(const QImage& a, const QImage& b, const QRect& rect) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  }
  return count;
}

QImage grab(Sheet& sheet) {
  GridView view(sheet);
  view.resize(400, 200);
  view.show();
  QApplication::processEvents();
  return view.grab().toImage();
}

TEST(Rendering, ChineseTextIsDrawnWithTheCjkFont) {
  Sheet page;
  ASSERT_TRUE(load_template_text(page, kPage));
  Sheet empty;
  ASSERT_TRUE(load_template_text(empty, QByteArray(kPage).replace("货物运单", "")));

  // The cell's rectangle in view coordinates, as laid out by the view itself.
  QRect cell;
  {
    GridView view(page);
    view.resize(400, 200);
    view.show();
    QApplication::processEvents();
    cell = view.visualRect(view.model()->index(0, 0))
               .translated(view.viewport()->mapTo(&view, QPoint(0, 0)));
  }
  const QImage with_text = grab(page);
  const QImage without_text = grab(empty);
  ASSERT_EQ(with_text.size(), without_text.size());
  ASSERT_TRUE(with_text.rect().contains(cell));
  EXPECT_GT(differing_pixels(with_text, without_text, cell), 50);
  // Outside the cell the two pages look alike.
  const QRect below(0, cell.bottom() + 30, with_text.width(), 20);
  EXPECT_EQ(differing_pixels(with_text, without_text, below), 0);

  const QFont font = qt_font(page.format({1, 1}).font);
  EXPECT_EQ(QFontInfo(font).family(), "WenQuanYi Micro Hei");
  const QFontMetrics metrics(font);
  for (const uint code : kText.toUcs4()) EXPECT_TRUE(metrics.inFontUcs4(code)) << code;
}

// The painter the print engine uses draws the same page onto a plain image.
TEST(Rendering, CellPainterPaintsAnAreaOntoAnyDevice) {
  Sheet page;
  ASSERT_TRUE(load_template_text(page, kPage));
  page.range("A1").set_border_line_style(1);
  const CellPainter painter(page);
  const CellArea area{1, 1, 1, 1};
  EXPECT_EQ(painter.area_size(area), QSizeF(160, 40));
  QImage image(160, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QImage blank = image;
  {
    QPainter p(&image);
    painter.paint_area(p, area, {0, 0});
  }
  EXPECT_GT(differing_pixels(image, blank, QRect(4, 4, 150, 32)), 50);
  EXPECT_EQ(image.pixelColor(80, 0), QColor(Qt::black));  // top border
}

// A number never shows a part of itself: 20000.00 in a cell too narrow for it is ###, a text
// too wide keeps its beginning.
TEST(Rendering, NumbersThatDoNotFitShowHashesAndTextsAreCutAtTheRight) {
  const QFontMetricsF metrics(QFont("WenQuanYi Micro Hei", 10));
  const qreal wide = metrics.horizontalAdvance("20000.00");
  struct Case {
    QString text;
    bool number;
    qreal room;
    QString shown;  // "#" for a row of hashes
    bool from_left;
  };
  const Case cases[] = {{"20000.00", true, wide + 1, "20000.00", false},
                        {"20000.00", true, wide - 1, "#", false},
                        {"JH261201002", false, 20, "JH261201002", true},
                        {"成都宏图服饰有限公司", false, 1000, "成都宏图服饰有限公司", false},
                        {"7", true, 1, "#", false}};
  for (const Case& c : cases) {
    const FittedText fitted = fit_cell_text(c.text, c.number, c.room, metrics);
    if (c.shown == "#") {
      EXPECT_FALSE(fitted.text.isEmpty());
      EXPECT_EQ(fitted.text, QString(fitted.text.size(), '#')) << c.text.toStdString();
      EXPECT_LE(metrics.horizontalAdvance(fitted.text),
                std::max<qreal>(c.room, metrics.horizontalAdvance('#')))
          << c.text.toStdString();
    } else {
      EXPECT_EQ(fitted.text, c.shown);
    }
    EXPECT_EQ(fitted.from_left, c.from_left) << c.text.toStdString();
  }

  // Drawn: the narrow number cell looks like a cell holding the hashes, not like the number.
  Sheet page;
  ASSERT_TRUE(load_template_text(page, R"(<table><col width="40"><tr><td
      style="font-family:'WenQuanYi Micro Hei'" data-format="0.00">20000</td></tr></table>)"));
  EXPECT_FALSE(CellPainter(page).text_fits({1, 1}));
  auto draw = [](Sheet& sheet) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    CellPainter(sheet).paint_area(p, {1, 1, 1, 1}, {0, 0});
    return image;
  };
  const QImage number = draw(page);
  QFontMetricsF drawn(qt_font(page.format({1, 1}).font), &number);
  const QString hashes = fit_cell_text("20000.00", true, 36, drawn).text;
  page.range("A1").set_value("'" + hashes);
  page.update_format(CellArea{1, 1, 1, 1}, [](CellFormat& f) { f.halign = HAlign::Right; });
  EXPECT_EQ(differing_pixels(number, draw(page), QRect(0, 0, 40, 20)), 0);
}

// A number too wide for its cell is not cut into another number: it shows as #, so two such
// numbers look alike; numbers that fit show their digits.
TEST(Rendering, ANumberTooWideForItsCellShowsAsHashes) {
  auto paint = [](const QString& input, int width) {
    Sheet page;
    EXPECT_TRUE(load_template_text(page, QStringLiteral(R"(<table><col width="%1">
<tr style="height:24px"><td data-format="0.00"></td></tr></table>)")
                                             .arg(width)
                                             .toUtf8()));
    page.range("A1").set_value(input);
    QImage image(width, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    CellPainter(page).paint_area(p, {1, 1, 1, 1}, {0, 0});
    return image;
  };
  EXPECT_EQ(paint("10000", 40), paint("99999", 40));
  EXPECT_NE(paint("10000", 120), paint("99999", 120));
}

}  // namespace
}  // namespace vemo
