// Numbers too wide for their printed column: smaller, then a wider column; never "###".
#include "output/print_number_fit.h"

#include "platform/paint/cell_painter.h"
#include "platform/sheet/sheet.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

struct Case {
  const char* value;
  int width;  // of the column, pixels
  Widening widening;
  bool shrinks;
  bool widens;
  bool fits;
};

TEST(PrintNumberFit, ShrinksToTheFloorThenWidensWhereAllowed) {
  const Case cases[] = {
      {"247", 80, Widening::Allowed, false, false, true},          // fits as it is
      {"19979.5", 60, Widening::Allowed, true, false, true},       // a smaller font is enough
      {"834551.65", 30, Widening::Allowed, true, true, true},      // even 7 pt is too wide
      {"834551.65", 30, Widening::Forbidden, true, false, false},  // stationery: only smaller
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " in " + std::to_string(c.width));
    Sheet print;
    print.set_column_width(2, c.width);
    CellFormat amount;
    amount.number_format = QStringLiteral("0.00");
    amount.font.size = 10.5;
    print.set_format(CellArea::of({3, 2}), amount);
    print.cell(3, 2).set_value(QString::fromLatin1(c.value));
    fit_printed_numbers(print, c.widening);
    const double size = print.format({3, 2}).font.size;
    EXPECT_EQ(size < 10.5, c.shrinks) << size;
    EXPECT_GE(size, kMinNumberFontPt);
    EXPECT_EQ(print.column_width(2) > c.width, c.widens) << print.column_width(2);
    EXPECT_EQ(CellPainter(print).text_fits({3, 2}), c.fits);
    EXPECT_EQ(print.display_text({3, 2}).contains('#'), false);
  }
}

}  // namespace
}  // namespace vemo
