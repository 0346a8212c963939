// Every report page of demo stations for a day, a month and a quarter: the whole program
// (`vemo-cli report --out`, a fresh process) and the engine in this process (a fresh sheet
// per run, the first run apart), against the page's own stored statements run by the sqlite3
// tool on a plain copy of the main file in the same run. With two or more stations it prints
// the growth of each page from one station to the next.
//
// Usage: bench_report_scaling STATION... (folders made with `vemo-cli init DIR --demo N`,
// smallest first; bench/report_scaling.sh builds them). Exits 1 when a page grows faster
// than its rows (more than 1.2 times the growth of the waybills, or of its statements in the
// tool when they grow faster) or when, on the last station, the engine takes more than 3
// times the tool's CPU time for the same statements (where those take 5 ms or more).
#include "app/login.h"
#include "cli/page_parameters.h"
#include "data/connections.h"
#include "pages/catalog.h"
#include "pages/key_template.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/template/page_template.h"
#include "platform/text/dates.h"
#include "platform/text/prompts.h"
#include "reports/report_engine.h"
#include "session/session.h"
#include "station/demo_data.h"

#include "bench_timing.h"
#include "sqlite_cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vemo {
namespace {

constexpr int kEngineRuns = 5;  // the first, then the median of the others
constexpr int kToolRuns = 5;
constexpr double kMaxGrowthOverRows = 1.2;
constexpr double kMaxRatioToTool = 3.0;
// Below this the statements are too quick to set against: what every fill reads of the
// settings (its statements, catalog row and cell map, under a millisecond) would decide.
constexpr double kMinToolMs = 5.0;
const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("admin2026");

struct Period {
  const char* name;
  QDate from;
  QDate to;
};

// The demo data's last day, the full month before it and the three months before that.
std::vector<Period> periods() {
  const QDate last = kDemoLastDay;
  const QDate month = QDate(last.year(), last.month(), 1).addMonths(-1);
  return {{"日", last, last},
          {"月", month, month.addMonths(1).addDays(-1)},
          {"季", month.addMonths(-2), month.addMonths(1).addDays(-1)}};
}

// The parameter text of a page for the period: dates from and to, the first item of each
// choice; nothing for a page that asks for typed text. A page with one date takes a day.
std::optional<QString> parameters_for(const std::vector<cli::PageParameter>& wanted,
                                      const Period& period) {
  QStringList parts;
  int dates = 0;
  for (const cli::PageParameter& p : wanted) {
    switch (p.kind) {
      case cli::PageParameter::Kind::Date:
        parts << (dates++ == 0 ? period.from : period.to).toString(Qt::ISODate);
        break;
      case cli::PageParameter::Kind::Choice:
        parts << p.choices.first();
        break;
      case cli::PageParameter::Kind::Text:
        return std::nullopt;
    }
  }
  if (dates < 2 && period.from != period.to) return std::nullopt;
  return parts.join('*');
}

struct Case {
  QString page;
  QString period;
  QString parameters;
};

struct Figures {
  int page_rows = 0;
  double process_cpu_ms = 0;
  double process_wall_ms = 0;
  double process_mb = 0;
  Timing engine;
  double tool_first_ms = 0;
  double tool_ms = 0;  // the median of the runs after the first
};

struct StationRun {
  QString folder;
  qint64 waybills = 0;
  std::map<std::pair<QString, QString>, Figures> figures;  // by page and period
};

// The whole program once, as the clerk's script runs it: CPU, wall and peak memory. The
// peak is taken by /usr/bin/time (0 without it): a child forked from this process would
// count this process's memory as its own.
std::optional<Figures> run_process(const QString& folder, const Case& c, const QString& scratch) {
  const QString memory = scratch + QStringLiteral("/peak-kb.txt");
  QList<QByteArray> args;
  const QString time_tool = QStringLiteral("/usr/bin/time");
  const bool timed = QFileInfo(time_tool).isExecutable();
  if (timed)
    args << QFile::encodeName(time_tool) << "-f"
         << "%M"
         << "-o" << QFile::encodeName(memory);
  args << QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/vemo-cli"))
       << "report" << QFile::encodeName(folder) << c.page.toUtf8() << c.parameters.toUtf8()
       << "--user" << kUser.toUtf8() << "--password" << kPassword.toUtf8() << "--out"
       << QFile::encodeName(scratch + QStringLiteral("/out.csv"));
  std::vector<char*> argv;
  for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
  argv.push_back(nullptr);
  const double wall = wall_now_ms();
  const pid_t child = fork();
  if (child == 0) {
    // The engine's messages ("未找到！") are no concern of the figures.
    if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) return std::nullopt;
  int status = 0;
  rusage usage{};  // the child's and, through /usr/bin/time, the program's
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %s: vemo-cli report failed\n", qPrintable(c.page),
                 qPrintable(c.parameters));
    return std::nullopt;
  }
  Figures f;
  f.process_wall_ms = wall_now_ms() - wall;
  f.process_cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  QFile peak(memory);
  if (timed && peak.open(QIODevice::ReadOnly))
    f.process_mb = peak.readAll().trimmed().split('\n').last().toDouble() / 1024.0;
  return f;
}

