// The process is stopped (_exit) at every named step of compaction, backup rotation,
// restore, the form switch, a page save and a copy of waybill numbers; the station is then
// opened again as at the next start and must hold every row it held before, undamaged.
#include "app/backup_restore.h"
#include "app/login.h"
#include "app/shutdown.h"
#include "data/compaction.h"
#include "data/connections.h"
#include "data/database_check.h"
#include "data/scramble.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "exchange/copy_waybill_numbers.h"
#include "platform/db/scramble_layout.h"
#include "platform/file/fault_point.h"
#include "platform/sheet/cell_address.h"
#include "platform/sheet/sheet_events.h"
#include "sheet/page_events.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <vector>

namespace vemo {
namespace {

void log_in_admin(Session& session, const QString& folder) {
  session.set_station_folder(folder);
  LoginInput input;
  input.user_name = QStringLiteral("admin");
  input.password = QStringLiteral("admin2026");
  if (!log_in(session, input).succeeded) ::_exit(2);
}

// A new waybill typed on the page and stored, as a clerk does it.
void save_a_page(Session& session) {
  session.set_conn = open_connection(session, session.set_db_path);
  auto prompts = std::make_shared<ScriptedPrompts>();
  session.prompts = prompts;
  connect_page_events(session, session.Spreadsheet1);
  if (!open_document(session, kWaybillDocument)) ::_exit(3);
  session.sheet_edit_mode = kEditGuardArmed;
  Sheet& sheet = session.Spreadsheet1;
  sheet.user_focus_in();
  set_check2(session, true);  // the whole page at 存盘
  auto type = [&](const char* address, const QString& text) {
    const auto area = parse_area_address(QString::fromLatin1(address));
    sheet.user_select(*area);
    sheet.user_begin_edit(area->first());
    sheet.user_edit(area->first(), text);
    sheet.user_key(kKeyEnter);
  };
  prompts->push(PromptAnswer::Yes);
  type("M2", QStringLiteral("FAULT001"));
  type("B11", QStringLiteral("钢材"));
  type("D11", QStringLiteral("10"));
  type("H11", QStringLiteral("12.5"));
  save_page(session, session.main_conn, sheet);
}

struct Operation {
  const char* name;
  std::function<void(Session&)> run;
};

const Operation kCompact{"compaction", [](Session& s) {
                           s.main_conn = DbConn{};
                           compact_main_db(s);
                         }};
const Operation kBackup{"backup rotation", [](Session& s) {
                          s.main_conn = DbConn{};
                          backup_main_db(s);
                        }};
const Operation kRestore{"restore", [](Session& s) {
                           s.main_conn = DbConn{};
                           restore_backup(s, 1);
                         }};
const Operation kFormSwitch{"form switch", [](Session& s) {
                              s.main_conn = DbConn{};
                              sync_file_scramble(kDeveloperMarker, s.main_db_path);
                            }};
const Operation kPageSave{"page save", save_a_page};

struct Step {
  const Operation* operation;
  const char* point;
};

const Step kSteps[] = {
    {&kCompact, "compact.writing"},  {&kCompact, "compact.written"},
    {&kCompact, "compact.verified"}, {&kCompact, "compact.replaced"},
    {&kBackup, "copy.written"},      {&kBackup, "backup.generation"},
    {&kRestore, "copy.written"},     {&kRestore, "restore.copied"},
    {&kRestore, "restore.kept"},     {&kRestore, "restore.replaced"},
    {&kFormSwitch, "form.locked"},   {&kPageSave, "db.row_written"},
    {&kPageSave, "db.committing"},
};

// Rows of every table of the main database.
QMap<QString, qint64> row_counts(const QString& main) {
  const DatabaseCheck check = check_database_file(main, CheckDepth::Counted);
  EXPECT_TRUE(check.ok()) << check.detail.toStdString();
  return check.rows;
}

void copy_folder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile::copy(path, to + '/' + it.fileName());
  }
}

class FaultInjection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<test::TempDir>();
    StationSetup setup;
    setup.demo_waybills = 60;
    QString error;
    ASSERT_TRUE(build_station(dir_->file("template"), setup, &error)) << error.toStdString();
    // A backup identical to the main file: a restore leaves the same rows either way.
    Session session;
    session.set_station_folder(dir_->file("template"));
    ASSERT_TRUE(backup_main_db(session).isEmpty());
  }
  static void TearDownTestSuite() { dir_.reset(); }

  static inline std::unique_ptr<test::TempDir> dir_;
};

