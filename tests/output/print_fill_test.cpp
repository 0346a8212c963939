// Filling a print template from the page: which cells are carried over.
#include "output/print_fill.h"

#include "platform/sheet/sheet.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

MapRow map_row(const QString& exceldz, const QString& mline = {}, const QString& ifout = {}) {
  MapRow row;
  row.exceldz = QStringLiteral("页.") + exceldz;
  row.mline = mline.isEmpty() ? QString() : QStringLiteral("页.") + mline;
  row.ifout = ifout;
  return row;
}

// The cell map as the fill reads it, for a page no report run grew.
ReportRun ungrown(std::vector<MapRow> map) {
  ReportRun run;
  run.set_map(std::move(map));
  return run;
}

class PrintFill : public ::testing::Test {
 protected:
  void SetUp() override {
    print.merge(*parse_area_address("D6:H6"));
    page.merge(*parse_area_address("D6:F6"));
  }
  QString text(const QString& address) { return print.range(address).text(); }
  Sheet page;
  Sheet print;
};

TEST_F(PrintFill, SingleCellsGoToTheSameAddressUnlessMarkedNo) {
  page.range("M2").set_value("'CD001");
  page.range("D6").set_value("成都机械厂");
  page.range("B3").set_value("12.5");
  page.range("C9").set_value("不打印");
  print.range("C9").set_value("模板文字");
  fill_print_template(ungrown({map_row("M2"), map_row("D6:F6"), map_row("B3"),
                               map_row("C9", {}, "否"), map_row("not an address")}),
                      page, print);
  EXPECT_EQ(text("M2"), "CD001");
  // The template's merged area takes the value whatever the page's merge is.
  EXPECT_EQ(text("D6:H6"), "成都机械厂");
  EXPECT_TRUE(print.range("B3").value().is_number());
  EXPECT_EQ(text("C9"), "模板文字");
}

TEST_F(PrintFill, ABlockStopsAfterFifteenEmptyCells) {
  // A 40-line block with three lines filled; the template's cells say where the copy stopped.
  for (int r = 11; r <= 50; ++r) print.cell(r, 2).set_value("模板");
  for (int r = 11; r <= 13; ++r) page.cell(r, 2).set_value(QStringLiteral("'货%1").arg(r));
  fill_print_template(ungrown({map_row("B11", "B50")}), page, print);
  EXPECT_EQ(text("B11"), "货11");
  EXPECT_EQ(text("B13"), "货13");
  for (int r = 14; r <= 28; ++r) EXPECT_EQ(print.cell(r, 2).text(), "") << r;  // 15 empties
  for (int r = 29; r <= 50; ++r) EXPECT_EQ(print.cell(r, 2).text(), "模板") << r;
}

TEST_F(PrintFill, ValuesAfterALongGapAreStillCopied) {
  // A report's grouped column shows its value once per group: long runs of empty cells.
  for (int r = 1; r <= 60; ++r) print.cell(r, 3).set_value("模板");
  page.cell(1, 3).set_value("1");
  page.cell(34, 3).set_value("34");  // after 32 empty cells
  fill_print_template(ungrown({map_row("C1", "C60")}), page, print);
  EXPECT_EQ(print.cell(20, 3).text(), "");
  EXPECT_EQ(print.cell(34, 3).text(), "34");
  EXPECT_EQ(print.cell(49, 3).text(), "");  // the 15th empty cell after the last value
  EXPECT_EQ(print.cell(50, 3).text(), "模板");
}

TEST_F(PrintFill, AGrownPageGrowsItsTemplateAlikeWithTheBlocksLook) {
  // Template: a four-line amount block B5:B8 in two decimals, its total row B11, a footer
  // B12. The run grew the page's block by six lines after B8 and wrote the total in B17.
  CellFormat amount;
  amount.number_format = QStringLiteral("0.00");
  amount.border(BorderEdge::Left).line_style = kLineContinuous;
  print.set_format(CellArea{5, 2, 8, 2}, amount);
  print.range("B12").set_value("制表人");
  page.insert_rows(9, 6);
  for (int r = 5; r <= 14; ++r) page.cell(r, 2).set_value(QString::number(r * 10.5));
  page.range("B17").set_formula("=SUM(B5:B14)");
  WrittenRows written;
  written.bottom_row = 14;
  written.total_row = 17;
  written.last_row = 17;
  written.inserted = {{9, 6}};
  const ReportRun growth = grow_like_page(print, {map_row("B5", "B8")}, written);
  fill_print_template(growth, page, print, written.last_row);
  for (int r = 5; r <= 14; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(print.cell(r, 2).value(), page.cell(r, 2).value());
    EXPECT_EQ(print.format({r, 2}).number_format, "0.00");
    EXPECT_TRUE(print.format({r, 2}).border(BorderEdge::Left).visible());
  }
  EXPECT_EQ(print.display_text({14, 2}), "147.00");
  EXPECT_EQ(print.range("B17").value(), page.range("B17").value());
  EXPECT_EQ(print.format({17, 2}).number_format, "0.00");
  EXPECT_EQ(print.range("B18").text(), "制表人");  // below the grown block, moved down alike
}

TEST_F(PrintFill, FirstBlockRowIsTheTopmostBlockStart) {
  EXPECT_EQ(first_block_row({map_row("M2"), map_row("C9", "C20"), map_row("B5", "B404")}), 5);
  EXPECT_EQ(first_block_row({map_row("M2"), map_row("B5", "B5")}), 0);
}

}  // namespace
}  // namespace vemo
