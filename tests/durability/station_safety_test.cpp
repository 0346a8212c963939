// What a user without the right, a second program, a damaged file, a killed init or an
// older station must not be able to do to a station.
#include "app/backup_restore.h"
#include "app/login.h"
#include "app/schema_upgrade.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "data/connections.h"
#include "data/migrations.h"
#include "data/scramble.h"
#include "data/station_lock.h"
#include "platform/file/fault_point.h"
#include "station/station_builder.h"
#include "support/program_run.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace vemo {
namespace {

const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("admin2026");

using CliRun = test::ProgramRun;
using test::run_cli;

CliRun cli(const QStringList& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return run_cli(args, env);
}

QStringList as_user(const QString& user, const QString& password) {
  return {QStringLiteral("--user"), user, QStringLiteral("--password"), password};
}

class StationSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    StationSetup setup;
    setup.demo_waybills = 12;
    QString error;
    ASSERT_TRUE(build_station(station(), setup, &error)) << error.toStdString();
  }
  QString station() const { return dir.file("station"); }
  QString main() const { return station() + QStringLiteral("/澜川.mdb"); }

  LoginOutcome log_in_as(Session& session, const QString& user, const QString& password) {
    session.set_station_folder(station());
    LoginInput input;
    input.user_name = user;
    input.password = password;
    return log_in(session, input);
  }

  QString waybill_count() {
    test::RawDb db(main());
    return db.value("select count(*) from yswtd1");
  }

  test::TempDir dir;
};

TEST_F(StationSafety, OnlyAnAdministratorRestoresAndTheReplacedFileIsKept) {
  Session admin;
  ASSERT_TRUE(log_in_as(admin, kAdmin, kAdminPassword).succeeded);
  admin.main_conn = DbConn{};
  ASSERT_TRUE(backup_main_db(admin).isEmpty());
  {
    test::RawDb db(main());
    ASSERT_EQ(db.exec("insert into yswtd1 (ysth) values ('LATER1')"), SQLITE_OK);
  }
  const QByteArray before = test::file_bytes(main());

  for (const auto& [user, password] : {std::pair{"王强", "wq2026"}, std::pair{"张丽", "zl2026"}}) {
    Session session;
    ASSERT_TRUE(log_in_as(session, QString::fromUtf8(user), QString::fromUtf8(password)).succeeded);
    EXPECT_FALSE(is_restore_allowed(session)) << user;
    EXPECT_FALSE(restore_backup(session, 1).restored) << user;
    auto prompts = std::make_shared<ScriptedPrompts>(std::deque{PromptAnswer::Yes});
    session.prompts = prompts;
    EXPECT_FALSE(on_list2_clicked(session, QStringLiteral("备份1"))) << user;
    EXPECT_EQ(test::file_bytes(main()), before) << user;
    const auto run = cli(QStringList{"restore", station(), "1", "--yes"} +
                         as_user(QString::fromUtf8(user), QString::fromUtf8(password)));
    EXPECT_EQ(run.status, 1) << user;
    EXPECT_EQ(test::file_bytes(main()), before) << user;
  }

  const RestoreOutcome restored = restore_backup(admin, 1);
  EXPECT_TRUE(restored.restored) << restored.message.toStdString();
  EXPECT_TRUE(restored.message.contains(QStringLiteral("澜川0.mdb")));
  EXPECT_EQ(test::file_bytes(station() + QStringLiteral("/澜川0.mdb")), before);
  test::RawDb db(main());
  EXPECT_EQ(db.value("select count(*) from yswtd1 where ysth='LATER1'"), "0");
  // A second restore keeps the first kept file and takes the next free name.
  EXPECT_TRUE(restore_backup(admin, 0).restored);
  EXPECT_TRUE(QFile::exists(station() + QStringLiteral("/澜川0-2.mdb")));
  test::RawDb undone(main());
  EXPECT_EQ(undone.value("select count(*) from yswtd1 where ysth='LATER1'"), "1");
}

// The form is rewritten only when it is wrong, under the database's lock: a log-in that
// changes nothing writes nothing.
TEST_F(StationSafety, AReadOnlyLogInWritesNoDatabaseFile) {
  const QString settings = station() + QStringLiteral("/nb_set.mdb");
  const QByteArray main_before = test::file_bytes(main());
  const QByteArray settings_before = test::file_bytes(settings);
  Session session;
  ASSERT_TRUE(log_in_as(session, QStringLiteral("王强"), QStringLiteral("wq2026")).succeeded);
  session.set_conn = open_connection(session, settings);
  EXPECT_EQ(test::file_bytes(main()), main_before);
  EXPECT_EQ(test::file_bytes(settings), settings_before);
}

TEST_F(StationSafety, ConfirmRefusesANumberWithoutWaybill) {
  const QString confirmed = [&] {
    test::RawDb db(main());
    return db.value("select count(*) from qr_table");
  }();
  const auto run = cli(QStringList{"confirm", station(), "NO-SUCH-1", "--yes"} +
                       as_user(kAdmin, kAdminPassword));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("没有运单"))) << run.err.toStdString();
  test::RawDb db(main());
  EXPECT_EQ(db.value("select count(*) from qr_table"), confirmed);
}

