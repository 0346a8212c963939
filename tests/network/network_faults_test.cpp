// What a clerk in network mode sees when the server goes away and comes back, and the
// command-line tool working against the shared database: a served demo station on a real,
// throwaway PostgreSQL server that the tests stop and start.
#include "app/login.h"
#include "app/user_admin.h"
#include "app/user_list.h"
#include "data/connections.h"
#include "data/pg_rds_factory.h"
#include "document/cell_save.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "network_clerk.h"
#include "pg_server.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/file/fault_point.h"
#include "platform/sheet/sheet_events.h"
#include "reports/report_engine.h"
#include "sheet/page_events.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"
#include "support/program_run.h"
#include "support/station_session.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

// The database the clerks log in to and server_rows reads. Tests write to it, so its rows move
// away from the station folder as the suite runs.
const QString kDatabase = QStringLiteral("shared");
// A second copy that no test edits: the reports compare with the untouched station.
const QString kReportDatabase = QStringLiteral("reports");
// Appended to every command-line run. It is the same account network_login uses, so a change here
// must be made there too.
const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};

using test::run_cli;
using CliRun = test::ProgramRun;

// The first line where two outputs differ, both versions.
std::string first_difference(const QString& a, const QString& b) {
  const QStringList left = a.split('\n');
  const QStringList right = b.split('\n');
  for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
    if (left.value(i) != right.value(i)) {
      return QStringLiteral("line %1:\n%2\n%3")
          .arg(i + 1)
          .arg(left.value(i), right.value(i))
          .toStdString();
    }
  }
  // Empty when no line differs. Callers only stream it after a comparison has already failed.
  return {};
}

// Substring match against each text, so a prompt only has to contain the phrase. An empty list
// gives false.
bool texts_contain(const QStringList& texts, const QString& part) {
  for (const QString& text : texts) {
    if (text.contains(part)) return true;
  }
  return false;
}

// Answers questions Yes; the new-number question first lets another station act, as when
// the clerk waits at the question.
class WaitingPrompts final : public Prompts {
 public:
  // Records every prompt text in order. The queued action runs only on the new-waybill question,
  // and only when one is set.
  PromptAnswer ask(const Prompt& prompt) override {
    texts << prompt.text;
    if (prompt.text.startsWith(kNewWaybillQuestion) && meanwhile) {
      // The action is moved out and the member set to null before it runs. std::move leaves a
      // std::function in an unspecified state, and the test later checks for null. Clearing first
      // also stops any question asked during act() from running it a second time.
      auto act = std::move(meanwhile);
      meanwhile = nullptr;
      act();
    }
    // Always Yes, so the clerk goes on with the new number after the other station has acted.
    return PromptAnswer::Yes;
  }
  // Set by the test before typing; consumed on first use.
  std::function<void()> meanwhile;
  // Every prompt text shown, never cleared.
  QStringList texts;
};

// One server and one served station are shared by every test in the suite, so tests must leave the
// server running and may see rows earlier tests changed.
class NetworkFaultsTest : public ::testing::Test {
 protected:
  // Leaves server_ null when the binaries are missing; SetUp then skips each test. A server that
  // failed to start stays set but not ok, and SetUp reports why.
  static void SetUpTestSuite() {
    if (test::PgServer::binaries_missing()) return;
    server_ = std::make_unique<test::PgServer>();
    if (!server_->ok()) return;
    StationSetup setup;
    // Later tests take up to three waybills after the lowest, some of them needing at least two
    // lines, so the demo data must stay large enough for that.
    setup.demo_waybills = 24;
    QString error;
    // A static suite setup cannot ASSERT into a test, so failures are added and the databases are
    // left unserved.
    if (!build_station(folder(), setup, &error)) {
      ADD_FAILURE() << error.toStdString();
      return;
    }
    // The same folder is served into both databases, so the report database starts as a copy that
    // no test then writes to.
    for (const QString& database : {kDatabase, kReportDatabase}) {
      if (!server_->create_database(database)) return;
      const CliRun serve = run_cli(
          QStringList{"serve", folder(), "--host", server_->socket_dir(), "--db", database} +
          kAdmin);
      // A non-zero status fails the suite and shows both output streams; the loop still goes on to
      // the next database.
      if (serve.status != 0) ADD_FAILURE() << (serve.out + serve.err).toStdString();
    }
  }
  // The server goes first, then the temporary folder, which QTemporaryDir deletes when destroyed.
  static void TearDownTestSuite() {
    server_.reset();
    dir_.reset();
  }

