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
  fill_print_template({map_row("M2"), map_row("D6:F6"), map_row("B3"), map_row("C9", {}, "否"),
                       map_row("not an address")},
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
  fill_print_template({map_row("B11", "B50")}, page, print);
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
  fill_print_template({map_row("C1", "C60")}, page, print);
  EXPECT_EQ(print.cell(20, 3).text(), "");
  EXPECT_EQ(print.cell(34, 3).text(), "34");
  EXPECT_EQ(print.cell(49, 3).text(), "");  // the 15th empty cell after the last value
  EXPECT_EQ(print.cell(50, 3).text(), "模板");
}

TEST_F(PrintFill, FirstBlockRowIsTheTopmostBlockStart) {
  EXPECT_EQ(first_block_row({map_row("M2"), map_row("C9", "C20"), map_row("B5", "B404")}), 5);
  EXPECT_EQ(first_block_row({map_row("M2"), map_row("B5", "B5")}), 0);
}

}  // namespace
}  // namespace vemo
