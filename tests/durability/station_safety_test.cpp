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
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vemo {
namespace {

const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("admin2026");

using CliRun = test::ProgramRun;
using test::run_cli;

// Defaults to the system environment; only InitKilled passes an edited environment to inject a
// fault.
CliRun cli(const QStringList& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return run_cli(args, env);
}

// Builds the credential flags that are appended to the CLI commands that need a user.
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

  // Each call opens its own RawDb and returns the count as text, so tests compare the value as a
  // string before and after.
  QString waybill_count() {
    test::RawDb db(main());
    return db.value("select count(*) from yswtd1");
  }

  test::TempDir dir;
};

TEST_F(StationSafety, OnlyAnAdministratorRestoresAndTheReplacedFileIsKept) {
  Session admin;
  ASSERT_TRUE(log_in_as(admin, kAdmin, kAdminPassword).succeeded);
  // Dropping the session's connection before the backup means no open handle of this session is on
  // the file; an empty string from backup_main_db is taken as success.
  admin.main_conn = DbConn{};
  ASSERT_TRUE(backup_main_db(admin).isEmpty());
  {
    // LATER1 is added only after backup 1 was made, so its presence in a file shows whether that
    // file predates a restore of backup 1.
    test::RawDb db(main());
    ASSERT_EQ(db.exec("insert into yswtd1 (ysth) values ('LATER1')"), SQLITE_OK);
  }
  const QByteArray before = test::file_bytes(main());

  // Each of the two users without the right must be refused by every route: the permission check,
  // restore_backup, a List2 click and the CLI restore with --yes. The bytes of main are checked
  // after each route.
  for (const auto& [user, password] : {std::pair{"王强", "wq2026"}, std::pair{"张丽", "zl2026"}}) {
    Session session;
    ASSERT_TRUE(log_in_as(session, QString::fromUtf8(user), QString::fromUtf8(password)).succeeded);
    EXPECT_FALSE(is_restore_allowed(session)) << user;
    EXPECT_FALSE(restore_backup(session, 1).restored) << user;
    // The scripted Yes answers any confirmation, so a refusal can only come from the permission
    // check and not from a declined prompt.
    auto prompts = std::make_shared<ScriptedPrompts>(std::deque{PromptAnswer::Yes});
    session.prompts = prompts;
    EXPECT_FALSE(on_list2_clicked(session, QStringLiteral("备份1"))) << user;
    EXPECT_EQ(test::file_bytes(main()), before) << user;
    const auto run = cli(QStringList{"restore", station(), "1", "--yes"} +
                         as_user(QString::fromUtf8(user), QString::fromUtf8(password)));
    EXPECT_EQ(run.status, 1) << user;
    EXPECT_EQ(test::file_bytes(main()), before) << user;
  }

  // The restore replaces main with backup 1 and keeps the replaced file as 澜川0.mdb, whose bytes
  // must equal `before`; LATER1 is then gone from main.
  const RestoreOutcome restored = restore_backup(admin, 1);
  EXPECT_TRUE(restored.restored) << restored.message.toStdString();
  EXPECT_TRUE(restored.message.contains(QStringLiteral("澜川0.mdb")));
  EXPECT_EQ(test::file_bytes(station() + QStringLiteral("/澜川0.mdb")), before);
  test::RawDb db(main());
  EXPECT_EQ(db.value("select count(*) from yswtd1 where ysth='LATER1'"), "0");
  // A second restore keeps the first kept file and takes the next free name.
  EXPECT_TRUE(restore_backup(admin, 0).restored);
  // Restore 0 brings back 澜川0.mdb, which holds LATER1, so the count becomes 1; the file it
  // replaced takes the next free name, 0-2.
  EXPECT_TRUE(QFile::exists(station() + QStringLiteral("/澜川0-2.mdb")));
  test::RawDb undone(main());
  EXPECT_EQ(undone.value("select count(*) from yswtd1 where ysth='LATER1'"), "1");
}

// Every restore keeps the file it replaces under the next name; 0 brings back the newest of
// them, the one the last restore replaced, and any kept file can be named and is listed.
TEST_F(StationSafety, RestoreZeroBringsBackTheFileTheLastRestoreReplaced) {
  {
    Session admin;
    ASSERT_TRUE(log_in_as(admin, kAdmin, kAdminPassword).succeeded);
    admin.main_conn = DbConn{};
    ASSERT_TRUE(backup_main_db(admin).isEmpty());
  }
  // The states' marks: the waybill STATEk is entered before restore k (of backup 1, which
  // holds none of them).
  const auto marks = [](const QString& path) {
    test::RawDb db(path);
    return db.rows("select ysth from yswtd1 where ysth like 'STATE%' order by ysth").join(',');
  };
  const auto restore = [&](const QString& id) {
    const auto run =
        cli(QStringList{"restore", station(), id, "--yes"} + as_user(kAdmin, kAdminPassword));
    EXPECT_EQ(run.status, 0) << id.toStdString() << run.err.toStdString();
    return run;
  };
  // Each pass adds STATEk to main and then restores backup 1, which holds no STATE rows. The kept
  // files are therefore 澜川0 with STATE1, 0-2 with STATE2 and 0-3 with STATE3, and main ends with
  // none.
  for (const char* mark : {"STATE1", "STATE2", "STATE3"}) {
    {
      test::RawDb db(main());
      ASSERT_EQ(db.exec(QStringLiteral("insert into yswtd1 (ysth) values ('%1')").arg(mark)),
                SQLITE_OK);
    }
    restore("1");
  }
  EXPECT_EQ(marks(station() + QStringLiteral("/澜川0.mdb")), "STATE1");
  EXPECT_EQ(marks(station() + QStringLiteral("/澜川0-3.mdb")), "STATE3");
  // The files and modification times are paired one day apart and listed newest first; the --list
  // output is expected in this same order.
  const char* const files[] = {"澜川1.mdb", "澜川0-3.mdb", "澜川0-2.mdb", "澜川0.mdb"};
  const QDate dates[] = {QDate(2026, 12, 4), QDate(2026, 12, 3), QDate(2026, 12, 2),
                         QDate(2026, 12, 1)};
  for (int i = 0; i < 4; ++i) {
    QFile file(station() + '/' + QString::fromUtf8(files[i]));
    // setFileTime acts on an open file, so each one is opened first.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime(dates[i], QTime(8, 0)), QFileDevice::FileModificationTime));
  }

  const auto listed =
      cli(QStringList{"restore", station(), "--list"} + as_user(kAdmin, kAdminPassword));
  EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
  // Exactly four lines are expected: backup 1 and the three kept files, each showing its name and
  // its time at 08:00.
  const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << listed.out.toStdString();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(lines[i].contains(QString::fromUtf8(files[i])) &&
                lines[i].contains(dates[i].toString(Qt::ISODate) + QStringLiteral(" 08:00")))
        << lines[i].toStdString();
  }

  // 0 is the newest kept file (STATE3); the file it replaces is kept as 澜川0-4.mdb.
  EXPECT_TRUE(restore("0").out.contains(QStringLiteral("澜川0-4.mdb")));
  // Main now holds only STATE3, and 澜川0-4.mdb keeps the empty-of-STATE main it replaced.
  EXPECT_EQ(marks(main()), "STATE3");
  // "0-1" names 澜川0.mdb, which holds STATE1; this restore keeps the STATE3 main as 0-5.
  restore("0-1");
  EXPECT_EQ(marks(main()), "STATE1");

  // The window's list offers every kept file by its own name.
  Session admin;
  ASSERT_TRUE(log_in_as(admin, kAdmin, kAdminPassword).succeeded);
  admin.prompts = std::make_shared<ScriptedPrompts>(std::deque{PromptAnswer::Yes});
  // Fills admin.form1.List2 with the backups and every kept file: backup 1 plus the five files
  // 澜川0, 0-2, 0-3, 0-4 and 0-5, which makes six items.
  show_backup_choice(admin);
  const QStringList items = admin.form1.List2.items;
  ASSERT_EQ(items.size(), 6) << items.join('/').toStdString();
  EXPECT_TRUE(items[0].endsWith(QStringLiteral("备份1"))) << items[0].toStdString();
  EXPECT_TRUE(items[1].endsWith(QStringLiteral("恢复前的主数据库0-5"))) << items[1].toStdString();
  // Picks the item whose text ends in 0-2; its text starts with the modification time set above.
  const QString second = items.filter(QRegularExpression(QStringLiteral("0-2$"))).value(0);
  ASSERT_FALSE(second.isEmpty());
  EXPECT_TRUE(second.startsWith(QStringLiteral("2026-12-02 08:00"))) << second.toStdString();
  // The session's connection is dropped before the click lets it replace main, and dropped again
  // before main is read through a raw connection.
  admin.main_conn = DbConn{};
  EXPECT_TRUE(on_list2_clicked(admin, second));
  admin.main_conn = DbConn{};
  EXPECT_EQ(marks(main()), "STATE2");
}

