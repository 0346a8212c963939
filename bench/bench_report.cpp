// Report placement: a statement of 10,000 records × 15 columns laid into a fresh page
// through its cell map, against the same statement read alone through the database layer and
// bare through the SQLite C API on a connection kept open as the program keeps its own. The
// first run is reported apart from the runs after it (CPU and wall).
#include "data/connections.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheet.h"
#include "reports/report_engine.h"
#include "session/session.h"

#include "bench_timing.h"
#include "sqlite_cli.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace vemo {
namespace {

constexpr int kRecords = 10000;
constexpr int kColumns = 15;
const QString kPage = QStringLiteral("运输明细表");

QString select_sql() {
  QString select;
  for (int c = 0; c < kColumns; ++c) select += QStringLiteral("%1c%2").arg(c ? ", " : "").arg(c);
  return "select " + select + " from yswtd1 order by ysth";
}

struct Station {
  QTemporaryDir dir;
  Session session;
  std::unique_ptr<Sheet> sheet;
  sqlite3* bare = nullptr;  // the baseline's own connection, open as long as the program's

  Station() {
    session.set_station_folder(dir.path());
    session.dev_marker = kDeveloperMarker;
    session.active_sheet_name = [] { return kPage; };
    Connection main;
    main.open(session.main_db_path, OpenMode::CreateIfMissing);
    QString columns;
    for (int c = 0; c < kColumns; ++c)
      columns += QStringLiteral(", c%1 %2").arg(c).arg(c % 3 ? "real" : "text");
    main.execute("create table yswtd1 (ysth text" + columns + ")");
    {
      Transaction t(main);
      for (int r = 0; r < kRecords; ++r) {
        QString values = QStringLiteral("'%1'").arg(100000 + r);
        for (int c = 0; c < kColumns; ++c) {
          values += c % 3 ? QStringLiteral(", %1.5").arg(r + c)
                          : QStringLiteral(", '货物%1'").arg(r % 97);
        }
        main.execute("insert into yswtd1 values (" + values + ")");
      }
      t.commit();
    }
    Connection settings;
    settings.open(session.set_db_path, OpenMode::CreateIfMissing);
    settings.execute("create table bb (bbm text, flag text, bh integer, ysthdz text, key text)");
    settings.execute("insert into bb values ('" + kPage + "', 'A', 1, 'C2*F2', null)");
    settings.execute(
        "create table sql_查询 (excel_table_name text, table_name text, sql_name text, "
        "sql_name_ex text, sql_name_exe text, \"add\" text)");
    settings.execute("insert into sql_查询 values ('" + kPage + "', 'yswtd1', '" + select_sql() +
                     "', null, null, null)");
    settings.execute("create table " + kPage +
                     " (zdm text, exceldz text, mline text, out_cl text)");
    for (int c = 0; c < kColumns; ++c) {
      settings.execute(
          QStringLiteral("insert into %1 values ('yswtd1.c%2', '%1.%3', '%1.%4', null)")
              .arg(kPage, QString::number(c), column_name(c + 1) + "5",
                   column_name(c + 1) + QString::number(5 + kRecords)));
    }
    session.main_conn = open_connection(session, session.main_db_path);
    session.set_conn = open_connection(session, session.set_db_path);
    sqlite3_open_v2(QFile::encodeName(session.main_db_path).constData(), &bare,
                    SQLITE_OPEN_READONLY, nullptr);
  }
  ~Station() { sqlite3_close_v2(bare); }
};

Station& station() {
  static Station s;
  return s;
}

void query_alone(Station& s) {
  auto rs = open_query(s.session, s.session.main_conn, select_sql());
  double sum = 0;
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    for (int c = 0; c < kColumns; ++c) sum += rs->Value(c).toDouble();
  }
  benchmark::DoNotOptimize(sum);
}

// The same statement bare through the SQLite C API: every row stepped, every value read.
void query_bare(Station& s) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(s.bare, select_sql().toUtf8().constData(), -1, &statement, nullptr);
  double sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int c = 0; c < kColumns; ++c) {
      if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
        sum += std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
      } else {
        sum += sqlite3_column_double(statement, c);
      }
    }
  }
  sqlite3_finalize(statement);
  benchmark::DoNotOptimize(sum);
}

// A report fills a page freshly loaded from its template, as the clerk's first report does:
// making the page and dropping the one filled before are not part of the placement.
void fresh_page(Station& s) {
  s.sheet.reset();
  s.sheet = std::make_unique<Sheet>();
  s.sheet->set_name(kPage);
  s.sheet->set_enable_events(false);
}

void place_report(Station& s) {
  run_sheet_queries(s.session, s.session.main_conn, QString(), *s.sheet);
}

// Measured on the station, `setup` off the clock.
Timing measure_on(void (*work)(Station&), void (*setup)(Station&) = nullptr) {
  constexpr int kRuns = 7;
  return measure([work](int) { work(station()); }, kRuns, 1,
                 [setup](int) {
                   if (setup) setup(station());
                 });
}

void BM_QueryAlone(benchmark::State& state) {
  for (auto _ : state) query_alone(station());
}
BENCHMARK(BM_QueryAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReportPlacement(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fresh_page(station());
    state.ResumeTiming();
    place_report(station());
  }
  state.counters["cells"] = kRecords * kColumns;
}
BENCHMARK(BM_ReportPlacement)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace vemo;
  // Measured before Google Benchmark warms anything: the first runs come first.
  const Timing placed = measure_on(place_report, fresh_page);
  const Timing alone = measure_on(query_alone);
  const Timing bare = measure_on(query_bare);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("report of %d records x %d columns (ms; first run, then the median of the others)\n",
              kRecords, kColumns);
  std::printf("%-34s %9s %9s %9s %9s %8s %8s\n", "", "first CPU", "wall", "CPU", "wall",
              "ratio 1st", "ratio");
  const auto line = [&](const char* name, const Timing& t) {
    std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %8.2f %8.2f\n", name, t.first_cpu_ms,
                t.first_wall_ms, t.cpu_ms, t.wall_ms, t.first_cpu_ms / bare.first_cpu_ms,
                t.cpu_ms / bare.cpu_ms);
  };
  line("placed into a fresh page", placed);
  line("the query alone (recordset)", alone);
  line("bare through the SQLite C API", bare);
  std::printf("goals: placement < 500 ms CPU, < 2x bare\n");
  // The station's file is written plain: the tool reads it as it is.
  const auto tool =
      sqlite_cli_cpu_runs_ms(station().session.main_db_path, {select_sql().toUtf8()}, 7);
  if (tool && tool->front() > 0) {
    const double later = median({tool->begin() + 1, tool->end()});
    std::printf(
        "the same SQL through the sqlite3 command-line tool: first %.1f ms CPU (ratio %.2f), "
        "then %.1f ms (ratio %.2f)\n",
        tool->front(), placed.first_cpu_ms / tool->front(), later, placed.cpu_ms / later);
  }
  return 0;
}
