// Network mode end to end: a demo station served into a real PostgreSQL server with
// vemo-cli serve, then a log-in with 网络运行 and a waybill saved page by page.
#include "app/login.h"
#include "app/user_list.h"
#include "data/connections.h"
#include "data/pg_rds_factory.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "pg_server.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheet_events.h"
#include "sheet/choice_list.h"
#include "sheet/page_events.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"
#include "support/station_session.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

// Database created on the test server. serve, the row queries and the log-in all use it.
const QString kDatabase = QStringLiteral("station");

class NetworkModeTest : public ::testing::Test {
 protected:
  // Builds a station with 4 demo waybills but does not serve it. The test runs serve itself,
  // including the refused attempts.
  static void SetUpTestSuite() {
    if (test::PgServer::binaries_missing()) return;
    server_ = std::make_unique<test::PgServer>();
    if (!server_->ok() || !server_->create_database(kDatabase)) return;
    StationSetup setup;
    setup.demo_waybills = 4;
    QString error;
    if (!build_station(folder(), setup, &error)) ADD_FAILURE() << error.toStdString();
  }
  static void TearDownTestSuite() {
    server_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (test::PgServer::binaries_missing()) {
      GTEST_SKIP() << "PostgreSQL 15 binaries (initdb, pg_ctl) are not installed";
    }
    ASSERT_TRUE(server_->ok()) << server_->why().toStdString();
  }

  static QString folder() { return dir_->filePath(QStringLiteral("station")); }

  // Runs vemo-cli serve on the demo station; the exit status, output in *text.
  static int serve(const QStringList& extra, QString* text) {
    QProcess cli;
    // Stdout and stderr are merged, so *text holds both in the order they were printed.
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(
        VEMO_CLI,
        QStringList{"serve", folder(), "--host", server_->socket_dir(), "--db", kDatabase} + extra);
    cli.waitForFinished(60000);
    *text = QString::fromUtf8(cli.readAll());
    return cli.exitCode();
  }

  static QStringList server_rows(const QString& sql) {
    PgRdsFactory factory("http://" + server_->socket_dir());
    auto rs = factory.Query("DSN=" + kDatabase, sql);
    return test::recordset_rows(*rs);
  }

  // Reads the station's local main database file directly. A failed open yields the single row
  // 'cannot open', which no expected result matches.
  static QStringList local_rows(const QString& sql) {
    Connection connection;
    if (!connection.open(folder() + '/' + kMainDbName)) return {"cannot open"};
    auto rs = connection.open_recordset(sql);
    return test::recordset_rows(*rs);
  }

  static inline std::unique_ptr<QTemporaryDir> dir_ = std::make_unique<QTemporaryDir>();
  static inline std::unique_ptr<test::PgServer> server_;
};

TEST_F(NetworkModeTest, ServeCopiesTheStationAndALogInWorksOnTheServer) {
  QString text;
  // Only an administrator sets up the server.
  EXPECT_NE(serve({"--user", QStringLiteral("张丽"), "--password", "zl2026"}, &text), 0);
  EXPECT_TRUE(text.contains(QStringLiteral("管理员"))) << text.toStdString();
  ASSERT_EQ(serve({"--user", "admin", "--password", "admin2026"}, &text), 0) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("服务器数据库已建立"))) << text.toStdString();
  const QStringList waybills = local_rows("select ysth, tyrq, hjje from yswtd1 order by ysth");
  ASSERT_FALSE(waybills.isEmpty());
  EXPECT_EQ(server_rows("select ysth, tyrq, hjje from yswtd1 order by ysth"), waybills);
  EXPECT_EQ(server_rows("select count(*) from yswtd2"), local_rows("select count(*) from yswtd2"));
  // A second serve finds the tables and leaves everything as it was; --replace renews them.
  EXPECT_NE(serve({"--user", "admin", "--password", "admin2026"}, &text), 0);
  EXPECT_EQ(server_rows("select ysth, tyrq, hjje from yswtd1 order by ysth"), waybills);
  ASSERT_EQ(serve({"--user", "admin", "--password", "admin2026", "--replace"}, &text), 0)
      << text.toStdString();
  EXPECT_EQ(server_rows("select ysth, tyrq, hjje from yswtd1 order by ysth"), waybills);
  // The user keys continue after the copied ones.
  PgRdsFactory factory("http://" + server_->socket_dir());
  // bh is left out, so the server assigns it; here that gives 4.
  ASSERT_TRUE(factory.Execute("DSN=" + kDatabase,
                              "insert into ws_gxq (username, userright, fw_b1, mm) values "
                              "('网络员', 'W', 'ALL', 'net1')"));
  EXPECT_EQ(server_rows(QStringLiteral("select bh from ws_gxq where username = '网络员'")),
            QStringList{"4"});

  // A log-in with 网络运行 finds the user only the server has; the settings stay local.
  Session session;
  session.set_station_folder(folder());
  LoginInput input;
  input.user_name = QStringLiteral("网络员");
  input.password = "net1";
  input.network_mode = true;
  input.computer_name = server_->socket_dir();
  input.dsn_name = kDatabase;
  ASSERT_TRUE(log_in(session, input).succeeded);
  // is_remote confirms that the log-in ran against the server.
  EXPECT_TRUE(session.main_conn.is_remote());
  EXPECT_EQ(session.user_right, "W");
  input.password = "NET1";  // the password compares exactly on the server too
  Session refused;
  refused.set_station_folder(folder());
  EXPECT_FALSE(log_in(refused, input).succeeded);

  // A clerk enters a waybill in network mode: it reaches the server, not the local file.
  session.set_conn = open_connection(session, session.set_db_path);
  EXPECT_FALSE(session.set_conn.is_remote());
  auto prompts = std::make_shared<ScriptedPrompts>();
  session.prompts = prompts;
  UserList users;
  ASSERT_TRUE(users.load(folder() + '/' + kUserListName));
  session.start_station = users.start_station();
  Sheet& sheet = session.Spreadsheet1;
  connect_page_events(session, sheet);
  ASSERT_TRUE(open_document(session, kWaybillDocument));
  // The page is prepared before any typing: edit guard armed, focus in, check2 off.
  session.sheet_edit_mode = kEditGuardArmed;
  sheet.user_focus_in();
  set_check2(session, false);
  auto type = [&](const QString& address, const QString& input_text) {
    test::type_into(sheet, address, input_text);
  };
  // One Yes is queued for a prompt raised while typing the new waybill.
  prompts->push(PromptAnswer::Yes);
  type("M2", "NET0001");
  type("B11", QStringLiteral("钢材"));
  type("D11", "10");
  type("H11", "12.5");
  save_page(session, session.main_conn, sheet);

  // fz must hold the user list's start station, and zdr the logged-in user.
  EXPECT_EQ(server_rows("select ysth, fz, zdr from yswtd1 where ysth = 'NET0001'"),
            QStringList{"NET0001|" + session.start_station + QStringLiteral("|网络员")});
  // The detail rows are queried by the lower-case number.
  EXPECT_EQ(server_rows("select fh_wz, hwmc, js, dj from yswtd2 where ysth = 'net0001'"),
            QStringList{QStringLiteral("1|钢材|10|12.5")});
  // Neither the waybill nor the server-only user appears in the local main database.
  EXPECT_EQ(local_rows("select count(*) from yswtd1 where ysth = 'NET0001'"), QStringList{"0"});
  EXPECT_EQ(local_rows("select count(*) from ws_gxq where username = '网络员'"), QStringList{"0"});
}

}  // namespace
}  // namespace vemo
