// vemo-cli confirm on a station folder: who may confirm, and --yes.
#include "platform/db/connection.h"
#include "support/db_helpers.h"
#include "support/temp_dir.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vemo {
namespace {

// Each test builds a minimal station database. It holds a writer 王五 with right W, a read-only user
// 只读 with right R, one waybill 1001, and an empty qr_table.
class ConfirmCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    Connection db;
    ASSERT_TRUE(db.open(dir.file("澜川.mdb"), OpenMode::CreateIfMissing));
    for (const char* sql :
         {"create table ws_gxq (username text, mm text, userright text, fw_b1 text, fw_b2 "
          "text, fw_b3 text)",
          "create table qr_table (bh integer primary key autoincrement, ysth text, queren "
          "text, qr_ren text, qr_sj date)",
          "create table yswtd1 (ysth text)", "insert into yswtd1 values ('1001')",
          "insert into ws_gxq values ('王五', 'pw', 'W', 'ALL', null, null)",
          "insert into ws_gxq values ('只读', 'pw', 'R', 'ALL', null, null)"}) {
      ASSERT_TRUE(db.execute(QString::fromUtf8(sql))) << sql;
    }
  }

  // Runs confirm on this folder with the given arguments. It keeps standard output and standard
  // error in out and err, and returns the exit code. A timeout fails the test through EXPECT_TRUE.
  int run(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(VEMO_CLI), QStringList{"confirm", dir.path()} + args);
    EXPECT_TRUE(process.waitForFinished(30000));
    out = QString::fromUtf8(process.readAllStandardOutput());
    err = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
  }

  // Lists each confirmation as ysth|queren|qr_ren, with rows joined by commas. The result is empty
  // while nothing is confirmed.
  QString confirmations() {
    return test::file_rows(dir.file("澜川.mdb"), "select ysth, queren, qr_ren from qr_table")
        .join(',');
  }

  test::TempDir dir;
  QString out;
  QString err;
};

TEST_F(ConfirmCommand, WriterConfirmsWithYes) {
  EXPECT_EQ(run({"1001", "--user", "王五", "--password", "pw", "--yes"}), 0) << err.toStdString();
  EXPECT_TRUE(err.contains("运输托号 1001 已确认"));
  EXPECT_EQ(confirmations(), "1001|已确认|王五");
  // Again: the row is there, nothing more is written.
  EXPECT_EQ(run({"1001", "--user", "王五", "--password", "pw", "--yes"}), 0);
  EXPECT_EQ(confirmations(), "1001|已确认|王五");
}

// Leaving out --yes is a usage error (2). A read-only user and a wrong password each exit with 1.
// The password shaped like SQL is simply rejected. No row is written by any of these.
TEST_F(ConfirmCommand, RefusedWithoutYesReadOnlyOrWrongPassword) {
  EXPECT_EQ(run({"1001", "--user", "王五", "--password", "pw"}), 2);
  EXPECT_TRUE(err.contains("--yes"));
  EXPECT_EQ(run({"1001", "--user", "只读", "--password", "pw", "--yes"}), 1);
  EXPECT_TRUE(err.contains("只读用户不能确认运输托号！"));
  EXPECT_EQ(run({"1001", "--user", "王五", "--password", "x' or '1'='1", "--yes"}), 1);
  EXPECT_TRUE(err.contains("无效的密码，请重试!"));
  EXPECT_EQ(confirmations(), "");
}

}  // namespace
}  // namespace vemo
