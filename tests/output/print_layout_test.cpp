// Pages of a printed sheet: orientation, scale, page breaks, repeated heading rows.
#include "output/print_layout.h"
#include "output/print_job.h"

#include "platform/sheet/sheet.h"

#include <QRectF>

#include <gtest/gtest.h>

namespace vemo {
namespace {

void columns(Sheet& sheet, int count, int width) {
  for (int c = 1; c <= count; ++c) sheet.set_column_width(c, width);
  sheet.cell(1, count).set_value("x");
}

TEST(PrintLayout, OrientationAndScaleFollowTheColumnWidths) {
  struct Case {
    int columns;
    int width;
    QPageLayout::Orientation orientation;
    bool full_size;
  } cases[] = {
      {10, 70, QPageLayout::Portrait, true},    // 700 px: fits 190 mm
      {13, 76, QPageLayout::Landscape, true},   // 988 px: the waybill
      {16, 82, QPageLayout::Landscape, false},  // 1312 px: a wide report, fitted
  };
  for (const Case& c : cases) {
    Sheet sheet;
    columns(sheet, c.columns, c.width);
    const PrintLayout layout = lay_out_print(sheet, {});
    EXPECT_EQ(layout.page.orientation(), c.orientation) << c.columns;
    EXPECT_EQ(layout.points_per_pixel == 0.75, c.full_size) << c.columns;
    const double printed = c.columns * c.width * layout.points_per_pixel;
    EXPECT_LE(printed, layout.page.paintRect(QPageLayout::Point).width() + 0.01);
    ASSERT_EQ(layout.pages.size(), 1u);
  }
}

TEST(PrintLayout, LongSheetsBreakBetweenRowsAndRepeatTheHeadings) {
  Sheet sheet;
  columns(sheet, 8, 80);
  for (int r = 1; r <= 200; ++r) sheet.set_row_height(r, 24);
  sheet.merge({1, 1, 2, 8});    // a two-row title
  sheet.merge({60, 1, 64, 1});  // a merged block the breaks must go around
  sheet.cell(200, 1).set_value("合计");
  PrintOptions options;
  options.heading_first = 3;
  options.heading_last = 4;
  const PrintLayout layout = lay_out_print(sheet, options);
  ASSERT_GT(layout.pages.size(), 3u);
  const double room =
      (layout.page.paintRect(QPageLayout::Point).height() - kPageNumberRoomMm * 72 / 25.4) /
      layout.points_per_pixel;
  int next = 1;
  for (std::size_t i = 0; i < layout.pages.size(); ++i) {
    const PrintPage& page = layout.pages[i];
    EXPECT_EQ(page.body.first, next) << i;  // every row once, in order
    next = page.body.last + 1;
    EXPECT_EQ(page.heading.empty(), i == 0) << i;
    if (i > 0) {
      EXPECT_EQ(page.heading.first, 3);
    }
    const int rows = page.body.last - page.body.first + 1 + (page.heading.empty() ? 0 : 2);
    EXPECT_LE(rows * 24, room) << i;
    // No page starts inside the merged rows 60 to 64.
    EXPECT_FALSE(page.body.first > 60 && page.body.first <= 64) << i;
  }
  EXPECT_EQ(next, 201);
  EXPECT_EQ(page_number_text(2, 5), "第 2 页 共 5 页");
}

TEST(PrintLayout, HeadingRowsAreTheBorderedRowsAboveTheBlock) {
  Sheet sheet;
  for (int c = 1; c <= 4; ++c) {
    sheet.update_format({3, c, 4, c}, [](CellFormat& f) {
      f.border(BorderEdge::Bottom).line_style = kLineContinuous;
    });
  }
  sheet.cell(5, 1).set_value("1");
  sheet.cell(2, 1).set_value("说明");
  const RowRun run = block_heading_rows(sheet, 5);
  EXPECT_EQ(run.first, 3);
  EXPECT_EQ(run.last, 4);
  EXPECT_TRUE(block_heading_rows(sheet, 0).empty());
  // Without borders the row just above the block is taken alone.
  Sheet plain;
  plain.cell(9, 1).set_value("1");
  EXPECT_EQ(block_heading_rows(plain, 9).first, 8);
}

}  // namespace
}  // namespace vemo
