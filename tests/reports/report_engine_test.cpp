// The stored-SQL engine: statements, parameters, placement and the not-found messages.
#include "reports/report_engine.h"
#include "report_fixture.h"

namespace vemo {
namespace {

using test::ReportFixture;

// Exercises run_sheet_queries and clear_output_cells on a report page backed by two waybill
// tables, yswtd1 and yswtd2, in the main database. Each test seeds rows, writes cell-map rows with
// map() and stored statements with statement(), then runs the page's queries with a '*'-separated
// parameter string. It then reads back cells, formulas, formats, row heights and the prompts
// shown. The map and the statements must be stored before the run that should use them, and a
// later run reads the statements again after the settings database changes. SetUp creates the
// tables only after the fixture's own SetUp has made the page.
class ReportEngine : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    // ysth compares without regard to case, so waybill numbers with letters match in either case.
    main_db(
        {"create table yswtd1 (ysth text collate nocase, tyrq date, fz text, js integer, "
         "je real, hm text)",
         "create table yswtd2 (ysth text, fh_wz integer, hm text, js integer)"});
  }
  // Adds count waybills numbered from 1001. Row i gets the date 2004-01-i with two digits, station
  // 成都, js=i, je=i*1.5 and hm '00' followed by i. Example, i=3: '1003', '2004-01-03', 3, 4.5,
  // '003'; i=12 gives hm '0012'.
  void waybills(int count) {
    for (int i = 1; i <= count; ++i) {
      // The day is padded to two digits so every stored date has the same width and orders as text
      // in the range tests; hm is quoted so its leading zeros survive.
      main_db({QString("insert into yswtd1 values ('%1', '2004-01-%2', '成都', %3, %4, '00%5')")
                   .arg(1000 + i)
                   .arg(i, 2, 10, QChar('0'))
                   .arg(i)
                   .arg(i * 1.5)
                   .arg(i)});
    }
  }
};

TEST_F(ReportEngine, FillsABlockAndKeepsTextAsText) {
  waybills(3);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A9'");
  map("yswtd1.js", "B5", "mline", "'测试报表.B9'");
  map("yswtd1.hm", "C5", "mline", "'测试报表.C9'");
  statement("yswtd1", "select ysth, js, hm from yswtd1 order by ysth");
  // The statement has no ';' placeholder, so the parameter string is empty.
  run_sheet_queries(session, session.main_conn, "", sheet);
  EXPECT_EQ(text("A5"), "1001");
  EXPECT_TRUE(sheet.range("A7").value().is_text());  // text column: written as text
  EXPECT_EQ(text("A7"), "1003");
  // js is an integer column, so row 6, the second record, holds the number 2.
  EXPECT_TRUE(sheet.range("B6").value().is_number());
  EXPECT_EQ(sheet.range("B6").value().as_number(), 2);
  EXPECT_EQ(text("C5"), "001");  // 001 stays 001
  // Records were found, so no not-found prompt appears.
  EXPECT_TRUE(prompts->shown().empty());
}

TEST_F(ReportEngine, ParametersFillDatesAndQuotedTexts) {
  waybills(5);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A20'");
  statement("yswtd1", "select ysth from yswtd1 where tyrq>=#;# and tyrq<=#;# order by ysth");
  run_sheet_queries(session, session.main_conn, "2004-01-02*2004-01-04", sheet);
  EXPECT_EQ(text("A5"), "1002");
  EXPECT_EQ(text("A7"), "1004");
  EXPECT_EQ(text("A8"), "");
}

// A parameter holding quotes and 'or' is compared to ysth as one whole text. No waybill has that
// number, so nothing is filled and only the waybill-not-found message shows.
TEST_F(ReportEngine, AQuoteInTheParametersIsOnlyAValue) {
  waybills(3);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A20'");
  statement("yswtd1", "select ysth from yswtd1 where ysth=';'");
  run_sheet_queries(session, session.main_conn, "x' or '1'='1", sheet);
  EXPECT_EQ(text("A5"), "");
  EXPECT_EQ(prompts->texts(), QStringList{kWaybillNotFound});
}

