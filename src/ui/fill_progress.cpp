// Progress of a long page fill in the window.
#include "ui/fill_progress.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>

namespace vemo {
namespace {

// A fill shorter than this shows no dialog at all.
constexpr int kShowAfterMs = 800;
constexpr int kStatusMessageMs = 15000;
// Milliseconds without a report after which the fill counts as ended.
constexpr int kQuietMs = 300;

}  // namespace

FillProgress::FillProgress(Session& session, QMainWindow& window)
    : QObject(&window), session_(session), window_(window) {
  session_.progress = [this](int done, int total) { report(done, total); };
}

FillProgress::~FillProgress() { session_.progress = nullptr; }

void FillProgress::report(int done, int total) {
  // The dialog's own setValue and the engine's pauses run the event loop too: the end of the
  // fill is not decided in there.
  in_report_ = true;
  last_report_.start();
  if (!filling_) {
    filling_ = true;
    lines_ = 0;
    dialog_ = std::make_unique<QProgressDialog>(&window_);
    dialog_->setObjectName(QStringLiteral("fillProgress"));
    dialog_->setWindowTitle(QStringLiteral("填写报表"));
    dialog_->setCancelButtonText(QStringLiteral("取消"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(kShowAfterMs);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    QTimer::singleShot(kQuietMs, this, &FillProgress::finish_when_idle);
  }
  if (done >= total) lines_ += total;
  dialog_->setMaximum(std::max(total, 1));
  dialog_->setLabelText(session_.Spreadsheet1.name() +
                        QStringLiteral("：已填 %1/%2 行").arg(done).arg(total));
  dialog_->setValue(std::min(done, std::max(total, 1)));
  // Repaints; once the dialog shows (it blocks every other window) the clerk may reach 取消,
  // before that no input may start other work in the middle of the fill.
  QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
  if (dialog_->wasCanceled()) session_.stop_requested = true;
  in_report_ = false;
}

void FillProgress::finish_when_idle() {
  // The fill has ended when the engine has not reported for a while.
  if (in_report_ || last_report_.elapsed() < kQuietMs) {
    QTimer::singleShot(kQuietMs, this, &FillProgress::finish_when_idle);
    return;
  }
  const bool stopped = dialog_ && dialog_->wasCanceled();
  filling_ = false;
  dialog_.reset();
  const QString page = session_.Spreadsheet1.name();
  window_.statusBar()->showMessage(
      stopped ? page + QStringLiteral("：已取消，页面上的报表不完整（只填了部分行）")
              : page + QStringLiteral("：填写完毕，共 %1 行").arg(lines_),
      kStatusMessageMs);
}

}  // namespace vemo
