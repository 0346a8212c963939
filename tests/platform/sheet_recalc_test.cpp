// Automatic recalculation: dependents only, in dependency order, cycles, long chains.
#include "platform/sheet/dependency_graph.h"
#include "platform/sheet/formula_parser.h"
#include "platform/sheet/sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

namespace vemo {
namespace {

TEST(Recalc, DependentsFollowAChangeThroughChainsAndAreas) {
  Sheet sheet;
  sheet.range("A1").set_value(2);
  sheet.range("B1").set_formula("=A1*10");
  sheet.range("C1").set_formula("=B1+A1");  // reads A1 directly and through B1
  sheet.range("D1").set_formula("=SUM(A1:C1)");
  EXPECT_EQ(sheet.range("D1").text(), "44");
  sheet.range("A1").set_value(3);
  EXPECT_EQ(sheet.range("B1").text(), "30");
  EXPECT_EQ(sheet.range("C1").text(), "33");
  EXPECT_EQ(sheet.range("D1").text(), "66");
  // Replacing a formula drops its old dependency.
  sheet.range("B1").set_formula("=5");
  sheet.range("A1").set_value(100);
  EXPECT_EQ(sheet.range("B1").text(), "5");
  EXPECT_EQ(sheet.range("C1").text(), "105");
  // A formula overwritten by a value stops being recomputed.
  sheet.range("C1").set_value(1);
  sheet.range("A1").set_value(0);
  EXPECT_EQ(sheet.range("C1").text(), "1");
  EXPECT_EQ(sheet.range("D1").text(), "6");
}

TEST(Recalc, FormulasWrittenBeforeTheirInputsCatchUp) {
  Sheet sheet;
  sheet.range("C1").set_formula("=B1*2");
  sheet.range("B1").set_formula("=A1+1");
  EXPECT_EQ(sheet.range("C1").text(), "2");
  sheet.range("A1").set_value("4");
  EXPECT_EQ(sheet.range("C1").text(), "10");
}

TEST(Recalc, WideAreasAreWatchedToo) {
  Sheet sheet;
  sheet.range("Z1").set_formula("=SUM(A1:A10000)");
  sheet.range("A9999").set_value(5);
  EXPECT_EQ(sheet.range("Z1").text(), "5");
  sheet.range("A9999").clear_contents();
  EXPECT_EQ(sheet.range("Z1").text(), "0");
}

TEST(Recalc, CyclesShowAnErrorAndRecoverWhenBroken) {
  Sheet sheet;
  sheet.range("A1").set_formula("=A1+1");
  EXPECT_EQ(sheet.range("A1").text(), "#CIRC!");

  sheet.range("B1").set_formula("=C1+1");
  sheet.range("C1").set_formula("=B1+1");
  sheet.range("D1").set_formula("=B1*2");
  sheet.range("E1").set_formula("=IF(A2=0,7,B1)");
  EXPECT_EQ(sheet.range("B1").text(), "#CIRC!");
  EXPECT_EQ(sheet.range("C1").text(), "#CIRC!");
  EXPECT_EQ(sheet.range("D1").text(), "#CIRC!");  // fed by the cycle: the error spreads
  EXPECT_EQ(sheet.range("E1").text(), "7");       // unless the formula does not read it
  sheet.range("A2").set_value(1);
  EXPECT_EQ(sheet.range("E1").text(), "#CIRC!");

  sheet.range("C1").set_value(10);
  EXPECT_EQ(sheet.range("B1").text(), "11");
  EXPECT_EQ(sheet.range("D1").text(), "22");
}

TEST(Recalc, LongChainsNeitherOverflowNorLoseOrder) {
  constexpr int kLength = 10000;
  Sheet sheet;
  sheet.cell(1, 1).set_value(1);
  for (int r = 2; r <= kLength; ++r)
    sheet.cell(r, 1).set_formula(QStringLiteral("=A%1+1").arg(r - 1));
  EXPECT_EQ(sheet.cell(kLength, 1).text(), QString::number(kLength));
  sheet.cell(1, 1).set_value(-kLength);
  EXPECT_EQ(sheet.cell(kLength, 1).text(), "-1");
  // Closing the chain into a loop.
  sheet.cell(1, 1).set_formula(QStringLiteral("=A%1").arg(kLength));
  EXPECT_EQ(sheet.cell(kLength, 1).text(), "#CIRC!");
}

// Formulas that read each other along chains, diamonds and cycles, rewritten, copied and
// cleared at random: after every write each formula shows what its text computes from the
// sheet as it stands, and only the cells on a cycle show #CIRC!.
TEST(Recalc, EveryFormulaAgreesWithItsInputsAfterRandomWrites) {
  constexpr int kRows = 6;
  constexpr int kColumns = 4;
  std::mt19937 random(1213);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(1, n)(random); };
  auto any_cell = [&] { return CellPos{pick(kRows), pick(kColumns)}; };
  auto name = [](CellPos p) { return cell_address_text(p); };