// The form is rewritten only when it is wrong, under the database's lock: a log-in that
// changes nothing writes nothing.
TEST_F(StationSafety, AReadOnlyLogInWritesNoDatabaseFile) {
  const QString settings = station() + QStringLiteral("/nb_set.mdb");
  const QByteArray main_before = test::file_bytes(main());
  const QByteArray settings_before = test::file_bytes(settings);
  Session session;
  ASSERT_TRUE(log_in_as(session, QStringLiteral("王强"), QStringLiteral("wq2026")).succeeded);
  // Also opens a connection to the settings file, so a write made on opening would show up in the
  // byte comparison.
  session.set_conn = open_connection(session, settings);
  EXPECT_EQ(test::file_bytes(main()), main_before);
  EXPECT_EQ(test::file_bytes(settings), settings_before);
}

TEST_F(StationSafety, ConfirmRefusesANumberWithoutWaybill) {
  // The immediately called lambda closes its RawDb before the CLI runs, so the count is taken with
  // no handle held.
  const QString confirmed = [&] {
    test::RawDb db(main());
    return db.value("select count(*) from qr_table");
  }();
  // A confirm for a number with no waybill must exit 1, say 没有运单 and leave qr_table's row count
  // unchanged.
  const auto run = cli(QStringList{"confirm", station(), "NO-SUCH-1", "--yes"} +
                       as_user(kAdmin, kAdminPassword));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("没有运单"))) << run.err.toStdString();
  test::RawDb db(main());
  EXPECT_EQ(db.value("select count(*) from qr_table"), confirmed);
}