  // Skips rather than fails where PostgreSQL is not installed; the check matches the early return
  // in SetUpTestSuite.
  void SetUp() override {
    if (test::PgServer::binaries_missing()) {
      GTEST_SKIP() << "PostgreSQL 15 binaries (initdb, pg_ctl) are not installed";
    }
    // Aborts this test when the suite-level server never came up.
    ASSERT_TRUE(server_->ok()) << server_->why().toStdString();
  }
  // server_ is null only when the binaries are missing. Any result of the probe other than a row
  // "1" is taken as down and triggers a restart.
  void TearDown() override {
    // A test that stopped the server leaves it running for the next one.
    if (server_ && !server_rows("select 1").contains("1")) server_->start();
  }

  // Stable path inside the temporary folder. dir_ is created at static initialisation, so this
  // works before SetUpTestSuite.
  static QString folder() { return dir_->filePath(QStringLiteral("station")); }

  // A fresh factory per call, so reads never share a connection with a clerk. Each row comes back
  // as one string with columns joined by '|', as the expectations below spell out.
  static QStringList server_rows(const QString& sql) {
    PgRdsFactory factory("http://" + server_->socket_dir());
    return test::recordset_rows(*factory.Query("DSN=" + kDatabase, sql));
  }

  // The server's socket folder goes in as the computer name and the database as the DSN. The
  // outage message is expected to repeat both.
  LoginInput network_login() const {
    LoginInput input;
    input.user_name = QStringLiteral("admin");
    input.password = QStringLiteral("admin2026");
    input.network_mode = true;
    input.computer_name = server_->socket_dir();
    input.dsn_name = kDatabase;
    return input;
  }

  // A clerk logged in with 网络运行 and the waybill page open, per-cell saving.
  using Clerk = test::NetworkClerk;
  // Null when log-in, user list or page opening failed. Null prompts means the clerk's own
  // scripted ones.
  std::unique_ptr<Clerk> clerk_on_waybill(std::shared_ptr<Prompts> prompts = nullptr) const {
    return test::network_clerk(folder(), network_login(), std::move(prompts));
  }

  // Typing into a cell fires the page events that network_clerk connected, so typing is what loads
  // or saves.
  static void type(Session& session, const QString& address, const QString& text) {
    test::type_into(session.Spreadsheet1, address, text);
  }

  // The lowest waybill number on the server; an empty string when the table is empty, which
  // callers assert against.
  static QString first_waybill() {
    return server_rows("select ysth from yswtd1 order by ysth limit 1").value(0);
  }

  // inline static, so it exists before any suite setup and lives until TearDownTestSuite.
  static inline std::unique_ptr<QTemporaryDir> dir_ = std::make_unique<QTemporaryDir>();
  static inline std::unique_ptr<test::PgServer> server_;
};