class Station {
 public:
  explicit Station(const QString& folder) : folder_(folder) {}

  bool log_in() {
    session_.set_station_folder(folder_);
    session_.prompts = std::make_shared<FixedAnswerPrompts>(PromptAnswer::No, false);
    LoginInput input;
    input.user_name = kUser;
    input.password = kPassword;
    if (!vemo::log_in(session_, input).succeeded) return false;
    session_.set_conn = open_connection(session_, session_.set_db_path);
    return plain_copy(session_.main_db_path, plain_.filePath(QStringLiteral("plain.sqlite")));
  }

  qint64 waybills() {
    auto rs =
        open_query(session_, session_.main_conn, QStringLiteral("select count(*) from yswtd1"));
    return rs->Value(0).toLongLong();
  }

  // Report pages and their parameter texts for each period.
  std::vector<Case> cases() {
    std::vector<Case> list;
    auto catalog =
        open_query(session_, session_.main_conn, QStringLiteral("select * from bb order by bh"));
    for (; !catalog->Eof(); catalog->MoveNext()) {
      const QString page = catalog->Text(QStringLiteral("bbm"));
      const auto row = read_catalog_row(session_, session_.main_conn, page);
      if (!row || row->flag.compare(QStringLiteral("A"), Qt::CaseInsensitive) != 0) continue;
      Sheet sheet;
      if (!load_page(sheet, page)) continue;
      const auto wanted = cli::page_parameters(session_, *row, sheet);
      for (const Period& period : periods())
        if (const auto text = parameters_for(wanted, period))
          list.push_back({page, QString::fromUtf8(period.name), *text});
    }
    return list;
  }

  std::optional<Figures> measure(const Case& c) {
    auto figures = run_process(folder_, c, plain_.path());
    if (!figures) return std::nullopt;
    std::unique_ptr<Sheet> sheet;
    bool loaded = true;
    figures->engine = vemo::measure(
        [&](int) { run_sheet_queries(session_, session_.main_conn, c.parameters, *sheet); },
        kEngineRuns, 1,
        [&](int) {
          sheet = std::make_unique<Sheet>();  // a fresh page each run, loaded off the clock
          loaded = load_page(*sheet, c.page) && loaded;
        });
    if (!loaded) return std::nullopt;
    figures->page_rows = sheet->used_rows();
    const auto tool = sqlite_cli_cpu_runs_ms(plain_.filePath(QStringLiteral("plain.sqlite")),
                                             statements(c), kToolRuns);
    if (!tool) {
      std::fprintf(stderr, "%s: the sqlite3 tool failed\n", qPrintable(c.page));
      return std::nullopt;
    }
    figures->tool_first_ms = tool->front();
    figures->tool_ms = median({tool->begin() + 1, tool->end()});
    return figures;
  }

 private:
  bool load_page(Sheet& sheet, const QString& page) {
    if (!load_template(sheet, QDir(folder_).filePath(page + QStringLiteral(".htm")))) return false;
    sheet.set_name(page);
    sheet.set_enable_events(false);
    session_.active_sheet_name = [&sheet] { return sheet.name(); };
    return true;
  }

  // The page's stored statements, filled and translated as the engine does.
  std::vector<QByteArray> statements(const Case& c) {
    std::vector<QByteArray> list;
    auto rs = open_query(
        session_, session_.set_conn,
        QStringLiteral("select * from sql_查询 where excel_table_name=") + sql_quote(c.page));
    for (; !rs->Eof(); rs->MoveNext()) {
      QString sql = rs->Text(QStringLiteral("sql_name"));
      for (const char* piece : {"sql_name_ex", "sql_name_exe"})
        sql += rs->Text(QString::fromLatin1(piece));
      list.push_back(translate_sql(fill_key_template(sql, c.parameters)).toUtf8());
    }
    return list;
  }

  QString folder_;
  Session session_;
  QTemporaryDir plain_;
};

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