TEST_F(StationSafety, ASecondProgramCannotReplaceTheFileOfAnOpenStation) {
  // This session stays logged in for the whole loop, so the station is held while each CLI command
  // runs.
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
    // The connection is opened on the original file before that file is swapped out.
    ASSERT_TRUE(connection.open(main()));
    // The copy has the same content under a new inode; renaming it onto the main name is what the
    // connection must detect.
    ASSERT_TRUE(QFile::copy(main(), main() + ".copy"));
    if (old_file_kept) {
      ASSERT_TRUE(QFile::rename(main(), main() + QString(".kept")));
    } else {
      ASSERT_TRUE(QFile::remove(main()));
    }
    ASSERT_TRUE(QFile::rename(main() + ".copy", main()));
    // The pass runs both with the old file removed and with it renamed to .kept; either way the
    // insert fails, with DbProblem::Replaced and kFileReplacedMessage.
    EXPECT_FALSE(connection.execute("insert into yswtd1 (ysth) values ('LOST1')")) << old_file_kept;
    EXPECT_EQ(connection.problem(), DbProblem::Replaced) << old_file_kept;
    EXPECT_EQ(connection.error_string(), kFileReplacedMessage) << old_file_kept;
  }
}

TEST_F(StationSafety, DamageIsNamedNotTakenForAWrongPassword) {
  const QByteArray good = test::file_bytes(main());
  // Random bytes the same size as the good file, so size alone cannot mark the file as damaged.
  QByteArray random(good.size(), '\0');
  for (auto& byte : random) byte = char(QRandomGenerator::global()->bounded(256));
  QByteArray twice = good;
  // Applies the Scramble rotation once more to the first 77 bytes of the station's file, which
  // gives the "scrambled twice" case.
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
  // Each damaged form replaces main. The log-in must fail and name 澜川.mdb, not report
  // kLoginRefused, and the CLI must exit non-zero and mention 备份.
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
  // The holder keeps its exclusive lock in this process while the CLI runs in another, and
  // releases it only after the CLI has exited. The CLI log-in therefore has to give up and report
  // 锁定.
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
  // Collects the root page of every table except ws_gxq and sqlite_sequence, so the user table
  // stays readable while the other tables are damaged.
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
    // Page numbers start at 1, so page n begins at (n - 1) * page_size; root 2 with 4096-byte
    // pages starts at byte 4096.
    ASSERT_TRUE(file.seek(qint64(root - 1) * page_size));
    // Filling the whole root page with 0x5a destroys that table's tree and leaves its schema entry
    // in place.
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
  // A damaged settings file does not stop the library log-in; it only adds a notice naming
  // nb_set.mdb.
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_FALSE(outcome.notices.filter(QStringLiteral("nb_set.mdb")).isEmpty())
      << outcome.notices.join('/').toStdString();
}