TEST_F(NetworkFaultsTest, AnEditMadeWhileTheServerIsDownIsToldKeptUnsavedAndLandsOnRetry) {
  // The lowest number is also what the outage test after this edits.
  const QString number = first_waybill();
  ASSERT_FALSE(number.isEmpty());
  auto clerk = clerk_on_waybill();
  ASSERT_TRUE(clerk);
  Session& session = clerk->session;
  // Typing the number into M2 loads that waybill onto the page.
  type(session, "M2", number);
  ASSERT_EQ(session.Spreadsheet1.range("M2").text(), number);
  // Cleared so only prompts caused by the outage are counted below.
  clerk->prompts->clear_shown();

  // The server goes away between loading and saving: the edit is told, not lost.
  ASSERT_TRUE(server_->stop()) << server_->why().toStdString();
  // With per-cell saving this edit tries to write at once and meets the stopped server.
  type(session, "D20", QStringLiteral("断网时的备注"));
  const QStringList told = clerk->prompts->texts();
  EXPECT_TRUE(texts_contain(told, QStringLiteral("无法连接数据服务器")))
      << told.join('\n').toStdString();
  // The message names the document and the waybill whose edit was not stored.
  EXPECT_TRUE(texts_contain(told, kWaybillDocument + ' ' + number))
      << told.join('\n').toStdString();
  // The page stays marked unsaved, and Check2, which network_clerk cleared, is found set after the
  // failed cell save.
  EXPECT_FALSE(session.sheet_saved);
  EXPECT_TRUE(session.form1.Check2);
  EXPECT_EQ(session.Spreadsheet1.range("D20").text(), QStringLiteral("断网时的备注"));

  // A manual save while it is still down is told again and stays unsaved.
  clerk->prompts->clear_shown();
  // Same connection the session opened at log-in, used while the server is still down.
  save_page(session, session.main_conn, session.Spreadsheet1);
  EXPECT_TRUE(texts_contain(clerk->prompts->texts(), QStringLiteral("无法连接数据服务器")));
  EXPECT_FALSE(session.sheet_saved);

  // Back up: 手动存盘 stores what the page shows.
  ASSERT_TRUE(server_->start()) << server_->why().toStdString();
  clerk->prompts->clear_shown();
  save_page(session, session.main_conn, session.Spreadsheet1);
  EXPECT_TRUE(clerk->prompts->texts().isEmpty())
      << clerk->prompts->texts().join('\n').toStdString();
  EXPECT_TRUE(session.sheet_saved);
  // The column the D20 remark is stored in holds the text typed during the outage.
  EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = '" + number + "'"),
            QStringList{QStringLiteral("断网时的备注")});
}

TEST_F(NetworkFaultsTest, AnOutageIsNeitherAWrongPasswordNorAMissingWaybill) {
  const QString number = first_waybill();
  auto clerk = clerk_on_waybill();
  ASSERT_TRUE(clerk);
  Session& session = clerk->session;
  type(session, "M2", number);
  // Kept to prove later that the failed lookup leaves the page as it was.
  const QString shipper = session.Spreadsheet1.range("D6:H6").text();
  ASSERT_FALSE(shipper.isEmpty());
  // The highest number, checked to differ from the lowest so typing it is a real lookup.
  const QString other = server_rows("select ysth from yswtd1 order by ysth desc limit 1").value(0);
  ASSERT_NE(other, number);

  ASSERT_TRUE(server_->stop()) << server_->why().toStdString();
  // A fresh session, so the refusal comes from log-in itself and not from the open clerk.
  Session refused;
  refused.set_station_folder(folder());
  const LoginOutcome login = log_in(refused, network_login());
  EXPECT_FALSE(login.succeeded);
  // Must not be the wrong-password text; the outage text must name the server folder and database
  // instead.
  EXPECT_NE(login.message, kLoginRefused);
  EXPECT_TRUE(login.message.contains(QStringLiteral("无法连接数据服务器")))
      << login.message.toStdString();
  EXPECT_TRUE(login.message.contains(server_->socket_dir())) << login.message.toStdString();
  EXPECT_TRUE(login.message.contains(kDatabase)) << login.message.toStdString();

  // Looking up another number: told, the page keeps what it shows, nothing offered.
  clerk->prompts->clear_shown();
  // The lookup meets the outage: neither the not-found text nor any text with 增加 may be shown.
  type(session, "M2", other);
  const QStringList told = clerk->prompts->texts();
  EXPECT_TRUE(texts_contain(told, QStringLiteral("无法连接数据服务器")))
      << told.join('\n').toStdString();
  EXPECT_FALSE(texts_contain(told, kWaybillNotFound.trimmed())) << told.join('\n').toStdString();
  EXPECT_FALSE(texts_contain(told, QStringLiteral("增加"))) << told.join('\n').toStdString();
  // Both the loaded fields and the number in M2 still show the earlier waybill.
  EXPECT_EQ(session.Spreadsheet1.range("D6:H6").text(), shipper);
  EXPECT_EQ(session.Spreadsheet1.range("M2").text(), number);

  ASSERT_TRUE(server_->start()) << server_->why().toStdString();
  // The same refused session logs in once the server is back.
  EXPECT_TRUE(log_in(refused, network_login()).succeeded);
  // Nothing was created while it was down.
  EXPECT_EQ(server_rows("select count(*) from yswtd1 where ysth = '" + other + "'"),
            QStringList{"1"});
}