// The key is bound to the stored statement, not written into it: a key with quotes is the
// record's own number, and the next key runs the statements prepared for the one before.
TEST_F(ReportEngine, TheKeyIsBoundToTheStoredStatements) {
  // The key with a quote has lines in both tables; 1002 exists only in yswtd1.
  main_db({"insert into yswtd1 (ysth, js) values ('O''Brien-1', 7)",
           "insert into yswtd1 (ysth, js) values ('1002', 8)",
           "insert into yswtd2 (ysth, fh_wz, js) values ('O''Brien-1', 1, 3)"});
  map("yswtd1.ysth", "A5");
  map("yswtd1.js", "B5");
  map("yswtd2.js", "C5");
  statement("yswtd1", "select ysth, js from yswtd1 where ysth=';'");
  statement("yswtd2", "select js from yswtd2 where ysth=';' order by fh_wz");
  QStringList ran;
  // Every SQL text sent to the local connection is recorded, so the loop below can check it for
  // the keys.
  session.main_conn.local->watch_statements([&](const QString& sql) { ran << sql; });
  run_sheet_queries(session, session.main_conn, "O'Brien-1", sheet);
  EXPECT_EQ(text("A5"), "O'Brien-1");
  EXPECT_EQ(text("B5"), "7");
  EXPECT_EQ(text("C5"), "3");
  // Prepared count after the first run; the second key must reuse those statements rather than
  // prepare new ones.
  const qint64 prepared = session.main_conn.local->prepare_count();
  run_sheet_queries(session, session.main_conn, "1002", sheet);
  // The watcher is cleared with an empty function before the checks.
  session.main_conn.local->watch_statements({});
  EXPECT_EQ(text("A5"), "1002");
  EXPECT_EQ(text("B5"), "8");
  EXPECT_EQ(session.main_conn.local->prepare_count(), prepared);
  // Neither key may appear in any recorded statement text.
  for (const QString& sql : ran) {
    EXPECT_FALSE(sql.contains("Brien") || sql.contains("1002")) << sql.toStdString();
  }
  EXPECT_TRUE(prompts->shown().empty());
}

// The page's statements are read once and kept, until the settings database changes.
TEST_F(ReportEngine, ChangedStoredStatementsAreReadAgain) {
  waybills(3);
  map("yswtd1.ysth", "A5");
  statement("yswtd1", "select ysth from yswtd1 where ysth=';'");
  // The first run reads and keeps the statement that matches ysth.
  run_sheet_queries(session, session.main_conn, "1001", sheet);
  EXPECT_EQ(text("A5"), "1001");
  // Rewriting the stored text in sql_查询 changes the settings database, so the next run reads the
  // js=; statement again; with parameter 2 it returns record 1002.
  settings({"update sql_查询 set sql_name='select ysth from yswtd1 where js=;'"});
  run_sheet_queries(session, session.main_conn, "2", sheet);
  EXPECT_EQ(text("A5"), "1002");
}

// Parameter 9999 matches no waybill. The run shows one information notice and stops before the
// second statement and before any totals.
TEST_F(ReportEngine, MissingWaybillShowsTheMessageAndEndsTheRun) {
  waybills(2);
  map("yswtd1.ysth", "A5");
  // hz_sum holds an unfinished SUM formula that a run completes with the block's bottom row, as
  // the growing-block test below shows.
  map("yswtd1.js", "B5", "hz_sum", "'=SUM(B5:B'");
  statement("yswtd1", "select ysth from yswtd1 where ysth=';'");
  statement("yswtd2", "select js from yswtd1");
  run_sheet_queries(session, session.main_conn, "9999", sheet);
  ASSERT_EQ(prompts->shown().size(), 1u);
  EXPECT_EQ(prompts->shown()[0].text, kWaybillNotFound);
  EXPECT_EQ(prompts->shown()[0].title, kWaybillTitle);
  // A notice that the number is free, answered with 确定: no error, and no question either.
  EXPECT_EQ(prompts->shown()[0].icon, PromptIcon::Information);
  EXPECT_EQ(prompts->shown()[0].buttons, PromptButtons::Ok);
  EXPECT_EQ(text("B5"), "");  // the later statement never ran
  EXPECT_EQ(text("A4"), "");  // no totals either

  // Cleared so the next count covers only the second run.
  prompts->clear_shown();
  // The same empty result under a two-part, '*'-separated parameter set is reported with
  // kNothingFound instead of the waybill message.
  run_sheet_queries(session, session.main_conn, "2004-02-01*2004-02-02", sheet);
  ASSERT_EQ(prompts->shown().size(), 1u);
  EXPECT_EQ(prompts->shown()[0].text, kNothingFound);
}