TEST_F(StationSafety, ASecondProgramCannotReplaceTheFileOfAnOpenStation) {
  Session open;
  ASSERT_TRUE(log_in_as(open, kAdmin, kAdminPassword).succeeded);
  for (const QStringList& args :
       {QStringList{"compact", station()} + as_user(kAdmin, kAdminPassword),
        QStringList{"restore", station(), "1", "--yes"} + as_user(kAdmin, kAdminPassword),
        QStringList{"mode", station(), "dev", "--password", "kelp591"}}) {
    const auto run = cli(args);
    EXPECT_EQ(run.status, 1) << args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("另一个程序正在使用本站点")))
        << run.err.toStdString();
  }
  // Once the window is closed, the compaction runs.
  open.main_conn = DbConn{};
  open.station_hold.reset();
  EXPECT_EQ(cli(QStringList{"compact", station()} + as_user(kAdmin, kAdminPassword)).status, 0);
}

// Another program put a new file (a new inode) under the main name: the old file removed,
// or kept under another name as a restore keeps it.
TEST_F(StationSafety, AConnectionStopsWritingIntoAReplacedFile) {
  for (const bool old_file_kept : {false, true}) {
    Connection connection;
    ASSERT_TRUE(connection.open(main()));
    ASSERT_TRUE(QFile::copy(main(), main() + ".copy"));
    if (old_file_kept) {
      ASSERT_TRUE(QFile::rename(main(), main() + QString(".kept")));
    } else {
      ASSERT_TRUE(QFile::remove(main()));
    }
    ASSERT_TRUE(QFile::rename(main() + ".copy", main()));
    EXPECT_FALSE(connection.execute("insert into yswtd1 (ysth) values ('LOST1')")) << old_file_kept;
    EXPECT_EQ(connection.problem(), DbProblem::Replaced) << old_file_kept;
    EXPECT_EQ(connection.error_string(), kFileReplacedMessage) << old_file_kept;
  }
}

TEST_F(StationSafety, DamageIsNamedNotTakenForAWrongPassword) {
  const QByteArray good = test::file_bytes(main());
  QByteArray random(good.size(), '\0');
  for (auto& byte : random) byte = char(QRandomGenerator::global()->bounded(256));
  QByteArray twice = good;
  rotate_bytes(Rotation::Scramble, {reinterpret_cast<unsigned char*>(twice.data()), 77}, 0);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"zero length", QByteArray()},
      {"truncated", good.left(good.size() / 3)},
      {"random", random},
      {"scrambled twice", twice},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(test::write_file(main(), c.bytes)) << c.name;
    Session session;
    const LoginOutcome outcome = log_in_as(session, kAdmin, kAdminPassword);
    EXPECT_FALSE(outcome.succeeded) << c.name;
    EXPECT_NE(outcome.message, kLoginRefused) << c.name;
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("澜川.mdb"))) << c.name;
    const auto run = cli(QStringList{"login", station()} + as_user(kAdmin, kAdminPassword));
    EXPECT_NE(run.status, 0) << c.name;
    EXPECT_TRUE(run.err.contains(QStringLiteral("备份"))) << c.name << run.err.toStdString();
  }
}

// Another program keeps the main database locked past the busy timeout.
TEST_F(StationSafety, ALockedDatabaseIsNamedNotTakenForAWrongPassword) {
  test::RawDb holder(main());
  ASSERT_EQ(holder.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  const auto run = cli(QStringList{"login", station()} + as_user(kAdmin, kAdminPassword));
  holder.exec("ROLLBACK");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("锁定"))) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(kLoginRefused)) << run.err.toStdString();
}

// Every document table damaged, the user table whole: the log-in works, the report's
// statements fail, and that is said instead of "未找到！".
TEST_F(StationSafety, AReportOnADamagedTableSaysSo) {
  QList<int> roots;
  int page_size = 0;
  {
    test::RawDb db(main());
    page_size = db.value("PRAGMA page_size").toInt();
    for (const QString& root :
         db.rows("select rootpage from sqlite_master where type='table' and name not in "
                 "('ws_gxq', 'sqlite_sequence')")) {
      roots << root.toInt();
    }
  }
  ASSERT_GT(page_size, 0);
  QFile file(main());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  for (const int root : roots) {
    ASSERT_TRUE(file.seek(qint64(root - 1) * page_size));
    file.write(QByteArray(page_size, '\x5a'));
  }
  file.close();
  const auto run = cli(QStringList{"report", station(), QStringLiteral("租车总汽运费统计表"),
                                   "2026-12-01*2026-12-31"} +
                       as_user(kAdmin, kAdminPassword));
  EXPECT_EQ(run.status, 1) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("已损坏"))) << run.err.toStdString();
}