TEST_F(NetworkFaultsTest, AStaleWriteIsRefusedAndThePageShowsTheOtherStationsChange) {
  // Skips the lowest number, which the outage tests edit, and gives each case its own waybill so
  // one case's remark does not affect the next.
  const QStringList numbers = server_rows("select ysth from yswtd1 order by ysth limit 3 offset 1");
  ASSERT_EQ(numbers.size(), 3);
  // Which clerk saves first; the other saves from its older page. The last case saves the
  // older page as a whole with 手动存盘.
  const struct {
    bool a_first;
    bool whole_page;
  } cases[] = {{true, false}, {false, false}, {true, true}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QString number = numbers[qsizetype(i)];
    SCOPED_TRACE(number.toStdString());
    auto a = clerk_on_waybill();
    auto b = clerk_on_waybill();
    ASSERT_TRUE(a && b);
    // References into the owning pointers. Both clerks live to the end of the iteration.
    Clerk& first = cases[i].a_first ? *a : *b;
    Clerk& second = cases[i].a_first ? *b : *a;
    // Set on the clerk that saves second only, so its typing is not stored until save_page is
    // called.
    if (cases[i].whole_page) set_check2(second.session, true);
    // Both clerks load before either edits, so both pages hold the same version of the row.
    type(a->session, "M2", number);
    type(b->session, "M2", number);
    const QString driver_before =
        server_rows("select sj from yswtd1 where ysth = '" + number + "'").value(0);

    // Stored per cell right away, which makes the second clerk's page out of date.
    type(first.session, "D20", QStringLiteral("先存的备注"));
    EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = '" + number + "'"),
              QStringList{QStringLiteral("先存的备注")});
    second.prompts->clear_shown();
    // Cell saves are refused because the page is older; in the whole-page case nothing is sent
    // yet, as the next check shows.
    type(second.session, "L19:M19", QStringLiteral("后存的司机"));
    if (cases[i].whole_page) {
      EXPECT_TRUE(second.prompts->texts().isEmpty());
      save_page(second.session, second.session.main_conn, second.session.Spreadsheet1);
    }
    const QStringList told = second.prompts->texts();
    EXPECT_TRUE(texts_contain(told, QStringLiteral("另一站点"))) << told.join('\n').toStdString();
    // Refused as a whole: the first station's remark stays, nothing of the older page lands,
    // and the page shows what is stored.
    EXPECT_EQ(server_rows("select bz, sj from yswtd1 where ysth = '" + number + "'"),
              QStringList{QStringLiteral("先存的备注|") + driver_before});
    // After the refusal the page shows what is stored and counts as saved.
    EXPECT_EQ(second.session.Spreadsheet1.range("D20:M20").text(), QStringLiteral("先存的备注"));
    EXPECT_EQ(second.session.Spreadsheet1.range("L19:M19").text(), driver_before);
    EXPECT_TRUE(second.session.sheet_saved);

    // Typed again on the fresh page it lands beside the other station's remark.
    set_check2(second.session, false);
    second.prompts->clear_shown();
    type(second.session, "L19:M19", QStringLiteral("后存的司机"));
    EXPECT_TRUE(second.prompts->texts().isEmpty())
        << second.prompts->texts().join('\n').toStdString();
    EXPECT_EQ(server_rows("select bz, sj from yswtd1 where ysth = '" + number + "'"),
              QStringList{QStringLiteral("先存的备注|后存的司机")});
  }
}

