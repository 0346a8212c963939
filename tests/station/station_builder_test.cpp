// The builder: a complete folder in normal mode, the transfer template, the user list, and
// no harm to an existing folder.
#include "station/station_builder.h"
#include "platform/db/connection.h"
#include "platform/db/record_source.h"
#include "platform/db/recordset.h"
#include "platform/workbook/workbook.h"
#include "station/demo_data.h"
#include "station_fixture.h"

#include <QCryptographicHash>
#include <QFile>

namespace vemo::test {
namespace {

QStringList columns(Connection& db, const QString& table) {
  QStringList names;
  auto rs = db.open_recordset("select name from pragma_table_info('" + table + "') order by cid");
  for (; !rs->Eof(); rs->MoveNext()) names << rs->Text(0);
  return names;
}

// Builds a station with only its name set, then checks the transfer file against the main file
// table by table, the first user-list row, the three default users and the absence of demo
// waybills.
TEST(StationBuilder, TransferTemplateAndUserListFollowTheContent) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("kunming");
  StationSetup setup;
  setup.station_name = QStringLiteral("昆明");
  QString error;
  ASSERT_TRUE(build_station(folder, setup, &error)) << error;

  Connection main;
  ASSERT_TRUE(main.open(folder + "/澜川.mdb"));
  Connection transfer;
  ASSERT_TRUE(transfer.open(folder + "/outmdb_y.md"));
  auto tables =
      transfer.open_recordset("select name from sqlite_master where type='table' order by name");
  int count = 0;
  // The counter advances with each table walked, so after the loop it holds the number of tables
  // in the transfer file.
  for (; !tables->Eof(); tables->MoveNext(), ++count) {
    const QString table = tables->Text(0);
    // The same columns, but for the main file's own change counter.
    QStringList main_columns = columns(main, table);
    // takeLast removes the main table's final column and checks it is the change counter, so the
    // main file must declare that counter last and the transfer file must not carry it at all.
    EXPECT_EQ(main_columns.takeLast(), kRowChangeCounter) << table;
    EXPECT_EQ(columns(transfer, table), main_columns) << table;
    // If nothing remained after the counter, the comparison above would pass on two empty lists;
    // each transferred table must therefore have at least one column of its own.
    EXPECT_FALSE(main_columns.isEmpty()) << table;
  }
  // The transfer template holds exactly 14 tables.
  EXPECT_EQ(count, 14);

  const auto rows = read_first_worksheet(folder + "/userlist.xlsx");
  ASSERT_TRUE(rows.has_value());
  ASSERT_GE(rows->size(), 3u);
  // The first worksheet row names the administrator and then the station name given in the setup.
  EXPECT_EQ((*rows)[0].value(0), "admin");
  EXPECT_EQ((*rows)[0].value(1), "昆明");

  // Ordering by bh lists the default users as the builder numbered them: ADMIN, W, R.
  auto users = main.open_recordset("select username, userright from ws_gxq order by bh");
  QStringList rights;
  for (; !users->Eof(); users->MoveNext()) rights << users->Text(1);
  EXPECT_EQ(rights, (QStringList{"ADMIN", "W", "R"}));
  // A setup that sets no demo waybill count builds a station with an empty yswtd1.
  auto demo = main.open_recordset("select count(*) from yswtd1");
  EXPECT_EQ(demo->Text(0), "0");
}

TEST(StationBuilder, RefusesANonEmptyFolderAndLeavesItAlone) {
  QTemporaryDir dir;
  QFile mine(dir.filePath("澜川.mdb"));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("my own data");
  mine.close();
  QString error;
  // A folder that already holds a main file is refused with a non-empty error text, and the
  // existing file must keep its bytes.
  EXPECT_FALSE(build_station(dir.path(), StationSetup{}, &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), QByteArray("my own data"));
  // nb_set.mdb does not appear either, so the refusal comes before that file is written.
  EXPECT_FALSE(QFile::exists(dir.filePath("nb_set.mdb")));
}

// SHA-1 over the text of every field of five tables in the order select returns them; a file that
// will not open gives an empty array.
QByteArray table_digest(const QString& folder) {
  Connection db;
  if (!db.open(folder + "/澜川.mdb")) return {};
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const char* table : {"yswtd1", "yswtd2", "yshp1", "rkd2_fs", "qr_table"}) {
    auto rs = db.open_recordset(QStringLiteral("select * from ") + table);
    for (; !rs->Eof(); rs->MoveNext()) {
      // The tab after each field keeps "ab","c" and "a","bc" from hashing alike.
      for (int i = 0; i < rs->FieldCount(); ++i) hash.addData(rs->Text(i).toUtf8() + '\t');
    }
  }
  return hash.result();
}

