// Report layout: groups, CL_ZH, summary-formula columns, group-row alignment, and the
// daily-report map correction.
#include "platform/db/recordset.h"
#include "report_fixture.h"
#include "reports/daily_report_correction.h"
#include "reports/report_engine.h"

namespace vemo {
namespace {

using test::ReportFixture;

// Checks the placement rules of run_sheet_queries on a report page. These cover out_cl modes that
// blank repeated values or values with empty companions, formula columns copied down a block,
// values matched to group lines, and correct_daily_report_map on the daily-report cell map. SetUp
// adds a waybill table and a zd group list to the main database. rows() inserts literal value
// lists, one insert per list, and run() runs the page's queries with no parameter. The
// DailyReportCorrection fixture builds a daily-report map of a chosen size and counts its rows
// through the settings connection.
class ReportLayout : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    main_db({"create table yswtd1 (ysth text, dz text, hm text, js integer, px integer)",
             "create table zd (mc text, px integer)"});
  }
  void rows(const char* table, std::initializer_list<const char*> values) {
    for (const char* v : values) {
      main_db({QString("insert into %1 values (%2)").arg(table, QString::fromUtf8(v))});
    }
  }
  void run() { run_sheet_queries(session, session.main_conn, "", sheet); }
};

TEST_F(ReportLayout, BaseShowsTheGroupOnceAndClShowsChangesOnly) {
  // Texts and numbers are placed as values, other columns as typed input: the rules must
  // read the same either way.
  const struct {
    const char* columns;
    const char* hm[4];
  } cases[] = {{"dz text, hm text", {"A", "A", "B", "B"}},
               {"dz date, hm date", {"A", "A", "B", "B"}},
               {"dz text, hm integer", {"7", "7", "8", "8"}}};
  for (const auto& c : cases) {
    // The table is rebuilt for each case so the column types differ between cases.
    main_db(
        {"drop table if exists grp", QString("create table grp (%1, px integer)").arg(c.columns)});
    const char* dz[] = {"成都", "成都", "成都", "昆明"};
    for (int i = 0; i < 4; ++i)
      main_db({QString("insert into grp values ('%1', '%2', %3)")
                   .arg(QString::fromUtf8(dz[i]), c.hm[i])
                   .arg(i)});
    sheet.clear();
    // What a line showed before is gone where the rules blank the value.
    sheet.range("A6").set_value(QString::fromUtf8("旧"));
    sheet.range("B6").set_value(QString::fromUtf8("旧"));
    // Map and statements are emptied so each case stores only its own.
    settings({"delete from 测试报表", "delete from sql_查询"});
    map("grp.dz", "A5", "mline, out_cl", "'测试报表.A20', 'BASE'");
    map("grp.hm", "B5", "mline, out_cl", "'测试报表.B20', 'cl'");
    statement("grp", "select dz, hm from grp order by px");
    run();
    const QString expected[][2] = {{QString::fromUtf8("成都"), c.hm[0]},
                                   {"", ""},
                                   {"", c.hm[2]},
                                   {QString::fromUtf8("昆明"), c.hm[3]}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(sheet.cell(5 + i, 1).text(), expected[i][0]) << c.columns << ' ' << i;
      EXPECT_EQ(sheet.cell(5 + i, 2).text(), expected[i][1]) << c.columns << ' ' << i;
    }
  }
}

TEST_F(ReportLayout, ClZhBlanksAValueWhoseCompanionsAreEmptyOnAxPages) {
  settings({"update bb set key='ax'"});
  rows("yswtd1", {"'1', null, null, 5, 1", "'2', '昆明', null, 6, 2"});
  map("yswtd1.dz", "C5", "mline", "'测试报表.C20'");
  map("yswtd1.hm", "D5", "mline", "'测试报表.D20'");
  map("yswtd1.js", "E5", "mline, out_cl", "'测试报表.E20', 'CL_ZH:3,4'");
  statement("yswtd1", "select dz, hm, js from yswtd1 order by px");
  run();
  EXPECT_EQ(text("E5"), "");
  EXPECT_EQ(text("E6"), "6");
  // The "AX" border runs from the first data row to four rows below the bottom row.
  EXPECT_EQ(sheet.selection().address(), "A5:E10");
}