TEST_F(NetworkFaultsTest, ANumberCreatedMeanwhileElsewhereIsOpenedNotCreatedTwice) {
  // Both clerks will try to create this same number.
  const QString number = QStringLiteral("DUP0001");
  // Only A gets the waiting prompts; B answers from its scripted queue.
  auto waiting = std::make_shared<WaitingPrompts>();
  auto a = clerk_on_waybill(waiting);
  auto b = clerk_on_waybill();
  ASSERT_TRUE(a && b);
  // A types the new number and waits at the question; B saves the same number meanwhile.
  waiting->meanwhile = [&] {
    // Queued answer for B's own new-number question.
    b->prompts->push(PromptAnswer::Yes);
    type(b->session, "M2", number);
    type(b->session, "D20", QStringLiteral("乙站建立"));
  };
  // A's question triggers B's whole create-and-save before A answers Yes.
  type(a->session, "M2", number);
  // The action was consumed, so the question was asked.
  EXPECT_TRUE(waiting->meanwhile == nullptr);
  EXPECT_TRUE(texts_contain(waiting->texts, QStringLiteral("另一站点建立")))
      << waiting->texts.join('\n').toStdString();
  // A's Yes opened B's row rather than inserting a second one.
  EXPECT_EQ(server_rows("select count(*) from yswtd1 where ysth = '" + number + "'"),
            QStringList{"1"});
  // A now shows B's record and edits it.
  EXPECT_EQ(a->session.Spreadsheet1.range("D20:M20").text(), QStringLiteral("乙站建立"));
  // A saves per cell onto B's record; the stored row shows both stations' values.
  type(a->session, "L19:M19", QStringLiteral("甲站司机"));
  EXPECT_EQ(server_rows("select bz, sj from yswtd1 where ysth = '" + number + "'"),
            QStringList{QStringLiteral("乙站建立|甲站司机")});
}

TEST_F(NetworkFaultsTest, ServingAStationWithADuplicateNumberIsRefusedWithTheList) {
  // A separate station and database, so the shared ones stay untouched.
  const QString station = dir_->filePath(QStringLiteral("duplicates"));
  StationSetup setup;
  setup.demo_waybills = 4;
  QString error;
  ASSERT_TRUE(build_station(station, setup, &error)) << error.toStdString();
  {
    // As an older station could hold it, before its numbers were unique.
    Connection local;
    // A scope of its own closes this connection before the next one opens the same file.
    ASSERT_TRUE(local.open(station + '/' + kMainDbName));
    // Dropping the index lets the insert copy the lowest row, so two rows share that number.
    for (const char* sql : {"drop index if exists yswtd1_ysth",
                            "insert into yswtd1 (ysth, bz) select ysth, 'copy' from yswtd1 "
                            "order by ysth limit 1"}) {
      ASSERT_TRUE(local.execute(sql)) << sql << local.error_string().toStdString();
    }
  }
  // Reads back the lowest number, which is the duplicated one because the copy keeps its number.
  const QString number = [&] {
    Connection local;
    local.open(station + '/' + kMainDbName);
    auto rs = local.open_recordset("select ysth from yswtd1 order by ysth limit 1");
    return rs->Text(0);
  }();
  ASSERT_TRUE(server_->create_database("duplicates"));
  const CliRun serve =
      run_cli(QStringList{"serve", station, "--host", server_->socket_dir(), "--db", "duplicates"} +
              kAdmin);
  // Status 1 and the duplicated number listed in the error output.
  EXPECT_EQ(serve.status, 1);
  EXPECT_TRUE(serve.err.contains(QStringLiteral("重复")) && serve.err.contains(number))
      << serve.err.toStdString();
  // Nothing was served: no table, no row dropped.
  PgRdsFactory factory("http://" + server_->socket_dir());
  auto rs =
      factory.Query("DSN=duplicates", "select count(*) from pg_tables where tablename = 'yswtd1'");
  EXPECT_EQ(rs->Text(0), "0");
}