// Stations a and b share seed 42 and c uses 43, so equal digests show the data depends only on the
// seed and differing digests show the seed is used.
TEST(DemoData, SameSeedSameDataAndTotalsAgreeWithLines) {
  QTemporaryDir dir;
  StationSetup setup;
  setup.demo_waybills = 300;
  setup.demo_seed = 42;
  QString error;
  ASSERT_TRUE(build_station(dir.filePath("a"), setup, &error)) << error;
  ASSERT_TRUE(build_station(dir.filePath("b"), setup, &error)) << error;
  setup.demo_seed = 43;
  ASSERT_TRUE(build_station(dir.filePath("c"), setup, &error)) << error;
  EXPECT_EQ(table_digest(dir.filePath("a")), table_digest(dir.filePath("b")));
  EXPECT_NE(table_digest(dir.filePath("a")), table_digest(dir.filePath("c")));

  Connection db;
  ASSERT_TRUE(db.open(dir.filePath("a") + "/澜川.mdb"));
  // check returns the first column of the first row, or "?" when there is no row, which matches
  // none of the expected values below.
  auto check = [&](const char* sql) {
    auto rs = db.open_recordset(QString::fromUtf8(sql));
    return rs->Eof() ? QStringLiteral("?") : rs->Text(0);
  };
  EXPECT_EQ(check("select count(*) from yswtd1"), "300");
  // Totals agree with the lines; tickets split their total into booked, cash or collected.
  EXPECT_EQ(check("select count(*) from yswtd1 w where abs(w.hjje - (select sum(xj) from yswtd2 l "
                  "where l.ysth = w.ysth)) > 0.005"),
            "0");
  // Each ticket's total must equal jzje plus xjje plus dsje, a missing part counting as 0.
  EXPECT_EQ(check("select count(*) from yshp1 where abs(hjje - coalesce(jzje, 0) - "
                  "coalesce(xjje, 0) - coalesce(dsje, 0)) > 0.005"),
            "0");
  // Each ticket's total must also equal the sum of its yshp2 lines matched on both ysth and hpbh.
  EXPECT_EQ(check("select count(*) from yshp1 t where abs(t.hjje - (select sum(je) from yshp2 f "
                  "where f.ysth = t.ysth and f.hpbh = t.hpbh)) > 0.005"),
            "0");
  // No waybill has more than two tickets.
  EXPECT_EQ(
      check("select count(*) from (select ysth from yshp1 group by ysth having count(*) > 2)"),
      "0");
  // Every detail row of these four tables points at a waybill number present in yswtd1.
  EXPECT_EQ(check("select count(*) from (select ysth from yswtd2 union all select ysth from yshp1 "
                  "union all select ysth from qcyspz1_shd union all select ysth from rkd1_dd) "
                  "where ysth not in (select ysth from yswtd1)"),
            "0");
  // SQLite evaluates the two comparisons joined by "and" to 1 only when the earliest tyrq is no
  // later than the first bound and the latest equals the second.
  EXPECT_EQ(check("select min(tyrq) <= '2026-12-01' and max(tyrq) = '2026-12-11' from yswtd1"),
            "1");
  // Every kind of record the pages show is there, with some slips over the waybill.
  for (const char* table : {"yshp2", "qcyspz1_jhd", "qcyspz1_shd", "rkd1_fs", "ckd1_fs", "rkd1_dd",
                            "ckd1_dd", "qr_table"}) {
    // Each listed table must hold at least one row.
    EXPECT_NE(check((std::string("select count(*) from ") + table).c_str()), "0") << table;
  }
  // At least one rkd2_fs slip records more pieces than its goods line at the same fh_wz.
  EXPECT_NE(check("select count(*) from rkd2_fs s join yswtd2 l on l.ysth = s.ysth and "
                  "l.fh_wz = s.fh_wz where s.js > l.js"),
            "0");
  // Some waybills lack fhdwdh or fhdwsj, and both clxz values below occur at least once.
  EXPECT_NE(check("select count(*) from yswtd1 where fhdwdh is null or fhdwsj is null"), "0");
  EXPECT_NE(check("select count(*) from yswtd1 where clxz = '自有车辆'"), "0");
  EXPECT_NE(check("select count(*) from yswtd1 where clxz = '外雇车辆'"), "0");
}

}  // namespace
}  // namespace vemo::test
