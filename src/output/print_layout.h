// Pages of a printed sheet: paper and orientation, the scale that fits the width, the rows
// of each page with the block's heading rows repeated, page numbers and the printer's offset.
#pragma once

#include "platform/sheet/cell_address.h"

#include <QPageLayout>
#include <QPointF>

#include <vector>

namespace vemo {

class Sheet;

// Sheet geometry is in screen pixels of 96 per inch.
inline constexpr double kSheetPixelsPerInch = 96.0;
inline constexpr double kPageMarginMm = 10.0;
// Room kept at the foot of each page for "第 N 页 共 M 页".
inline constexpr double kPageNumberRoomMm = 7.0;

struct PrintOptions {
  // Rows printed again at the top of every later page (0 for none).
  int heading_first = 0;
  int heading_last = 0;
  bool page_numbers = true;
  // Moves everything printed on the paper (millimetres, right and down): pre-printed forms.
  QPointF offset_mm;
};

struct RowRun {
  int first = 1;
  int last = 0;
  bool empty() const { return last < first; }
};

struct PrintPage {
  RowRun heading;  // repeated heading rows, empty on the first page
  RowRun body;
};

struct PrintLayout {
  CellArea area;  // the printed cells
  QPageLayout page;
  // Points per sheet pixel: 0.75 at full size, less when the width had to be fitted.
  double points_per_pixel = 0.75;
  bool page_numbers = true;
  QPointF offset_mm;
  std::vector<PrintPage> pages;
};

// A4 portrait, or landscape when the columns are wider than a portrait page; scaled down only
// when they are wider than a landscape page. Page breaks fall between rows and never inside
// a merged area.
PrintLayout lay_out_print(const Sheet& sheet, const PrintOptions& options);

// "第 N 页 共 M 页".
QString page_number_text(int page, int pages);

}  // namespace vemo