// A parameter set with an empty or blank part is neither run nor reported; once all three parts
// are filled, the statement runs.
TEST_F(ReportEngine, AHalfTypedParameterSetIsNotRunAndNotReported) {
  waybills(3);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A20'");
  // The third ';' sits inside replace, so the word 全部 turns into '%' and the like matches every
  // station.
  statement("yswtd1",
            "select ysth from yswtd1 where tyrq>=#;# and tyrq<=#;# and fz like "
            "replace(';','全部','%') order by ysth");
  // Cases: the last two parts empty; the last part empty; the first part empty; the middle part
  // only a space, which counts as empty too.
  for (const char* partial :
       {"2004-01-01**", "2004-01-01*2004-01-31*", "*2004-01-31*全部", "2004-01-01* *全部"}) {
    run_sheet_queries(session, session.main_conn, QString::fromUtf8(partial), sheet);
    EXPECT_TRUE(prompts->shown().empty()) << partial;
    EXPECT_EQ(text("A5"), "") << partial;
  }
  // Complete: all of January 2004 and every station, so records 1001 to 1003 reach A5 to A7.
  run_sheet_queries(session, session.main_conn, QString::fromUtf8("2004-01-01*2004-01-31*全部"),
                    sheet);
  EXPECT_EQ(text("A7"), "1003");
  // Complete, but no rows fall in January 2005. This gives the general nothing-found message, the
  // only prompt, since none of the half-typed sets showed one.
  run_sheet_queries(session, session.main_conn, QString::fromUtf8("2005-01-01*2005-01-31*全部"),
                    sheet);
  EXPECT_EQ(prompts->texts(), QStringList{kNothingFound});
}

// The first statement, stored with stacks set, lists ten records on A5 to A14. The next statement
// for the same table continues at A15 with its two records (js 1 and 2) instead of writing over
// them.
TEST_F(ReportEngine, AddStacksTheStatementsThatFollow) {
  waybills(10);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A40'");
  statement("yswtd1", "select ysth from yswtd1 order by ysth", true);
  statement("yswtd1", "select ysth from yswtd1 where js<=2 order by ysth");
  run_sheet_queries(session, session.main_conn, "", sheet);
  EXPECT_EQ(text("A14"), "1010");
  EXPECT_EQ(text("A15"), "1001");
  EXPECT_EQ(text("A16"), "1002");
  EXPECT_EQ(text("A17"), "");
}

// The yswtd1_sum statement names its column yswtd1.js, so its value goes to column B. It lands at
// the anchor row plus the longest list plus one: 5 + 10 + 1 = 16, holding 1+…+10 = 55.
TEST_F(ReportEngine, SumStatementLandsAtAnchorPlusLongestListPlusOne) {
  waybills(10);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A40'");
  map("yswtd1.js", "B5");
  statement("yswtd1", "select ysth from yswtd1 order by ysth");
  statement("yswtd1_sum", "select sum(js) as \"yswtd1.js\" from yswtd1");
  run_sheet_queries(session, session.main_conn, "", sheet);
  EXPECT_EQ(sheet.range("B16").value().as_number(), 55);
}

// The mline cells A6 and B6 leave room for two lines, but three records come. One line is
// inserted: everything below the block moves down one row, and the totals go three rows under the
// new bottom row 7.
TEST_F(ReportEngine, ABlockGrowsSoEveryRecordIsShownAndCounted) {
  waybills(3);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A6'");
  map("yswtd1.js", "B5", "mline, hz_sum", "'测试报表.B6', '=SUM(B5:B'");
  sheet.range("A8").set_value(QString::fromUtf8("制表人"));  // a line below the block
  sheet.range("C8").set_formula("=A8");
  statement("yswtd1", "select ysth, js from yswtd1 order by ysth");
  run_sheet_queries(session, session.main_conn, "", sheet);
  EXPECT_EQ(text("A5"), "1001");
  EXPECT_EQ(text("A6"), "1002");
  EXPECT_EQ(text("A7"), "1003");
  EXPECT_EQ(text("A9"), QString::fromUtf8("制表人"));      // moved down with the rows below
  EXPECT_EQ(sheet.range("C9").formula(), "=A9");           // its reference follows the line
  EXPECT_EQ(sheet.range("B10").formula(), "=SUM(B5:B7)");  // bottom row 7, totals 3 below
  EXPECT_EQ(text("A10"), QString::fromUtf8("合计"));
  EXPECT_EQ(sheet.range("B10").value().as_number(), 6);
  EXPECT_TRUE(prompts->shown().empty());
}

