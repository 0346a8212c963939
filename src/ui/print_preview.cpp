// The print preview dialog over a print job.
#include "ui/print_preview.h"

#include "output/print_render.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vemo {

PrintOutcome PreviewPresenter::preview(const PrintJob& job) {
  QPrinter printer;
  printer.setResolution(int(kSheetPixelsPerInch));
  printer.setDocName(job.title);
  printer.setPageLayout(job.layout.page);
  QPrintPreviewDialog dialog(&printer, parent_);
  dialog.setObjectName(QStringLiteral("PrintPreview"));
  dialog.setWindowTitle(job.title + QStringLiteral(" - 打印预览"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&job](QPrinter* target) { render_print(job.sheet, job.layout, *target); });
  dialog.exec();
  return {true, {}};
}

}  // namespace vemo
