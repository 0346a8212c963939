// Network mode against local mode on one demo station (100,000 waybills by default, or
// VEMO_BENCH_WAYBILLS) served into a throwaway PostgreSQL server on this machine, reached
// over TCP (127.0.0.1) as a station in the office reaches it: log-in, opening a waybill by
// number, a committed edit, a page save, 下一个, and a month's report, each in both modes in
// the same run, and the bare statement underneath (the waybill's select) as the server and
// SQLite answer it alone. Report medians as ratios network / local.
#include "app/login.h"
#include "data/connections.h"
#include "data/pg_connection.h"
#include "data/pg_serve.h"
#include "document/cell_commit.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "document/record_browse.h"
#include "pg_server.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reports/report_engine.h"
#include "session/session.h"
#include "sheet/page_events.h"
#include "station/station_builder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace vemo {
namespace {

// Both the throwaway server's database and the DSN name given at log-in, so the served copy and
// the network clerk meet in the same database.
const QString kDatabase = QStringLiteral("bench");
// Page opened by BM_MonthReport in place of the waybill page; bed().month is its query key.
const QString kReportPage = QStringLiteral("澜川物流发送货物运输明细报表");

struct Bed {
  QTemporaryDir dir;
  std::unique_ptr<test::PgServer> server;
  QStringList numbers;
  QString month;  // "YYYY-MM-01*YYYY-MM-DD*station" of the busiest month
  bool ready = false;

  QString folder() const { return dir.filePath(QStringLiteral("station")); }

  Bed() {
    // Without the server's binaries the bed stays not ready, and every benchmark skips with an
    // error instead of failing.
    if (test::PgServer::binaries_missing()) return;
    server = std::make_unique<test::PgServer>();
    if (!server->ok() || !server->restart_with(QStringLiteral("-c listen_addresses=127.0.0.1")) ||
        !server->create_database(kDatabase)) {
      std::fprintf(stderr, "server: %s\n", qPrintable(server->why()));
      return;
    }
    StationSetup setup;
    // The station size comes from VEMO_BENCH_WAYBILLS; zero, a negative value or a missing
    // variable falls back to 100,000.
    setup.demo_waybills = qEnvironmentVariableIntValue("VEMO_BENCH_WAYBILLS");
    if (setup.demo_waybills <= 0) setup.demo_waybills = 100000;
    QString error;
    if (!build_station(folder(), setup, &error)) {
      std::fprintf(stderr, "station: %s\n", qPrintable(error));
      return;
    }
    Connection local;
    if (!local.open(folder() + '/' + kMainDbName)) return;
    PgAddress address;
    // The copy is loaded through the server's socket directory, while the timed code below
    // connects over TCP by port.
    address.host = server->socket_dir();
    address.name = kDatabase;
    address.settings.time_limits = false;  // copying and indexing a large station take long
    PgConnection pg(address);
    ServeResult served;
    if (!serve_main_database(local, pg, false, &served, &error)) {
      std::fprintf(stderr, "serve: %s\n", qPrintable(error));
      return;
    }
    // Up to the first 200 non-null waybill numbers in sorted order; benchmarks cycle through them
    // or pick fixed entries.
    auto rs = local.open_recordset(
        "select ysth from yswtd1 where ysth is not null order by ysth limit 200");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) numbers << rs->Text(0);
    // Groups waybills by month (first seven characters of tyrq) and fz and keeps the pair with the
    // most rows, so the month report covers the fullest month for one station.
    auto busiest = local.open_recordset(
        "select substr(tyrq, 1, 7) as m, fz, count(*) as n from yswtd1 group by m, fz order by "
        "n desc limit 1");
    const QString m = busiest->Text(0);
    // The range runs from day 01 to day 28 whatever the month, followed by the fz value, joined
    // with '*' as "YYYY-MM-01*YYYY-MM-28*fz".
    month = m + "-01*" + m + "-28*" + busiest->Text(1);
    // Ready only when at least one number was read; every benchmark checks this before using the
    // bed.
    ready = !numbers.isEmpty();
  }
};

// A function-local static, built on the first call; each benchmark calls it before its timed loop,
// so the slow setup is never timed.
Bed& bed() {
  static Bed b;
  return b;
}

