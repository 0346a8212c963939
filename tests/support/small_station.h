// A station in miniature built from SQL in a temporary folder: real main and settings
// databases with the catalog, stored SQL and cell actions tables, a clerk logged in as a
// writer, and builders for catalog rows, cell maps and statements.
#pragma once

#include "support/station_session.h"
#include "support/temp_dir.h"

#include <initializer_list>

namespace vemo::test {

class SmallStation : public StationSession {
 protected:
  void SetUp() override {
    session.set_station_folder(dir.path());
    session.prompts = prompts;
    session.user_name = QStringLiteral("张三");
    session.user_role = QStringLiteral("W");
    session.user_right = QStringLiteral("W");
    for (const QString& path : {session.main_db_path, session.set_db_path}) {
      Connection c;
      ASSERT_TRUE(c.open(path, OpenMode::CreateIfMissing));
    }
    session.main_conn = open_connection(session, session.main_db_path);
    session.set_conn = open_connection(session, session.set_db_path);
    // Test files need no durability; without syncs a fixture builds in milliseconds.
    main_db({"pragma synchronous=off"});
    settings({"pragma synchronous=off"});
    settings(
        {"create table bb (bbm text, flag text, bh integer, ysthdz text, gjz text, "
         "gjz_zdm text, sy_bm text, gstb_wz text, key text)",
         "create table cellact (exceldz text, act text)",
         "create table sql_查询 (excel_table_name text, table_name text, sql_name text, "
         "sql_name_ex text, sql_name_exe text, \"add\" text)"});
  }

  // A document page in the catalog with its key cells.
  void catalog(const QString& page, const QString& key_cells) {
    settings({"insert into bb (bbm, flag, bh, ysthdz, gstb_wz) values ('" + page + "', 'A', 1, '" +
              key_cells + "', '600,240')"});
  }

  // A line of a document's cell map; addresses without the page name, empty texts are null.
  struct MapLine {
    QString zdm{}, address{}, bh{}, out_cl{}, mline{}, jsbds{}, zhxdz{}, dw{}, fh_width{};
  };

  void make_map(const QString& page) {
    settings({"create table " + page +
              " (zdm text, exceldz text, mline text, bh integer, jsbds text, zhxdz text, dw "
              "text, fh_width text, out_cl text)"});
  }

  void map_rows(const QString& page, std::initializer_list<MapLine> lines) {
    auto q = [](const QString& v) { return v.isEmpty() ? QStringLiteral("null") : "'" + v + "'"; };
    auto ref = [&](const QString& a) { return a.isEmpty() ? QString() : page + "." + a; };
    for (const MapLine& l : lines) {
      settings({"insert into " + page + " values (" + q(l.zdm) + ", " + q(ref(l.address)) + ", " +
                q(ref(l.mline)) + ", " + (l.bh.isEmpty() ? "null" : l.bh) + ", " +
                (l.jsbds.isEmpty() ? "'nullstring'" : q(l.jsbds)) + ", " + q(l.zhxdz) + ", " +
                q(l.dw) + ", " + q(l.fh_width) + ", " + q(l.out_cl) + ")"});
    }
  }

  // A stored statement of a page; one that stacks adds its rows below the previous ones.
  void statement(const QString& page, const QString& table, QString sql, bool stacks = false) {
    sql.replace("'", "''");
    settings({"insert into sql_查询 values ('" + page + "', '" + table + "', '" + sql +
              "', null, null, " + (stacks ? QStringLiteral("'add'") : QStringLiteral("null")) +
              ")"});
  }

  TempDir dir;
};

}  // namespace vemo::test
