// Every page of a demo station, filled with its demo records as the grid and `vemo-cli render`
// show it and as it is printed: nothing is cut, neither a number, a date, a waybill number or
// a phone, nor a heading, a name or a wrapped line.
#include "document/open_document.h"
#include "output/print_job.h"
#include "pages/catalog.h"
#include "platform/paint/cell_painter.h"
#include "platform/paint/cell_style_qt.h"
#include "platform/paint/font_text_measure.h"
#include "platform/sheet/sheet.h"
#include "reports/report_engine.h"
#include "station/station_fixture.h"
#include "station/station_pages.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace vemo::test {
namespace {

// Texts that must be read whole: numbers, dates, codes such as JH261201002, phone numbers.
bool must_show_whole(const Sheet& sheet, CellPos pos) {
  static const QRegularExpression code(QStringLiteral("^[A-Za-z]{0,4}[0-9][0-9A-Za-z:./ -]*$"));
  return sheet.value(pos).is_number() || code.match(sheet.display_text(pos)).hasMatch();
}

// Each document page with every key of its demo records.
QMap<QString, QStringList> document_keys(Session& session) {
  const std::pair<const char*, const char*> sources[] = {
      {"货物运单", "select ysth from yswtd1"},
      {"运输货票", "select ysth || '*' || hpbh from yshp1"},
      {"汽车运输凭证（接货单）", "select ysth from qcyspz1_jhd"},
      {"汽车运输凭证（送货单）", "select ysth from qcyspz1_shd"},
      {"入库单（发送）", "select ysth from rkd1_fs"},
      {"出库单（发送）", "select ysth from ckd1_fs"},
      {"入库单（到达）", "select ysth from rkd1_dd"},
      {"出库单（到达）", "select ysth from ckd1_dd"},
      {"客户登记表", "select distinct fhdwmc from yswtd1"}};
  QMap<QString, QStringList> keys;
  for (const auto& [page, sql] : sources) {
    auto rs = open_query(session, session.main_conn, QString::fromUtf8(sql));
    for (; !rs->Eof(); rs->MoveNext()) keys[QString::fromUtf8(page)] << rs->Text(0);
  }
  return keys;
}

using PageWidths = DemoStation;

// Fills every page with each of its keys (documents) or its parameters (reports) on one
// sheet measured as the grid measures it, and hands the filled sheet and the key to `check`.
template <typename Check>
void for_every_filled_page(Session& session, Check check) {
  QMap<QString, QStringList> fills = document_keys(session);
  const auto reports = page_parameters(session);
  const QStringList pages = catalog_pages(session);
  ASSERT_EQ(pages.size(), 29);
  // One sheet for all pages: the session reads the page's name from it between fills.
  Sheet sheet;
  sheet.set_text_measure(std::make_shared<FontTextMeasure>());
  session.active_sheet_name = [&sheet] { return sheet.name(); };
  for (const QString& page : pages) {
    if (!fills.contains(page)) fills[page] = QStringList{reports.value(page)};
    const auto catalog = read_catalog_row(session, session.main_conn, page);
    ASSERT_TRUE(catalog) << page;
    for (const QString& key : fills[page]) {
      ASSERT_TRUE(load_page_template(session, sheet, page)) << page;
      sheet.set_name(page);
      session.prompts = std::make_shared<ScriptedPrompts>();
      sheet.set_enable_events(false);
      // The key cells show what the page is filled for, as after a choice in the window.
      const QStringList cells = catalog->ysthdz.split('*');
      const QStringList parts = key.split('*');
      for (qsizetype i = 0; i < cells.size() && i < parts.size(); ++i)
        sheet.range(cells[i]).set_value('\'' + parts[i]);
      run_sheet_queries(session, session.main_conn, key, sheet);
      check(sheet, page, key);
    }
  }
}

// "page cell "text" needs N px, has M" for a cell whose text is not shown whole.
QString clipped_entry(const Sheet& sheet, const QString& page, CellPos pos, const QString& key) {
  const CellPainter painter(sheet);
  const QString text = sheet.display_text(pos);
  const CellArea unit = sheet.merged_area(pos).value_or(CellArea::of(pos));
  const QFontMetricsF metrics(qt_font(sheet.format(pos).font));
  const bool wrap = sheet.format(pos).wrap;
  const int needed = static_cast<int>(
      std::ceil(wrap ? painter.wrapped_height(pos) : metrics.horizontalAdvance(text) + 4));
  const QSizeF has = painter.area_size(unit);
  return page + ' ' + cell_address_text(pos) + " \"" + text + "\" needs " +
         QString::number(needed) + (wrap ? " px of height, has " : " px, has ") +
         QString::number(wrap ? has.height() : has.width()) + " (" + key + ')';
}

// The cells of `area` (each merged area once) that `checked` picks, counted in `measured`; each
// one not shown whole goes into `cut` once.
void collect_cut_cells(const Sheet& sheet, const CellArea& area, const QString& page,
                       const QString& key, const std::function<bool(CellPos)>& checked,
                       int& measured, QStringList& cut) {
  const CellPainter painter(sheet);
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) {
      const CellPos pos{r, c};
      const auto merged = sheet.merged_area(pos);
      if ((merged && !(merged->first() == pos)) || !checked(pos)) continue;
      ++measured;
      if (painter.text_fits(pos)) continue;
      const QString entry = clipped_entry(sheet, page, pos, key);
      if (!cut.contains(entry)) cut << entry;
    }
}

