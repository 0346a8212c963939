// User administration in network mode: two administrators at two stations and a password
// change on a real, throwaway PostgreSQL server lose nothing of one another; a conflicting
// change is refused as a whole and told.
#include "app/login.h"
#include "app/user_admin.h"
#include "data/connections.h"
#include "data/pg_rds_factory.h"
#include "pg_server.h"
#include "platform/db/connection.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"
#include "support/program_run.h"
#include "support/station_session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};
const QString kUsers = QStringLiteral("select username, userright, fw_b1, mm from ws_gxq");

class UserAdminNetworkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (test::PgServer::binaries_missing()) return;
    server_ = std::make_unique<test::PgServer>();
    if (!server_->ok()) return;
    StationSetup setup;
    setup.demo_waybills = 2;
    // The stations' own user tables change with the tests; the served one stays as built.
    for (const QString& station :
         {QStringLiteral("served"), QStringLiteral("a"), QStringLiteral("b")}) {
      QString error;
      if (!build_station(dir_->filePath(station), setup, &error))
        ADD_FAILURE() << error.toStdString();
    }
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
    // Every test starts from the demo users, on a database of its own.
    database_ = QStringLiteral("users%1").arg(++databases_);
    ASSERT_TRUE(server_->create_database(database_));
    const test::ProgramRun serve =
        test::run_cli(QStringList{"serve", dir_->filePath("served"), "--host",
                                  server_->socket_dir(), "--db", database_} +
                      kAdmin);
    ASSERT_EQ(serve.status, 0) << (serve.out + serve.err).toStdString();
  }

  QStringList server_rows(const QString& sql) const {
    PgRdsFactory factory("http://" + server_->socket_dir());
    return test::recordset_rows(*factory.Query("DSN=" + database_, sql + " order by username"));
  }

  // A station's program logged in with 网络运行.
  struct Station {
    Session session;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
  };
  std::unique_ptr<Station> log_in_at(const QString& station, const QString& user = "admin",
                                     const QString& password = "admin2026") const {
    auto at = std::make_unique<Station>();
    at->session.set_station_folder(dir_->filePath(station));
    at->session.prompts = at->prompts;
    LoginInput input;
    input.user_name = user;
    input.password = password;
    input.network_mode = true;
    input.computer_name = server_->socket_dir();
    input.dsn_name = database_;
    if (!log_in(at->session, input).succeeded) return nullptr;
    return at;
  }

  // What the grid writes into the station's own user table.
  static void edit_grid(Station& station, const QStringList& statements) {
    DbConn grid = open_local_connection(station.session, station.session.main_db_path);
    for (const QString& sql : statements) {
      ASSERT_TRUE(grid.local->execute(sql)) << sql.toStdString();
    }
  }

  bool can_log_in(const QString& user, const QString& password) const {
    return log_in_at("b", user, password) != nullptr;
  }

  static inline std::unique_ptr<QTemporaryDir> dir_ = std::make_unique<QTemporaryDir>();
  static inline std::unique_ptr<test::PgServer> server_;
  static inline int databases_ = 0;
  QString database_;
};

TEST_F(UserAdminNetworkTest, TwoAdministratorsAndAPasswordChangeLoseNothing) {
  auto first = log_in_at("a");
  auto second = log_in_at("b");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(admin_log_in(first->session, AdminTable::Users, "admin", "admin2026").succeeded);
  ASSERT_TRUE(admin_log_in(second->session, AdminTable::Users, "admin", "admin2026").succeeded);

  // While both grids are open: the first administrator adds a user, and 张丽 changes her
  // password at a third program.
  edit_grid(*first, {QStringLiteral("insert into ws_gxq (username, userright, fw_b1, mm) "
                                    "values ('赵敏', 'W', 'ALL', 'zm1')")});
  on_grid_window_closed(first->session, "ws_gxq");
  auto clerk = log_in_at("b", QStringLiteral("张丽"), "zl2026");
  ASSERT_TRUE(clerk);
  EXPECT_EQ(change_password(clerk->session, QStringLiteral("张丽"), "zl2026", "zl-new"), "yes");

  // The second administrator changed nothing: closing sends nothing.
  on_grid_window_closed(second->session, "ws_gxq");
  // Then edits another user of the grid it still shows: only that row is sent.
  edit_grid(*second, {QStringLiteral("update ws_gxq set fw_b1 = '货物运单,' where username = "
                                     "'王强'")});
  on_grid_window_closed(second->session, "ws_gxq");

  for (Station* station : {first.get(), second.get()}) {
    EXPECT_TRUE(station->prompts->texts().isEmpty())
        << station->prompts->texts().join('\n').toStdString();
  }
  EXPECT_EQ(
      server_rows(kUsers),
      (QStringList{"admin|ADMIN|ALL|admin2026", QStringLiteral("张丽|W|ALL|zl-new"),
                   QStringLiteral("王强|R|货物运单,|wq2026"), QStringLiteral("赵敏|W|ALL|zm1")}));
  EXPECT_TRUE(can_log_in(QStringLiteral("张丽"), "zl-new"));
  EXPECT_FALSE(can_log_in(QStringLiteral("张丽"), "zl2026"));
  EXPECT_TRUE(can_log_in(QStringLiteral("赵敏"), "zm1"));
  // The station's own copy shows the server's users after the close.
  EXPECT_EQ(test::file_rows(second->session.main_db_path, kUsers + " order by username"),
            server_rows(kUsers));
}

