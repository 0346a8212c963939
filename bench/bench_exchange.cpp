// Export of a month-sized range from a station of 100,000 waybills and its import into an
// empty station, each against the engine alone doing the same ATTACH + INSERT ... SELECT on
// plain copies of the same files (what the sqlite3 tool would run).
#include "app/login.h"
#include "data/connections.h"
#include "data/scramble.h"
#include "exchange/export_to_transfer.h"
#include "exchange/import_from_transfer.h"
#include "exchange/transfer_statements.h"
#include "platform/db/scramble_vfs.h"
#include "session/session.h"
#include "station/station_builder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace vemo {
namespace {

// The dispatch station gets this many demo waybills. The arrival station is built empty.
constexpr int kWaybills = 100000;
// Three runs each of export and import. The median of three is the middle value, index 1 after
// sorting.
constexpr int kRuns = 3;
// About ten thousand of the demo waybills, which spread over two years up to 2026-12-11.
const ExportRange kRange{"2026/10/1", "2026/12/11", "", "", false};

// Wall time and this process's processor time: on a busy machine the wall time of the
// disk syncs varies, the processor time much less.
struct Clock {
  // Both readings are taken when a Clock is constructed, so assigning Clock() restarts it.
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  std::clock_t cpu = std::clock();
};
struct Span {
  double wall_ms;
  double cpu_ms;
};
// Processor time is the std::clock difference scaled by CLOCKS_PER_SEC. For example, 2,500,000
// ticks at 1,000,000 per second give 2500 ms.
Span since(const Clock& start) {
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start.wall)
              .count(),
          1000.0 * double(std::clock() - start.cpu) / CLOCKS_PER_SEC};
}