TEST_F(ReportLayout, SummaryFormulaColumnsCopyTheirSecondFormulaDown) {
  rows("yswtd1",
       {"'1', '', '', 1, 1", "'2', '', '', 2, 2", "'3', '', '', 3, 3", "'4', '', '', 4, 4"});
  map("yswtd1.js", "G6", "mline", "'测试报表.G20'");
  map("run.total", "H6", "fx_zh, fx_tj, hz_sum", "'=G6', '=H6+G7', 'hz'");
  map("run.double", "I6", "fx_zh, fx_tj, out_cl", "'=G6*2', '=G7*2', 'CL'");
  statement("yswtd1", "select js from yswtd1 order by px");
  // Changed after the statement is stored: the fourth record's js becomes 0, so H9 = 1+2+3+0 = 6
  // and I9 = 0, which CL blanks.
  main_db({"update yswtd1 set js=0 where px=4"});
  run();
  EXPECT_EQ(sheet.range("H6").formula(), "=G6");
  EXPECT_EQ(sheet.range("H7").formula(), "=H6+G7");
  EXPECT_EQ(sheet.range("H8").formula(), "=H7+G8");
  EXPECT_EQ(sheet.range("H9").formula(), "=H8+G9");
  EXPECT_EQ(sheet.range("H9").value().as_number(), 6);
  EXPECT_EQ(sheet.range("I8").formula(), "=G8*2");
  EXPECT_EQ(text("I9"), "");  // "CL": a zero result is blanked
  // The totals sit three rows under the bottom row 9.
  EXPECT_EQ(text("A12"), QString::fromUtf8("合计"));
  EXPECT_EQ(sheet.range("H12").formula(), "=H11+G12");  // the source copied three below
}

TEST_F(ReportLayout, ValuesFindTheirGroupRowAndInsertWhenAGroupContinues) {
  rows("zd", {"'成都', 1", "'昆明', 2", "'重庆', 3", "'贵阳', 4"});
  rows("yswtd1", {"'1', '贵阳', '', 5, 1", "'2', '贵阳', '', 7, 2"});
  map("zd.mc", "A5", "mline", "'测试报表.A30'");
  map("yswtd1.js", "B5", "mline, excel_zhtj, sql_zhtj", "'测试报表.B30', '1', 'dz'");
  statement("zd", "select mc from zd order by px");
  statement("yswtd1", "select dz, js from yswtd1 order by px");
  run();
  EXPECT_EQ(text("B5"), "");
  EXPECT_EQ(text("B8"), "5");  // on the 贵阳 row
  EXPECT_EQ(text("B9"), "7");  // and the next value moves with it

  // Sheet, statements and data are reset; the cell map stays.
  sheet.clear();
  settings({"delete from sql_查询"});
  main_db({"delete from zd", "delete from yswtd1"});
  rows("zd", {"'成都', 1", "'昆明', 2"});
  rows("yswtd1", {"'1', '成都', '', 1, 1", "'2', '成都', '', 2, 2"});
  statement("zd", "select mc from zd order by px");
  statement("yswtd1", "select dz, js from yswtd1 order by px");
  // Two 成都 values: the first takes the 成都 line, and the second gets a new line inserted under it.
  run();
  EXPECT_EQ(text("B5"), "1");
  EXPECT_EQ(text("B6"), "2");  // a fresh line for 成都 ...
  EXPECT_EQ(text("A6"), "");
  EXPECT_EQ(text("A7"), QString::fromUtf8("昆明"));  // ... pushed 昆明 down
}

class DailyReportCorrection : public ReportFixture {
 protected:
  // Counts the rows of the daily-report map through the settings connection.
  int rows_in_map() {
    auto rs = session.set_conn.local->open_recordset("select * from " + kDailyReportPage);
    return rs->RecordCount();
  }
  // Builds the daily-report map with the given number of placeholder rows x0, x1, and so on.
  void map_with(int rows) {
    settings({"create table " + kDailyReportPage +
              " (zdm text, exceldz text, mline text, out_cl text)"});
    for (int i = 0; i < rows; ++i) {
      settings(
          {"insert into " + kDailyReportPage + " (zdm) values ('x" + QString::number(i) + "')"});
    }
  }
};

// A map of exactly 16 rows gains five parameter cells marked 'wbd' on row 2, and the call reports
// true. A second call finds 21 rows, changes nothing and reports false.
TEST_F(DailyReportCorrection, SixteenRowsGainTheFiveParameterCellsOnce) {
  map_with(16);
  sheet.set_name(QString::fromUtf8("货物运单"));  // whatever page is on screen
  EXPECT_TRUE(correct_daily_report_map(session));
  EXPECT_EQ(rows_in_map(), 21);
  auto rs = session.set_conn.local->open_recordset("select zdm, exceldz, out_cl from " +
                                                   kDailyReportPage + " where out_cl='wbd'");
  QStringList added;
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    added << rs->Text("zdm") + "@" + rs->Text("exceldz");
  }
  EXPECT_EQ(added,
            QStringList({"ch@" + kDailyReportPage + ".c2", "fz@" + kDailyReportPage + ".f2",
                         "dz@" + kDailyReportPage + ".h2", "ysfs@" + kDailyReportPage + ".j2",
                         "rq@" + kDailyReportPage + ".p2"}));
  EXPECT_FALSE(correct_daily_report_map(session));
  EXPECT_EQ(rows_in_map(), 21);
}

// Sizes next to 16 are not corrected; the table is dropped first so each size starts from an empty
// map.
TEST_F(DailyReportCorrection, OtherSizesAreLeftAlone) {
  for (const int size : {15, 17}) {
    settings({"drop table if exists " + kDailyReportPage});
    map_with(size);
    EXPECT_FALSE(correct_daily_report_map(session));
    EXPECT_EQ(rows_in_map(), size);
  }
}

}  // namespace
}  // namespace vemo
