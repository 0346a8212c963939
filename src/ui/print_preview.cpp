// The print preview dialog over a print job.
#include "ui/print_preview.h"

#include "output/print_render.h"

#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

namespace vemo {
namespace {

constexpr double kPreviewScreenShare = 0.85;

}  // namespace

PrintOutcome PreviewPresenter::preview(const PrintJob& job) {
  QPrinter printer;
  printer.setResolution(int(kSheetPixelsPerInch));
  printer.setDocName(job.title);
  printer.setPageLayout(job.layout.page);
  QPrintPreviewDialog dialog(&printer, parent_);
  dialog.setObjectName(QStringLiteral("PrintPreview"));
  dialog.setWindowTitle(job.title + QStringLiteral(" - 打印预览"));
  // Large, and the page as wide as the view: Qt's default is a small window at a whole page.
  if (const QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen())
    dialog.resize(screen->availableGeometry().size() * kPreviewScreenShare);
  if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) view->fitToWidth();
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&job](QPrinter* target) { render_print(job.sheet, job.layout, *target); });
  dialog.exec();
  return {true, {}};
}

}  // namespace vemo