// Wall and processor times are sorted separately, so the result can pair one run's wall time with
// another run's processor time. The vector must not be empty.
Span median(std::vector<Span> spans) {
  std::vector<double> wall, cpu;
  for (const Span& span : spans) {
    wall.push_back(span.wall_ms);
    cpu.push_back(span.cpu_ms);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// On failure, it prints the statement and SQLite's message, then frees the message with
// sqlite3_free. The callers in baseline ignore the result, so a failed statement is reported and
// the run goes on.
bool exec(sqlite3* db, const QString& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
    return true;
  std::fprintf(stderr, "%s: %s\n", qPrintable(sql), message);
  sqlite3_free(message);
  return false;
}

// The baseline: main attached to nothing, the other file attached as t, the statements run
// in one transaction.
// vfs: the default file layer on plain files (what the sqlite3 tool does), or the scrambling
// one on the station's own files.
Span baseline(const QString& main_file, const QString& attached, const QStringList& statements,
              const char* vfs = nullptr) {
  sqlite3* db = nullptr;
  // The flags include no create flag, so the file must already exist. A null vfs selects SQLite's
  // default.
  sqlite3_open_v2(main_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, vfs);
  // The clock starts after the open, so only ATTACH, the statements and COMMIT are timed.
  const Clock start;
  exec(db, "ATTACH DATABASE '" + attached + "' AS t");
  exec(db, "BEGIN");
  for (const QString& sql : statements) exec(db, sql);
  exec(db, "COMMIT");
  const Span span = since(start);
  sqlite3_close(db);
  return span;
}

// Also fixes the start station and answers every prompt Yes, so export and import run without
// asking.
bool log_in_admin(Session& session, const QString& folder) {
  session.set_station_folder(folder);
  LoginInput input;
  input.user_name = QStringLiteral("admin");
  input.password = QStringLiteral("admin2026");
  if (!log_in(session, input).succeeded) return false;
  session.start_station = QStringLiteral("成都");
  session.prompts = std::make_shared<FixedAnswerPrompts>(PromptAnswer::Yes, false);
  return true;
}

int run() {
  QTemporaryDir dir;
  const QString dispatch = dir.filePath("成都");
  const QString arrival = dir.filePath("昆明");
  QString error;
  StationSetup big;
  big.demo_waybills = kWaybills;
  std::printf("building a station of %d waybills ...\n", kWaybills);
  std::fflush(stdout);
  if (!build_station(dispatch, big, &error) || !build_station(arrival, StationSetup{}, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  const QString main_db = dispatch + '/' + kMainDbName;
  const QString empty_db = arrival + '/' + kMainDbName;
  // Taken before any export, to compare with the size printed at the end.
  const qint64 main_size = QFileInfo(main_db).size();

  // Plain copies for the baseline.
  const QString plain_main = dir.filePath("plain_main.db");
  const QString plain_empty = dir.filePath("plain_empty.db");
  QFile::copy(main_db, plain_main);
  QFile::copy(empty_db, plain_empty);
  // Both copies go through ensure_plain before any baseline opens them with the default file
  // layer.
  ensure_plain(plain_main);
  ensure_plain(plain_empty);
  // Every # in the range condition becomes a single quote before SQLite runs it.
  const QString range_sql = complete_statement(QString(), true, *normalized_range(kRange))
                                .replace(QStringLiteral("#"), QStringLiteral("'"));
  QStringList export_sql;
  for (const ExportStatement& s : export_statements(ExportScope::All)) {
    // Each export statement becomes an insert into the attached file's table of the same name.
    export_sql << "insert into t." + s.table + ' ' +
                      complete_statement(s.select_prefix, s.waybill_statement,
                                         *normalized_range(kRange))
                          .replace(QStringLiteral("#"), QStringLiteral("'"));
  }
  QStringList import_sql;
  for (const QString& table : transfer_tables())
    import_sql << "insert into main." + table + " select * from t." + table;

  std::vector<Span> export_ms, export_base, import_ms, import_base, import_layer;
  QString exported_file;
  // Each run writes its own files (month, base and arrival with the run number), so no run reads
  // or writes another run's output.
  for (int run = 0; run < kRuns; ++run) {
    // Export through the engine, in normal mode (scrambled files).
    Session session;
    if (!log_in_admin(session, dispatch)) return 1;
    session.set_conn = open_connection(session, session.set_db_path);
    Clock start;
    const ExportResult result = export_to_transfer(
        session, dir.filePath(QStringLiteral("month%1.mdb").arg(run)), {ExportScope::All, kRange});
    export_ms.push_back(since(start));
    if (result.status != ExportStatus::Exported) {
      std::fprintf(stderr, "export: %s\n", qPrintable(result.message));
      return 1;
    }
    exported_file = result.target;
    const QString base_target = dir.filePath(QStringLiteral("base%1.mdb").arg(run));
    // The baseline export writes into a fresh copy of the station's outmdb_y.md. Its tables must
    // exist there for insert into t.<table>.
    QFile::copy(dispatch + "/outmdb_y.md", base_target);
    export_base.push_back(baseline(plain_main, base_target, export_sql));

    // Import of that file into a fresh copy of the empty station.
    const QString target = dir.filePath(QStringLiteral("arrival%1").arg(run));
    QFile::remove(target);
    build_station(target, StationSetup{}, &error);
    Session arriving;
    if (!log_in_admin(arriving, target)) return 1;
    arriving.start_station = QStringLiteral("昆明");
    // Restarted here, so building the arrival station and logging in are not part of the import
    // time.
    start = Clock();
    const ImportResult imported = import_from_transfer(
        arriving, [&] { return exported_file; }, ImportRequest{});
    import_ms.push_back(since(start));
    if (imported.status != ImportStatus::Imported) {
      std::fprintf(stderr, "import: %s\n", qPrintable(imported.message));
      return 1;
    }
    const QString base_main = dir.filePath(QStringLiteral("base_main%1.db").arg(run));
    QFile::copy(plain_empty, base_main);
    // The plain import baseline reads the baseline export's output into a plain copy of the empty
    // main file.
    import_base.push_back(baseline(base_main, base_target, import_sql));
    const QString layer_main = dir.filePath(QStringLiteral("layer_main%1.mdb").arg(run));
    QFile::copy(empty_db, layer_main);
    // The same import statements, but through the scrambling file layer, on the engine's own
    // exported file and a copy of the station's empty main file. This separates the file layer's
    // cost from the engine's.
    import_layer.push_back(baseline(layer_main, exported_file, import_sql, scramble_vfs_name()));
  }

  sqlite3* db = nullptr;
  sqlite3_open(plain_main.toUtf8().constData(), &db);
  sqlite3_stmt* count = nullptr;
  // Counts the waybills inside the range on the plain copy, using the same condition the export
  // used.
  sqlite3_prepare_v2(db, ("select count(*) from yswtd1 where" + range_sql).toUtf8().constData(), -1,
                     &count, nullptr);
  sqlite3_step(count);
  const int waybills = sqlite3_column_int(count, 0);
  sqlite3_finalize(count);
  sqlite3_close(db);
  QStringList rows;
  {
    // Sums the row counts of all transfer tables in the last run's exported file.
    Connection file;
    file.open(exported_file);
    int total = 0;
    for (const QString& table : transfer_tables()) {
      auto rs = file.open_recordset("select count(*) from " + table);
      total += rs->Value(0).toInt();
    }
    rows << QString::number(total);
  }
  const Span e = median(export_ms), eb = median(export_base);
  const Span i = median(import_ms), ib = median(import_base);
  std::printf("range %s..%s: %d waybills, %s rows in the transfer file\n", qPrintable(kRange.start),
              qPrintable(kRange.end), waybills, qPrintable(rows.join(',')));
  // Each ratio divides the engine's median by the baseline's median, once for wall time and once
  // for processor time.
  auto line = [](const char* what, const Span& ours, const Span& base) {
    std::printf(
        "%s: median %.0f ms (processor %.0f ms); ATTACH + INSERT ... SELECT %.0f ms (processor "
        "%.0f ms); ratio %.2f, processor ratio %.2f (goal < 3)\n",
        what, ours.wall_ms, ours.cpu_ms, base.wall_ms, base.cpu_ms, ours.wall_ms / base.wall_ms,
        ours.cpu_ms / base.cpu_ms);
  };
  line("export", e, eb);
  line("import", i, ib);
  line("import, baseline through the scrambling file layer", i, median(import_layer));
  // Shows whether the exports changed the size of the dispatch station's main file.
  std::printf("main file %lld bytes before, %lld after the exports\n",
              static_cast<long long>(main_size), static_cast<long long>(QFileInfo(main_db).size()));
  return 0;
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vemo::run();
}
