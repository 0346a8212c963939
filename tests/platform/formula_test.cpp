// Formula results on a small fixture sheet, errors instead of crashes, reference rewriting.
#include "platform/sheet/formula_parser.h"
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/sheet.h"
#include "platform/text/dates.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// A1..A3 = 10, 20, 30; B1 = text "5"; B2 = text "abc"; C1 = -2.5; D1 empty.
class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet.range("A1").set_value(10);
    sheet.range("A2").set_value(20);
    sheet.range("A3").set_value(30);
    sheet.range("B1").set_value("'5");
    sheet.range("B2").set_value("abc");
    sheet.range("C1").set_value(-2.5);
  }
  QString result(const QString& formula) {
    sheet.range("Z1").set_formula(formula);
    return sheet.range("Z1").text();
  }
  Sheet sheet;
};

TEST_F(FormulaTest, ComputesTheExpectedValues) {
  const struct {
    const char* formula;
    const char* expected;
  } cases[] = {
      // operators and precedence
      {"=1+2*3", "7"},
      {"=(1+2)*3", "9"},
      {"=2^3^2", "64"},  // left to right, as spreadsheets do
      {"=-2^2", "4"},    // unary minus binds tighter than ^
      {"=10-2-3", "5"},
      {"=7/2", "3.5"},
      {"=50%", "0.5"},
      {"=A1*10%", "1"},
      {"=--A1", "10"},
      {"=\"ab\"&\"cd\"", "abcd"},
      {"=A1&\"元\"", "10元"},
      {"=\"say \"\"hi\"\"\"", "say \"hi\""},
      {"=0.1+0.2", "0.3"},
      // references, relative or absolute, any letter case
      {"=a1+$A$2+A$3", "60"},
      {"=D1", "0"},
      {"=D1&\"x\"", "x"},
      {"=B1*2", "10"},  // text that reads as a number counts as one
      // comparisons give TRUE or FALSE
      {"=A1=10", "TRUE"},
      {"=A1<>10", "FALSE"},
      {"=A1<A2", "TRUE"},
      {"=A3>=30", "TRUE"},
      {"=\"abc\"=\"ABC\"", "TRUE"},
      {"=D1=\"\"", "TRUE"},
      {"=D1=0", "TRUE"},
      {"=B1=5", "TRUE"},
      // functions in any letter case
      {"=SUM(A1:A3)", "60"},
      {"=sum(A1:A3,5,B1)", "70"},
      {"=SUM(A1:B3)", "65"},  // "abc" in an area is passed over
      {"=SUM(B2,A1)", "10"},  // and in a single referenced cell
      {"=IF(A1>5,D1)", "0"},
      {"=MIN(A1:A3)+A1", "20"},
      {"=Sum(A1:A3)/COUNT(A1:A3)", "20"},
      {"=AVERAGE(A1:A3)", "20"},
      {"=MIN(A1:A3,C1)", "-2.5"},
      {"=MAX(A1:A3)", "30"},
      {"=MAX(D1:D5)", "0"},
      {"=COUNT(A1:D3)", "5"},
      {"=COUNT(A1,1/0,\"x\")", "1"},
      {"=ROUND(2.345,2)", "2.35"},
      {"=ROUND(1.005,2)", "1.01"},
      {"=ROUND(-2.5,0)", "-3"},
      {"=ROUND(1234,-2)", "1200"},
      {"=ROUND(C1)", "-3"},
      {"=INT(-2.5)", "-3"},
      {"=INT(2.9)", "2"},
      {"=ABS(C1)", "2.5"},
      {"=IF(A1>5,\"big\",\"small\")", "big"},
      {"=IF(A1>50,\"big\",\"small\")", "small"},
      {"=IF(A1>50,1)", "FALSE"},
      {"=IF(D1=\"\",\"\",1/D1)", ""},  // the branch not taken is not evaluated
      {"=AND(A1>5,A2>5)", "TRUE"},
      {"=AND(A1>5,A2>50)", "FALSE"},
      {"=OR(A1>50,A2>5)", "TRUE"},
      {"=OR(FALSE,0)", "FALSE"},
      {"=IF(TRUE,1,2)", "1"},
      {"=SUM(A1:A3)*(1+10%)", "66"},
      // errors instead of crashes
      {"=1/0", "#DIV/0!"},
      {"=A1/D1", "#DIV/0!"},
      {"=AVERAGE(D1:D3)", "#DIV/0!"},
      {"=B2+1", "#VALUE!"},
      {"=-B2", "#VALUE!"},
      {"=NOSUCH(1)", "#NAME?"},
      {"=abc+1", "#NAME?"},
      {"=1+", "#VALUE!"},
      {"=(1+2", "#VALUE!"},
      {"=1+2)", "#VALUE!"},
      {"=SUM(1,", "#VALUE!"},
      {"=\"open", "#VALUE!"},
      {"=1 ? 2", "#VALUE!"},
      {"=#REF!+1", "#REF!"},
      {"=SUM(A1:#REF!)", "#REF!"},
      {"=ROUND()", "#VALUE!"},
      {"=IF(1)", "#VALUE!"},
      {"=ABS(1,2)", "#VALUE!"},
      {"=TODAY(1)", "#VALUE!"},
      {"=1/0+B2", "#DIV/0!"},  // the first error wins
      {"=SUM(A1,1/0)", "#DIV/0!"},
      {"=10^400", "#NUM!"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(result(c.formula), QString::fromUtf8(c.expected)) << c.formula;
}

// Every operator on every kind of operand: a single cell, an area, a boolean from a
// comparison, and an error on either side.
TEST_F(FormulaTest, OperatorsOnEveryKindOfOperand) {
  const struct {
    const char* formula;
    const char* expected;
  } cases[] = {
      {"=A1<=10", "TRUE"},         {"=A2<=A1", "FALSE"},
      {"=A2>A3", "FALSE"},         {"=A3>A2", "TRUE"},
      {"=A1>=A2", "FALSE"},        {"=A1<10", "FALSE"},
      {"=A1:A3+1", "11"},  // an area gives its first cell
      {"=A2:A3*A1", "200"},        {"=(A1=10)&\"!\"", "TRUE!"},
      {"=(A1=10)=TRUE", "TRUE"},   {"=(A1>10)<>FALSE", "FALSE"},
      {"=(A1=10)+1", "2"},         {"=A1-B1", "5"},
      {"=B2&A1", "abc10"},         {"=A1^2", "100"},
      {"=A1/D1&\"x\"", "#DIV/0!"}, {"=B2*1+1/0", "#VALUE!"},
      {"=1/0-B2", "#DIV/0!"},      {"=D1-A1", "-10"},
      {"=D1^-1", "#DIV/0!"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(result(c.formula), QString::fromUtf8(c.expected)) << c.formula;
}

TEST_F(FormulaTest, TodayIsTheDateText) {
  EXPECT_EQ(result("=today()"), today_text());
  EXPECT_EQ(result("=TODAY()&\"\""), today_text());
}

TEST_F(FormulaTest, AbsurdInputStaysAnErrorValue) {
  const QString deep = "=" + QString(5000, '(') + "1" + QString(5000, ')');
  EXPECT_TRUE(sheet.evaluate(deep, {50, 50}).is_error());
  QString long_sum = "=1";
  for (int i = 0; i < 5000; ++i) long_sum += "+1";
  EXPECT_TRUE(sheet.evaluate(long_sum, {50, 50}).is_error());
  EXPECT_TRUE(sheet.evaluate("=" + QString(20000, 'A'), {50, 50}).is_error());
  EXPECT_TRUE(
      sheet.evaluate(QString::fromUtf8("=\xff\xfe\x01+'\";DROP TABLE x"), {50, 50}).is_error());
  EXPECT_EQ(sheet.evaluate("=XFD1048576+1", {1, 1}).to_text(), "1");
  EXPECT_EQ(sheet.evaluate("=XFE1+1", {1, 1}).to_text(), "#NAME?");
  EXPECT_EQ(sheet.evaluate("=A1+1", {1, 1}).to_text(), "#CIRC!");
}

TEST(FormulaReferences, OffsetMovesOnlyRelativeParts) {
  const struct {
    const char* formula;
    int rows;
    int columns;
    const char* expected;
  } cases[] = {
      {"=A1+$B$2+C$3+$D4", 2, 1, "=B3+$B$2+D$3+$D6"},
      {"=SUM(g6:g9)", 1, 0, "=SUM(G7:G10)"},
      {"=\"A1\"&A1", 1, 0, "=\"A1\"&A2"},  // text that looks like a reference stays
      {"=A2-B2", -1, 0, "=A1-B1"},
      {"=A1+1", -1, 0, "=#REF!+1"},  // pushed off the sheet
      {"=SUM(A1:A3)", 0, -1, "=SUM(#REF!:#REF!)"},
      {"plain", 5, 5, "plain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(offset_formula(c.formula, c.rows, c.columns), QString(c.expected)) << c.formula;
}

// A copied formula shares its source's tree and reads it moved: its text, its value and
// what it follows must be those of the moved text typed in, also where a reference leaves
// the sheet and the parser reads the text instead.
TEST(FormulaReferences, CopiedFormulaReadsAsTheMovedText) {
  const struct {
    const char* formula;
    int rows;
    int columns;
  } cases[] = {
      {"=A1+$B$2+C$3+$D4", 2, 1},
      {"=SUM(C9:$A3)*-B2%", 3, 2},  // corners written in reverse, mixed anchors
      {"=IF(H4>0,H4+G5,\"A1\")", 1, 0},
      {"=SUM($A$1:B2)", -1, 0},
      {"=1+", 4, 4},  // a syntax error stays one
      {"=A2-B2", -2, 0},
      {"=SUM(A1:A3)", 0, -1},
  };
  for (const auto& c : cases) {
    Sheet sheet;
    for (int r = 1; r <= 12; ++r)
      for (int col = 1; col <= 8; ++col) sheet.cell(r, col).set_value(r * 100 + col);
    const CellPos source{5, 10};
    const CellPos copy{source.row + c.rows, source.col + c.columns};
    sheet.cell(source.row, source.col).set_formula(c.formula);
    sheet.cell(source.row, source.col).copy_to(sheet.cell(copy.row, copy.col));
    const QString moved = offset_formula(c.formula, c.rows, c.columns);
    sheet.cell(20, 20).set_formula(moved);
    EXPECT_EQ(sheet.formula(copy), moved) << c.formula;
    EXPECT_EQ(sheet.value(copy), sheet.value({20, 20})) << c.formula;
    for (int r = 1; r <= 12; ++r) sheet.cell(r, 1 + r % 8).set_value(r * 7 - 40);
    EXPECT_EQ(sheet.value(copy), sheet.value({20, 20})) << c.formula << " after a change";
  }
}

// Copies near the last row and column: each copy that pushes a reference off the sheet
// turns it into #REF!, its neighbours in the same paste keep their moved references.
TEST(FormulaReferences, CopiesNearTheEdgesOfTheSheet) {
  const struct {
    const char* formula;
    CellPos source;
    CellArea destination;
  } cases[] = {
      {"=J1048576+1", {kMaxRows - 6, 11}, {kMaxRows - 5, 11, kMaxRows, 11}},
      {"=C1048569*2", {kMaxRows - 6, 3}, {kMaxRows - 5, 3, kMaxRows, 3}},
      {"=XFB1+1", {5, 16000}, {5, 16001, 5, kMaxColumns - 1}},
      {"=$A1048575+XFC$1", {10, 10}, {9, 11, 12, 11}},
      {"=SUM(A1048570:$B$3)", {20, 5}, {24, 5, 27, 6}},
      {"=SUM(A3:B4)+A1", {20, 5}, {17, 4, 19, 5}},
  };
  for (const auto& c : cases) {
    Sheet sheet;
    for (const int r : {1, 2, 3, 4, kMaxRows - 8, kMaxRows - 7, kMaxRows - 1, kMaxRows})
      for (const int col : {1, 2, 3, 10, kMaxColumns - 2, kMaxColumns - 1})
        sheet.cell(r, col).set_value(r % 1000 + col);
    sheet.cell(c.source.row, c.source.col).set_formula(c.formula);
    sheet.cell(c.source.row, c.source.col).copy_to(sheet.range(c.destination));
    for (int r = c.destination.top; r <= c.destination.bottom; ++r)
      for (int col = c.destination.left; col <= c.destination.right; ++col) {
        const QString moved = offset_formula(c.formula, r - c.source.row, col - c.source.col);
        sheet.cell(30, 30).set_formula(moved);
        EXPECT_EQ(sheet.formula({r, col}), moved) << c.formula << " at " << r << "," << col;
        EXPECT_EQ(sheet.value({r, col}), sheet.value({30, 30}))
            << c.formula << " at " << r << "," << col;
      }
  }
}

TEST(FormulaReferences, RowInsertMovesEverythingBelow) {
  const struct {
    const char* formula;
    const char* expected;
  } cases[] = {
      {"=A4+A5+$A$6+A$7", "=A4+A7+$A$8+A$9"},
      {"=SUM(B2:B10)", "=SUM(B2:B12)"},  // an area spanning the insert grows
      {"=SUM(B5:B10)", "=SUM(B7:B12)"},
      {"=SUM(B1:B4)", "=SUM(B1:B4)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shift_formula_rows(c.formula, 5, 2), QString(c.expected)) << c.formula;
}

}  // namespace
}  // namespace vemo
