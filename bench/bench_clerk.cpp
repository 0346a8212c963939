// What the clerk waits for, on demo stations of any size: opening a waybill by its number, a
// committed edit stored cell by cell and in manual mode, the page save, the confirmation,
// browsing with 上一个/下一个 and a month report on a fresh page. Each action is timed (CPU and
// wall, the first run apart from the median of the others) beside a baseline: the same work
// done the plain way (statements through the SQLite C API) in the same run.
//
// Usage: bench_clerk [STATION...] (folders made with `vemo-cli init DIR --demo N`; the
// benchmark writes into them; without any, stations of 10,000 and 100,000 waybills built for
// the run in a temporary folder). With two or more stations it prints each action's growth
// from the first to the last. `bench_clerk --browse
// STATION` only presses 下一个 100 times, for measuring the peak memory with /usr/bin/time -v;
// `--edit STATION` makes 200 committed edits stored cell by cell, and `--open STATION` opens
// 200 waybills by number, for a profiler; `--report
// STATION` only fills the month report.
#include "app/login.h"
#include "data/connections.h"
#include "data/migrations.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "document/record_browse.h"
#include "pages/key_template.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_dialect.h"
#include "platform/sheet/sheet.h"
#include "platform/sheet/sheet_events.h"
#include "platform/template/page_template.h"
#include "platform/text/dates.h"
#include "reports/report_engine.h"
#include "session/session.h"
#include "sheet/page_events.h"
#include "station/demo_data.h"
#include "station/station_builder.h"
#include "users/confirmation.h"

#include "bench_raw_db.h"
#include "bench_timing.h"
#include "sqlite_cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vemo {
namespace {

const QString kPage = QStringLiteral("货物运单");
const QString kMonthReport = QStringLiteral("总汽运费统计表");
constexpr int kBrowsePresses = 100;
constexpr int kRuns = 15;
constexpr int kReportRuns = 7;

struct Clerk {
  Session session;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
  Sheet& sheet() { return session.Spreadsheet1; }
  std::unique_ptr<Sheet> report;  // the month report's page, a fresh one for each run