// Sixty records overflow a ten-line block ending at row 14, so fifty lines are inserted. The
// totals must equal the database's own sums, and the template's formats and lock states must reach
// the new lines.
TEST_F(ReportEngine, TotalsOfAGrownBlockEqualTheDatabaseSums) {
  waybills(60);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A14'");
  map("yswtd1.js", "B5", "mline, hz_sum", "'测试报表.B14', '=SUM(B5:B'");
  map("yswtd1.je", "C5", "mline, hz_sum", "'测试报表.C14', '=SUM(C5:C'");
  // The template styles the block's first line only; the fixed-point format must reach
  // every filled line and the total line.
  sheet.update_format(CellArea{5, 3, 5, 3}, [](CellFormat& f) {
    f.number_format = "0.00";
    f.border(BorderEdge::Bottom).line_style = kLineContinuous;
  });
  // Lines the page left open to the clerk are plain lines all the same, and stay open.
  sheet.update_format(CellArea{6, 3, 14, 3}, [](CellFormat& f) { f.locked = false; });
  statement("yswtd1", "select ysth, js, je from yswtd1 order by ysth");
  run_sheet_queries(session, session.main_conn, "", sheet);

  // The database computes the same sums over the same table for comparison.
  auto sums = open_query(session, session.main_conn, "select sum(js), sum(je) from yswtd1");
  // The first data row is 5 and there are 60 records, so the bottom row is 64 and the total line
  // sits three below it: 67.
  const int total_row = 5 + 60 - 1 + 3;
  EXPECT_EQ(sheet.cell(total_row, 2).value().as_number(), sums->Value(0).toDouble());
  // je holds multiples of 1.5, so its sum is compared as a double.
  EXPECT_DOUBLE_EQ(sheet.cell(total_row, 3).value().as_number(), sums->Value(1).toDouble());
  // Row 64 holds the sixtieth record.
  EXPECT_EQ(sheet.cell(64, 1).text(), "1060");
  // A first grown line, a middle one, the bottom line and the total line.
  for (const int row : {6, 30, 64, total_row}) {
    EXPECT_EQ(sheet.format({row, 3}).number_format, "0.00") << row;
    EXPECT_TRUE(sheet.format({row, 3}).border(BorderEdge::Bottom).visible()) << row;
  }
  // Row 6 is record 2, whose je is 3, shown with the two-decimal format carried down.
  EXPECT_EQ(sheet.display_text({6, 3}), "3.00");
  EXPECT_FALSE(sheet.format({10, 3}).locked);
  // Row 5 was left locked in the template and stays locked.
  EXPECT_TRUE(sheet.format({5, 3}).locked);
}

// Eight records grow the two-line block to rows 5–12, with totals on row 15 (1+…+8 = 36). Clearing
// before the next run must empty all of that, not only the block's designed lines.
TEST_F(ReportEngine, ClearingEmptiesTheGrownLinesAndTheTotalLine) {
  waybills(8);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A6'");
  map("yswtd1.js", "B5", "mline, hz_sum", "'测试报表.B6', '=SUM(B5:B'");
  statement("yswtd1", "select ysth, js from yswtd1 where js>=; order by ysth");
  run_sheet_queries(session, session.main_conn, "1", sheet);
  EXPECT_EQ(text("A12"), "1008");
  EXPECT_EQ(sheet.range("B15").value().as_number(), 36);

  clear_output_cells(session, session.main_conn, sheet);
  // js>=7 keeps records 1007 and 1008, which fit the designed two lines, so the totals move back
  // to 6 + 3 = 9 and hold 7 + 8 = 15.
  run_sheet_queries(session, session.main_conn, "7", sheet);
  EXPECT_EQ(text("A5"), "1007");
  EXPECT_EQ(text("A6"), "1008");
  EXPECT_EQ(text("A7"), "");
  EXPECT_EQ(text("A12"), "");
  EXPECT_EQ(text("A15"), "");  // the earlier total line is gone
  EXPECT_EQ(text("B15"), "");
  EXPECT_EQ(sheet.range("B9").value().as_number(), 15);
}

