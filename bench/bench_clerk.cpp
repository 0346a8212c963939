// What the clerk waits for, on demo stations of any size: opening a waybill by its number, a
// committed edit stored cell by cell and in manual mode, the page save, the confirmation,
// browsing with 上一个/下一个 and a month report. Each action is timed (CPU and wall, median)
// beside a baseline: the same statements through the SQLite C API in the same run.
//
// Usage: bench_clerk [STATION...] (folders made with `vemo-cli init DIR --demo N`; the
// benchmark writes into them; without any, the stations under /tmp/vemo-clerk-bench). With two or
// more stations it prints each action's growth from the first to the last. `bench_clerk --browse
// STATION` only presses 下一个 100 times, for measuring the peak memory with /usr/bin/time -v;
// `--edit STATION` makes 200 committed edits stored cell by cell, for a profiler; `--report
// STATION` only fills the month report.
#include "app/login.h"
#include "data/connections.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "document/record_browse.h"
#include "pages/key_template.h"
#include "platform/db/recordset.h"
#include "platform/db/scramble_vfs.h"
#include "platform/db/sql_dialect.h"
#include "platform/sheet/sheet.h"
#include "platform/sheet/sheet_events.h"
#include "platform/template/page_template.h"
#include "platform/text/dates.h"
#include "reports/report_engine.h"
#include "session/session.h"
#include "sheet/page_events.h"
#include "station/demo_data.h"
#include "users/confirmation.h"

#include "sqlite_cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vemo {
namespace {

const QString kPage = QStringLiteral("货物运单");
const QString kMonthReport = QStringLiteral("总汽运费统计表");
constexpr int kBrowsePresses = 100;
constexpr int kRuns = 15;
constexpr int kReportRuns = 7;

struct Timing {
  double cpu_ms = 0;
  double wall_ms = 0;
};

double cpu_now_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wall_now_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The median of `runs` runs of the action, each divided by `per_run` (presses in one run);
// `setup` runs before each run, off the clock.
Timing measure(const std::function<void(int)>& action, int runs = kRuns, int per_run = 1,
               const std::function<void(int)>& setup = {}) {
  std::vector<double> cpu, wall;
  for (int i = 0; i < runs; ++i) {
    if (setup) setup(i);
    const double c = cpu_now_ms();
    const double w = wall_now_ms();
    action(i);
    cpu.push_back((cpu_now_ms() - c) / per_run);
    wall.push_back((wall_now_ms() - w) / per_run);
  }
  std::sort(cpu.begin(), cpu.end());
  std::sort(wall.begin(), wall.end());
  return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

// The station's main file through the SQLite C API (and the scrambling file layer the
// program uses), for the baselines.
class RawDb {
 public:
  explicit RawDb(const QString& path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                    scramble_vfs_name());
    sqlite3_busy_timeout(db_, 5000);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  // Prepares, binds the texts, steps through every row, finalizes: a bare statement.
  int run(const char* sql, const std::vector<QByteArray>& texts = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "baseline: %s: %s\n", sql, sqlite3_errmsg(db_));
      return 0;
    }
    for (size_t i = 0; i < texts.size(); ++i)
      sqlite3_bind_text(statement, int(i) + 1, texts[i].constData(), int(texts[i].size()),
                        SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
    sqlite3_finalize(statement);
    return rows;
  }
  // Steps through every row and reads every value, as a caller that uses the result does.
  // Not inlined: bench/report_instructions.sh counts what runs inside it.
  [[gnu::noinline]] int read_all(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "baseline: %s: %s\n", sql, sqlite3_errmsg(db_));
      return 0;
    }
    int rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
          bytes += std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        } else {
          bytes += static_cast<std::size_t>(sqlite3_column_double(statement, c));
        }
      }
    }
    sqlite3_finalize(statement);
    return rows + static_cast<int>(bytes % 2);
  }
  QByteArray text(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    QByteArray result;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

struct Clerk {
  Session session;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
  Sheet& sheet() { return session.Spreadsheet1; }
  Sheet report;  // the month report's page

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

// The month report: the page filled for the demo data's last month (the template is loaded
// before the clock runs).
Row month_report_row(Clerk& clerk, RawDb& raw, const QString& folder) {
  Session& session = clerk.session;
  Sheet& report = clerk.report;
  const QString report_template = QDir(folder).filePath(kMonthReport + QStringLiteral(".htm"));
  const QString month = kDemoLastDay.toString(QStringLiteral("yyyy-MM-01*")) +
                        kDemoLastDay.toString(QStringLiteral("yyyy-MM-dd"));
  session.active_sheet_name = [&report] { return report.name(); };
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
  const QString plain = QDir(folder).filePath(QStringLiteral("bench-plain-copy.sqlite"));
  std::optional<double> tool;
  if (plain_copy(session.main_db_path, plain)) {
    tool = sqlite_cli_cpu_ms(plain, report_sql, kReportRuns);
    QFile::remove(plain);
  }
  return {QStringLiteral("月报表 ") + kMonthReport,
          measure([&](int) { run_sheet_queries(session, session.main_conn, month, report); },
                  kReportRuns, 1,
                  [&](int) {
                    load_template(report, report_template);
                    report.set_name(kMonthReport);
                    report.set_enable_events(false);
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
                  measure([&](int i) { clerk.type(number_cell, number_at(i)); }),
                  measure(bare_load)});
  clerk.type(number_cell, number);

  // The page rules tick 手动存盘 again after each edit; the clerk unticks it each time.
  rows.push_back({QStringLiteral("提交一个单元格（逐格存盘）"), measure([&](int i) {
                    session.form1.Check2 = false;
                    clerk.type(amount_cell, QString::number(i % 40 + 2));
                  }),
                  measure(bare_update)});
  session.form1.Check2 = true;
  rows.push_back({QStringLiteral("提交一个单元格（手动存盘）"),
                  measure([&](int i) { clerk.type(amount_cell, QString::number(i % 40 + 2)); }),
                  measure(bare_update)});
  rows.push_back({QStringLiteral("手动存盘 save_page"), measure([&](int i) {
                    clerk.sheet().set_enable_events(false);
                    clerk.sheet().range(amount_cell).set_value(double(i % 40 + 2));
                    clerk.sheet().set_enable_events(true);
                    save_page(session, session.main_conn, clerk.sheet());
                  }),
                  measure(bare_update)});

  rows.push_back({QStringLiteral("数据确认"), measure([&](int i) {
                    clerk.prompts->push(PromptAnswer::Yes);
                    confirm_waybill(session, session.main_conn, to_confirm.value(i));
                  }),
                  measure([&](int i) {
                    const QByteArray other = to_confirm.value(kRuns + i).toUtf8();
                    raw.run("select * from qr_table where ysth=?", {other});
                    raw.run(
                        "insert into qr_table (ysth, queren, qr_ren, qr_sj) values (?, '已确认', "
                        "'admin', '2026-12-11 10:00:00')",
                        {other});
                  })});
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
                    measure(neighbour(press.neighbour_sql))});
  }

  rows.push_back(month_report_row(clerk, raw, folder));
  return rows;
}

