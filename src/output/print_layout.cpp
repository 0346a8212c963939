// Pages of a printed sheet.
#include "output/print_layout.h"

#include "platform/sheet/sheet.h"

#include <QPageSize>
#include <QRectF>
#include <QSizeF>

#include <algorithm>

namespace vemo {
namespace {

// 72 / 96 = 0.75 points per sheet pixel.
constexpr double kPointsPerPixel = 72.0 / kSheetPixelsPerInch;
constexpr double kPointsPerMm = 72.0 / 25.4;

// can_break[r]: a page may start at row r (no merged area spans rows r - 1 and r).
std::vector<bool> break_points(const Sheet& sheet, const CellArea& area) {
  // One entry per row up to bottom + 1 (index 0 unused) keeps can_break[bottom + 1] in range. Rows
  // inside a merged area below its top are set false. A merged area over rows 4–6 clears entries 5
  // and 6.
  std::vector<bool> can_break(static_cast<std::size_t>(area.bottom) + 2, true);
  for (const CellArea& merged : sheet.merged_areas()) {
    for (int r = merged.top + 1; r <= std::min(merged.bottom, area.bottom); ++r)
      can_break[static_cast<std::size_t>(r)] = false;
  }
  return can_break;
}

double run_height(const Sheet& sheet, int first, int last) {
  double height = 0;
  for (int r = first; r <= last; ++r) height += sheet.row_height(r);
  return height;
}

}  // namespace

QString page_number_text(int page, int pages) {
  return QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pages);
}

PrintLayout lay_out_print(const Sheet& sheet, const PrintOptions& options) {
  PrintLayout layout;
  // The area is at least one cell, even for an empty sheet.
  layout.area = {1, 1, std::max(1, sheet.used_rows()), std::max(1, sheet.used_columns())};
  layout.page_numbers = options.page_numbers;
  layout.offset_mm = options.offset_mm;

  double width_px = 0;
  for (int c = layout.area.left; c <= layout.area.right; ++c) width_px += sheet.column_width(c);
  const QMarginsF margins(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm);
  const QPageSize a4(QPageSize::A4);
  const double portrait_width_pt =
      a4.size(QPageSize::Point).width() - 2 * kPageMarginMm * kPointsPerMm;
  // A4 portrait leaves 210 − 20 = 190 mm, about 538.6 pt or 718 sheet pixels. Columns wider than
  // that choose landscape.
  const bool landscape = width_px * kPointsPerPixel > portrait_width_pt;
  layout.page = QPageLayout(a4, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                            QPageLayout::Millimeter);
  const QRectF paint_pt = layout.page.paintRect(QPageLayout::Point);
  layout.points_per_pixel = kPointsPerPixel;
  // The scale is reduced only when the columns are still wider than the chosen orientation's paint
  // rectangle.
  if (width_px * kPointsPerPixel > paint_pt.width())
    layout.points_per_pixel = paint_pt.width() / width_px;

  double room_pt = paint_pt.height();
  if (options.page_numbers) room_pt -= kPageNumberRoomMm * kPointsPerMm;
  // The room is converted to sheet pixels at the chosen scale, so row heights can be summed
  // against it directly.
  const double room_px = room_pt / layout.points_per_pixel;

  RowRun heading{options.heading_first, options.heading_last};
  // A heading that starts before row 1, is empty, or reaches the last printed row is dropped.
  if (heading.first < 1 || heading.empty() || heading.last >= layout.area.bottom) heading = {};
  const double heading_px = heading.empty() ? 0 : run_height(sheet, heading.first, heading.last);

  const std::vector<bool> can_break = break_points(sheet, layout.area);
  int row = layout.area.top;
  while (row <= layout.area.bottom) {
    PrintPage page;
    // Later pages start with the headings once the rows below them are being printed.
    if (!layout.pages.empty() && !heading.empty() && row > heading.last) page.heading = heading;
    const double room = room_px - (page.heading.empty() ? 0 : heading_px);
    double used = 0;
    int last_break = row;  // the latest row a next page could start at
    int r = row;
    for (; r <= layout.area.bottom; ++r) {
      if (r > row && can_break[static_cast<std::size_t>(r)]) last_break = r;
      used += sheet.row_height(r);
      // Every page takes at least one row. The loop stops at the first row that overflows, and
      // last_break holds the latest allowed start after the page's first row.
      if (used > room && r > row) break;
    }
    // If every remaining row fit, next is bottom + 1 and the loop ends. Otherwise the page is cut
    // at last_break, which moves the overflowing row, and any rows after that break, to the next
    // page.
    int next = r > layout.area.bottom ? r : last_break;
    // A merged area taller than the page goes on a page of its own, cut at the foot.
    if (next <= row) {
      // No break point was found after row. The page then runs on to the next allowed start, or to
      // the end, even past the room.
      next = row + 1;
      while (next <= layout.area.bottom && !can_break[static_cast<std::size_t>(next)]) ++next;
    }
    page.body = {row, next - 1};
    layout.pages.push_back(page);
    row = next;
  }
  return layout;
}

}  // namespace vemo