  bool log_in_at(const QString& folder) {
    session.set_station_folder(folder);
    LoginInput input;
    input.user_name = QStringLiteral("admin");
    input.password = QStringLiteral("admin2026");
    if (!vemo::log_in(session, input).succeeded) return false;
    session.set_conn = open_connection(session, session.set_db_path);
    session.prompts = prompts;
    connect_page_events(session, sheet());
    if (!open_document(session, kPage)) return false;
    session.sheet_edit_mode = kEditGuardArmed;
    sheet().user_focus_in();
    return true;
  }
  // Selects the cell, types and presses Enter, as the grid does.
  void type(const QString& address, const QString& input) {
    const CellPos p = parse_area_address(address)->first();
    sheet().user_select(*parse_area_address(address));
    sheet().user_begin_edit(p);
    sheet().user_edit(p, input);
    sheet().user_key(kKeyEnter);
  }
  QString cell_of(const QString& zdm) {
    auto rs = open_query(session, session.set_conn,
                         QStringLiteral("select exceldz from ") + kPage +
                             QStringLiteral(" where zdm='") + zdm + '\'');
    const QString exceldz = rs->Text(0);
    return exceldz.mid(exceldz.indexOf('.') + 1);
  }
};

struct Row {
  Row(QString name, Timing action_took, Timing baseline_took,
      std::optional<double> tool = std::nullopt)
      : action(std::move(name)), took(action_took), baseline(baseline_took), tool_cpu_ms(tool) {}
  QString action;
  Timing took;
  Timing baseline;
  std::optional<double> tool_cpu_ms;  // the same statements through the sqlite3 tool
};

// The month report: the page filled for the demo data's last month, each run on a fresh
// page (loaded from its template before the clock runs).
Row month_report_row(Clerk& clerk, RawDb& raw, const QString& folder) {
  Session& session = clerk.session;
  const QString report_template = QDir(folder).filePath(kMonthReport + QStringLiteral(".htm"));
  const QString month = kDemoLastDay.toString(QStringLiteral("yyyy-MM-01*")) +
                        kDemoLastDay.toString(QStringLiteral("yyyy-MM-dd"));
  session.active_sheet_name = [] { return kMonthReport; };
  // Its baseline: the page's own stored statements, filled and translated as the engine does.
  std::vector<QByteArray> report_sql;
  auto statements = open_query(
      session, session.set_conn,
      QStringLiteral("select * from sql_查询 where excel_table_name='") + kMonthReport + '\'');
  for (statements->MoveFirst(); !statements->Eof(); statements->MoveNext()) {
    QString sql = statements->Text(QStringLiteral("sql_name"));
    for (const char* piece : {"sql_name_ex", "sql_name_exe"})
      sql += statements->Text(QString::fromLatin1(piece));
    report_sql.push_back(translate_sql(fill_key_template(sql, month)).toUtf8());
  }
  const QTemporaryDir scratch;
  const QString plain = scratch.filePath(QStringLiteral("plain.sqlite"));
  std::optional<double> tool;
  if (plain_copy(session.main_db_path, plain))
    tool = sqlite_cli_cpu_ms(plain, report_sql, kReportRuns);
  return {QStringLiteral("月报表 ") + kMonthReport,
          measure([&](int) { run_sheet_queries(session, session.main_conn, month, *clerk.report); },
                  kReportRuns, 1,
                  [&](int) {
                    clerk.report = std::make_unique<Sheet>();
                    load_template(*clerk.report, report_template);
                    clerk.report->set_name(kMonthReport);
                    clerk.report->set_enable_events(false);
                  }),
          measure(
              [&](int) {
                for (const QByteArray& sql : report_sql) raw.read_all(sql.constData());
              },
              kReportRuns),
          tool};
}

std::vector<Row> bench_station(const QString& folder) {
  std::vector<Row> rows;
  Clerk clerk;
  if (!clerk.log_in_at(folder)) {
    std::fprintf(stderr, "%s: no log-in\n", qPrintable(folder));
    return rows;
  }
  RawDb raw(clerk.session.main_db_path);
  const QByteArray count = raw.text("select count(*) from yswtd1");
  // Waybills from the middle of the table, a fresh one for each run that must not repeat.
  const qint64 middle = raw.text("select max(rowid) / 2 from yswtd1").toLongLong();
  // Waybills from the middle of the table, chosen before the clock runs: those to open, and
  // for the confirmation those not confirmed yet (a run confirms them).
  auto numbers = [&](const char* where, int wanted) {
    QStringList list;
    const QString sql = QStringLiteral(
        "select ysth from yswtd1 where rowid >= %1 %2 order by "
        "rowid limit 1 offset %3");
    for (int i = 0; i < wanted; ++i)
      list << QString::fromUtf8(raw.text(sql.arg(middle).arg(where).arg(i).toUtf8().constData()));
    return list;
  };
  const QStringList to_open = numbers("", kRuns);
  const QStringList to_confirm =
      numbers("and ysth not in (select ysth from qr_table where ysth is not null)", 2 * kRuns);
  auto number_at = [&](int i) { return to_open.value(i); };
  const QString number = number_at(0);
  const QString number_cell = QStringLiteral("M2");
  const QString amount_cell = clerk.cell_of(QStringLiteral("yswtd2.js"));
  std::printf("%s: %s 张运单, 运单 %s, 件数 %s\n", qPrintable(folder), count.constData(),
              qPrintable(number), qPrintable(amount_cell));

  const QByteArray key = number.toUtf8();
  auto bare_load = [&](int) {
    raw.run("select * from yswtd1 where ysth=?", {key});
    raw.run("select * from yswtd2 where ysth=? order by fh_wz", {key});
  };
  auto bare_update = [&](int i) {
    raw.run("update yswtd2 set js=? where ysth=? and fh_wz=1", {QByteArray::number(i + 1), key});
  };

  Session& session = clerk.session;
  session.form1.Check2 = true;
  rows.push_back({QStringLiteral("按编号打开运单"),
                  measure([&](int i) { clerk.type(number_cell, number_at(i)); }, kRuns),
                  measure(bare_load, kRuns)});
  clerk.type(number_cell, number);

  // The page rules tick 手动存盘 again after each edit; the clerk unticks it each time.
  auto committed_edit_by = [&](Clerk& who) {
    return [&who, &amount_cell](int i) {
      who.session.form1.Check2 = false;
      who.type(amount_cell, QString::number(i % 40 + 2));
    };
  };
  rows.push_back({QStringLiteral("提交一个单元格（逐格存盘）"),
                  measure(committed_edit_by(clerk), kRuns), measure(bare_update, kRuns)});
  // The same edit without the change check: the waybill tables' counters are taken away for
  // these runs and given back after (the trigger and the column, as a migration adds them),
  // by a clerk logged in meanwhile, whose statements know the tables as they are then.
  for (const char* table : {"yswtd1", "yswtd2"}) {
    raw.run(QByteArray("drop trigger ").append(table).append("_count_change").constData());
    raw.run(
        QByteArray("alter table ").append(table).append(" drop column row_changes").constData());
  }
  {
    Clerk plain;
    if (plain.log_in_at(folder)) {
      plain.type(number_cell, number);
      rows.push_back({QStringLiteral("提交一个单元格（逐格存盘，无修改计数）"),
                      measure(committed_edit_by(plain), kRuns), measure(bare_update, kRuns)});
      QString why;
      if (!add_change_counters(*plain.session.main_conn.local, &why))
        std::fprintf(stderr, "change counters not given back: %s\n", qPrintable(why));
    }
  }
  clerk.type(number_cell, number);  // the page reads the counters anew

  // Manual mode stores nothing: its baseline is the same value written into the page
  // directly, its formulas recomputed, without the page rules around the edit.
  session.form1.Check2 = true;
  rows.push_back(
      {QStringLiteral("提交一个单元格（手动存盘）"),
       measure([&](int i) { clerk.type(amount_cell, QString::number(i % 40 + 2)); }, kRuns),
       measure(
           [&](int i) {
             clerk.sheet().set_enable_events(false);
             clerk.sheet().range(amount_cell).set_value(double(i % 40 + 2));
             clerk.sheet().set_enable_events(true);
           },
           kRuns)});
  rows.push_back({QStringLiteral("手动存盘 save_page"),
                  measure(
                      [&](int i) {
                        clerk.sheet().set_enable_events(false);
                        clerk.sheet().range(amount_cell).set_value(double(i % 40 + 2));
                        clerk.sheet().set_enable_events(true);
                        session.sheet_saved = false;  // as typing in manual mode leaves it
                        save_page(session, session.main_conn, clerk.sheet());
                      },
                      kRuns),
                  measure(bare_update, kRuns)});

  rows.push_back(
      {QStringLiteral("数据确认"),
       measure(
           [&](int i) {
             clerk.prompts->push(PromptAnswer::Yes);
             confirm_waybill(session, session.main_conn, to_confirm.value(i));
           },
           kRuns),
       measure(
           [&](int i) {
             const QByteArray other = to_confirm.value(kRuns + i).toUtf8();
             raw.run("select * from qr_table where ysth=?", {other});
             raw.run(
                 "insert into qr_table (ysth, queren, qr_ren, qr_sj) values (?, '已确认', "
                 "'admin', '2026-12-11 10:00:00')",
                 {other});
           },
           kRuns)});
  clerk.prompts->clear_shown();

  auto neighbour = [&](const char* sql) {
    return [&raw, sql, key](int) {
      const QByteArray at = raw.text(QStringLiteral("select rowid from yswtd1 where ysth='%1'")
                                         .arg(QString::fromUtf8(key))
                                         .toUtf8()
                                         .constData());
      raw.run(sql, {at});
      raw.run("select * from yswtd1 where ysth=?", {key});
      raw.run("select * from yswtd2 where ysth=? order by fh_wz", {key});
    };
  };
  clerk.type(number_cell, number);
  struct Press {
    const char* name;
    BrowseStep step;
    const char* neighbour_sql;
  };
  const Press presses[] = {
      {"下一个（每次）", BrowseStep::Next,
       "select rowid, ysth from yswtd1 where rowid > ? order by rowid limit 1"},
      {"上一个（每次）", BrowseStep::Previous,
       "select rowid, ysth from yswtd1 where rowid < ? order by rowid desc limit 1"}};
  for (const Press& press : presses) {
    const auto presses_of = [&](int) {
      for (int p = 0; p < kBrowsePresses; ++p) on_browse_button(session, press.step);
    };
    rows.push_back({QString::fromUtf8(press.name), measure(presses_of, 3, kBrowsePresses),
                    measure(neighbour(press.neighbour_sql), kRuns)});
  }

  rows.push_back(month_report_row(clerk, raw, folder));
  return rows;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// CPU and wall in ms: the first run, then the median of the runs after it, beside the baseline.
void print_rows(const std::vector<Row>& rows) {
  std::printf("%-28s %9s %9s %9s %9s | %9s %9s %9s | %7s %7s\n", "动作", "首次CPU", "首次墙钟",
              "其后CPU", "其后墙钟", "基准首次", "基准CPU", "基准墙钟", "首次倍数", "其后倍数");
  for (const Row& r : rows) {
    std::printf("%-28s %9.2f %9.2f %9.2f %9.2f | %9.2f %9.2f %9.2f | %7.1f %7.1f\n",
                qPrintable(r.action), r.took.first_cpu_ms, r.took.first_wall_ms, r.took.cpu_ms,
                r.took.wall_ms, r.baseline.first_cpu_ms, r.baseline.cpu_ms, r.baseline.wall_ms,
                ratio(r.took.first_cpu_ms, r.baseline.first_cpu_ms),
                ratio(r.took.cpu_ms, r.baseline.cpu_ms));
    if (r.tool_cpu_ms && *r.tool_cpu_ms > 0)
      std::printf("  同一语句经 sqlite3 命令行工具: CPU %.2f ms, 首次倍数 %.1f, 其后倍数 %.1f\n",
                  *r.tool_cpu_ms, r.took.first_cpu_ms / *r.tool_cpu_ms,
                  r.took.cpu_ms / *r.tool_cpu_ms);
  }
}

int edit_only(const QString& folder) {
  Clerk clerk;
  if (!clerk.log_in_at(folder)) return 1;
  RawDb raw(clerk.session.main_db_path);
  clerk.type(QStringLiteral("M2"),
             QString::fromUtf8(raw.text("select ysth from yswtd1 where rowid = (select max(rowid) "
                                        "/ 2 from yswtd1)")));
  const QString cell = clerk.cell_of(QStringLiteral("yswtd2.js"));
  Connection& main = *clerk.session.main_conn.local;
  const qint64 commits = main.commit_count();
  const qint64 prepares = main.prepare_count();
  constexpr int kEdits = 200;
  const double cpu = cpu_now_ms();
  for (int i = 0; i < kEdits; ++i) {
    clerk.session.form1.Check2 = false;
    clerk.type(cell, QString::number(i % 40 + 2));
  }
  const double cpu_per_edit = (cpu_now_ms() - cpu) / kEdits;
  std::printf("%d 次提交: 每次 %.2f 个事务, CPU %.3f ms, 新准备语句 %lld 条\n", kEdits,
              double(main.commit_count() - commits) / kEdits, cpu_per_edit,
              main.prepare_count() - prepares);
  return 0;
}

int open_only(const QString& folder) {
  Clerk clerk;
  if (!clerk.log_in_at(folder)) return 1;
  RawDb raw(clerk.session.main_db_path);
  constexpr int kOpens = 200;
  QStringList numbers;
  for (int i = 0; i < kOpens; ++i) {
    numbers << QString::fromUtf8(raw.text(
        QStringLiteral("select ysth from yswtd1 where rowid >= (select max(rowid) / 2 from "
                       "yswtd1) order by rowid limit 1 offset %1")
            .arg(i)
            .toUtf8()
            .constData()));
  }
  Connection& main = *clerk.session.main_conn.local;
  const qint64 prepares = main.prepare_count();
  const double cpu = cpu_now_ms();
  for (const QString& number : numbers) clerk.type(QStringLiteral("M2"), number);
  std::printf("%d 次按编号打开: CPU %.3f ms, 新准备语句 %lld 条\n", kOpens,
              (cpu_now_ms() - cpu) / kOpens, main.prepare_count() - prepares);
  return 0;
}

int report_only(const QString& folder) {
  Clerk clerk;
  if (!clerk.log_in_at(folder)) return 1;
  RawDb raw(clerk.session.main_db_path);
  const Row row = month_report_row(clerk, raw, folder);
  print_rows({row});
  const Sheet& page = *clerk.report;
  std::printf("%d 行, %d 列\n", page.used_rows(), page.used_columns());
  return 0;
}

int browse_only(const QString& folder) {
  Clerk clerk;
  if (!clerk.log_in_at(folder)) return 1;
  for (int p = 0; p < kBrowsePresses; ++p) on_browse_button(clerk.session, BrowseStep::Next);
  std::printf("%s: 下一个 x%d, 页面 %s\n", qPrintable(folder), kBrowsePresses,
              qPrintable(clerk.sheet().range(QStringLiteral("M2")).text()));
  return 0;
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList folders = app.arguments().mid(1);
  const vemo::FixedToday today(vemo::kDemoLastDay);
  if (folders.size() == 2 && folders.front() == QStringLiteral("--browse"))
    return vemo::browse_only(folders[1]);
  if (folders.size() == 2 && folders.front() == QStringLiteral("--edit"))
    return vemo::edit_only(folders[1]);
  if (folders.size() == 2 && folders.front() == QStringLiteral("--open"))
    return vemo::open_only(folders[1]);
  if (folders.size() == 2 && folders.front() == QStringLiteral("--report"))
    return vemo::report_only(folders[1]);
  // scripts/bench runs it without arguments: demo stations of 10,000 and 100,000 waybills
  // built for this run in a temporary folder of the user's.
  const QTemporaryDir scratch;
  if (folders.isEmpty()) {
    for (const int size : {10000, 100000}) {
      const QString folder = scratch.filePath(QStringLiteral("station-%1").arg(size));
      vemo::StationSetup setup;
      setup.demo_waybills = size;
      QString error;
      std::printf("建立 %d 张运单的演示站点…\n", size);
      std::fflush(stdout);
      if (!vemo::build_station(folder, setup, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
      }
      folders << folder;
    }
  }
  std::vector<std::vector<vemo::Row>> all;
  for (const QString& folder : folders) {
    all.push_back(vemo::bench_station(folder));
    vemo::print_rows(all.back());
  }
  if (all.size() >= 2 && all.front().size() == all.back().size()) {
    std::printf("\n增长（%s → %s，CPU）\n", qPrintable(folders.front()),
                qPrintable(folders.back()));
    for (size_t i = 0; i < all.front().size(); ++i) {
      const auto& a = all.front()[i];
      const auto& b = all.back()[i];
      std::printf("%-28s %6.2f×   基准 %6.2f×\n", qPrintable(a.action),
                  a.took.cpu_ms > 0 ? b.took.cpu_ms / a.took.cpu_ms : 0.0,
                  a.baseline.cpu_ms > 0 ? b.baseline.cpu_ms / a.baseline.cpu_ms : 0.0);
    }
  }
  return 0;
}
