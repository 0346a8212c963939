// The shipped content through the real engine: templates load, map addresses lie inside their
// templates, every stored statement runs and fills its page on a demo station.
#include "pages/cell_map.h"
#include "pages/key_template.h"
#include "pages/references.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/cell_address.h"
#include "platform/sheet/sheet.h"
#include "platform/template/page_template.h"
#include "reports/report_engine.h"
#include "station_fixture.h"
#include "station_pages.h"

namespace vemo::test {
namespace {

// Counts cells of the used area, rows and columns counted from 1, whose display text is not empty;
// comparing the count before and after a fill shows whether the fill wrote anything.
int filled_cells(const Sheet& sheet) {
  int count = 0;
  for (int r = 1; r <= sheet.used_rows(); ++r) {
    for (int c = 1; c <= sheet.used_columns(); ++c) {
      if (!sheet.display_text({r, c}).isEmpty()) ++count;
    }
  }
  return count;
}

using StationContentTest = DemoStation;

// For each catalog page both the folder's template and the out_excel one must load, and every map
// row's first and last cell must lie within the used area read after both loads.
TEST_F(StationContentTest, TemplatesLoadAndMapAddressesLieInside) {
  const QStringList pages = catalog_pages(session);
  // The bb table lists 29 pages.
  ASSERT_EQ(pages.size(), 29);
  for (const QString& page : pages) {
    Sheet sheet;
    ASSERT_TRUE(load_template(sheet, folder() + '/' + page + ".htm")) << page;
    ASSERT_TRUE(load_template(sheet, folder() + "/out_excel/" + page + ".htm")) << page;
    const int rows = sheet.used_rows();
    const int columns = sheet.used_columns();
    for (const MapRow& row : read_cell_map(session, session.main_conn, page)) {
      for (const auto& cell : {row.first_cell(), row.last_cell()}) {
        // An address that does not parse fails here, before its position is checked.
        ASSERT_TRUE(cell.has_value()) << page << ": " << row.exceldz;
        EXPECT_TRUE(cell->row <= rows && cell->col <= columns)
            << page << ": " << row.exceldz << " " << row.mline << " outside " << rows << "x"
            << columns;
      }
    }
  }
}

// Every stored reference must read exactly as the sheet reports that cell (a merged area by its
// whole address), or the lookups that compare the texts never find it.
TEST_F(StationContentTest, StoredReferencesNameCellsAsTheSheetReportsThem) {
  // Runs a query through the session and collects, for each row, the texts of the named columns in
  // the given order.
  auto rows_of = [&](const QString& sql, const QStringList& columns) {
    QList<QStringList> rows;
    for (auto rs = open_query(session, session.main_conn, sql); !rs->Eof(); rs->MoveNext()) {
      QStringList row;
      for (const QString& column : columns) row << rs->Text(column);
      rows << row;
    }
    return rows;
  };
  for (const QString& page : catalog_pages(session)) {
    Sheet sheet;
    ASSERT_TRUE(load_template(sheet, folder() + '/' + page + ".htm")) << page;
    // Each entry has the form "label: address"; the address is later cut off after the first ": ".
    QStringList references;  // "where: address"
    for (const MapRow& row : read_cell_map(session, session.main_conn, page)) {
      references << "map exceldz: " + reference_address(row.exceldz);
      if (!row.mline.isEmpty()) references << "map mline: " + reference_address(row.mline);
      // zhxdz, _pop and ysthdz entries are taken as stored, without passing through
      // reference_address.
      if (!row.zhxdz.isEmpty()) references << "map zhxdz: " + row.zhxdz;
    }
    // cellact rows belong to this page when exceldz starts with the page name and a dot.
    for (const auto& row :
         rows_of("select exceldz from cellact where exceldz like " + sql_quote(page + ".%"),
                 {"exceldz"}))
      references << "cellact: " + reference_address(row[0]);
    for (const auto& row : rows_of(
             "select exceldz1, exceldz2 from celldxx where exceldz1 like " + sql_quote(page + ".%"),
             {"exceldz1", "exceldz2"})) {
      references << "celldxx exceldz1: " + reference_address(row[0]);
      references << "celldxx exceldz2: " + reference_address(row[1]);
    }
    // Each page has its own table named after it with the suffix _pop.
    for (const auto& row : rows_of("select exceldz from " + page + "_pop", {"exceldz"}))
      references << "pop: " + row[0];
    for (const auto& row :
         rows_of("select ysthdz from bb where bbm=" + sql_quote(page), {"ysthdz"}))
      for (const QString& address : row[0].split('*', Qt::SkipEmptyParts))
        references << "bb ysthdz: " + address;

    for (const QString& reference : references) {
      const QString address = reference.mid(reference.indexOf(": ") + 2);
      const Range range = sheet.range(address);
      ASSERT_TRUE(range.valid()) << page << " " << reference;
      // Comparing exact texts fails both a lower-case address and a single cell that lies inside a
      // merged area.
      EXPECT_EQ(range.address(), address)
          << page << " " << reference << " names part of a merged area or is not upper-case";
      // The last row is row plus rows minus one: B3:D5 gives row 3 and 3 rows, so it ends at row
      // 5, which must not exceed the used rows.
      EXPECT_TRUE(range.row() + range.rows() - 1 <= sheet.used_rows() &&
                  range.column() + range.columns() - 1 <= sheet.used_columns())
          << page << " " << reference << " lies outside the template";
    }
  }
}

// First runs every stored statement with its page's parameter, then fills each catalog page and
// expects it to gain text with no message shown.
TEST_F(StationContentTest, EveryStatementRunsAndFillsItsPage) {
  const auto params = page_parameters(session);
  auto statements =
      open_query(session, session.main_conn, QStringLiteral("select * from sql_查询"));
  int count = 0;
  for (; !statements->Eof(); statements->MoveNext(), ++count) {
    const QString page = statements->Text(QStringLiteral("excel_table_name"));
    // Each page that owns a statement must have a parameter text.
    ASSERT_TRUE(params.contains(page)) << page;
    const QString sql = statements->Text(QStringLiteral("sql_name")) +
                        statements->Text(QStringLiteral("sql_name_ex")) +
                        statements->Text(QStringLiteral("sql_name_exe"));
    // A connection of its own per statement makes error_string report that statement's failure
    // only.
    Connection main;
    ASSERT_TRUE(main.open(session.main_db_path));
    auto rs = main.open_recordset(fill_key_template(sql, params[page]));
    EXPECT_TRUE(rs->IsOpen()) << page << ": " << sql << ": " << main.error_string();
  }
  // There are more stored statements than the 29 catalog pages.
  EXPECT_GT(count, 29);

  for (const QString& page : catalog_pages(session)) {
    Sheet sheet;
    ASSERT_TRUE(load_template(sheet, folder() + '/' + page + ".htm"));
    sheet.set_name(page);
    // The lambda holds this iteration's sheet by reference, so code asking for the active sheet
    // sees the page under test; it is replaced on the next iteration before the sheet goes out of
    // scope.
    session.active_sheet_name = [&sheet] { return sheet.name(); };
    const int before = filled_cells(sheet);
    // Clearing the previous page's messages lets the check below see only what this page's fill
    // showed.
    prompts->clear_shown();
    session.prompts = prompts;
    sheet.set_enable_events(false);
    run_sheet_queries(session, session.main_conn, params[page], sheet);
    EXPECT_TRUE(prompts->texts().isEmpty()) << page << ": " << prompts->texts().join('|');
    // The count must rise above what the template's own text already fills.
    EXPECT_GT(filled_cells(sheet), before) << page << " stays empty for " << params[page];
  }
}

}  // namespace
}  // namespace vemo::test