TEST_F(NetworkFaultsTest, UsersAreMirroredToTheServerByName) {
  auto clerk = clerk_on_waybill();
  ASSERT_TRUE(clerk);
  Session& session = clerk->session;
  // Opens the user table as an administrator before the grid edits below.
  ASSERT_TRUE(admin_log_in(session, AdminTable::Users, "admin", "admin2026").succeeded);
  // Read from the server first, because the grid edits leave the admin row alone.
  const QString remark_before =
      server_rows(QStringLiteral("select bz from ws_gxq where username = 'admin'")).value(0);
  // In the grid: 张丽 deleted, 王强 renamed, a new user added.
  DbConn grid = open_local_connection(session, session.main_db_path);
  for (const QString& sql : {QStringLiteral("delete from ws_gxq where username = '张丽'"),
                             QStringLiteral("update ws_gxq set username = '王刚' where username = "
                                            "'王强'"),
                             QStringLiteral("insert into ws_gxq (username, userright, fw_b1, mm) "
                                            "values ('赵敏', 'W', 'ALL', 'zm1')")}) {
    ASSERT_TRUE(grid.local->execute(sql)) << sql.toStdString();
  }
  // The grid's connection is dropped before the close handler runs.
  grid.local.reset();
  // Closing the user grid mirrors the local table to the server.
  on_grid_window_closed(session, "ws_gxq");
  EXPECT_TRUE(clerk->prompts->texts().isEmpty())
      << clerk->prompts->texts().join('\n').toStdString();
  // Exactly three users remain. The deleted one is gone, the renamed one keeps its password and
  // remark under the new name, and the new one has an empty remark.
  EXPECT_EQ(
      server_rows(QStringLiteral("select username, mm, bz from ws_gxq order by username")),
      (QStringList{"admin|admin2026|" + remark_before,
                   QStringLiteral("王刚|wq2026|财务查询（演示）"), QStringLiteral("赵敏|zm1|")}));
  // Whom the grid shows logs in on the server; whom it deleted does not.
  const auto can_log_in = [&](const QString& user, const QString& password) {
    Session other;
    other.set_station_folder(folder());
    LoginInput input = network_login();
    input.user_name = user;
    input.password = password;
    return log_in(other, input).succeeded;
  };
  EXPECT_TRUE(can_log_in(QStringLiteral("赵敏"), "zm1"));
  EXPECT_TRUE(can_log_in(QStringLiteral("王刚"), "wq2026"));
  // The deleted user is refused on the server.
  EXPECT_FALSE(can_log_in(QStringLiteral("张丽"), "zl2026"));

  // With the server unreachable the grid's changes are not sent, and the clerk is told.
  grid = open_local_connection(session, session.main_db_path);
  ASSERT_TRUE(grid.local->execute("update ws_gxq set fw_b1 = '货物运单,' where username = '赵敏'"));
  grid.local.reset();
  ASSERT_TRUE(server_->stop());
  on_grid_window_closed(session, "ws_gxq");
  // The handler reports the users were not mirrored, as one exact prompt text.
  EXPECT_TRUE(clerk->prompts->texts().contains(kUsersNotMirrored));
  ASSERT_TRUE(server_->start());
  // The server still holds the last mirrored row, so the password still works.
  EXPECT_TRUE(can_log_in(QStringLiteral("赵敏"), "zm1"));
}

TEST_F(NetworkFaultsTest, DateParametersSelectTheSameDaysInBothModes) {
  const QString page = QStringLiteral("澜川物流发送货物运输明细报表");
  const QStringList network = {"--server", server_->socket_dir(), "--dsn", kReportDatabase};
  // Local baseline with plain dates; the check after it makes sure it is not empty.
  const CliRun plain =
      run_cli(QStringList{"report", folder(), page, "2026-12-07*2026-12-31*成都"} + kAdmin);
  ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
  ASSERT_TRUE(plain.out.contains("CD261207001"));
  // A start at midnight includes its day; the day written without leading zeros is that day.
  for (const char* parameters : {"2026-12-07 00:00:00*2026-12-31*成都",
                                 "2026-12-7*2026-12-31 00:00*成都", "2026/12/07*2026/12/31*成都"}) {
    // Each spelling is run locally and against the untouched report database.
    for (const bool on_server : {false, true}) {
      SCOPED_TRACE(std::string(parameters) + (on_server ? " server" : " local"));
      const CliRun run =
          run_cli(QStringList{"report", folder(), page, QString::fromUtf8(parameters)} + kAdmin +
                  (on_server ? network : QStringList()));
      ASSERT_EQ(run.status, 0) << run.err.toStdString();
      // The key cells show what was typed (and the columns widen for it); the rows below
      // them are the same.
      const auto rows = [](const QString& out) {
        // The first two lines show the typed parameters and are dropped; simplified collapses runs
        // of spaces, so "a   b" and "a b" compare equal despite wider columns.
        QStringList lines = out.split('\n').mid(2);
        for (QString& line : lines) line = line.simplified();
        return lines.join('\n');
      };
      EXPECT_TRUE(rows(run.out) == rows(plain.out))
          << first_difference(rows(run.out), rows(plain.out));
    }
  }
}