// What a killed writer or export leaves is named by `check` and cleared by the next log-in;
// a damaged transfer template is named until it is replaced.
TEST_F(StationSafety, CheckNamesLeftoversAndADamagedTransferTemplate) {
  const QString waybills = waybill_count();
  // The assertion below requires the two leftovers to be absent or empty at first and the transfer
  // template to exist with content.
  const struct {
    const char* file;
    bool cleared_by_log_in;
  } cases[] = {
      {"澜川.mdb-journal", true},
      {"导出.mdb.part", true},
      {"outmdb_y.md", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = station() + '/' + QString::fromUtf8(c.file);
    const QByteArray original = test::file_bytes(path);
    ASSERT_EQ(original.isEmpty(), c.cleared_by_log_in);
    // The phrase is 25 bytes, so each file becomes 1000 bytes of junk.
    ASSERT_TRUE(test::write_file(path, QByteArray("left by a killed program ").repeated(40)));
    const auto named = cli(QStringList{"check", station()} + as_user(kAdmin, kAdminPassword));
    EXPECT_EQ(named.status, 1);
    EXPECT_TRUE(named.err.contains(QString::fromUtf8(c.file))) << named.err.toStdString();
    // The template is not cleared by a log-in, so its original bytes are put back by hand before
    // the second check.
    if (!c.cleared_by_log_in) {
      ASSERT_TRUE(test::write_file(path, original));
    }
    // The second check must pass. The leftovers must be gone by then, and the waybill count must
    // be unchanged, so clearing them removed no data.
    const auto whole = cli(QStringList{"check", station()} + as_user(kAdmin, kAdminPassword));
    EXPECT_EQ(whole.status, 0) << whole.err.toStdString();
    EXPECT_FALSE(QFile::exists(path) && c.cleared_by_log_in);
    EXPECT_EQ(waybill_count(), waybills);
  }
}

TEST(InitKilled, LeavesNoStationAndRunsAgain) {
  test::TempDir dir;
  const QString target = dir.file("new");
  auto env = QProcessEnvironment::systemEnvironment();
  // VEMO_FAULT_AT makes the init stop at its init.built point with kFaultExitStatus.
  env.insert(QStringLiteral("VEMO_FAULT_AT"), QStringLiteral("init.built"));
  const auto killed = cli({"init", target}, env);
  EXPECT_EQ(killed.status, kFaultExitStatus);
  // The killed init must leave neither the target folder nor its staging folder, so a plain second
  // init succeeds.
  EXPECT_FALSE(QFile::exists(target));
  const auto again = cli({"init", target});
  EXPECT_EQ(again.status, 0) << again.err.toStdString();
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/nb_set.mdb")));
  EXPECT_FALSE(QFile::exists(station_staging_folder(target)));
}

// A station as the first released program made it: its schema is kept as a fixture.
class OlderStation : public StationSafety {
 protected:
  // Replaces main with the first-release schema and adds two users and the waybills A1, A2 and a2,
  // which differ only in case. A3 gets a yshp1 row with no yswtd1 row. Both databases are left at
  // user_version 0.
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
    // The previous release's settings database: the same tables, no version.
    test::RawDb settings(station() + QStringLiteral("/nb_set.mdb"));
    ASSERT_EQ(settings.exec("PRAGMA user_version = 0"), SQLITE_OK);
  }

  // A new Session on every call, so each call is a full log-in, including any upgrade step it
  // performs.
  LoginOutcome administrator_log_in() {
    Session admin;
    return log_in_as(admin, kAdmin, kAdminPassword);
  }
  CliRun check() { return cli(QStringList{"check", station()} + as_user(kAdmin, kAdminPassword)); }
};

