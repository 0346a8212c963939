// Printing to PDF: a filled waybill, its ticket and a daily report of 1,000 lines (several
// pages), each against the same cells of its print template drawn the plain way (their texts
// and grid lines straight onto Qt's PDF writer, page after page) in the same run, CPU and
// wall, the first run apart; peak memory at the end.
#include "app/login.h"
#include "data/connections.h"
#include "output/fonts.h"
#include "output/pdf_output.h"
#include "output/print_job.h"
#include "platform/db/sql_text.h"
#include "platform/template/page_template.h"
#include "reports/report_engine.h"
#include "station/station_builder.h"

#include "bench_timing.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>

namespace vemo {
namespace {

// Page name, also the file name of its template (".htm") in the station folder.
const QString kWaybill = QStringLiteral("货物运单");
const QString kReport = QStringLiteral("澜川物流货物运输日报表");
// Rows 5 through 1004 of the report page hold the detail lines.
constexpr int kReportLines = 1000;

// One station built once: 60 demo waybills from a fixed seed, logged in as admin, with the waybill
// page and the report page filled and kept for every print.
struct Station {
  QTemporaryDir dir;
  Session session;
  Sheet waybill;
  Sheet report;

  Station() {
    const QString folder = dir.filePath("station");
    StationSetup setup;
    setup.demo_waybills = 60;
    setup.demo_seed = 1;
    QString error;
    if (!build_station(folder, setup, &error)) std::fprintf(stderr, "%s\n", qPrintable(error));
    session.set_station_folder(folder);
    LoginInput input;
    input.user_name = QStringLiteral("admin");
    input.password = QStringLiteral("admin2026");
    log_in(session, input);
    session.set_conn = open_connection(session, session.set_db_path);
    // The report's detail block reaches 1,000 lines.
    session.set_conn.local->execute(
        QStringLiteral("update %1 set mline=replace(mline, '404', '1004')")
            .arg(sql_identifier(kReport)));
    // Both pages are filled once here; pdf_of and plain_pdf only read them.
    fill_waybill();
    fill_report();
  }

  void fill_waybill() {
    load_template(waybill, QDir(session.station_folder).filePath(kWaybill + ".htm"));
    waybill.set_name(kWaybill);
    // Captures this; the Station is a function-local static, so the pointer stays valid for the
    // whole run.
    session.active_sheet_name = [this] { return waybill.name(); };
    waybill.set_enable_events(false);
    // The number is written as a clerk types it, with a leading apostrophe, and the queries then
    // run with the bare number.
    waybill.range("M2").set_value("'CD261211001");
    run_sheet_queries(session, session.main_conn, QStringLiteral("CD261211001"), waybill);
  }

  // A month of lines written straight into the page, as the report engine leaves them.
  void fill_report() {
    load_template(report, QDir(session.station_folder).filePath(kReport + ".htm"));
    report.set_name(kReport);
    report.set_enable_events(false);
    for (int i = 0; i < kReportLines; ++i) {
      const int row = 5 + i;
      // Every seventh line gets a destination, alternating by parity: i = 0 gives 重庆, i = 7 gives
      // 昆明, i = 14 gives 重庆 again.
      if (i % 7 == 0) report.cell(row, 1).set_value(i % 2 ? "昆明" : "重庆");
      report.cell(row, 2).set_value(QStringLiteral("'CD2612%1").arg(10000 + i));
      report.cell(row, 3).set_value(QStringLiteral("成都新都五金制品厂"));
      report.cell(row, 4).set_value(QStringLiteral("云南普洱茶厂昆明经营部"));
      report.cell(row, 5).set_value(QStringLiteral("摩托车配件"));
      // Six numeric columns, e.g. line i = 3, column 6 holds 3 + 1.5 = 4.5.
      for (int c = 6; c <= 11; ++c) report.cell(row, c).set_value(double(i % 50) + c * 0.25);
      report.cell(row, 12).set_value(QStringLiteral("川A·2M876"));
      report.cell(row, 13).set_value(QStringLiteral("汽车运输"));
    }
    // Row 5 + 1000 + 2 = 1007, leaving rows 1005 and 1006 empty between the last line and the
    // total.
    report.cell(5 + kReportLines + 2, 1).set_value(QStringLiteral("合计"));
  }