TEST_F(NetworkFaultsTest, AReadOnlyStandbyAnswersReportsAsThePrimaryDoes) {
  // A second server built from server_ and destroyed at the end of this test.
  test::PgServer standby(*server_, true);
  ASSERT_TRUE(standby.ok()) << standby.why().toStdString();
  const QStringList report = {"report", folder(), QStringLiteral("澜川物流发送货物运输明细报表"),
                              "2026-12-01*2026-12-31*成都"};
  const CliRun local = run_cli(report + kAdmin);
  ASSERT_EQ(local.status, 0) << local.err.toStdString();
  // Primary and standby must each match the local run exactly, with no trimming as in the date
  // test.
  for (const QString& host : {server_->socket_dir(), standby.socket_dir()}) {
    const CliRun remote =
        run_cli(report + kAdmin + QStringList{"--server", host, "--dsn", kReportDatabase});
    ASSERT_EQ(remote.status, 0) << remote.err.toStdString();
    EXPECT_TRUE(remote.out == local.out) << first_difference(remote.out, local.out);
  }
  // The standby takes no writes.
  PgRdsFactory replica("http://" + standby.socket_dir());
  // Execute returns false for the update, so no write reaches the standby.
  EXPECT_FALSE(replica.Execute("DSN=" + kReportDatabase, "update yswtd1 set bz = 'x'"));
}

TEST_F(NetworkFaultsTest, CliReportsOnTheServerEqualTheLocalOnes) {
  // Golden list: a header line, then a report name and its parameters split by one tab.
  const QString golden = QStringLiteral(VEMO_STATION_GOLDEN) + QStringLiteral("/params.tsv");
  QFile list(golden);
  ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
  // SkipEmptyParts drops blank lines, including a trailing one.
  const QStringList lines = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
  // More than the header alone, so at least one report is compared.
  ASSERT_GT(lines.size(), 1);
  const QStringList network = {"--server", server_->socket_dir(), "--dsn", kReportDatabase};
  for (const QString& line : lines.mid(1)) {
    const QStringList columns = line.split('\t');
    // Exactly two columns, so parameters containing a tab fail here.
    ASSERT_EQ(columns.size(), 2) << line.toStdString();
    const QStringList report = {"report", folder(), columns[0], columns[1]};
    const CliRun local = run_cli(report + kAdmin);
    const CliRun remote = run_cli(report + kAdmin + network);
    ASSERT_EQ(local.status, 0) << (columns[0] + local.err).toStdString();
    ASSERT_EQ(remote.status, 0) << (columns[0] + remote.err).toStdString();
    // Guards against two empty outputs passing the equality below.
    EXPECT_FALSE(local.out.trimmed().isEmpty()) << columns[0].toStdString();
    EXPECT_TRUE(remote.out == local.out)
        << columns[0].toStdString() << ' ' << first_difference(remote.out, local.out);
  }
  // A wrong password is refused on the server as locally.
  const CliRun refused =
      run_cli(QStringList{"login", folder(), "--user", "admin", "--password", "wrong"} + network);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains(kLoginRefused)) << refused.err.toStdString();
}

// The waybill header and two goods lines typed, then saved with 手动存盘: three writes.
struct ThreePartSave {
  // Typed into D20; page_state_sql reads it back as the row's first column.
  QString bz = QStringLiteral("三处修改");
  // The values for D11 and D12, stored as the first and second lines.
  QString line1 = QStringLiteral("41");
  QString line2 = QStringLiteral("42");

  // Opens the waybill in manual-save mode and types the three; nothing is stored yet.
  void type_on(Session& session, const QString& number) const {
    // Manual-save mode; the number is typed first so the edits land on the loaded waybill.
    set_check2(session, true);
    test::type_into(session.Spreadsheet1, "M2", number);
    test::type_into(session.Spreadsheet1, "D20", bz);
    test::type_into(session.Spreadsheet1, "D11", line1);
    test::type_into(session.Spreadsheet1, "D12", line2);
  }
};

QString page_state_sql(const QString& number) {
  return "select w.bz, (select string_agg(js::text, ',' order by fh_wz) from yswtd2 l where "
         "l.ysth = w.ysth and fh_wz in (1, 2)) from yswtd1 w where w.ysth = '" +
         number + "'";
}

