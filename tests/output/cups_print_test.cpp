// Printing through a real CUPS queue (cups-pdf): a ticket from vemo-cli print --printer, the
// calibration cross moved by the printer's offset, and a report longer than its template. The
// spooler's Ghostscript pass drops the text, so marks are found by rasterising the spooled file.
#include "output_tools.h"

#include "station/station_builder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <memory>

namespace vemo {
namespace {

using test::run_cli;
using test::run_program;

const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};
constexpr double kRasterDpi = 150;
constexpr double kPixelsPerMm = kRasterDpi / 25.4;

class CupsQueue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (geteuid() != 0) {
      skip_ = "需要 root 权限才能启动 cupsd 和添加打印队列";
      return;
    }
    for (const char* needed : {"/usr/sbin/cupsd", "/usr/lib/cups/backend/cups-pdf",
                               "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"}) {
      if (!QFileInfo::exists(needed)) {
        skip_ = QStringLiteral("没有安装 cups 或 printer-driver-cups-pdf（缺 %1）").arg(needed);
        return;
      }
    }
    if (!scheduler_running()) {
      // Our own scheduler in the foreground, so that it is ours to stop.
      cupsd_ = std::make_unique<QProcess>();
      cupsd_->start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f")});
      QElapsedTimer waited;
      waited.start();
      while (!scheduler_running() && waited.elapsed() < 15000) QThread::msleep(200);
      if (!scheduler_running()) {
        skip_ = QStringLiteral("cupsd 没有启动");
        return;
      }
    }
    queue_ = QStringLiteral("vemo_test_%1").arg(getpid());
    const test::Run added = run_program("lpadmin", {"-p", queue_, "-E", "-v", "cups-pdf:/", "-P",
                                                    "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"});
    if (added.status != 0) {
      skip_ = QStringLiteral("无法添加打印队列：") + added.err;
      return;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    StationSetup setup;
    setup.demo_waybills = 12;
    setup.demo_seed = 1;
    QString error;
    if (!build_station(station(), setup, &error)) ADD_FAILURE() << error.toStdString();
  }

  static void TearDownTestSuite() {
    if (!queue_.isEmpty()) run_program("lpadmin", {"-x", queue_});
    if (cupsd_) {
      cupsd_->terminate();
      cupsd_->waitForFinished(10000);
      cupsd_.reset();
    }
    dir_.reset();
  }

  void SetUp() override {
    if (!skip_.isEmpty()) GTEST_SKIP() << skip_.toStdString();
  }
  void TearDown() override {
    for (const QString& file : spooled_) QFile::remove(file);
  }

  static bool scheduler_running() {
    return run_program("lpstat", {"-r"}).out.contains("scheduler is running");
  }
  static QString station() { return dir_->filePath(QStringLiteral("station")); }

  // The job number vemo-cli reports ("打印任务 N 已交给打印机 …").
  static int job_of(const test::Run& run) {
    const QString out = run.out.section(QStringLiteral("打印任务 "), 1).section(' ', 0, 0);
    return out.toInt();
  }

  // The PDF cups-pdf wrote for the job (in the home folder of the job's user).
  QString spooled_pdf(int job) {
    const QDir folder(QString::fromLocal8Bit(getpwuid(geteuid())->pw_dir) + QStringLiteral("/PDF"));
    const QString suffix = QStringLiteral("-job_%1.pdf").arg(job);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
      for (const QFileInfo& file : folder.entryInfoList({"*" + suffix}, QDir::Files)) {
        // Complete once the spooler lists the job as finished.
        if (run_program("lpstat", {"-W", "completed", queue_})
                .out.contains(QStringLiteral("%1-%2").arg(queue_).arg(job))) {
          spooled_ << file.absoluteFilePath();
          return file.absoluteFilePath();
        }
      }
      QThread::msleep(250);
    }
    return {};
  }

  static QImage raster(const QString& pdf, const QString& prefix) {
    run_program("pdftoppm",
                {"-r", QString::number(kRasterDpi), "-gray", "-singlefile", pdf, prefix});
    return QImage(prefix + ".pgm");
  }

  QTemporaryDir out;
  QStringList spooled_;
  static inline QString skip_;
  static inline QString queue_;
  static inline std::unique_ptr<QProcess> cupsd_;
  static inline std::unique_ptr<QTemporaryDir> dir_;
};

// The centre of the calibration cross: the rows and columns crossed by a dark run longer
// than 25 mm (only the cross's arms are that long).
QPointF cross_centre_mm(const QImage& image) {
  const int needed = int(25 * kPixelsPerMm);
  auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  double row_sum = 0, col_sum = 0;
  int rows = 0, cols = 0;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0, best = 0;
    for (int x = 0; x < image.width(); ++x) best = std::max(best, run = dark(x, y) ? run + 1 : 0);
    if (best >= needed) row_sum += y, ++rows;
  }
  for (int x = 0; x < image.width(); ++x) {
    int run = 0, best = 0;
    for (int y = 0; y < image.height(); ++y) best = std::max(best, run = dark(x, y) ? run + 1 : 0);
    if (best >= needed) col_sum += x, ++cols;
  }
  if (rows == 0 || cols == 0) return {-1, -1};
  return {(col_sum / cols + 0.5) / kPixelsPerMm, (row_sum / rows + 0.5) / kPixelsPerMm};
}

