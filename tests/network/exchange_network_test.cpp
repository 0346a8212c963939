// Export, import and copying numbers in network mode read from and write to the data server;
// the import and the export's deletion are all or nothing there.
#include "app/login.h"
#include "data/connections.h"
#include "data/pg_rds_factory.h"
#include "exchange/copy_waybill_numbers.h"
#include "exchange/exchange_texts.h"
#include "exchange/export_to_transfer.h"
#include "exchange/import_from_transfer.h"
#include "pg_server.h"
#include "platform/db/connection.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

const QString kDatabase = QStringLiteral("exchange");

class ExchangeNetworkTest : public ::testing::Test {
 protected:
  // The test is skipped without PostgreSQL; otherwise a local station of 8 demo waybills is loaded
  // onto a fresh server database by the CLI's serve command.
  void SetUp() override {
    if (test::PgServer::binaries_missing()) {
      GTEST_SKIP() << "PostgreSQL 15 binaries (initdb, pg_ctl) are not installed";
    }
    server = std::make_unique<test::PgServer>();
    ASSERT_TRUE(server->ok()) << server->why().toStdString();
    ASSERT_TRUE(server->create_database(kDatabase)) << server->why().toStdString();
    StationSetup setup;
    setup.demo_waybills = 8;
    QString error;
    ASSERT_TRUE(build_station(folder(), setup, &error)) << error.toStdString();
    QProcess cli;
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(VEMO_CLI, {"serve", folder(), "--host", server->socket_dir(), "--db", kDatabase,
                         "--user", "admin", "--password", "admin2026"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAll().toStdString();
    // From now on the server differs from the local file.
    ASSERT_TRUE(factory().Execute("DSN=" + kDatabase,
                                  "update yswtd1 set bz = '服务器' where ysth in (select ysth "
                                  "from yswtd1 order by ysth limit 1)"));

    session.set_station_folder(folder());
    LoginInput input;
    input.user_name = "admin";
    input.password = "admin2026";
    // Network login reaches the server through its socket folder, given as the computer name, and
    // the database name, given as the DSN.
    input.network_mode = true;
    input.computer_name = server->socket_dir();
    input.dsn_name = kDatabase;
    ASSERT_TRUE(log_in(session, input).succeeded);
    ASSERT_TRUE(session.main_conn.is_remote());
    session.set_conn = open_connection(session, session.set_db_path);
    session.start_station = QStringLiteral("成都");
    session.prompts = prompts;
  }

  QString folder() const { return dir.filePath("station"); }
  PgRdsFactory factory() const { return PgRdsFactory("http://" + server->socket_dir()); }
  QStringList server_rows(const QString& sql) const {
    return test::recordset_rows(*factory().Query("DSN=" + kDatabase, sql));
  }

  QTemporaryDir dir;
  std::unique_ptr<test::PgServer> server;
  Session session;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
};

// The exported file holds the server-only bz value, and yswtd2 matches the server's count.
TEST_F(ExchangeNetworkTest, ExportReadsTheServer) {
  const ExportRange everything{"2000/1/1", "2099/12/31", "", "", false};
  const ExportResult all =
      export_to_transfer(session, dir.filePath("net.mdb"), {ExportScope::All, everything, false});
  ASSERT_EQ(all.status, ExportStatus::Exported) << all.message.toStdString();
  EXPECT_EQ(test::file_rows(all.target, "select count(*) from yswtd1 where bz = '服务器'"),
            QStringList{"1"});
  EXPECT_EQ(test::file_rows(all.target, "select count(*) from yswtd2"),
            server_rows("select count(*) from yswtd2"));
  const ExportResult fs =
      export_to_transfer(session, dir.filePath("net.mdb"), {ExportScope::Fs, everything, false});
  ASSERT_EQ(fs.status, ExportStatus::Exported) << fs.message.toStdString();
  EXPECT_EQ(test::file_rows(fs.target, "select count(*) from rkd1_dd"),
            server_rows("select count(*) from ckd1_fs"));
  // Every dispatch slip arrives in rkd1_dd with an arrival date.
  EXPECT_EQ(test::file_rows(fs.target, "select count(*) from rkd1_dd where rkrq is null"),
            QStringList{"0"});
}

// The last table gets a js of 五件, which is no number, so the whole import must be refused,
// including the yswtd1 and yswtd2 changes before it.
TEST_F(ExchangeNetworkTest, AnImportIsStoredOnTheServerWhollyOrNotAtAll) {
  const ExportRange everything{"2000/1/1", "2099/12/31", "", "", false};
  const ExportResult all =
      export_to_transfer(session, dir.filePath("net.mdb"), {ExportScope::All, everything, false});
  ASSERT_EQ(all.status, ExportStatus::Exported) << all.message.toStdString();
  const QString waybills = server_rows("select count(*) from yswtd1").value(0);
  {
    // Every waybill changed, one added with a goods line, and in the last table a quantity
    // that is no number.
    Connection file;
    ASSERT_TRUE(file.open(all.target));
    for (const char* sql :
         {"update yswtd1 set bz = '导入'",
          "insert into yswtd1 (ysth, tyrq, fz, dz, bz) values ('NET0001', '2026-12-01', '成都', "
          "'昆明', '导入')",
          "insert into yswtd2 (ysth, fh_wz, hwmc, js) values ('NET0001', 1, '茶叶', 5)",
          "insert into rkd2_fs (ysth, fh_wz, js) values ('NET0001', 1, '五件')"}) {
      ASSERT_TRUE(file.execute(sql)) << sql;
    }
  }
  const QString file = all.target;
  const QStringList before = server_rows("select ysth, bz from yswtd1 order by ysth");
  prompts->push(PromptAnswer::Yes);
  const ImportResult refused = import_from_transfer(session, [&] { return file; }, {});
  EXPECT_EQ(refused.status, ImportStatus::Failed);
  EXPECT_TRUE(refused.message.contains("rkd2_fs") &&
              refused.message.contains(QStringLiteral("五件")))
      << refused.message.toStdString();
  // The tables before the refused one are not stored either.
  EXPECT_EQ(server_rows("select ysth, bz from yswtd1 order by ysth"), before);
  EXPECT_EQ(server_rows("select count(*) from yswtd2 where ysth = 'NET0001'"), QStringList{"0"});

  {
    Connection writable;
    ASSERT_TRUE(writable.open(file));
    // With js set to 5 the same file imports: one waybill is added, and every waybill already on
    // the server is overwritten.
    ASSERT_TRUE(writable.execute("update rkd2_fs set js = 5 where ysth = 'NET0001'"));
  }
  prompts->push(PromptAnswer::Yes);
  const ImportResult imported = import_from_transfer(session, [&] { return file; }, {});
  ASSERT_EQ(imported.status, ImportStatus::Imported) << imported.message.toStdString();
  EXPECT_EQ(imported.added.at("yswtd1"), 1);
  EXPECT_EQ(QString::number(imported.overwritten.at("yswtd1")), waybills);
  EXPECT_EQ(server_rows("select count(*) from yswtd1 where bz = '导入'"),
            QStringList{QString::number(waybills.toInt() + 1)});
  EXPECT_EQ(server_rows("select hwmc, js from yswtd2 where ysth = 'NET0001'"),
            QStringList{QStringLiteral("茶叶|5")});
  EXPECT_EQ(server_rows("select js from rkd2_fs where ysth = 'NET0001'"), QStringList{"5"});
  // Every line of the file is on the server once: overwritten, not added again.
  for (const char* table : {"yswtd2", "yshp1", "rkd2_fs"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(server_rows(QStringLiteral("select count(*) from ") + table),
              test::file_rows(file, QStringLiteral("select count(*) from ") + table));
  }
}

// With four distinct dates, for example, last is dates.at(1), so the export with deletion takes
// the first two days and keeps the rest.
TEST_F(ExchangeNetworkTest, AnExportWithDeletionRemovesExactlyTheExportedRowsFromTheServer) {
  const QStringList dates = server_rows("select distinct tyrq from yswtd1 order by tyrq");
  ASSERT_GE(dates.size(), 2);
  const QString last = dates.at(dates.size() / 2 - 1);
  const QString kept = "select ysth from yswtd1 where tyrq > '" + last + "' order by ysth";
  const QStringList kept_waybills = server_rows(kept);
  const QString kept_lines =
      "select count(*) from yswtd2 where ysth in (select ysth from yswtd1 where tyrq > '" + last +
      "')";
  const QStringList kept_line_count = server_rows(kept_lines);
  ASSERT_FALSE(kept_waybills.isEmpty());

  const ExportRange range{dates.first(), last, "", "", false};
  // Another station that adds a waybill of the range while the export runs waits for the
  // deletes to be committed (here it gives up after a moment): nothing unexported is deleted.
  PgRdsFactory other = factory();
  // The other connection gives up after 300ms of waiting, so a blocked insert returns false
  // instead of hanging the test.
  ASSERT_TRUE(other.Execute("DSN=" + kDatabase, "set lock_timeout = '300ms'"));
  bool late_added = true;
  ExchangeHooks hooks;
  // Before the written file is checked, another station tries to add a waybill inside the range;
  // the test expects that insert to fail, so nothing left unexported is deleted.
  hooks.before_verify = [&](const QString&) {
    late_added = other.Execute("DSN=" + kDatabase,
                               "insert into yswtd1 (ysth, tyrq) values ('LATE1', '" + last + "')");
  };
  const ExportResult done =
      export_to_transfer(session, dir.filePath("cut.mdb"), {ExportScope::All, range, true}, hooks);
  EXPECT_FALSE(late_added);
  ASSERT_EQ(done.status, ExportStatus::Exported) << done.message.toStdString();
  EXPECT_TRUE(done.deleted);
  EXPECT_EQ(done.message, kExportDeleteDone);
  EXPECT_EQ(server_rows("select count(*) from yswtd1 where tyrq <= '" + last + "'"),
            QStringList{"0"});
  // No goods line is left without its waybill once the deletes are done.
  EXPECT_EQ(server_rows("select count(*) from yswtd2 where ysth not in (select ysth from yswtd1)"),
            QStringList{"0"});
  EXPECT_EQ(server_rows(kept), kept_waybills);
  EXPECT_EQ(server_rows(kept_lines), kept_line_count);
  EXPECT_EQ(test::file_rows(done.target, "select count(*) from yswtd1 where tyrq > '" + last + "'"),
            QStringList{"0"});
  EXPECT_EQ(test::file_rows(done.target, "select count(*) from yswtd1"),
            QStringList{QString::number(done.exported.at("yswtd1"))});
}

TEST_F(ExchangeNetworkTest, CopyingNumbersWritesToTheServer) {
  const QString ysth = server_rows("select ysth from yswtd1 order by ysth limit 1").value(0);
  ASSERT_FALSE(ysth.isEmpty());
  // Copying without a ticket copies the waybill with its bz 服务器 and all its lines, and says the
  // ticket is missing.
  const CopyResult result = copy_waybill_numbers(session, {ysth, "NET-B", "", ""});
  EXPECT_TRUE(result.waybill_copied);
  EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = 'NET-B'"), QStringList{"服务器"});
  EXPECT_EQ(server_rows("select count(*) from yswtd2 where ysth = 'NET-B'"),
            server_rows("select count(*) from yswtd2 where ysth = '" + ysth + "'"));
  EXPECT_EQ(prompts->texts(), QStringList{kCopyTicketMissing});

  // With a ticket: all three tables in one transaction on the server, or nothing.
  const QStringList ticket =
      server_rows("select ysth, hpbh from yshp1 order by hpbh limit 1").value(0).split('|');
  ASSERT_EQ(ticket.size(), 2);
  prompts->clear_shown();
  // A target ticket number that already exists stops the copy before anything is written, with two
  // messages.
  EXPECT_FALSE(
      copy_waybill_numbers(session, {ticket[0], "NET-C", ticket[1], ticket[1]}).waybill_copied);
  EXPECT_EQ(prompts->texts(), (QStringList{copy_ticket_exists(ticket[1]), kCopyNothingCopied}));
  EXPECT_EQ(server_rows("select count(*) from yswtd1 where ysth = 'NET-C'"), QStringList{"0"});
  // The server refuses the ticket, written last: the waybill and its lines go with it.
  ASSERT_TRUE(factory().Execute(
      "DSN=" + kDatabase, "alter table yshp1 add constraint no_net_x check (hpbh <> 'NET-X')"));
  prompts->clear_shown();
  EXPECT_FALSE(
      copy_waybill_numbers(session, {ticket[0], "NET-C", ticket[1], "NET-X"}).waybill_copied);
  EXPECT_TRUE(prompts->texts().value(0).startsWith("复制失败，没有写入任何数据"));
  EXPECT_EQ(server_rows("select count(*) from yswtd2 where ysth = 'NET-C'"), QStringList{"0"});
  // NET-C is still free after both failures, so the copy with ticket NET-T writes the waybill and
  // the ticket.
  const CopyResult whole = copy_waybill_numbers(session, {ticket[0], "NET-C", ticket[1], "NET-T"});
  EXPECT_TRUE(whole.waybill_copied && whole.ticket_copied) << whole.outcome.toStdString();
  EXPECT_EQ(server_rows("select count(*) from yswtd1 where ysth = 'NET-C'"), QStringList{"1"});
  EXPECT_EQ(server_rows("select ysth from yshp1 where hpbh = 'NET-T'"), QStringList{"NET-C"});
}

}  // namespace
}  // namespace vemo