  // Any name other than kWaybill yields the report page.
  Sheet& page(const QString& name) { return name == kWaybill ? waybill : report; }
};

// Built on first call; main calls it before any timing, so the station's building stays off the
// clock.
Station& station() {
  static Station s;
  return s;
}

QByteArray pdf_of(const QString& name, PrintKind kind) {
  Station& s = station();
  Sheet& page = s.page(name);
  // prepare_print_job is given the active sheet through this callback, so it is pointed at the
  // page before each job.
  s.session.active_sheet_name = [&page] { return page.name(); };
  QString error;
  // The job is prepared on every call, so its preparation is part of each timed print; a failed
  // preparation gives an empty PDF.
  const std::unique_ptr<PrintJob> job = prepare_print_job(s.session, page, kind, QPointF(), &error);
  if (!job) return {};
  return print_pdf(job->sheet, job->layout, job->title);
}

// The cells the print shows (its filled template, made once off the clock) drawn plainly:
// every text in its cell, the grid, a new A4 page when the rows reach its foot. No layout,
// no scaling, no merged areas.
QByteArray plain_pdf(const QString& name, PrintKind kind) {
  // Jobs are kept per page and print kind; a failed preparation leaves a null entry that the next
  // call tries again.
  static std::map<std::pair<QString, PrintKind>, std::unique_ptr<PrintJob>> jobs;
  auto& job = jobs[{name, kind}];
  if (!job) {
    Station& s = station();
    Sheet& source = s.page(name);
    s.session.active_sheet_name = [&source] { return source.name(); };
    QString error;
    job = prepare_print_job(s.session, source, kind, QPointF(), &error);
    if (!job) return {};
  }
  const Sheet& page = job->sheet;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  // At 96 dpi the sheet's column widths and row heights are used as device units without scaling.
  writer.setResolution(96);
  QPainter painter(&writer);
  const int foot = writer.height();
  int y = 0;
  for (int r = 1; r <= page.used_rows(); ++r) {
    const int height = page.row_height(r);
    // A row that would cross the page's foot starts a new page; a row taller than the page is
    // still drawn from the top.
    if (y + height > foot) {
      writer.newPage();
      y = 0;
    }
    int x = 0;
    for (int c = 1; c <= page.used_columns(); ++c) {
      const QRect cell(x, y, page.column_width(c), height);
      painter.drawRect(cell);
      const QString text = page.display_text({r, c});
      if (!text.isEmpty()) painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, text);
      x += cell.width();
    }
    y += height;
  }
  // Ending the painter finishes the PDF; the buffer holds a complete document only after this.
  painter.end();
  return buffer.data();
}

// Plain functions without arguments, so they can be passed as function pointers to timing and
// BENCHMARK_CAPTURE.
QByteArray waybill_pdf() { return pdf_of(kWaybill, PrintKind::Ordinary); }
QByteArray ticket_pdf() { return pdf_of(kWaybill, PrintKind::Ticket); }
QByteArray report_pdf() { return pdf_of(kReport, PrintKind::Ordinary); }
QByteArray waybill_plain() { return plain_pdf(kWaybill, PrintKind::Ordinary); }
QByteArray ticket_plain() { return plain_pdf(kWaybill, PrintKind::Ticket); }
QByteArray report_plain() { return plain_pdf(kReport, PrintKind::Ordinary); }

Timing timing(QByteArray (*work)()) {
  constexpr int kRuns = 5;
  // Five runs through measure; DoNotOptimize keeps each PDF from being discarded unused.
  return measure([work](int) { benchmark::DoNotOptimize(work()); }, kRuns);
}

// One table row: the print's first CPU and wall, its later CPU and wall, the plain drawing's first
// CPU, CPU and wall, then the print's first and later CPU divided by the plain drawing's.
void print_line(const char* name, const Timing& t, const Timing& plain) {
  std::printf("%-26s %9.1f %9.1f %9.1f %9.1f | %9.1f %9.1f %9.1f | %7.2f %7.2f\n", name,
              t.first_cpu_ms, t.first_wall_ms, t.cpu_ms, t.wall_ms, plain.first_cpu_ms,
              plain.cpu_ms, plain.wall_ms, t.first_cpu_ms / plain.first_cpu_ms,
              t.cpu_ms / plain.cpu_ms);
}

void run(benchmark::State& state, QByteArray (*work)()) {
  qint64 bytes = 0;
  for (auto _ : state) bytes = work().size();
  // The size of the last PDF made, reported as a counter next to the time.
  state.counters["bytes"] = double(bytes);
}
// Each print registered next to its plain counterpart, so their rows sit side by side in the
// output.
BENCHMARK_CAPTURE(run, waybill_pdf, waybill_pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, waybill_plain_pdf, waybill_plain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, ticket_pdf, ticket_pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, ticket_plain_pdf, ticket_plain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, report_1000_pdf, report_pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, report_1000_plain_pdf, report_plain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  // Set before the QGuiApplication is made, so the run needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei")));
  // Fonts are set before any page is printed, so every run draws with the same fonts.
  vemo::install_font_substitutions();
  using namespace vemo;
  station();
  // The report's PDF first, so that the peak memory is that of printing it, and the first runs
  // before anything else warmed up.
  const Timing report = timing(report_pdf);
  // ru_maxrss is the peak resident size so far; read right after the report's prints, it covers
  // them and nothing measured later.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const Timing report_baseline = timing(report_plain);
  const Timing waybill = timing(waybill_pdf);
  const Timing ticket = timing(ticket_pdf);
  const Timing waybill_baseline = timing(waybill_plain);
  const Timing ticket_baseline = timing(ticket_plain);
  // Google Benchmark runs after the hand-made timings, so their first runs are not warmed by it.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf(
      "ms, the first run, then the median of the others; the baseline draws the same "
      "cells of the print template plainly onto Qt's PDF writer\n");
  std::printf("%-26s %9s %9s %9s %9s | %9s %9s %9s | %7s %7s\n", "", "1st CPU", "1st wall", "CPU",
              "wall", "base 1st", "base CPU", "base wall", "ratio1st", "ratio");
  print_line("waybill PDF (goal < 300)", waybill, waybill_baseline);
  print_line("ticket PDF", ticket, ticket_baseline);
  print_line("report 1000 lines PDF", report, report_baseline);
  std::printf("(goal for the report < 3000 ms)\n");
  std::printf("peak memory up to the report's PDF %.0f MB (goal < 200 MB)\n",
              usage.ru_maxrss / 1024.0);
  return 0;
}