void print_rows(const std::vector<Row>& rows) {
  std::printf("%-28s %10s %10s %10s %10s %8s\n", "动作", "CPU ms", "墙钟 ms", "基准CPU", "基准墙钟",
              "CPU倍数");
  for (const Row& r : rows) {
    std::printf("%-28s %10.2f %10.2f %10.2f %10.2f %8.1f\n", qPrintable(r.action), r.took.cpu_ms,
                r.took.wall_ms, r.baseline.cpu_ms, r.baseline.wall_ms,
                r.baseline.cpu_ms > 0 ? r.took.cpu_ms / r.baseline.cpu_ms : 0.0);
    if (r.tool_cpu_ms && *r.tool_cpu_ms > 0)
      std::printf("  同一语句经 sqlite3 命令行工具: CPU %.2f ms, 倍数 %.1f\n", *r.tool_cpu_ms,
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

int report_only(const QString& folder) {
  Clerk clerk;
  if (!clerk.log_in_at(folder)) return 1;
  RawDb raw(clerk.session.main_db_path);
  const Row row = month_report_row(clerk, raw, folder);
  print_rows({row});
  const Sheet& page = clerk.report;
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
  if (folders.size() == 2 && folders.front() == QStringLiteral("--report"))
    return vemo::report_only(folders[1]);
  if (folders.isEmpty()) {
    // scripts/bench runs it without arguments: the stations built once beside each other.
    for (const char* size : {"100000", "1000000"}) {
      const QString folder = QStringLiteral("/tmp/vemo-clerk-bench/station-") + size;
      if (QFile::exists(folder + QStringLiteral("/澜川.mdb"))) folders << folder;
    }
  }
  if (folders.isEmpty()) {
    std::printf(
        "没有演示站点：先建立 vemo-cli init /tmp/vemo-clerk-bench/station-100000 --demo "
        "100000（以及 station-1000000 --demo 1000000），或给出站点文件夹。\n");
    return 0;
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
