// vemo-cli export, import and copy between two stations made by vemo-cli init.
#include "support/db_helpers.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace vemo {
namespace {

// Credentials created by init: admin may delete on export, while the clerk 张丽 may not.
const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};
const QStringList kClerk = {"--user", "张丽", "--password", "zl2026"};

class ExchangeCommands : public ::testing::Test {
 protected:
  // A fresh pair of stations for each test: Chengdu with 20 demo waybills and an empty Kunming.
  void SetUp() override {
    ASSERT_EQ(run({"init", chengdu(), "--demo", "20", "--station", "成都"}), 0)
        << err.toStdString();
    ASSERT_EQ(run({"init", kunming(), "--station", "昆明"}), 0) << err.toStdString();
  }

  int run(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(VEMO_CLI), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    out = QString::fromUtf8(process.readAllStandardOutput());
    err = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
  }
  QString chengdu() const { return dir.file("成都"); }
  QString kunming() const { return dir.file("昆明"); }
  // Returns the single value of a one-row query as an int, or -1 when the query gives any other
  // number of rows.
  int count(const QString& station, const QString& sql) {
    const QStringList rows = test::file_rows(station + "/澜川.mdb", sql);
    return rows.size() == 1 ? rows.first().toInt() : -1;
  }

  test::TempDir dir;
  QString out;
  QString err;
};

// Export with scope fs and --out fs.mdb writes fs_fs成都.mdb, adding the scope and station name to
// the base name. A slash date such as 2000/1/1 is accepted. Import without --yes exits with 2 and
// writes nothing. With --yes all 20 waybills arrive, and Kunming's rkd1_dd gets as many rows as
// Chengdu's ckd1_fs. Every one of those rows has a bh starting with DDR.
TEST_F(ExchangeCommands, DispatchExportImportedAtTheArrivalStation) {
  const QString file = dir.file("fs.mdb");
  ASSERT_EQ(run(QStringList{"export", chengdu(), "--scope", "fs", "--from", "2000/1/1", "--to",
                            "2099-12-31", "--out", file} +
                kClerk),
            0)
      << err.toStdString();
  EXPECT_TRUE(err.contains("导出数据完毕"));
  const QString written = dir.file("fs_fs成都.mdb");
  ASSERT_TRUE(QFileInfo::exists(written)) << err.toStdString();

  EXPECT_EQ(run(QStringList{"import", kunming(), written} + kClerk), 2);
  EXPECT_TRUE(err.contains("--yes"));
  EXPECT_EQ(count(kunming(), "select count(*) from yswtd1"), 0);
  ASSERT_EQ(run(QStringList{"import", kunming(), written, "--yes"} + kClerk), 0)
      << out.toStdString() << err.toStdString();
  EXPECT_TRUE(err.contains("导入数据完毕"));
  EXPECT_EQ(count(kunming(), "select count(*) from yswtd1"), 20);
  EXPECT_EQ(count(kunming(), "select count(*) from rkd1_dd"),
            count(chengdu(), "select count(*) from ckd1_fs"));
  EXPECT_EQ(count(kunming(), "select count(*) from rkd1_dd where bh not like 'DDR%'"), 0);

  // The dispatch station does not import its own export.
  EXPECT_EQ(run(QStringList{"import", chengdu(), written, "--yes"} + kAdmin), 1);
  EXPECT_TRUE(err.contains("本站自己的发送导出文件"));
}

// --delete first needs --yes (exit 2). Next it needs an administrator: the clerk gets 1 and all 20
// waybills stay. The admin's run then empties yswtd1 and yswtd2, while all_all.mdb holds the 20
// rows.
TEST_F(ExchangeCommands, DeletingIsForAdministratorsWithYes) {
  const QStringList export_all = {"export", chengdu(),           "--scope", "all",
                                  "--from", "2000/1/1",          "--to",    "2099/12/31",
                                  "--out",  dir.file("all.mdb"), "--delete"};
  EXPECT_EQ(run(export_all + kAdmin), 2);
  EXPECT_TRUE(err.contains("--yes"));
  EXPECT_EQ(run(export_all + QStringList{"--yes"} + kClerk), 1);
  EXPECT_TRUE(err.contains("只有管理员"));
  EXPECT_EQ(count(chengdu(), "select count(*) from yswtd1"), 20);
  ASSERT_EQ(run(export_all + QStringList{"--yes"} + kAdmin), 0) << out.toStdString();
  EXPECT_TRUE(err.contains("导出并删除数据完毕"));
  EXPECT_EQ(count(chengdu(), "select count(*) from yswtd1"), 0);
  EXPECT_EQ(count(chengdu(), "select count(*) from yswtd2"), 0);
  EXPECT_EQ(test::file_rows(dir.file("all_all.mdb"), "select count(*) from yswtd1"),
            QStringList{"20"});
}

