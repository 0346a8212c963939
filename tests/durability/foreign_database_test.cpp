// A file that is not the station's own in the place of one of its databases, and a main
// database held by another program's commit: named, never written, never "无效的密码".
#include "app/login.h"
#include "station/station_builder.h"
#include "support/program_run.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vemo {
namespace {

// The administrator account that every log-in in this file uses; the third test expects it to
// succeed, so build_station must have created this user with this password.
const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("admin2026");

class ForeignDatabase : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each test gets a freshly built station in its own
  // TempDir, and no file swapped by one test is seen by another.
  void SetUp() override {
    StationSetup setup;
    setup.demo_waybills = 3;
    QString error;
    ASSERT_TRUE(build_station(station(), setup, &error)) << error.toStdString();
  }
  QString station() const { return dir.file("station"); }
  QString main() const { return station() + QStringLiteral("/澜川.mdb"); }
  QString settings() const { return station() + QStringLiteral("/nb_set.mdb"); }

  // A new Session is made on every call, so no connection or state from an earlier case carries
  // into the next log-in.
  LoginOutcome log_in_as_admin() {
    Session session;
    session.set_station_folder(station());
    LoginInput input;
    input.user_name = kAdmin;
    input.password = kAdminPassword;
    return log_in(session, input);
  }
  // The same credentials go through the command-line program, so each case is checked once through
  // the library log-in and once through the CLI.
  test::ProgramRun cli_login() {
    return test::run_cli({"login", station(), "--user", kAdmin, "--password", kAdminPassword});
  }

  // A plain SQLite file of another program.
  QByteArray foreign_file() {
    // other.db sits beside the station folder, not in it; only its bytes are returned, and the
    // caller writes them into the main or settings place.
    const QString path = dir.file("other.db");
    {
      // The RawDb is closed at the end of the inner scope, so the table and row are on disk before
      // file_bytes reads the file.
      test::RawDb db(path, nullptr);
      EXPECT_EQ(db.exec("create table kunden (name text); insert into kunden values ('x')"),
                SQLITE_OK);
    }
    return test::file_bytes(path);
  }

  test::TempDir dir;
};

TEST_F(ForeignDatabase, IsNamedAndLeftByteIdentical) {
  const QByteArray own_main = test::file_bytes(main());
  const QByteArray own_settings = test::file_bytes(settings());
  const QByteArray foreign = foreign_file();
  // In "swapped" the station's own settings file sits in the main place and its main file in the
  // settings place; the message is expected to name 澜川.mdb.
  const struct {
    const char* name;
    QByteArray main;
    QByteArray settings;
    const char* named;  // the file the message names, and what it says
    const char* what;
  } cases[] = {
      {"foreign main", foreign, own_settings, "澜川.mdb", "不是本站点的主数据库"},
      {"swapped", own_settings, own_main, "澜川.mdb", "互换"},
      {"foreign settings", own_main, foreign, "nb_set.mdb", "不是本站点的设置数据库"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are rewritten on every pass, so a case never inherits the layout left by the case
    // before it.
    ASSERT_TRUE(test::write_file(main(), c.main));
    ASSERT_TRUE(test::write_file(settings(), c.settings));
    const LoginOutcome outcome = log_in_as_admin();
    // The message and notices are joined so the check passes whichever of them carries the file
    // name and the explanation.
    const QString told = outcome.message + '\n' + outcome.notices.join('\n');
    EXPECT_FALSE(told.contains(kLoginRefused)) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8(c.named)) &&
                told.contains(QString::fromUtf8(c.what)))
        << told.toStdString();
    const auto run = cli_login();
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.what))) << run.err.toStdString();
    // The byte comparisons come after both log-ins, which shows that neither the library nor the
    // CLI wrote to either file.
    EXPECT_EQ(test::file_bytes(main()), c.main);
    EXPECT_EQ(test::file_bytes(settings()), c.settings);
  }
}

TEST_F(ForeignDatabase, AMissingOrDamagedSettingsDatabaseFailsTheCommandLineLogIn) {
  // The first pass deletes nb_set.mdb; the second writes plain text in its place, and write_file
  // creates the file again.
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing);
    if (missing) {
      ASSERT_TRUE(QFile::remove(settings()));
    } else {
      ASSERT_TRUE(test::write_file(settings(), "not a database at all, really not"));
    }
    const auto run = cli_login();
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("nb_set.mdb"))) << run.err.toStdString();
  }
}

// Another program's commit holds the main file longer than the engine waits at once: the
// log-in waits it out instead of taking the unread user table for a wrong password.
TEST_F(ForeignDatabase, ALogInDuringAnotherProgramsLongCommitIsNotRefused) {
  enum { Starting, Holding, Failed };
  std::atomic<int> state{Starting};
  std::thread other([&] {
    test::RawDb db(main());
    // If the exclusive lock cannot be taken, the thread records Failed; the ASSERT below then
    // fails instead of the log-in running against a free file.
    state = db.exec("BEGIN EXCLUSIVE") == SQLITE_OK ? Holding : Failed;
    // The lock is held for 6500 ms before COMMIT, so the log-in has to keep waiting through the
    // whole commit.
    std::this_thread::sleep_for(std::chrono::milliseconds(6500));
    db.exec("COMMIT");
  });
  while (state == Starting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const LoginOutcome outcome = state == Holding ? log_in_as_admin() : LoginOutcome{};
  // The thread is joined before the ASSERT can return early; a std::thread still joinable when it
  // is destroyed ends the program.
  other.join();
  ASSERT_EQ(state, Holding);
  EXPECT_TRUE(outcome.succeeded) << outcome.message.toStdString();
}

}  // namespace
}  // namespace vemo
