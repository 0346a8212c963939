// The system's printers through CUPS: the queues, the default one, and handing a PDF over.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vemo {

// Queue names as CUPS knows them; empty when there are none or no scheduler answers.
QStringList printer_names();
// The default queue; empty when there is none.
QString default_printer();

enum class Scaling {
  Fit,    // the printer may fit the page to its paper
  Exact,  // full size: pre-printed forms
};

struct PrintJobResult {
  int job_id = 0;  // 0 when the spooler did not take the job
  QString error;   // the reason, in Chinese, when it did not
  bool ok() const { return job_id > 0; }
};

// Sends a PDF to the queue (the default one when `printer` is empty).
PrintJobResult send_pdf_to_printer(const QByteArray& pdf, const QString& printer,
                                   const QString& title, Scaling scaling);

}  // namespace vemo