// Copy needs --yes. The first copy creates NEW1, and repeating it exits with 1 because NEW1 now
// exists.
TEST_F(ExchangeCommands, CopyingNumbersReportsThroughItsExitStatus) {
  const QString ysth =
      test::file_rows(chengdu() + "/澜川.mdb", "select ysth from yswtd1 order by ysth limit 1")
          .value(0);
  ASSERT_FALSE(ysth.isEmpty());
  const QStringList copy = {"copy", chengdu(), "--from-ysth", ysth, "--to-ysth", "NEW1"};
  EXPECT_EQ(run(copy + kClerk), 2);
  EXPECT_TRUE(err.contains("--yes"));
  ASSERT_EQ(run(copy + QStringList{"--yes"} + kClerk), 0) << out.toStdString();
  EXPECT_EQ(count(chengdu(), "select count(*) from yswtd1 where ysth='NEW1'"), 1);
  // Again: the new number exists now.
  EXPECT_EQ(run(copy + QStringList{"--yes"} + kClerk), 1);
  EXPECT_TRUE(err.contains("新运单号：NEW1 已存在，请重新输入新运单号！"));
  // A --from-ysth of only a space counts as not entered, which is a usage error (2).
  EXPECT_EQ(run(QStringList{"copy", chengdu(), "--from-ysth", " ", "--to-ysth", "NEW2", "--yes"} +
                kClerk),
            2);
  EXPECT_TRUE(err.contains("数据未输完"));
  // A free waybill number with a taken ticket number: nothing is copied, and that is said.
  const QString ticket =
      test::file_rows(chengdu() + "/澜川.mdb", "select hpbh from yshp1 order by hpbh limit 1")
          .value(0);
  ASSERT_FALSE(ticket.isEmpty());
  // NEW3 is free but the target ticket number hpbh is taken. The command exits with 1, names the
  // ticket, and says nothing was copied. NEW3 is not created either, so the free waybill number is
  // not copied on its own.
  EXPECT_EQ(run(QStringList{"copy", chengdu(), "--from-ysth", ysth, "--to-ysth", "NEW3",
                            "--from-hpbh", ticket, "--to-hpbh", ticket, "--yes"} +
                kClerk),
            1);
  EXPECT_TRUE(err.contains("新货票编号：" + ticket + " 已存在")) << err.toStdString();
  EXPECT_TRUE(err.contains("没有复制任何数据")) << err.toStdString();
  EXPECT_EQ(count(chengdu(), "select count(*) from yswtd1 where ysth='NEW3'"), 0);
}

// The read-only user 王强 may still export (exit 0). Import and copy with --yes are each refused
// with 1 and the read-only message. The import uses all_all.mdb, the name export derived from
// all.mdb.
TEST_F(ExchangeCommands, ReadOnlyUsersNeitherImportNorCopy) {
  const QStringList reader = {"--user", "王强", "--password", "wq2026"};
  const QString file = dir.file("all.mdb");
  ASSERT_EQ(run(QStringList{"export", chengdu(), "--scope", "all", "--from", "2000/1/1", "--to",
                            "2099-12-31", "--out", file} +
                reader),
            0)
      << err.toStdString();
  const QString ysth =
      test::file_rows(chengdu() + "/澜川.mdb", "select ysth from yswtd1 order by ysth limit 1")
          .value(0);
  const QStringList refused[] = {
      {"import", kunming(), dir.file("all_all.mdb"), "--yes"},
      {"copy", chengdu(), "--from-ysth", ysth, "--to-ysth", "RO1", "--yes"},
  };
  for (const QStringList& command : refused) {
    SCOPED_TRACE(command.first().toStdString());
    EXPECT_EQ(run(command + reader), 1);
    EXPECT_TRUE(err.contains("用户没有写入权限（只读用户）")) << err.toStdString();
  }
  // Neither refused command changed either station.
  EXPECT_EQ(count(kunming(), "select count(*) from yswtd1"), 0);
  EXPECT_EQ(count(chengdu(), "select count(*) from yswtd1 where ysth='RO1'"), 0);
}

}  // namespace
}  // namespace vemo