LoginInput login_input(bool network) {
  LoginInput input;
  input.user_name = QStringLiteral("admin");
  input.password = QStringLiteral("admin2026");
  input.network_mode = network;
  // The same address and database name are filled in for both modes; only network_mode differs
  // between the two arguments.
  input.computer_name = QStringLiteral("127.0.0.1:") + bed().server->port();
  input.dsn_name = kDatabase;
  return input;
}

// A logged-in clerk with the waybill page open and per-cell saving.
std::unique_ptr<Session> clerk(bool network, const QString& page = kWaybillDocument) {
  // Returns nullptr when log-in is refused or the page fails to open; callers skip the benchmark
  // in that case.
  auto session = std::make_unique<Session>();
  session->set_station_folder(bed().folder());
  if (!log_in(*session, login_input(network)).succeeded) return nullptr;
  session->set_conn = open_connection(*session, session->set_db_path);
  // Every prompt raised during the timed work gets the fixed answer No, so nothing waits for
  // input.
  session->prompts = std::make_shared<FixedAnswerPrompts>(PromptAnswer::No, false);
  connect_page_events(*session, session->Spreadsheet1);
  if (!open_document(*session, page)) return nullptr;
  session->sheet_edit_mode = kEditGuardArmed;
  set_check2(*session, false);
  return session;
}

// Loads a waybill the way typing its number does, but by hand: the number goes into M2 with events
// off so the change handler does not also run, then the output cells are cleared and the page's
// queries run for that number.
void open_number(Session& session, const QString& number) {
  Sheet& sheet = session.Spreadsheet1;
  sheet.set_enable_events(false);
  sheet.range("M2").set_value('\'' + number);
  clear_output_cells(session, session.main_conn, sheet);
  run_sheet_queries(session, session.main_conn, number, sheet);
  sheet.set_enable_events(true);
  // Set after the queries, so the session's current waybill matches what the page shows.
  session.current_ysth = number;
}

void BM_LogIn(benchmark::State& state) {
  if (!bed().ready) return state.SkipWithError("no server or station");
  for (auto _ : state) {
    // A fresh Session each iteration, so every log-in starts from nothing the previous one left.
    Session session;
    session.set_station_folder(bed().folder());
    if (!log_in(session, login_input(state.range(0) != 0)).succeeded)
      return state.SkipWithError("log-in refused");
  }
}

void BM_OpenWaybillByNumber(benchmark::State& state) {
  if (!bed().ready) return state.SkipWithError("no server or station");
  auto session = clerk(state.range(0) != 0);
  if (!session) return state.SkipWithError("no clerk");
  int i = 0;
  // i wraps over the numbers list, so consecutive iterations open different waybills; with 200
  // numbers, iteration 201 opens the first one again.
  for (auto _ : state) open_number(*session, bed().numbers[i++ % bed().numbers.size()]);
}

void BM_CommittedEdit(benchmark::State& state) {
  if (!bed().ready) return state.SkipWithError("no server or station");
  auto session = clerk(state.range(0) != 0);
  if (!session) return state.SkipWithError("no clerk");
  // Network mode edits numbers[1] and local mode numbers[2], apart from the waybills BM_SavePage
  // and BM_BrowseNext start from.
  open_number(*session, bed().numbers[state.range(0) != 0 ? 1 : 2]);
  Sheet& sheet = session->Spreadsheet1;
  int i = 0;
  for (auto _ : state) {
    const Range cell = sheet.range(QStringLiteral("D20:M20"));
    sheet.set_enable_events(false);
    // The text changes every iteration ("备注1", "备注2", …), so each commit writes a value different
    // from the stored one.
    cell.set_value(QStringLiteral("备注%1").arg(++i));
    sheet.set_enable_events(true);
    // Re-armed before every commit rather than once, so each commit starts from the same state
    // clerk() leaves.
    session->sheet_edit_mode = kEditGuardArmed;
    commit_cell_edit(*session, cell);
  }
}

