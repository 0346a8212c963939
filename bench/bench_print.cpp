// Printing to PDF: a filled waybill, its ticket and a daily report of 1,000 lines (several
// pages), each against rendering the same page to PNG in the same run; peak memory at the end.
#include "app/login.h"
#include "data/connections.h"
#include "output/fonts.h"
#include "output/pdf_output.h"
#include "output/print_job.h"
#include "platform/db/sql_text.h"
#include "platform/paint/cell_painter.h"
#include "platform/template/page_template.h"
#include "reports/report_engine.h"
#include "station/station_builder.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace vemo {
namespace {

const QString kWaybill = QStringLiteral("货物运单");
const QString kReport = QStringLiteral("澜川物流货物运输日报表");
constexpr int kReportLines = 1000;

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
    fill_waybill();
    fill_report();
  }

  void fill_waybill() {
    load_template(waybill, QDir(session.station_folder).filePath(kWaybill + ".htm"));
    waybill.set_name(kWaybill);
    session.active_sheet_name = [this] { return waybill.name(); };
    waybill.set_enable_events(false);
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
      if (i % 7 == 0) report.cell(row, 1).set_value(i % 2 ? "昆明" : "重庆");
      report.cell(row, 2).set_value(QStringLiteral("'CD2612%1").arg(10000 + i));
      report.cell(row, 3).set_value(QStringLiteral("成都新都五金制品厂"));
      report.cell(row, 4).set_value(QStringLiteral("云南普洱茶厂昆明经营部"));
      report.cell(row, 5).set_value(QStringLiteral("摩托车配件"));
      for (int c = 6; c <= 11; ++c) report.cell(row, c).set_value(double(i % 50) + c * 0.25);
      report.cell(row, 12).set_value(QStringLiteral("川A·2M876"));
      report.cell(row, 13).set_value(QStringLiteral("汽车运输"));
    }
    report.cell(5 + kReportLines + 2, 1).set_value(QStringLiteral("合计"));
  }

  Sheet& page(const QString& name) { return name == kWaybill ? waybill : report; }
};

Station& station() {
  static Station s;
  return s;
}

QByteArray pdf_of(const QString& name, PrintKind kind) {
  Station& s = station();
  Sheet& page = s.page(name);
  s.session.active_sheet_name = [&page] { return page.name(); };
  QString error;
  const std::unique_ptr<PrintJob> job = prepare_print_job(s.session, page, kind, QPointF(), &error);
  if (!job) return {};
  return print_pdf(job->sheet, job->layout, job->title);
}

QByteArray png_of(const QString& name) {
  const Sheet& page = station().page(name);
  const CellArea area{1, 1, std::max(1, page.used_rows()), std::max(1, page.used_columns())};
  const CellPainter painter(page);
  const QSizeF size = painter.area_size(area);
  QImage image(int(size.width()) + 20, int(size.height()) + 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter canvas(&image);
    painter.paint_area(canvas, area, QPointF(10, 10));
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return buffer.data();
}

QByteArray waybill_pdf() { return pdf_of(kWaybill, PrintKind::Ordinary); }
QByteArray ticket_pdf() { return pdf_of(kWaybill, PrintKind::Ticket); }
QByteArray report_pdf() { return pdf_of(kReport, PrintKind::Ordinary); }
QByteArray waybill_png() { return png_of(kWaybill); }
QByteArray report_png() { return png_of(kReport); }

double median_ms(QByteArray (*work)(), int runs = 5) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work());
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void run(benchmark::State& state, QByteArray (*work)()) {
  qint64 bytes = 0;
  for (auto _ : state) bytes = work().size();
  state.counters["bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(run, waybill_pdf, waybill_pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, waybill_png, waybill_png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, ticket_pdf, ticket_pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, report_1000_pdf, report_pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, report_1000_png, report_png)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei")));
  vemo::install_font_substitutions();
  using namespace vemo;
  station();
  // The report's PDF first, so that the peak memory is that of printing it (the PNG of a
  // 1,000-line page alone is a 120 MB image).
  const double report = median_ms(report_pdf);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double waybill = median_ms(waybill_pdf), waybill_image = median_ms(waybill_png);
  const double ticket = median_ms(ticket_pdf);
  const double report_image = median_ms(report_png);
  std::printf("waybill PDF median %.1f ms (goal < 300 ms), PNG %.1f ms, ratio %.2f\n", waybill,
              waybill_image, waybill / waybill_image);
  std::printf("ticket PDF median %.1f ms, ratio to the waybill PNG %.2f\n", ticket,
              ticket / waybill_image);
  std::printf("report of %d lines: PDF median %.1f ms (goal < 3000 ms), PNG %.1f ms, ratio %.2f\n",
              kReportLines, report, report_image, report / report_image);
  std::printf("peak memory up to the report's PDF %.0f MB (goal < 200 MB)\n",
              usage.ru_maxrss / 1024.0);
  return 0;
}
