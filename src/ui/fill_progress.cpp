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

}  // namespace

FillProgress::FillProgress(Session& session, QMainWindow& window)
    : QObject(&window), session_(session), window_(window) {
  session_.progress = [this](int done, int total) { report(done, total); };
}

FillProgress::~FillProgress() { session_.progress = nullptr; }

void FillProgress::report(int done, int total) {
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
    // The fill has ended once the window's event loop runs again outside this hook.
    QTimer::singleShot(0, this, &FillProgress::finish_when_idle);
  }
  if (done >= total) lines_ += total;
  dialog_->setMaximum(std::max(total, 1));
  dialog_->setLabelText(session_.Spreadsheet1.name() +
                        QStringLiteral("：已填 %1/%2 行").arg(done).arg(total));
  dialog_->setValue(std::min(done, std::max(total, 1)));
  // Repaints; once the dialog shows (it blocks every other window) the clerk may reach 取消,
  // before that no input may start other work in the middle of the fill.
  in_report_ = true;
  QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
  in_report_ = false;
  if (dialog_->wasCanceled()) session_.stop_requested = true;
}

void FillProgress::finish_when_idle() {
  if (in_report_) {
    QTimer::singleShot(50, this, &FillProgress::finish_when_idle);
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