TEST_F(OlderStation, IsMigratedByTheFirstAdministratorAfterABackup) {
  Session writer;
  const LoginOutcome told = log_in_as(writer, "w", "w1");
  // The user who is not an administrator logs in but only gets kUpgradeNeedsAdministrator; the
  // version stays 0.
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
  // The upgrade's backup appears as 澜川1.mdb before the schema is changed.
  EXPECT_TRUE(QFile::exists(station() + QStringLiteral("/澜川1.mdb")));
  admin.main_conn = DbConn{};

  test::RawDb db(main());
  EXPECT_EQ(db.value("PRAGMA user_version"), QString::number(kMainSchemaVersion));
  // All three waybills survive, A2 and a2 included.
  EXPECT_EQ(db.value("select count(*) from yswtd1"), "3");
  EXPECT_EQ(db.exec("insert into yshp1 (ysth, hpbh) values ('A4', 'H1')"), SQLITE_CONSTRAINT);
  // Every row now carries the change counter, raised once per update.
  EXPECT_EQ(db.value("select sum(row_changes) from yswtd1"), "0");
  ASSERT_EQ(db.exec("update yswtd1 set bz='x' where ysth='A1'"), SQLITE_OK);
  ASSERT_EQ(db.exec("update yswtd1 set bz='y' where ysth='A1'"), SQLITE_OK);
  EXPECT_EQ(db.value("select row_changes from yswtd1 where ysth='A1'"), "2");
  // Counts the tables, other than sqlite ones, that lack a row_changes column; this must be zero.
  EXPECT_EQ(db.value("select count(*) from sqlite_master where type='table' and name not like "
                     "'sqlite%' and name not in (select m.name from sqlite_master m, "
                     "pragma_table_info(m.name) c where c.name='row_changes')"),
            "0");
  Connection connection;
  ASSERT_TRUE(connection.open(main()));
  EXPECT_EQ(missing_unique_keys(connection), QStringList{"yswtd1_ysth"});

  Session later;
  const LoginOutcome later_outcome = log_in_as(later, "w", "w1");
  EXPECT_TRUE(later_outcome.succeeded);
  // No notices: once the upgrade has run, the upgrade message no longer appears.
  EXPECT_TRUE(later_outcome.notices.isEmpty());
}

TEST_F(OlderStation, ChecksWholeOnceTheAdministratorHasLoggedIn) {
  {
    test::RawDb db(main());
    // Deleting a2 before the first administrator log-in lets the upgrade create the unique index
    // at once, so check passes and the settings database reaches its version too.
    ASSERT_EQ(db.exec("delete from yswtd1 where ysth='a2'"), SQLITE_OK);
  }
  ASSERT_TRUE(administrator_log_in().succeeded);
  const auto run = check();
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  test::RawDb settings(station() + QStringLiteral("/nb_set.mdb"));
  EXPECT_EQ(settings.value("PRAGMA user_version"), QString::number(kSettingsSchemaVersion));
}

// The index A2/a2 keeps from being made comes at the first administrator's log-in after the
// duplicate is gone; until then each administrator's log-in lists it again.
TEST_F(OlderStation, ChecksWholeOnceTheDuplicatesAreRemoved) {
  ASSERT_TRUE(administrator_log_in().succeeded);
  const auto refused = check();
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("缺少唯一索引 yswtd1_ysth")))
      << refused.err.toStdString();
  const QString again = administrator_log_in().notices.join('\n');
  EXPECT_TRUE(again.contains(QStringLiteral("yswtd1_ysth")) && again.contains(QStringLiteral("A2")))
      << again.toStdString();
  {
    test::RawDb db(main());
    // With a2 gone, the next administrator log-in creates yswtd1_ysth, after which a second A1 is
    // refused.
    ASSERT_EQ(db.exec("delete from yswtd1 where ysth='a2'"), SQLITE_OK);
  }
  const QString made = administrator_log_in().notices.join('\n');
  EXPECT_TRUE(made.contains(QStringLiteral("已建立唯一索引 yswtd1_ysth"))) << made.toStdString();
  const auto run = check();
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  test::RawDb db(main());
  EXPECT_EQ(db.exec("insert into yswtd1 (ysth) values ('A1')"), SQLITE_CONSTRAINT);
}

TEST_F(OlderStation, ANewerStationIsRefusedAndLeftAlone) {
  {
    test::RawDb db(main());
    // A version one above kMainSchemaVersion marks the main file as coming from a newer program.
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
  // The refused log-in must leave main byte for byte as it was.
  EXPECT_EQ(test::file_bytes(main()), before);
}

}  // namespace
}  // namespace vemo
