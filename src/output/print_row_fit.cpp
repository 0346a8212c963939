// Fitting printed rows to their text.
#include "output/print_row_fit.h"

#include "platform/paint/cell_painter.h"
#include "platform/sheet/sheet.h"

#include <cmath>

namespace vemo {

void fit_printed_rows(Sheet& print) {
  const int rows = print.used_rows();
  const int columns = print.used_columns();
  const CellPainter painter(print);
  for (int r = 1; r <= rows; ++r) {
    int height = print.row_height(r);
    for (int c = 1; c <= columns; ++c) {
      const CellPos pos{r, c};
      const auto merged = print.merged_area(pos);
      if (merged && (merged->first() != pos || merged->rows() > 1)) continue;
      // Numbers are fitted by their font and column instead: a number is never broken.
      if (print.value(pos).is_number() || print.display_text(pos).isEmpty()) continue;
      if (!print.format(pos).wrap) {
        if (painter.text_fits(pos)) continue;
        print.update_format(merged.value_or(CellArea::of(pos)),
                            [](CellFormat& f) { f.wrap = true; });
      }
      height = std::max(height, int(std::ceil(painter.wrapped_height(pos))));
    }
    if (height > print.row_height(r)) print.set_row_height(r, height);
  }
}

}  // namespace vemo
