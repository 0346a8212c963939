// The desktop's print jobs: a real print preview, from which the clerk prints or saves a PDF.
#pragma once

#include "output/print_job.h"

class QWidget;

namespace vemo {

class PreviewPresenter final : public PrintPresenter {
 public:
  explicit PreviewPresenter(QWidget* parent) : parent_(parent) {}
  // A modal QPrintPreviewDialog (object name "PrintPreview"); returns when it is closed.
  PrintOutcome preview(const PrintJob& job) override;

 private:
  QWidget* parent_;
};

}  // namespace vemo
