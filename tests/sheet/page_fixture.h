// The small station for the page's event handling: the waybill, freight-ticket,
// warehouse-slip and report pages as templates with their cell maps, stored SQL, choice
// lists, and the session's page wired to the handlers.
#pragma once

#include "support/small_station.h"

#include "sheet/page_events.h"

#include <QFile>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace vemo::test {

// These names serve both as the template file names written by page_template and as the TreeView1
// entries.
inline const QString kInSlip = QStringLiteral("入库单（到达）");
inline const QString kOutSlip = QStringLiteral("出库单（到达）");
inline const QString kReport = QStringLiteral("运量统计表");

// SetUp creates the main tables, builds the five pages with their maps, statements and choice
// lists, lists the pages in TreeView1 and wires the events. Tests then open one page and type into
// it.
class PageFixture : public SmallStation {
 protected:
  void SetUp() override {
    SmallStation::SetUp();
    session.user_scope = QStringLiteral("ALL");
    session.start_station = QStringLiteral("昆明");
    // Declaring ysth and the party names collate nocase makes lookups on them case-insensitive.
    // celldxx pairs two "page.address" cells, as the key-handling test fills it.
    main_db(
        {"create table yswtd1 (ysth text collate nocase, rq text, fz text, fhdwmc text "
         "collate nocase, fhdwdz text, fhdwdh text, fhdwsj text, shdwmc text collate nocase, "
         "shdwdz text, shdwdh text, shdwsj text, zje real, dx text, zdr text)",
         "create table yswtd2 (ysth text collate nocase, fh_wz integer, hm text, js real, "
         "tj real, zl real)",
         "create table yshp1 (ysth text collate nocase, hpbh text, rq text, hj real, jz "
         "real, xj real, ds real)",
         "create table rkd2_dd (ysth text collate nocase, fh_wz integer, js real, tj real, "
         "zl real)",
         "create table ckd2_dd (ysth text collate nocase, fh_wz integer, js real, tj real, "
         "zl real)",
         "create table qr_table (bh integer primary key autoincrement, ysth text collate "
         "nocase, queren text, qr_ren text, qr_sj date)",
         "create table ws_gxq (username text collate nocase, mm text, userright text, "
         "fw_b1 text, fw_b2 text, fw_b3 text)",
         "create table celldxx (exceldz1 text, exceldz2 text)",
         "insert into ws_gxq values ('张三', '1', 'W', 'ALL', null, null)"});
    waybill_page();
    ticket_page();
    slip_page(kInSlip);
    slip_page(kOutSlip);
    report_page();
    for (const QString& page : {kWaybillDocument, kTicketDocument, kInSlip, kOutSlip, kReport})
      session.form1.TreeView1.push_back({QString(), page});
    // The events are wired last, after every table and page they read exists.
    connect_page_events(session, sheet());
  }

  // --- the pages -----------------------------------------------------------------------

  void waybill_page() {
    const QString p = kWaybillDocument;
    catalog(p, "M2");
    // The cellact row binds M2, addressed as "货物运单.M2", to write_mdb.
    settings({"insert into cellact values ('货物运单.M2', 'write_mdb')"});
    // Each line gives a field, a cell and an ordinal, and the key cell is marked "wbd". The goods
    // lines also give an end cell, so B12 to B14 are three lines that match fh_wz 1 to 3. F16 also
    // names its capital cell G16:M16 and that cell's format.
    map(p, {{"yswtd1.ysth", "M2", "1", "wbd"},
            {"yswtd1.rq", "C4:D4", "2"},
            {"yswtd1.fz", "C5:D5", "3"},
            {"yswtd1.fhdwmc", "D6:H6", "4"},
            {"yswtd1.fhdwdz", "D7:H7", "5"},
            {"yswtd1.fhdwdh", "K6:M6", "6"},
            {"yswtd1.fhdwsj", "K7:M7", "7"},
            {"yswtd1.shdwmc", "D8:H8", "8"},
            {"yswtd2.hm", "B12", "9", "", "B14"},
            {"yswtd2.js", "C12", "10", "", "C14"},
            {"yswtd2.tj", "D12", "11", "", "D14"},
            {"yswtd2.zl", "E12", "12", "", "E14"},
            {"yswtd1.zje", "F16", "13", "", "", "", "G16:M16", "元#角#分;2"},
            {"yswtd1.zdr", "K2", "999"}});
    // Each quoted ';' is where a key cell's value goes. The report's statement has two, one for
    // each of its key cells B2 and D2.
    statement(p, "yswtd1", "select * from yswtd1 where ysth=';'");
    statement(p, "yswtd2", "select * from yswtd2 where ysth=';' order by fh_wz");
    // The text cells keep typed values as text, which is why the phone in K6:M6 keeps its leading
    // zero.
    page_template(p, 20, 13,
                  {"C4:D4", "C5:D5", "D6:H6", "D7:H7", "K6:M6", "K7:M7", "D8:H8", "D9:H9", "K8:M8",
                   "K9:M9", "G16:M16"},
                  {"M2", "K6", "K7"});
    // B3's list lacks the closing comma and E2 has only a title. The choice-list tests rely on
    // both.
    settings({"create table 货物运单_pop (exceldz text, popnr text, bz text)",
              "insert into 货物运单_pop values ('C5:D5', '发站：,1.昆明,2.大理,', null)",
              "insert into 货物运单_pop values ('B12', '品名：,1.日用品,2.规格=10kg,', null)",
              "insert into 货物运单_pop values ('D6:H6', '发货单位：,1.甲公司,', null)",
              "insert into 货物运单_pop values ('C4:D4', '日期：,date,', null)",
              "insert into 货物运单_pop values ('E2', '运输方式：', null)",
              "insert into 货物运单_pop values ('B3', "
              "'运输方式：,1.汽车运输,2.行包快运,3.铁路', null)"});
  }