CellArea used_area(const Sheet& sheet) { return {1, 1, sheet.used_rows(), sheet.used_columns()}; }

TEST_F(PageWidths, NumbersAndDatesFitTheirCellsOnEveryPage) {
  QStringList too_wide;
  int measured = 0;
  for_every_filled_page(session, [&](const Sheet& sheet, const QString& page, const QString& key) {
    collect_cut_cells(
        sheet, used_area(sheet), page, key,
        [&](CellPos pos) { return must_show_whole(sheet, pos); }, measured, too_wide);
  });
  EXPECT_GT(measured, 1000);
  EXPECT_TRUE(too_wide.isEmpty()) << too_wide.size() << " too wide:\n"
                                  << too_wide.mid(0, 600).join('\n');
}

// On the screen no heading, name or wrapped line is cut either: long texts wrap and their
// rows grow, also where the group rule blanked the row's other cells.
TEST_F(PageWidths, EveryCellIsShownWholeOnTheScreen) {
  QStringList clipped;
  int measured = 0;
  for_every_filled_page(session, [&](const Sheet& sheet, const QString& page, const QString& key) {
    collect_cut_cells(
        sheet, used_area(sheet), page, key,
        [&](CellPos pos) { return !sheet.display_text(pos).isEmpty(); }, measured, clipped);
  });
  EXPECT_GT(measured, 1000);
  EXPECT_TRUE(clipped.isEmpty()) << clipped.size() << " cut:\n" << clipped.mid(0, 300).join('\n');
}

// On paper nothing is cut: headings, names, wrapped rows and the lines a report grew.
TEST_F(PageWidths, EveryPrintedCellIsShownWholeOnEveryPage) {
  QStringList clipped;
  int measured = 0;
  for_every_filled_page(
      session, [&](const Sheet& page_sheet, const QString& page, const QString& key) {
        QString error;
        const auto job = prepare_print_job(session, page_sheet, PrintKind::Ordinary, {}, &error);
        ASSERT_TRUE(job) << error;
        const Sheet& sheet = job->sheet;
        collect_cut_cells(
            sheet, job->layout.area, page, key,
            [&](CellPos pos) { return !sheet.display_text(pos).isEmpty(); }, measured, clipped);
      });
  EXPECT_GT(measured, 1000);
  EXPECT_TRUE(clipped.isEmpty()) << clipped.size() << " cut:\n" << clipped.mid(0, 300).join('\n');
}

}  // namespace
}  // namespace vemo::test