void BM_SavePage(benchmark::State& state) {
  if (!bed().ready) return state.SkipWithError("no server or station");
  auto session = clerk(state.range(0) != 0);
  if (!session) return state.SkipWithError("no clerk");
  open_number(*session, bed().numbers[state.range(0) != 0 ? 3 : 4]);
  // Check2 is turned on here, while clerk() switches it off with set_check2.
  session->form1.Check2 = true;
  int i = 0;
  for (auto _ : state) {
    session->Spreadsheet1.set_enable_events(false);
    session->Spreadsheet1.range(QStringLiteral("D20:M20"))
        .set_value(QStringLiteral("页%1").arg(++i));
    session->Spreadsheet1.set_enable_events(true);
    session->sheet_saved = false;  // as typing in manual mode leaves it
    save_page(*session, session->main_conn, session->Spreadsheet1);
  }
}

// 下一个 with the page loaded for each waybill, as the clerk sees it.
void BM_BrowseNext(benchmark::State& state) {
  if (!bed().ready) return state.SkipWithError("no server or station");
  auto session = clerk(state.range(0) != 0);
  if (!session) return state.SkipWithError("no clerk");
  // Starts at numbers[5]; each iteration steps on from wherever the previous step left the page.
  open_number(*session, bed().numbers[5]);
  for (auto _ : state) on_browse_button(*session, BrowseStep::Next);
}

void BM_MonthReport(benchmark::State& state) {
  if (!bed().ready) return state.SkipWithError("no server or station");
  auto session = clerk(state.range(0) != 0, kReportPage);
  if (!session) return state.SkipWithError("no clerk");
  Sheet& sheet = session->Spreadsheet1;
  for (auto _ : state) {
    sheet.set_enable_events(false);
    clear_output_cells(*session, session->main_conn, sheet);
    // The month key stands where open_number passes a waybill number.
    run_sheet_queries(*session, session->main_conn, bed().month, sheet);
    sheet.set_enable_events(true);
  }
}

// The statement under opening a waybill, alone: SQLite through the database layer, and the
// server through libpq (what psql would send).
void BM_BareWaybillSelect(benchmark::State& state) {
  if (!bed().ready) return state.SkipWithError("no server or station");
  // The network side appends a $1 placeholder and binds the number; the local side splices the
  // quoted number into the text, so SQLite parses a new string each iteration.
  const QString sql = QStringLiteral("select * from yswtd1 where ysth = ");
  int i = 0;
  if (state.range(0) != 0) {
    // The connection is made before the loop, so its setup is not timed.
    PgConnection pg(
        pg_address_of_names(QStringLiteral("127.0.0.1:") + bed().server->port(), kDatabase));
    for (auto _ : state) {
      benchmark::DoNotOptimize(
          pg.exec(sql + "$1", {bed().numbers[i++ % bed().numbers.size()]}, PgExec::Read));
    }
  } else {
    Connection local;
    local.open(bed().folder() + '/' + kMainDbName);
    for (auto _ : state) {
      auto rs = local.open_recordset(sql + '\'' + bed().numbers[i++ % bed().numbers.size()] + '\'');
      // Asking for the count makes the recordset read its rows; DoNotOptimize keeps the result
      // alive.
      benchmark::DoNotOptimize(rs->RecordCount());
    }
  }
}

// Argument 0: local mode, 1: network mode.
#define VEMO_BOTH_MODES(bm)           \
  BENCHMARK(bm)                       \
      ->Arg(0)                        \
      ->Arg(1)                        \
      ->Unit(benchmark::kMillisecond) \
      ->Repetitions(3)                \
      ->ReportAggregatesOnly(true)
// Each benchmark runs with argument 0 and 1, three repetitions each, reporting only the
// aggregates, whose medians give the network / local ratios.
VEMO_BOTH_MODES(BM_LogIn);
VEMO_BOTH_MODES(BM_OpenWaybillByNumber);
VEMO_BOTH_MODES(BM_CommittedEdit);
VEMO_BOTH_MODES(BM_SavePage);
VEMO_BOTH_MODES(BM_BrowseNext);
VEMO_BOTH_MODES(BM_MonthReport);
VEMO_BOTH_MODES(BM_BareWaybillSelect);

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  // The application object exists for the whole run, before bed() is first built inside a
  // benchmark.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
