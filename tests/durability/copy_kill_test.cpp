// Copying a waybill is one transaction: the process is stopped before, inside and after its
// commit, and the station then holds the copy whole or not at all.
#include "app/login.h"
#include "data/database_check.h"
#include "exchange/copy_waybill_numbers.h"
#include "platform/file/fault_point.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vemo {
namespace {

void copy_station(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile::copy(path, to + '/' + it.fileName());
  }
}

// Rows under the new numbers: master, lines, ticket.
QStringList copied_rows(const QString& main) {
  return test::file_rows(main,
                         "select (select count(*) from yswtd1 where ysth = 'KILL-B'), (select "
                         "count(*) from yswtd2 where ysth = 'KILL-B'), (select count(*) from "
                         "yshp1 where ysth = 'KILL-B' and hpbh = 'KILL-T')");
}

TEST(CopyKill, AStopAnywhereLeavesTheCopyWholeOrAbsent) {
  test::TempDir dir;
  StationSetup setup;
  setup.demo_waybills = 20;
  QString error;
  ASSERT_TRUE(build_station(dir.file("template"), setup, &error)) << error.toStdString();
  const QString template_main = dir.file("template") + QStringLiteral("/澜川.mdb");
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
    const QString folder = dir.file(QStringLiteral("case%1").arg(index++));
    copy_station(dir.file("template"), folder);
    const QString main = folder + QStringLiteral("/澜川.mdb");
    const QStringList before = test::file_rows(main, "select count(*) from yswtd2");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Session session;
      session.set_station_folder(folder);
      LoginInput input;
      input.user_name = QStringLiteral("admin");
      input.password = QStringLiteral("admin2026");
      if (!log_in(session, input).succeeded) ::_exit(2);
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
