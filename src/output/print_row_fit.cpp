// Fitting printed rows to their text.
#include "output/print_row_fit.h"

#include "platform/paint/font_text_measure.h"
#include "platform/sheet/sheet.h"

#include <memory>

namespace vemo {

void fit_printed_rows(Sheet& print) {
  print.set_text_measure(std::make_shared<FontTextMeasure>());
  print.fit_rows_to_text(1, print.used_rows(), RowGrowth::GrowOnly);
}

}  // namespace vemo
