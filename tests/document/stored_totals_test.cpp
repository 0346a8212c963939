// After a save the stored totals and capital amounts agree with the stored values they are
// computed from, cell by cell and by 手动存盘 alike: a value its column refuses shows what is
// stored again and what follows from it is computed from that; an emptied amount leaves "/"
// as its capital amount in the record as on the page.
#include "document/cell_commit.h"
#include "document/page_save.h"
#include "reports/report_engine.h"
#include "support/document_fixture.h"

namespace vemo {
namespace {

using test::DocumentFixture;

const QString kAmount = QStringLiteral("370.5|叁佰柒拾零圆伍角");
const QString kLines = QStringLiteral("100|50");
const QString kTotals = QStringLiteral("150|300");

struct Case {
  const char* what;
  const char* cell;
  const char* input;
  QString amount;  // yf and its capital copy dx
  QString lines;   // je of lines 1 and 2
  QString totals;  // zje = SUM of the lines, zje2 = zje * 2
  const char* shown;
  bool refused;
};

const Case kCases[] = {
    {"no number in a line", "D6", "abc", kAmount, kLines, kTotals, "100", true},
    {"no number as the amount", "B4", "abc", kAmount, kLines, kTotals, "370.5", true},
    {"amount emptied", "B4", "", QStringLiteral("|/"), kLines, kTotals, "", false},
    {"amount changed", "B4", "20", QStringLiteral("20|贰拾零圆"), kLines, kTotals, "20", false},
    {"line changed", "D6", "70", kAmount, QStringLiteral("70|50"), QStringLiteral("120|240"), "70",
     false},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class StoredTotalsTest : public DocumentFixture,
                         public ::testing::WithParamInterface<std::tuple<Case, bool>> {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // A total that skips texts, as SUM does: "abc" in a line would lower it silently.
    settings({"update 货物运单 set jsbds='=SUM(D6,D7,D8)' where zdm='yswtd1.zje'"});
    main_db(
        {"insert into yswtd1 (ysth, yf, dx, zje, zje2, zdr) values "
         "('1001', 370.5, '叁佰柒拾零圆伍角', 150, 300, '张三')",
         "insert into yswtd2 (ysth, fh_wz, hm, je) values ('1001', 1, '钢材', 100)",
         "insert into yswtd2 (ysth, fh_wz, hm, je) values ('1001', 2, '水泥', 50)"});
    run_sheet_queries(session, session.main_conn, QStringLiteral("1001"), sheet());
    session.current_ysth = QStringLiteral("1001");
    session.form1.edit_ysth = QStringLiteral("1001");
  }
  void type(const QString& address, const QString& input) {
    put(address, input);
    session.sheet_edit_mode = kEditGuardArmed;
    commit_cell_edit(session, sheet().range(address));
  }
};

TEST_P(StoredTotalsTest, TotalsAndCapitalsAgreeWithWhatWasStored) {
  const auto& [c, by_hand] = GetParam();
  SCOPED_TRACE(c.what);
  session.form1.Check2 = by_hand;
  prompts->clear_shown();
  type(c.cell, c.input);
  if (by_hand) save_page(session, session.main_conn, sheet());
  EXPECT_EQ(one("select iif(yf is null, '', printf('%g', yf)) || '|' || dx from yswtd1"), c.amount);
  EXPECT_EQ(rows("select printf('%g', je) from yswtd2 order by fh_wz").join('|'), c.lines);
  EXPECT_EQ(one("select printf('%g|%g', zje, zje2) from yswtd1"), c.totals);
  EXPECT_EQ(text(c.cell), c.shown);
  // The page shows what is stored, so no later save stores sums of the refused value.
  EXPECT_EQ(text("B4") + '|' + text("C4"), c.amount);
  EXPECT_EQ(text("F10") + '|' + text("G10"), c.totals);
  const QStringList told = prompts->texts().filter(QStringLiteral("不能存入数据库"));
  if (c.refused) {
    ASSERT_EQ(told.size(), 1) << prompts->texts().join('/').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("%1：%2").arg(c.cell, c.input)))
        << told[0].toStdString();
  } else {
    EXPECT_TRUE(told.isEmpty()) << told.join('/').toStdString();
  }
}

// "case<n>_by_hand" or "case<n>_cell_by_cell", n counting the rows of the table.
std::string case_name(const ::testing::TestParamInfo<std::tuple<Case, bool>>& param) {
  return "case" + std::to_string(param.index / 2) +
         (std::get<1>(param.param) ? "_by_hand" : "_cell_by_cell");
}

INSTANTIATE_TEST_SUITE_P(BothSaves, StoredTotalsTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         case_name);

}  // namespace
}  // namespace vemo