  Sheet sheet;
  for (int step = 0; step < 1500; ++step) {
    const CellPos at = any_cell();
    const int kind = pick(10);
    if (kind <= 3) {
      sheet.cell(at.row, at.col).set_value(pick(20));
    } else if (kind == 4) {
      sheet.cell(at.row, at.col).clear_contents();
    } else if (kind == 5) {
      // A cell copied over a small block: many formulas at once, relative references moved.
      const CellPos to = any_cell();
      sheet.cell(at.row, at.col)
          .copy_to(sheet.range(CellArea{to.row, to.col, std::min(kRows, to.row + pick(3)),
                                        std::min(kColumns, to.col + pick(2) - 1)}));
    } else {
      const CellPos a = any_cell();
      const CellPos b = any_cell();
      const CellArea area{std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
                          std::max(a.col, b.col)};
      const QString shapes[] = {
          "=" + name(a) + "+" + name(b),           "=" + name(a) + "*2-1",
          "=SUM(" + area_address_text(area) + ")", "=IF(" + name(a) + ">10," + name(b) + ",1)",
          "=$" + name(a) + "+" + name(b),
      };
      sheet.cell(at.row, at.col).set_formula(shapes[pick(5) - 1]);
    }

    // What each formula reads, and which formulas lie on a cycle.
    std::map<std::uint64_t, std::vector<CellPos>> reads;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        const QString text = sheet.formula({r, c});
        if (text.isEmpty()) continue;
        std::vector<CellPos>& cells = reads[cell_key({r, c})];
        for (const CellArea& ref : formula_references(*parse_formula(text)))
          for (int rr = ref.top; rr <= ref.bottom; ++rr)
            for (int cc = ref.left; cc <= ref.right; ++cc) cells.push_back({rr, cc});
      }
    auto on_cycle = [&](CellPos start) {
      std::set<std::uint64_t> seen;
      std::vector<CellPos> todo = reads[cell_key(start)];
      while (!todo.empty()) {
        const CellPos p = todo.back();
        todo.pop_back();
        if (p.row == start.row && p.col == start.col) return true;
        if (!reads.count(cell_key(p)) || !seen.insert(cell_key(p)).second) continue;
        for (const CellPos q : reads[cell_key(p)]) todo.push_back(q);
      }
      return false;
    };
    for (const auto& [key, unused] : reads) {
      const CellPos p = cell_of_key(key);
      const std::string where =
          (name(p) + " " + sheet.formula(p) + " after step " + QString::number(step)).toStdString();
      if (on_cycle(p)) {
        ASSERT_EQ(sheet.value(p), CellValue::error("#CIRC!")) << where;
      } else {
        ASSERT_EQ(sheet.value(p), sheet.evaluate(sheet.formula(p), p)) << where;
      }
    }
  }
}

}  // namespace
}  // namespace vemo