TEST_F(StationSafety, ADamagedSettingsDatabaseIsNamedAtTheLogIn) {
  ASSERT_TRUE(test::write_file(station() + QStringLiteral("/nb_set.mdb"),
                               "not a database at all, "
                               "really not"));
  Session session;
  const LoginOutcome outcome = log_in_as(session, kAdmin, kAdminPassword);
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_FALSE(outcome.notices.filter(QStringLiteral("nb_set.mdb")).isEmpty())
      << outcome.notices.join('/').toStdString();
}

TEST(InitKilled, LeavesNoStationAndRunsAgain) {
  test::TempDir dir;
  const QString target = dir.file("new");
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VEMO_FAULT_AT"), QStringLiteral("init.built"));
  const auto killed = cli({"init", target}, env);
  EXPECT_EQ(killed.status, kFaultExitStatus);
  EXPECT_FALSE(QFile::exists(target));
  const auto again = cli({"init", target});
  EXPECT_EQ(again.status, 0) << again.err.toStdString();
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/nb_set.mdb")));
  EXPECT_FALSE(QFile::exists(station_staging_folder(target)));
}

// A station as the first released program made it: its schema is kept as a fixture.
class OlderStation : public StationSafety {
 protected:
  void SetUp() override {
    StationSafety::SetUp();
    ASSERT_TRUE(QFile::remove(main()));
    QFile schema(QStringLiteral(VEMO_TEST_DATA "/main_first_release.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    test::RawDb db(main());
    ASSERT_EQ(db.exec(QString::fromUtf8(schema.readAll())), SQLITE_OK);
    ASSERT_EQ(db.exec("insert into ws_gxq (username, mm, userright, fw_b1) values "
                      "('admin', 'admin2026', 'ADMIN', 'ALL'), ('w', 'w1', 'W', 'ALL');"
                      "insert into yswtd1 (ysth) values ('A1'), ('A2'), ('a2');"
                      "insert into yshp1 (ysth, hpbh) values ('A1', 'H1'), ('A3', 'H2');"),
              SQLITE_OK);
    ASSERT_EQ(db.value("PRAGMA user_version"), "0");
  }
};

TEST_F(OlderStation, IsMigratedByTheFirstAdministratorAfterABackup) {
  Session writer;
  const LoginOutcome told = log_in_as(writer, "w", "w1");
  EXPECT_TRUE(told.succeeded);
  EXPECT_TRUE(told.notices.contains(kUpgradeNeedsAdministrator));
  writer.main_conn = DbConn{};
  {
    test::RawDb db(main());
    EXPECT_EQ(db.value("PRAGMA user_version"), "0");
  }

  Session admin;
  const LoginOutcome outcome = log_in_as(admin, kAdmin, kAdminPassword);
  ASSERT_TRUE(outcome.succeeded) << outcome.message.toStdString();
  const QString notes = outcome.notices.join('\n');
  EXPECT_TRUE(notes.contains(QStringLiteral("已先备份"))) << notes.toStdString();
  EXPECT_TRUE(notes.contains(QStringLiteral("已升级到版本"))) << notes.toStdString();
  // A2 and a2 are one number (case is ignored): listed, kept, and the index not made.
  EXPECT_TRUE(notes.contains(QStringLiteral("yswtd1_ysth"))) << notes.toStdString();
  EXPECT_TRUE(QFile::exists(station() + QStringLiteral("/澜川1.mdb")));
  admin.main_conn = DbConn{};

  test::RawDb db(main());
  EXPECT_EQ(db.value("PRAGMA user_version"), QString::number(kMainSchemaVersion));
  EXPECT_EQ(db.value("select count(*) from yswtd1"), "3");
  EXPECT_EQ(db.exec("insert into yshp1 (ysth, hpbh) values ('A4', 'H1')"), SQLITE_CONSTRAINT);
  Connection connection;
  ASSERT_TRUE(connection.open(main()));
  EXPECT_EQ(missing_unique_keys(connection), QStringList{"yswtd1_ysth"});

  Session later;
  const LoginOutcome later_outcome = log_in_as(later, "w", "w1");
  EXPECT_TRUE(later_outcome.succeeded);
  EXPECT_TRUE(later_outcome.notices.isEmpty());
}

TEST_F(OlderStation, ANewerStationIsRefusedAndLeftAlone) {
  {
    test::RawDb db(main());
    ASSERT_EQ(db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kMainSchemaVersion + 1)),
              SQLITE_OK);
  }
  ASSERT_EQ(ensure_scrambled(main()), ScrambleSync::Scrambled);
  const QByteArray before = test::file_bytes(main());
  Session admin;
  const LoginOutcome outcome = log_in_as(admin, kAdmin, kAdminPassword);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_TRUE(outcome.message.contains(QStringLiteral("较新版本")))
      << outcome.message.toStdString();
  admin.main_conn = DbConn{};
  EXPECT_EQ(test::file_bytes(main()), before);
}

}  // namespace
}  // namespace vemo
