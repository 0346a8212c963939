// Addresses, typed-input rules, formula text of plain cells, merged areas, range handles.
#include "platform/sheet/number_format.h"
#include "platform/sheet/sheet.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vemo {
namespace {

TEST(CellAddress, ReadsEitherCaseAndDollarsAndReportsPlainUpperCase) {
  const struct {
    const char* text;
    const char* reported;  // nullptr: not an address
  } cases[] = {
      {"m2", "M2"},           {"$M$2", "M2"},
      {"d6:h6", "D6:H6"},     {"H6:D6", "D6:H6"},
      {"$a$1:$b$2", "A1:B2"}, {" C5 ", "C5"},
      {"AA10", "AA10"},       {"XFD1048576", "XFD1048576"},
      {"A1:A1", "A1"},        {"XFE1", nullptr},
      {"A0", nullptr},        {"A1048577", nullptr},
      {"1A", nullptr},        {"", nullptr},
      {"A1:", nullptr},       {"货物运单.M2", nullptr},
      {"A1;B2", nullptr},     {"'; drop table bb", nullptr},
  };
  // Corners in either order are put top-left first, dollars and outer spaces are dropped, and
  // A1:A1 is reported as A1. The largest address is XFD1048576; one column or one row beyond it is
  // rejected.
  for (const auto& c : cases) {
    const auto area = parse_area_address(c.text);
    if (!c.reported) {
      EXPECT_FALSE(area.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(area.has_value()) << c.text;
    EXPECT_EQ(area_address_text(*area), QString(c.reported)) << c.text;
  }
}

TEST(SheetValues, TypedInputRules) {
  const struct {
    const char* input;
    bool text_format;
    CellValue::Kind kind;
    const char* value;
    const char* formula;
  } cases[] = {
      {"1001", false, CellValue::Kind::Number, "1001", "1001"},
      {" -12.50 ", false, CellValue::Kind::Number, "-12.5", "-12.5"},
      {"0012", false, CellValue::Kind::Number, "12", "12"},
      {"'0012", false, CellValue::Kind::Text, "0012", "'0012"},  // the quote keeps the text
      {"0871-5551234", false, CellValue::Kind::Text, "0871-5551234", "0871-5551234"},
      {"1e5", false, CellValue::Kind::Text, "1e5", "1e5"},
      {"昆明", false, CellValue::Kind::Text, "昆明", "昆明"},
      {"a=b", false, CellValue::Kind::Text, "a=b", "a=b"},
      {"=", false, CellValue::Kind::Text, "=", "'="},
      {"'=1+1", false, CellValue::Kind::Text, "=1+1", "'=1+1"},
      {"=1+1", false, CellValue::Kind::Number, "2", "=1+1"},
      {"", false, CellValue::Kind::Empty, "", ""},
      {"00123", true, CellValue::Kind::Text, "00123", "00123"},  // "@" keeps text
      {"'00123", true, CellValue::Kind::Text, "00123", "00123"},
      {"=1+1", true, CellValue::Kind::Text, "=1+1", "=1+1"},
  };
  // A leading quote makes the input text and shows in the formula. A lone "=" is text whose
  // formula gains a quote. Under "@" every input stays text, even "=1+1", and a leading quote is
  // dropped.
  for (const auto& c : cases) {
    Sheet sheet;
    const Range cell = sheet.range("B2");
    if (c.text_format) cell.set_number_format("@");
    cell.set_value(QString::fromUtf8(c.input));
    EXPECT_EQ(cell.value().kind(), c.kind) << c.input;
    EXPECT_EQ(cell.text(), QString::fromUtf8(c.value)) << c.input;
    EXPECT_EQ(cell.formula(), QString::fromUtf8(c.formula)) << c.input;
    // Writing a cell's formula back never changes it.
    const CellValue before = cell.value();
    // For example, the formula "'0012" written back gives text 0012 again, not the number 12.
    cell.set_formula(cell.formula());
    EXPECT_EQ(cell.value(), before) << c.input;
  }
}

TEST(SheetValues, NumberFormatsGiveTheShownText) {
  const struct {
    double value;
    const char* format;
    const char* shown;
  } cases[] = {
      {1234.5, "", "1234.5"},
      {1234.5, "0", "1235"},
      {1234.5, "0.00", "1234.50"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {-1234.5, "#,##0", "-1,235"},
      {0.125, "0.0%", "12.5%"},
      {2.5, "0", "3"},
      {-0.001, "0.00", "0.00"},
      {1001, "@", "1001"},
      // General numbers show no binary-fraction noise.
      {0.1 + 0.2 - 0.22, "", "0.08"},
      {3.2 - 3.12, "General", "0.08"},
      {1.0 / 3, "", "0.3333333333"},
      {123456789.125, "", "123456789.125"},
      {1e-12, "", "0"},
  };
  // Rounding goes half away from zero: 2.5 with "0" gives 3, and -1234.5 with "#,##0" gives
  // -1,235. -0.001 rounds to 0.00 without a minus sign. General shows 1/3 with ten decimals and
  // 1e-12 as 0.
  for (const auto& c : cases)
    EXPECT_EQ(display_text(CellValue::number(c.value), c.format), QString(c.shown))
        << c.value << " " << c.format;
  // Text ignores the number format.
  EXPECT_EQ(display_text(CellValue::text("abc"), "0.00"), "abc");
}

TEST(CellFormats, ColourTextsAndBorderSettings) {
  const struct {
    const char* text;
    const char* rgb;  // nullptr: refused
  } cases[] = {{"black", "#000000"},   {" Red ", "#FF0000"}, {"#abc", "#AABBCC"},
               {"#12aBef", "#12ABEF"}, {"#12345", nullptr},  {"#ggg", nullptr},
               {"burgundy", nullptr},  {"", nullptr}};
  // Names are read regardless of case and outer spaces. #abc expands each digit to #AABBCC. Five
  // digits, non-hex digits, unknown names and empty text are refused.
  for (const auto& c : cases) {
    const auto rgb = color_text(c.text);
    EXPECT_EQ(rgb.has_value(), c.rgb != nullptr) << c.text;
    if (rgb && c.rgb) {
      EXPECT_EQ(*rgb, QString(c.rgb)) << c.text;
    }
  }
  Sheet sheet;
  const Range body = sheet.range("A5:C9");
  body.set_border_color("black");
  body.set_border_weight(2);
  body.set_border_line_style(1);
  body.set_border_weight(99);         // refused, logged
  body.set_border_color("burgundy");  // refused, logged
  for (const BorderEdge edge :
       {BorderEdge::Left, BorderEdge::Top, BorderEdge::Right, BorderEdge::Bottom}) {
    // B7 lies inside A5:C9 and has all four edges, so the setting reaches each cell. Weight 2
    // reads as kBorderThin and style 1 as kLineContinuous. The refused settings that followed
    // changed nothing.
    const Border& b = sheet.range("B7").format().border(edge);
    EXPECT_EQ(b.color, "#000000");
    EXPECT_EQ(b.weight, kBorderThin);
    EXPECT_EQ(b.line_style, kLineContinuous);
  }
  // D7, just outside the range, gets no left edge.
  EXPECT_FALSE(sheet.range("D7").format().border(BorderEdge::Left).visible());
  body.set_border_line_style(-4142);  // the office constant for no line
  EXPECT_FALSE(sheet.range("B7").format().border(BorderEdge::Top).visible());
}

// The lines of a list formatted one row at a time end as if each cell had been formatted
// alone, column by column: cells added, moved past and left out (merged) alike.
TEST(CellFormats, ColumnFormatsOfListLinesMatchCellByCellChanges) {
  // Builds the same starting sheet twice: values, a formula, a merged C6:D7 and two format
  // changes.
  const auto fill = [](Sheet& sheet) {
    sheet.range("B2").set_value("1");
    sheet.range("E3").set_value("x");
    sheet.range("G3").set_value("2");
    sheet.range("A4").set_value("3");
    sheet.range("H5").set_value("=A4+1");
    sheet.range("C6:D7").merge();
    sheet.range("C6").set_value("merged");
    sheet.update_format(CellArea{2, 5, 5, 5}, [](CellFormat& f) { f.locked = false; });
    sheet.update_format(CellArea{4, 2, 4, 2}, [](CellFormat& f) { f.wrap = true; });
  };
  // Listed out of order, so the result must not depend on the column order.
  const std::vector<int> columns{5, 2, 7, 3, 4};
  const auto change = [](std::size_t i, CellFormat& f) {
    // The format is built from the list index: index 0 gives "00.00", index 1 gives "10.00".
    f.number_format = QString::number(i) + "0.00";
  };
  // Default cells take the change in the first case and not in the second: the cells added
  // for them must go again.
  const std::function<bool(const CellFormat&)> predicates[] = {
      [](const CellFormat& f) { return f.locked; },
      [](const CellFormat& f) { return !f.locked || f.wrap; }};
  for (const auto& applies : predicates) {
    Sheet rows;
    Sheet cells;
    fill(rows);
    fill(cells);
    // One call over rows 2 to 9. The other sheet gets the same change cell by cell, skipping
    // merged cells, and every cell's format, value and formula must then match.
    rows.update_column_formats_where(2, 9, columns, applies, change);
    for (std::size_t i = 0; i < columns.size(); ++i)
      for (int r = 2; r <= 9; ++r)
        if (!cells.merged_area({r, columns[i]}))
          cells.update_format_where(CellArea::of({r, columns[i]}), applies,
                                    [&](CellFormat& f) { change(i, f); });
    EXPECT_EQ(rows.used_rows(), cells.used_rows());
    EXPECT_EQ(rows.used_columns(), cells.used_columns());
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 9; ++c) {
        const QString at = cell_address_text({r, c});
        EXPECT_EQ(rows.format({r, c}), cells.format({r, c})) << at.toStdString();
        EXPECT_EQ(rows.has_default_format({r, c}), cells.has_default_format({r, c}))
            << at.toStdString();
        EXPECT_EQ(rows.formula({r, c}), cells.formula({r, c})) << at.toStdString();
        EXPECT_EQ(rows.value({r, c}), cells.value({r, c})) << at.toStdString();
      }
    EXPECT_EQ(rows.value({5, 8}).as_number(), 4);  // the moved formula still reads A4
  }
  // A column listed twice is refused whole.
  Sheet sheet;
  fill(sheet);
  // Column 2 appears twice, so nothing changes: B2 and C8 keep the default format.
  sheet.update_column_formats_where(2, 9, {2, 3, 2}, predicates[0], change);
  EXPECT_TRUE(sheet.has_default_format({2, 2}));
  EXPECT_TRUE(sheet.has_default_format({8, 3}));
}

// D6:H6 and G4:H5 merged; a value in D6.
class MergedAreas : public ::testing::Test {
 protected:
  // The second merge sits directly above the right end of the first one.
  void SetUp() override {
    sheet.range("D6:H6").merge();
    sheet.range("G4:H5").merge();
    sheet.range("D6").set_value("上海公司");
  }
  Sheet sheet;
};

// Any address inside the area, in any case or with dollars, reports the whole area as one cell:
// row 6, column 4, 1 row by 5 columns.
TEST_F(MergedAreas, AMergedAreaIsOneCell) {
  for (const char* address : {"D6", "e6", "H6", "$D$6:$H$6"}) {
    const Range r = sheet.range(address);
    EXPECT_EQ(r.address(), "D6:H6") << address;
    EXPECT_EQ(r.count(), 1) << address;
    EXPECT_EQ(r.row(), 6);
    EXPECT_EQ(r.column(), 4);
    EXPECT_EQ(r.rows(), 1);
    EXPECT_EQ(r.columns(), 5);
    EXPECT_EQ(r.text(), QString::fromUtf8("上海公司")) << address;
  }
  EXPECT_EQ(sheet.cell(5, 8).address(), "G4:H5");
  EXPECT_EQ(sheet.cell(5, 8).rows(), 2);
  // Writing the area stores the value once, in its top-left cell.
  sheet.range("G4:H5").set_value(7);
  // Through a range, H5 widens to the area and reads 7. In a formula only G4 holds the value:
  // G4+H5 gives 7, not 14.
  EXPECT_EQ(sheet.range("H5").value().as_number(), 7);
  EXPECT_EQ(sheet.range("A1").formula(), "");
  EXPECT_EQ(sheet.evaluate("=G4+H5", {1, 1}).to_text(), "7");
}

TEST_F(MergedAreas, CountsAndNthCellsOfARange) {
  // There are 18 cells. G4:H5 counts once instead of 4 (minus 3) and D6:H6 once instead of 5
  // (minus 4), which leaves 11.
  const Range block = sheet.range("C4:H6");  // 18 cells, two merged areas among them
  EXPECT_EQ(block.count(), 18 - 4 - 3);
  // Cells are counted row by row. Row 4 gives C4 to F4, then G4:H5 is 5th. C5 is 6th. After D5 to
  // F5 comes C6 at 10th, and D6:H6 is 11th.
  EXPECT_EQ(block.cell(1).address(), "C4");
  EXPECT_EQ(block.cell(5).address(), "G4:H5");
  EXPECT_EQ(block.cell(6).address(), "C5");
  EXPECT_EQ(block.cell(10).address(), "C6");
  EXPECT_EQ(block.cell(11).address(), "D6:H6");
  // Numbers start at 1, so 0 is invalid, and so is anything past 11.
  EXPECT_FALSE(block.cell(12).valid());
  EXPECT_FALSE(block.cell(0).valid());
  // A range touching part of a merged area takes it whole.
  EXPECT_EQ(sheet.range("F6:G6").address(), "D6:H6");
  EXPECT_EQ(sheet.range("A1:B3").count(), 6);
  // Without merges, cells run row by row: 4th is B2.
  EXPECT_EQ(sheet.range("A1:B3").cell(4).address(), "B2");
}

TEST_F(MergedAreas, ValueAndLockOfTheTopLeftCell) {
  // The lock is set on the area and read through F6. An edit at H6 on the protected sheet is
  // allowed and lands in D6.
  sheet.range("D6:H6").set_locked(false);
  sheet.set_protected(true);
  EXPECT_FALSE(sheet.range("F6").locked());
  EXPECT_TRUE(sheet.user_edit({6, 8}, "北京公司"));
  EXPECT_EQ(sheet.range("D6").text(), QString::fromUtf8("北京公司"));
  // The value of a multi-cell range is that of its first cell.
  sheet.range("A1").set_value(1);
  sheet.range("A2").set_value(2);
  EXPECT_EQ(sheet.range("A1:A2").text(), "1");
}

// Text values made on one thread may be dropped on another, and the room of dropped ones
// is used again: no text may change under a value still alive.
TEST(SheetValues, TextsMadeAndDroppedOnDifferentThreadsKeepTheirText) {
  // The values are made on one thread and half are copied on another. The originals are dropped,
  // new values are made, and a quarter of the copies are then dropped on a third thread.
  constexpr int kCount = 20000;
  const auto text_of = [](int i) { return QStringLiteral("文本%1").arg(i); };
  std::vector<CellValue> made;
  std::thread maker([&] {
    for (int i = 0; i < kCount; ++i) made.push_back(CellValue::text(text_of(i)));
  });
  maker.join();
  std::vector<CellValue> kept;
  for (int i = 0; i < kCount; i += 2) kept.push_back(made[i]);  // copies made here
  made.clear();                                                 // dropped here
  std::vector<CellValue> again;
  // Negative numbers give texts unlike any kept text, so a reused room holding a kept text would
  // fail the check below.
  for (int i = 0; i < kCount; ++i) again.push_back(CellValue::error(text_of(-i)));
  std::thread dropper([&] { kept.erase(kept.begin(), kept.begin() + kCount / 4); });
  dropper.join();
  for (std::size_t k = 0; k < kept.size(); ++k)
    ASSERT_EQ(kept[k].to_text(), text_of(static_cast<int>(k + kCount / 4) * 2)) << k;
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(again[i].to_text(), text_of(-i)) << i;
}

// Every operation on an invalid range is a no-op, and reading it gives empty text and a count of
// 0.
TEST(SheetValues, BadAddressesAreSkippedNotCrashes) {
  Sheet sheet;
  const Range bad = sheet.range("货物运单");
  EXPECT_FALSE(bad.valid());
  bad.set_value("x");
  bad.set_formula("=1");
  bad.copy_to(sheet.range("A1"));
  bad.insert_shift_down();
  EXPECT_EQ(bad.text(), "");
  EXPECT_EQ(bad.count(), 0);
  // Row 0 and a column past kMaxColumns are both invalid.
  EXPECT_FALSE(sheet.cell(0, 1).valid());
  EXPECT_FALSE(sheet.cell(1, kMaxColumns + 1).valid());
  EXPECT_EQ(sheet.used_rows(), 0);
  // Areas the size of the whole sheet neither hang nor fill memory.
  sheet.range("A1:XFD1048576").merge();
  // After the whole-sheet merge, B2 still reports itself alone, so no merged area covers it.
  EXPECT_EQ(sheet.range("B2").address(), "B2");
  sheet.range("A1").set_value(3);
  sheet.range("A1").copy_to(sheet.range("A1:XFD1048576"));
  sheet.range("A1:XFD1048576").set_value("x");
  // Copying to and writing across the whole sheet leaves only one used row, with A1 reading "x".
  EXPECT_EQ(sheet.used_rows(), 1);
  EXPECT_EQ(sheet.range("A1").text(), "x");
}

TEST(SheetValues, ClearEmptiesEverything) {
  Sheet sheet;
  sheet.set_name(QString::fromUtf8("货物运单"));
  sheet.range("B2:C2").merge();
  sheet.range("B2").set_value(5);
  sheet.range("D2").set_formula("=B2*2");
  sheet.range("D2").set_border_line_style(1);
  sheet.set_column_width(2, 150);
  sheet.set_protected(true);
  // Clearing removes values, merges, formulas, borders, widths and protection, but keeps the
  // sheet's name.
  sheet.clear();
  EXPECT_EQ(sheet.used_rows(), 0);
  EXPECT_EQ(sheet.used_columns(), 0);
  EXPECT_EQ(sheet.range("C2").address(), "C2");
  EXPECT_FALSE(sheet.has_formula({2, 4}));
  EXPECT_FALSE(sheet.range("D2").format().border(BorderEdge::Top).visible());
  EXPECT_EQ(sheet.column_width(2), kDefaultColumnWidth);
  EXPECT_FALSE(sheet.is_protected());
  EXPECT_EQ(sheet.name(), QString::fromUtf8("货物运单"));
  // A formula written after a clear does not see old dependencies.
  sheet.range("B2").set_value(1);
  // D2 stays empty after B2 is set again, so the cleared formula is gone.
  EXPECT_EQ(sheet.range("D2").text(), "");
}

}  // namespace
}  // namespace vemo
