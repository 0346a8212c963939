// A long report fill in the window: a progress dialog with 取消, the window painted meanwhile,
// and a status line with the count at the end.
#include "ui/fill_progress.h"
#include "document/open_document.h"
#include "reports/report_engine.h"
#include "ui_fixture.h"

#include <QProgressDialog>
#include <QStatusBar>
#include <QThread>

namespace vemo::test {
namespace {

const QString kReportPage = QStringLiteral("记帐总收入明细报表");
const QString kWholeRange = QStringLiteral("2020-01-01*2026-12-31");

class FillProgressWindow : public FrameFixture {
 protected:
  FillProgressWindow() { demo_waybills = 3000; }

  // Fills the report on the window's page; `during` runs at every progress report.
  int fill(const std::function<void()>& during = {}) {
    Sheet& page = session().Spreadsheet1;
    EXPECT_TRUE(open_document(session(), kReportPage));
    auto shown = session().progress;
    int reports = 0;
    session().progress = [&](int done, int total) {
      ++reports;
      shown(done, total);
      if (during) during();
    };
    run_sheet_queries(session(), session().main_conn, kWholeRange, page);
    session().progress = shown;
    // The window takes the fill as ended once the engine has been quiet for a while.
    QTest::qWait(800);
    return reports;
  }
};

TEST_F(FillProgressWindow, ALongFillShowsProgressAndEndsWithItsCount) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  form1->show();
  auto* progress = form1->findChild<FillProgress*>();
  ASSERT_TRUE(progress);
  bool seen = false;
  const int reports = fill([&] {
    // Slow enough for the dialog to come up, as on a large station.
    QThread::msleep(300);
    seen = seen || (progress->dialog() && progress->dialog()->isVisible());
  });
  EXPECT_GT(reports, 2);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(progress->dialog());  // gone at the end
  const QString status = form1->statusBar()->currentMessage();
  EXPECT_TRUE(status.startsWith(kReportPage + QStringLiteral("：填写完毕，共 "))) << status;
  EXPECT_FALSE(session().stop_requested);
}

TEST_F(FillProgressWindow, CancelStopsTheFillAndSaysTheReportIsIncomplete) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  form1->show();
  Sheet& page = session().Spreadsheet1;
  auto* progress = form1->findChild<FillProgress*>();
  ASSERT_TRUE(progress);
  // The whole report first, to know how long it is.
  fill();
  const int whole = page.used_rows();

  int reports = 0;
  fill([&] {
    if (++reports == 2 && progress->dialog()) progress->dialog()->cancel();
  });
  EXPECT_EQ(reports, 3);  // the engine stops at the first report after 取消
  EXPECT_LT(page.used_rows(), whole);
  EXPECT_TRUE(form1->statusBar()->currentMessage().contains(QStringLiteral("已取消")))
      << form1->statusBar()->currentMessage();
}

}  // namespace
}  // namespace vemo::test