TEST_F(UserAdminNetworkTest, AConflictingChangeIsRefusedAsAWholeAndTold) {
  struct Case {
    const char* name;
    QString meanwhile;   // by the first administrator, after the second opened the grid
    QStringList second;  // the second administrator's grid, besides adding 钱进
    QString told;
  };
  const QString add = QStringLiteral(
      "insert into ws_gxq (username, userright, fw_b1, mm) values ('钱进', 'R', 'ALL', 'qj1')");
  const std::vector<Case> cases = {
      {"edit after an edit",
       QStringLiteral("update ws_gxq set userright = 'W' where username = '王强'"),
       {QStringLiteral("update ws_gxq set fw_b1 = '运输货票,' where username = '王强'")},
       users_changed_elsewhere(QStringLiteral("王强"))},
      {"delete after an edit",
       QStringLiteral("update ws_gxq set mm = 'x' where username = '张丽'"),
       {QStringLiteral("delete from ws_gxq where username = '张丽'")},
       users_changed_elsewhere(QStringLiteral("张丽"))},
      {"edit of a deleted user",
       QStringLiteral("delete from ws_gxq where username = '王强'"),
       {QStringLiteral("update ws_gxq set mm = 'y' where username = '王强'")},
       users_changed_elsewhere(QStringLiteral("王强"))},
      {"the same name added twice",
       QStringLiteral("insert into ws_gxq (username, userright, fw_b1, mm) values ('孙丽', 'W', "
                      "'ALL', 's1')"),
       {QStringLiteral("insert into ws_gxq (username, userright, fw_b1, mm) values ('孙丽', 'R', "
                       "'ALL', 's2')")},
       user_added_elsewhere(QStringLiteral("孙丽"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto first = log_in_at("a");
    auto second = log_in_at("b");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(admin_log_in(second->session, AdminTable::Users, "admin", "admin2026").succeeded);
    ASSERT_TRUE(admin_log_in(first->session, AdminTable::Users, "admin", "admin2026").succeeded);
    edit_grid(*first, {c.meanwhile});
    on_grid_window_closed(first->session, "ws_gxq");
    ASSERT_TRUE(first->prompts->texts().isEmpty());
    const QStringList stored = server_rows(kUsers);

    edit_grid(*second, QStringList{add} + c.second);
    on_grid_window_closed(second->session, "ws_gxq");
    EXPECT_EQ(second->prompts->texts(), QStringList{c.told});
    // Nothing of the second grid is stored, not even the user added without conflict.
    EXPECT_EQ(server_rows(kUsers), stored);
  }
}

TEST_F(UserAdminNetworkTest, AnUnreachableServerIsToldAndTheChangesLandOnTheNextClose) {
  auto admin = log_in_at("a");
  ASSERT_TRUE(admin);
  ASSERT_TRUE(admin_log_in(admin->session, AdminTable::Users, "admin", "admin2026").succeeded);
  edit_grid(*admin, {QStringLiteral("update ws_gxq set userright = 'W' where username = '王强'")});
  ASSERT_TRUE(server_->stop());
  on_grid_window_closed(admin->session, "ws_gxq");
  ASSERT_TRUE(server_->start());
  EXPECT_EQ(admin->prompts->texts(), QStringList{kUsersNotMirrored});
  EXPECT_EQ(server_rows("select userright from ws_gxq where username = '王强'"), QStringList{"R"});
  admin->prompts->clear_shown();
  on_grid_window_closed(admin->session, "ws_gxq");
  EXPECT_TRUE(admin->prompts->texts().isEmpty())
      << admin->prompts->texts().join('\n').toStdString();
  EXPECT_EQ(server_rows("select userright from ws_gxq where username = '王强'"), QStringList{"W"});
}

}  // namespace
}  // namespace vemo