// One test: its own scheduler, started and stopped around it, is not shared with a test that
// ctest runs at the same time.
TEST_F(CupsQueue, TicketIsSpooledTheOffsetMovesTheCrossAndAStoppedQueueIsSaid) {
  const test::Run run = run_cli(QStringList{"print", station(), "货物运单", "--key", "CD261211001",
                                            "--ticket", "--printer", queue_} +
                                kAdmin);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const int job = job_of(run);
  ASSERT_GT(job, 0) << run.out.toStdString();
  const QString pdf = spooled_pdf(job);
  ASSERT_FALSE(pdf.isEmpty()) << "job " << job << " was not written";
  EXPECT_EQ(test::pdf_info(pdf, "Pages"), "1");
  EXPECT_TRUE(test::pdf_info(pdf, "Page size").contains("(A4)"))
      << test::pdf_info(pdf, "Page size").toStdString();
  // Something is printed: the page is not blank.
  const QImage image = raster(pdf, out.filePath("ticket"));
  ASSERT_FALSE(image.isNull());
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 200);

  QPointF centres[2];
  const QPointF offsets[2] = {{0, 0}, {5, 3}};
  for (int i = 0; i < 2; ++i) {
    const test::Run calibrated = run_cli(QStringList{"calibrate", station(), "--printer", queue_,
                                                     "--dx", QString::number(offsets[i].x()),
                                                     "--dy", QString::number(offsets[i].y())} +
                                         kAdmin);
    ASSERT_EQ(calibrated.status, 0) << calibrated.err.toStdString();
    const QString calibration = spooled_pdf(job_of(calibrated));
    ASSERT_FALSE(calibration.isEmpty());
    centres[i] = cross_centre_mm(raster(calibration, out.filePath(QStringLiteral("cal%1").arg(i))));
  }
  // Where the page says, and moved by exactly the offset.
  EXPECT_NEAR(centres[0].x(), 50, 0.5);
  EXPECT_NEAR(centres[0].y(), 50, 0.5);
  EXPECT_NEAR(centres[1].x() - centres[0].x(), 5, 0.5);
  EXPECT_NEAR(centres[1].y() - centres[0].y(), 3, 0.5);
  // The offset was stored for the printer: asked again without one, it is shown.
  const test::Run shown = run_cli(
      QStringList{"calibrate", station(), "--printer", queue_, "--pdf", out.filePath("c.pdf")} +
      kAdmin);
  EXPECT_TRUE(shown.out.contains("水平偏移 5 毫米，垂直偏移 3 毫米")) << shown.out.toStdString();

  // A report longer than its template's block reaches the printer whole: as many pages as
  // the PDF whose every line the long-print test reads back.
  QTemporaryDir long_dir;
  StationSetup setup;
  setup.demo_waybills = 2400;
  QString error;
  const QString long_station = long_dir.filePath(QStringLiteral("station"));
  ASSERT_TRUE(build_station(long_station, setup, &error)) << error.toStdString();
  const QStringList report = {"print", long_station, "澜川物流发送货物运输明细报表", "--params",
                              "2026-06-30*2026-12-11*全部"};
  const QString long_pdf = out.filePath("long.pdf");
  ASSERT_EQ(run_cli(report + QStringList{"--pdf", long_pdf} + kAdmin).status, 0);
  const test::Run long_run = run_cli(report + QStringList{"--printer", queue_} + kAdmin);
  ASSERT_EQ(long_run.status, 0) << long_run.err.toStdString();
  const QString long_spooled = spooled_pdf(job_of(long_run));
  ASSERT_FALSE(long_spooled.isEmpty());
  EXPECT_GT(test::pdf_info(long_pdf, "Pages").toInt(), 11);  // 400 lines took 11 pages
  EXPECT_EQ(test::pdf_info(long_spooled, "Pages"), test::pdf_info(long_pdf, "Pages"));

  // A stopped queue would hold the job unprinted; a stopped scheduler takes none. Both are
  // said, in Chinese, with status 1. (Here, in the one test that owns the scheduler.)
  const QStringList ticket = QStringList{"print",       station(),  "货物运单",  "--key",
                                         "CD261211001", "--ticket", "--printer", queue_} +
                             kAdmin;
  ASSERT_EQ(run_program("cupsdisable", {queue_}).status, 0);
  const test::Run held = run_cli(ticket);
  run_program("cupsenable", {queue_});
  EXPECT_EQ(held.status, 1) << held.out.toStdString();
  EXPECT_TRUE(held.err.contains("已停止")) << held.err.toStdString();
  if (!cupsd_) return;  // the system's scheduler is not ours to stop
  run_program("lpadmin", {"-x", queue_});
  queue_.clear();
  cupsd_->terminate();
  cupsd_->waitForFinished(10000);
  cupsd_.reset();
  const test::Run no_scheduler = run_cli(ticket);
  EXPECT_EQ(no_scheduler.status, 1) << no_scheduler.out.toStdString();
  EXPECT_TRUE(no_scheduler.err.contains("没有运行")) << no_scheduler.err.toStdString();
  EXPECT_FALSE(no_scheduler.err.contains("No such")) << no_scheduler.err.toStdString();
}

}  // namespace
}  // namespace vemo