TEST_F(FaultInjection, AStopAtAnyStepLosesNoCommittedRow) {
  int index = 0;
  for (const Step& step : kSteps) {
    const std::string label = std::string(step.operation->name) + " stopped at " + step.point;
    const QString folder = dir_->file(QStringLiteral("case%1").arg(index++));
    copy_folder(dir_->file("template"), folder);
    const QString main = folder + QStringLiteral("/澜川.mdb");
    const QMap<QString, qint64> before = row_counts(main);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      set_fault_point(QString::fromLatin1(step.point));
      Session session;
      log_in_admin(session, folder);
      step.operation->run(session);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << label;
    // The step must have been reached, or the table names a step that does not exist.
    ASSERT_EQ(WEXITSTATUS(status), kFaultExitStatus) << label;
    // Whatever the stop left is in the station's form: no plain copy lies on disk.
    for (const QString& name : QDir(folder).entryList({"*.mdb", "*.vemo-tmp"}, QDir::Files)) {
      const FileForm form = file_form(folder + '/' + name);
      EXPECT_TRUE(form == FileForm::Scrambled || form == FileForm::Short)
          << label << ": " << name.toStdString();
    }

    Session again;
    again.set_station_folder(folder);
    LoginInput input;
    input.user_name = QStringLiteral("admin");
    input.password = QStringLiteral("admin2026");
    const LoginOutcome outcome = log_in(again, input);
    EXPECT_TRUE(outcome.succeeded) << label << ": " << outcome.message.toStdString();
    again.main_conn = DbConn{};
    EXPECT_TRUE(check_database_file(main, CheckDepth::Integrity).ok()) << label;
    const QMap<QString, qint64> after = row_counts(main);
    for (auto it = before.begin(); it != before.end(); ++it) {
      EXPECT_GE(after.value(it.key(), -1), it.value())
          << label << ": table " << it.key().toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/澜川x.mdb"))) << label;
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.vemo-tmp")}, QDir::Files).isEmpty())
        << label;
    EXPECT_EQ(file_form(main), FileForm::Scrambled) << label;
  }
}

// Rows under the new numbers: master, lines, ticket.
QStringList copied_rows(const QString& main) {
  return test::file_rows(main,
                         "select (select count(*) from yswtd1 where ysth = 'KILL-B'), (select "
                         "count(*) from yswtd2 where ysth = 'KILL-B'), (select count(*) from "
                         "yshp1 where ysth = 'KILL-B' and hpbh = 'KILL-T')");
}

// Copying a waybill is one transaction: stopped before, inside and after its commit, the
// station holds the copy whole or not at all.
TEST_F(FaultInjection, ACopyStoppedAnywhereIsWholeOrAbsent) {
  const QString template_main = dir_->file("template") + QStringLiteral("/澜川.mdb");
  // A waybill with goods lines and one ticket.
  const QStringList source = test::file_rows(
      template_main,
      "select w.ysth, t.hpbh, (select count(*) from yswtd2 where ysth = w.ysth) from yswtd1 w "
      "join yshp1 t on t.ysth = w.ysth where (select count(*) from yswtd2 where ysth = w.ysth) "
      "> 1 order by w.ysth limit 1");
  ASSERT_EQ(source.size(), 1);
  const QStringList picked = source.first().split('|');
  const QString whole = QStringLiteral("1|%1|1").arg(picked[2]);

  struct Stop {
    QString point;
    bool copied;  // the state the station must hold afterwards
  };
  // Between the checks and the writes, at every row written (master, lines, ticket: each
  // was a commit of its own once), at the commit, and after it.
  std::vector<Stop> stops = {{"copy.checked", false}};
  const int rows = 1 + picked[2].toInt() + 1;
  for (int row = 1; row <= rows; ++row)
    stops.push_back({QStringLiteral("db.row_written#%1").arg(row), false});
  stops.push_back({"db.committing", false});
  stops.push_back({"copy.committed", true});
  int index = 0;
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.point.toStdString());
    const QString folder = dir_->file(QStringLiteral("copy%1").arg(index++));
    copy_folder(dir_->file("template"), folder);
    const QString main = folder + QStringLiteral("/澜川.mdb");
    const QStringList before = test::file_rows(main, "select count(*) from yswtd2");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Session session;
      log_in_admin(session, folder);
      session.prompts = std::make_shared<ScriptedPrompts>();
      set_fault_point(stop.point);
      copy_waybill_numbers(session, {picked[0], "KILL-B", picked[1], "KILL-T"});
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kFaultExitStatus);

    // Opened again as at the next start: a journal left by the stop is rolled back.
    Session again;
    again.set_station_folder(folder);
    LoginInput input;
    input.user_name = QStringLiteral("admin");
    input.password = QStringLiteral("admin2026");
    ASSERT_TRUE(log_in(again, input).succeeded);
    again.main_conn = DbConn{};
    EXPECT_TRUE(check_database_file(main, CheckDepth::Integrity).ok());
    EXPECT_EQ(copied_rows(main), QStringList{stop.copied ? whole : QStringLiteral("0|0|0")});
    const int lines = before.value(0).toInt() + (stop.copied ? picked[2].toInt() : 0);
    EXPECT_EQ(test::file_rows(main, "select count(*) from yswtd2"),
              QStringList{QString::number(lines)});
  }
}

}  // namespace
}  // namespace vemo