  void ticket_page() {
    const QString p = kTicketDocument;
    catalog(p, "G4:H4");
    map(p, {{"yshp1.ysth", "G4:H4", "1", "wbd"},
            {"yshp1.hpbh", "T2", "2"},
            {"yshp1.rq", "J4:L4", "3"},
            {"yshp1.hj", "D18:L18", "4"},
            {"yshp1.jz", "M19:O19", "5"},
            {"yshp1.xj", "P19:R19", "6"},
            {"yshp1.ds", "S19:U19", "7"}});
    // The ticket page shows the waybill's number even before the ticket exists.
    statement(p, "yshp1",
              "select yswtd1.ysth as ysth, yshp1.hpbh as hpbh, yshp1.rq as rq, yshp1.hj as hj, "
              "yshp1.jz as jz, yshp1.xj as xj, yshp1.ds as ds from yswtd1 left join yshp1 on "
              "yshp1.ysth = yswtd1.ysth where yswtd1.ysth=';'");
    page_template(p, 20, 21, {"G4:H4", "J4:L4", "D18:L18", "M19:O19", "P19:R19", "S19:U19"},
                  {"T2", "G4"});
    // T2 shares its title with the waybill's B3, so the copy test has a match. M19:O19 has no
    // comma and so no title to match.
    settings({"create table 运输货票_pop (exceldz text, popnr text, bz text)",
              "insert into 运输货票_pop values ('T2', '运输方式：,9.旧,', null)",
              "insert into 运输货票_pop values ('J4:L4', '结算方式：,1.现结,', null)",
              "insert into 运输货票_pop values ('M19:O19', '无标题', null)"});
  }

  void slip_page(const QString& p) {
    // Any page other than kInSlip uses ckd2_dd, the out slip's table.
    const QString in = p == kInSlip ? QStringLiteral("rkd2_dd") : QStringLiteral("ckd2_dd");
    catalog(p, "I3");
    // F8 to F10 give three slip lines, which match positions by fh_wz order.
    map(p, {{in + ".ysth", "I3", "1", "wbd"},
            {in + ".js", "F8", "2", "", "F10"},
            {in + ".tj", "G8", "3", "", "G10"},
            {in + ".zl", "H8", "4", "", "H10"}});
    statement(p, in, "select * from " + in + " where ysth=';' order by fh_wz");
    page_template(p, 12, 9, {}, {"I3"});
  }

  // A report whose two parameters, station and month, are its key cells.
  void report_page() {
    const QString p = kReport;
    // Both parameters are key cells, and the report shows nothing until both are filled.
    catalog(p, "B2*D2");
    map(p, {{"cs.fz", "B2", "1", "wbd"},
            {"cs.yf", "D2", "2", "wbd"},
            {"yl.ysth", "A5", "3", "", "A9"},
            {"yl.zje", "B5", "4", "", "B9"}});
    // substr(rq,1,7) takes the year and month of a date, so '2024-03-09' matches a D2 of
    // '2024-03'.
    statement(p, "yl",
              "select ysth, zje from yswtd1 where fz=';' and substr(rq,1,7)=';' order by "
              "ysth");
    page_template(p, 10, 5, {}, {"B2", "D2"});
    settings({"create table 运量统计表_pop (exceldz text, popnr text)",
              "insert into 运量统计表_pop values ('B2', '发站：,1.昆明,2.大理,')",
              "insert into 运量统计表_pop values ('D2', '月份：,1.2024-03,2.2024-04,')"});
  }

  // --- building blocks -----------------------------------------------------------------

  void map(const QString& page, std::initializer_list<MapLine> lines) {
    // make_map creates the page's map before its lines are added. Tests call map_rows alone to add
    // lines to a map that already exists.
    make_map(page);
    map_rows(page, lines);
  }

  // A blank page of rows x columns with merged areas and cells formatted as text.
  void page_template(const QString& page, int rows, int columns, const QStringList& merges,
                     const QStringList& text_cells) {
    // The merged areas are parsed once, and area_at then returns the area that covers a given row
    // and column.
    std::vector<CellArea> areas;
    for (const QString& m : merges) areas.push_back(*parse_area_address(m));
    auto area_at = [&](int r, int c) -> std::optional<CellArea> {
      for (const CellArea& a : areas)
        if (r >= a.top && r <= a.bottom && c >= a.left && c <= a.right) return a;
      return std::nullopt;
    };
    QString html = "<html><head><meta charset=\"utf-8\"></head><body><table>";
    for (int r = 1; r <= rows; ++r) {
      html += "<tr>";
      for (int c = 1; c <= columns; ++c) {
        const auto a = area_at(r, c);
        // A cell inside an area that is not its top-left corner writes no td. For K6:M6 in row 6,
        // column 11 writes one td with colspan 3, and columns 12 and 13 are skipped.
        if (a && (a->top != r || a->left != c)) continue;
        html += "<td";
        if (a) html += QString(" colspan=\"%1\"").arg(a->right - a->left + 1);
        // data-format "@" marks a cell as formatted for text.
        if (text_cells.contains(cell_address_text({r, c}))) html += " data-format=\"@\"";
        html += "></td>";
      }
      html += "</tr>";
    }
    html += "</table></body></html>";
    QFile file(dir.file(page + ".htm"));
    // ASSERT_TRUE returns from this void helper when it fails, so no file is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html.toUtf8());
  }
};

}  // namespace vemo::test