void print_station(const StationRun& run, const std::vector<Case>& cases) {
  std::printf("\n%s: %lld 张运单（CPU ms；倍数 = 对 sqlite3 工具执行同一语句）\n",
              qPrintable(run.folder), run.waybills);
  std::printf("%-22s %-3s %7s | %9s %9s %6s | %9s %9s %9s | %8s %8s | %6s %6s %6s\n", "页面",
              "期间", "行数", "整进程CPU", "整进程墙钟", "MB", "首次CPU", "其后CPU", "其后墙钟",
              "工具首次", "工具其后", "整进程", "首次", "其后");
  for (const Case& c : cases) {
    const auto it = run.figures.find({c.page, c.period});
    if (it == run.figures.end()) continue;
    const Figures& f = it->second;
    std::printf(
        "%-22s %-3s %7d | %9.1f %9.1f %6.0f | %9.2f %9.2f %9.2f | %8.2f %8.2f | %6.1f %6.1f "
        "%6.1f\n",
        qPrintable(c.page), qPrintable(c.period), f.page_rows, f.process_cpu_ms, f.process_wall_ms,
        f.process_mb, f.engine.first_cpu_ms, f.engine.cpu_ms, f.engine.wall_ms, f.tool_first_ms,
        f.tool_ms, ratio(f.process_cpu_ms, f.tool_first_ms),
        ratio(f.engine.first_cpu_ms, f.tool_first_ms), ratio(f.engine.cpu_ms, f.tool_ms));
  }
}

// The growth of each page from one station to the next; false when one grows faster than
// its rows.
bool print_growth(const StationRun& small, const StationRun& large,
                  const std::vector<Case>& cases) {
  const double rows = ratio(double(large.waybills), double(small.waybills));
  std::printf("\n增长 %lld → %lld 张运单（%.1f 倍；进程内其后 CPU，整进程 CPU，工具）\n",
              small.waybills, large.waybills, rows);
  bool linear = true;
  for (const Case& c : cases) {
    const auto a = small.figures.find({c.page, c.period});
    const auto b = large.figures.find({c.page, c.period});
    if (a == small.figures.end() || b == large.figures.end()) continue;
    const double engine = ratio(b->second.engine.cpu_ms, a->second.engine.cpu_ms);
    const double tool = ratio(b->second.tool_ms, a->second.tool_ms);
    // Statements that grow faster than their rows (a sort) are the data's, not the engine's.
    const bool too_fast = engine > kMaxGrowthOverRows * std::max(rows, tool);
    linear = linear && !too_fast;
    std::printf("%-22s %-3s %7.1f× %7.1f× %7.1f×%s\n", qPrintable(c.page), qPrintable(c.period),
                engine, ratio(b->second.process_cpu_ms, a->second.process_cpu_ms), tool,
                too_fast ? "  超线性" : "");
  }
  return linear;
}

// False when a page of the station takes more than its share beside the tool.
bool print_over_tool(const StationRun& run, const std::vector<Case>& cases) {
  bool within = true;
  for (const Case& c : cases) {
    const auto it = run.figures.find({c.page, c.period});
    if (it == run.figures.end()) continue;
    const double r = ratio(it->second.engine.cpu_ms, it->second.tool_ms);
    if (it->second.tool_ms < kMinToolMs || r <= kMaxRatioToTool) continue;
    within = false;
    std::printf("%s %s: 进程内 %.1f 倍于 sqlite3 工具（上限 %.0f 倍）\n", qPrintable(c.page),
                qPrintable(c.period), r, kMaxRatioToTool);
  }
  return within;
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList folders = app.arguments().mid(1);
  if (folders.isEmpty()) {
    // scripts/bench runs every benchmark without arguments: this one needs its stations.
    std::printf(
        "bench_report_scaling 站点文件夹...（由小到大）；建立站点并运行: "
        "bench/report_scaling.sh\n");
    return 0;
  }
  // The child processes see the same day.
  qputenv("VEMO_TODAY", vemo::kDemoLastDay.toString(Qt::ISODate).toLatin1());
  std::vector<vemo::StationRun> runs;
  std::vector<vemo::Case> cases;
  for (const QString& folder : folders) {
    vemo::Station station(folder);
    if (!station.log_in()) {
      std::fprintf(stderr, "%s: no log-in or no plain copy\n", qPrintable(folder));
      return 2;
    }
    vemo::StationRun run{folder, station.waybills(), {}};
    if (cases.empty()) cases = station.cases();
    for (const vemo::Case& c : cases) {
      if (const auto f = station.measure(c)) run.figures[{c.page, c.period}] = *f;
      std::fflush(stdout);
    }
    vemo::print_station(run, cases);
    runs.push_back(std::move(run));
  }
  bool ok = true;
  for (size_t i = 1; i < runs.size(); ++i)
    ok = vemo::print_growth(runs[i - 1], runs[i], cases) && ok;
  ok = vemo::print_over_tool(runs.back(), cases) && ok;
  std::printf("\n%s\n", ok ? "全部页面线性增长，且不超过工具的 3 倍" : "有页面未达标");
  return ok ? 0 : 1;
}
