// The small station for document tests: a waybill page with its cell map, cell actions,
// stored SQL and users, the session's own page, cell by cell saving.
#pragma once

#include "support/small_station.h"

#include <initializer_list>

namespace vemo::test {

inline const QString kWaybillPage = QStringLiteral("货物运单");

class DocumentFixture : public SmallStation {
 protected:
  void SetUp() override {
    SmallStation::SetUp();
    session.sheet_edit_mode = kEditGuardArmed;
    session.form1.Check2 = false;  // cell by cell unless a test ticks the box
    main_db(
        {"create table yswtd1 (ysth text collate nocase, fhr text collate nocase, yf real, "
         "dx text, zje real, zje2 real, zdr text)",
         "create table yswtd2 (ysth text collate nocase, fh_wz integer, hm text, js real, "
         "je real)",
         "create table qr_table (bh integer primary key autoincrement, ysth text collate "
         "nocase, queren text, qr_ren text, qr_sj date)",
         "create table ws_gxq (username text collate nocase, mm text, userright text, "
         "fw_b1 text, fw_b2 text, fw_b3 text)",
         "create table celldxx (exceldz1 text, exceldz2 text)",
         "insert into ws_gxq values ('张三', '1', 'W', 'ALL', null, null)",
         "insert into ws_gxq values ('管理员', '1', 'ADMIN', 'ALL', null, null)",
         "insert into ws_gxq values ('只读', '1', 'R', 'ALL', null, null)",
         "insert into celldxx values ('货物运单.B4', '货物运单.C4')"});
    catalog(kWaybillPage, "M2");
    settings({"insert into cellact values ('货物运单.M2', 'write_mdb')"});
    make_map(kWaybillPage);
    // The waybill page: number, shipper, prepaid amount with its capital copy, three goods
    // lines, a total with its capital amount, a chained formula and the maker.
    waybill_map({{"yswtd1.ysth", "M2", "1", "wbd"},
                 {"yswtd1.fhr", "B3", "2"},
                 {"yswtd1.yf", "B4", "3"},
                 {"yswtd1.dx", "C4", "888"},
                 {"yswtd2.hm", "B6", "4", "", "B8"},
                 {"yswtd2.js", "C6", "5", "", "C8"},
                 {"yswtd2.je", "D6", "6", "", "D8"},
                 {"yswtd1.zje", "F10", "7", "", "", "=D6+D7+D8", "F11", "元#角#分;2"},
                 {"yswtd1.zje2", "G10", "8", "", "", "=F10*2"},
                 {"yswtd1.zdr", "E2", "999"}});
    sheet().set_name(kWaybillPage);
    statement(kWaybillPage, "yswtd1", "select * from yswtd1 where ysth=';'");
    statement(kWaybillPage, "yswtd2", "select * from yswtd2 where ysth=';' order by fh_wz");
  }

  void waybill_map(std::initializer_list<MapLine> lines) { map_rows(kWaybillPage, lines); }
};

}  // namespace vemo::test