TEST_F(NetworkFaultsTest, APageSaveRefusedInItsLastPartStoresNothing) {
  // Needs at least two lines so both typed line cells have a row to update.
  const QString number = server_rows(
                             "select ysth from yswtd1 w where (select count(*) from "
                             "yswtd2 l where l.ysth = w.ysth) >= 2 order by ysth limit 1")
                             .value(0);
  ASSERT_FALSE(number.isEmpty());
  auto clerk = clerk_on_waybill();
  ASSERT_TRUE(clerk);
  Session& session = clerk->session;
  const QStringList before = server_rows(page_state_sql(number));
  const ThreePartSave typed;
  typed.type_on(session, number);
  // Another station changes the second line meanwhile: the save's last part is refused.
  PgRdsFactory other("http://" + server_->socket_dir());
  ASSERT_TRUE(other.Execute("DSN=" + kDatabase, "update yswtd2 set hwbz = '乙站改' where ysth = '" +
                                                    number + "' and fh_wz = 2"));
  ASSERT_EQ(server_rows("select hwbz from yswtd2 where ysth = '" + number + "' and fh_wz = 2"),
            QStringList{QStringLiteral("乙站改")});
  clerk->prompts->clear_shown();
  save_page(session, session.main_conn, session.Spreadsheet1);
  EXPECT_TRUE(texts_contain(clerk->prompts->texts(), QStringLiteral("另一站点")))
      << clerk->prompts->texts().join('\n').toStdString();
  // Header and first line are not kept either, although they come before the refused write.
  EXPECT_EQ(server_rows(page_state_sql(number)), before);

  // On the page read afresh the clerk's save goes through as a whole.
  type(session, "D20", typed.bz);
  type(session, "D11", typed.line1);
  save_page(session, session.main_conn, session.Spreadsheet1);
  EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = '" + number + "'"),
            QStringList{typed.bz});
}

TEST_F(NetworkFaultsTest, TheServerStoppedAtAnyWriteOfAPageSaveLeavesTheOldPage) {
  // Skips the lowest such waybill and gives each fault position its own number.
  const QStringList numbers = server_rows(
      "select ysth from yswtd1 w where (select count(*) from yswtd2 l where l.ysth = "
      "w.ysth) >= 2 order by ysth limit 3 offset 1");
  ASSERT_EQ(numbers.size(), 3);
  // Stops the server at the first, second and third write of the same three-write save.
  for (int part = 1; part <= 3; ++part) {
    const QString number = numbers[part - 1];
    SCOPED_TRACE(part);
    auto clerk = clerk_on_waybill();
    ASSERT_TRUE(clerk);
    Session& session = clerk->session;
    const QStringList before = server_rows(page_state_sql(number));
    const ThreePartSave typed;
    typed.type_on(session, number);
    // Runs when the named fault point is reached, stopping the server in the middle of the save.
    set_fault_action([&] { server_->stop(); });
    // A point such as "server.write#2" fires at the second write to the server.
    set_fault_point("server.write#" + QString::number(part));
    save_page(session, session.main_conn, session.Spreadsheet1);
    // Cleared before the restart and retry, so they and later tests run without the fault.
    set_fault_point(QString());
    set_fault_action(nullptr);
    EXPECT_TRUE(texts_contain(clerk->prompts->texts(), QStringLiteral("无法连接数据服务器")))
        << clerk->prompts->texts().join('\n').toStdString();
    EXPECT_FALSE(session.sheet_saved);
    // Restarted inside the loop; TearDown would only do it after the test.
    ASSERT_TRUE(server_->start()) << server_->why().toStdString();
    // Whatever part failed, none of the earlier writes of that save remain.
    EXPECT_EQ(server_rows(page_state_sql(number)), before);

    // The retry stores the whole page.
    clerk->prompts->clear_shown();
    save_page(session, session.main_conn, session.Spreadsheet1);
    EXPECT_TRUE(clerk->prompts->texts().isEmpty())
        << clerk->prompts->texts().join('\n').toStdString();
    // The retry stores all three values, read back as the remark, '|', "41,42".
    EXPECT_EQ(server_rows(page_state_sql(number)),
              QStringList{typed.bz + '|' + typed.line1 + ',' + typed.line2});
  }
}

}  // namespace
}  // namespace vemo
