// Export and copying numbers in network mode read from and write to the data server; the
// import is refused there.
#include "app/login.h"
#include "data/connections.h"
#include "data/pg_rds_factory.h"
#include "exchange/copy_waybill_numbers.h"
#include "exchange/exchange_texts.h"
#include "exchange/export_to_transfer.h"
#include "exchange/import_from_transfer.h"
#include "pg_server.h"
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

TEST_F(ExchangeNetworkTest, ExportReadsTheServerAndImportIsRefused) {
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
  EXPECT_EQ(test::file_rows(fs.target, "select count(*) from rkd1_dd where rkrq is null"),
            QStringList{"0"});

  // Deleting and importing cannot be undone as a whole on the server: both are refused.
  const QStringList before = server_rows("select count(*) from yswtd1");
  EXPECT_EQ(
      export_to_transfer(session, dir.filePath("net.mdb"), {ExportScope::All, everything, true})
          .status,
      ExportStatus::Failed);
  prompts->push(PromptAnswer::Yes);
  const QString file = all.target;
  const ImportResult imported = import_from_transfer(session, [&] { return file; }, {});
  EXPECT_EQ(imported.status, ImportStatus::Failed);
  EXPECT_EQ(server_rows("select count(*) from yswtd1"), before);
}

TEST_F(ExchangeNetworkTest, CopyingNumbersWritesToTheServer) {
  const QString ysth = server_rows("select ysth from yswtd1 order by ysth limit 1").value(0);
  ASSERT_FALSE(ysth.isEmpty());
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
  const CopyResult whole = copy_waybill_numbers(session, {ticket[0], "NET-C", ticket[1], "NET-T"});
  EXPECT_TRUE(whole.waybill_copied && whole.ticket_copied) << whole.outcome.toStdString();
  EXPECT_EQ(server_rows("select count(*) from yswtd1 where ysth = 'NET-C'"), QStringList{"1"});
  EXPECT_EQ(server_rows("select ysth from yshp1 where hpbh = 'NET-T'"), QStringList{"NET-C"});
}

}  // namespace
}  // namespace vemo