// Rows fitted while empty must be fitted again after filling, so that a wrapped long text shows
// all its lines.
TEST_F(ReportEngine, WrappedRowsAreFittedAfterFilling) {
  waybills(2);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A9'");
  map("yswtd1.hm", "B5", "mline", "'测试报表.B9'");
  // A page opened from the tree wraps every cell and had its rows fitted while empty.
  sheet.update_format(CellArea{1, 1, 9, 2}, [](CellFormat& f) { f.wrap = true; });
  sheet.auto_fit_rows(1, 9);
  // Height of an empty wrapped line, the measure for the checks below.
  const int one_line = sheet.row_height(5);
  // Only record 1001 gets a long hm; record 1002 gets the one-character '短'.
  statement("yswtd1",
            "select ysth, case when ysth='1001' then '成都宏图服饰有限公司第二分公司仓储部' "
            "else '短' end as hm from yswtd1 order by ysth");
  run_sheet_queries(session, session.main_conn, "", sheet);
  EXPECT_GT(sheet.row_height(5), 2 * one_line);  // the long name's lines all show
  // The row with the short text stays one line tall.
  EXPECT_EQ(sheet.row_height(6), one_line);
}

// fh_width lists one row per fh_wz value: fh_wz 1 → row 10, 2 → 12, 3 → 14. The statement has no
// order by, so each line's row comes from its fh_wz alone.
TEST_F(ReportEngine, FhWzPicksTheLineRowFromFhWidth) {
  main_db({"insert into yswtd2 values ('1001', 1, '钢材', 5)",
           "insert into yswtd2 values ('1001', 3, '水泥', 7)",
           "insert into yswtd2 values ('1001', 2, '木材', 9)"});
  map("yswtd2.hm", "C10", "mline, fh_width", "'测试报表.C14', '10*12*14'");
  statement("yswtd2", "select hm, fh_wz from yswtd2 where ysth=';'");
  run_sheet_queries(session, session.main_conn, "1001", sheet);
  EXPECT_EQ(text("C10"), QString::fromUtf8("钢材"));
  EXPECT_EQ(text("C12"), QString::fromUtf8("木材"));
  EXPECT_EQ(text("C14"), QString::fromUtf8("水泥"));
}

// The run leaves the sheet's event switch as it found it, checked with events both off and on.
TEST_F(ReportEngine, KindTestAndEventSwitch) {
  waybills(2);
  map("yswtd1.ysth", "A5", "mline", "'测试报表.A9'");
  // "update" alone still passes and is filled.
  statement("yswtd1", "select ysth as update_marker, ysth from yswtd1 where ysth=';'");
  for (const bool events_on : {false, true}) {
    sheet.set_enable_events(events_on);
    run_sheet_queries(session, session.main_conn, "1002", sheet);
    EXPECT_EQ(text("A5"), "1002");
    EXPECT_EQ(sheet.enable_events(), events_on);
  }
}

// clear_output_cells empties mapped output cells, including the block's mline cell C8, but keeps
// cells whose out_cl is 'wbd' or 'BAO_CI'; the unmapped E5 is untouched.
TEST_F(ReportEngine, ClearingKeepsKeyAndKeptCells) {
  map("yswtd1.ysth", "A2", "out_cl", "'wbd'");
  map("yswtd1.fz", "B2", "out_cl", "'BAO_CI'");
  map("yswtd1.js", "C5", "mline", "'测试报表.C8'");
  map("yswtd1.je", "D5");
  for (const char* a : {"A2", "B2", "C5", "C8", "D5", "E5"}) sheet.range(a).set_value("x");
  clear_output_cells(session, session.main_conn, sheet);
  EXPECT_EQ(text("A2"), "x");
  EXPECT_EQ(text("B2"), "x");
  EXPECT_EQ(text("C5"), "");
  EXPECT_EQ(text("C8"), "");
  EXPECT_EQ(text("D5"), "");
  EXPECT_EQ(text("E5"), "x");
}

}  // namespace
}  // namespace vemo
