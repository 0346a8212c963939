// The small station for report tests: a report page with its cell map and statements, the
// files in plain form.
#pragma once

#include "support/small_station.h"

namespace vemo::test {

inline const QString kPage = QStringLiteral("测试报表");

class ReportFixture : public SmallStation {
 protected:
  void SetUp() override {
    session.dev_marker = kDeveloperMarker;
    SmallStation::SetUp();
    make_page(kPage);
  }

  void make_page(const QString& page, const QString& key = QString()) {
    sheet.set_name(page);
    settings({"insert into bb (bbm, flag, bh, key) values ('" + page + "', 'A', 1, " +
                  (key.isEmpty() ? QStringLiteral("null") : "'" + key + "'") + ")",
              "create table " + page +
                  " (zdm text, exceldz text, mline text, bh integer, out_cl text, fh_width text, "
                  "hz_sum text, fx_zh text, fx_tj text, excel_zhtj text, sql_zhtj text)"});
  }

  // A cell-map row of the page on screen: zdm, address, and optional columns by name.
  void map(const QString& zdm, const QString& address, const QString& extra_columns = QString(),
           const QString& extra_values = QString()) {
    const QString page = sheet.name();
    settings({"insert into " + page + " (zdm, exceldz" +
              (extra_columns.isEmpty() ? QString() : ", " + extra_columns) + ") values ('" + zdm +
              "', '" + page + "." + address + "'" +
              (extra_values.isEmpty() ? QString() : ", " + extra_values) + ")"});
  }

  // A statement of the page on screen.
  void statement(const QString& table, const QString& sql, bool stacks = false) {
    SmallStation::statement(sheet.name(), table, sql, stacks);
  }

  // The page on screen, under the name the report tests use.
  Sheet& sheet = session.Spreadsheet1;
};

}  // namespace vemo::test
