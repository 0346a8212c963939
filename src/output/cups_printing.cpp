// Printers through CUPS. The job is the PDF we draw ourselves, so the printout is exactly what
// a PDF export shows, and a job the spooler refuses is known and reported.
#include "output/cups_printing.h"

#include "platform/text/log.h"

#include <QTemporaryFile>

#include <cups/cups.h>

namespace vemo {
namespace {

const QString kNoPrinter = QStringLiteral("没有可用的打印机。");

class Destinations {
 public:
  Destinations() { count_ = cupsGetDests(&dests_); }
  ~Destinations() { cupsFreeDests(count_, dests_); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  QStringList names() const {
    QStringList result;
    for (int i = 0; i < count_; ++i) {
      if (dests_[i].instance == nullptr) result << QString::fromUtf8(dests_[i].name);
    }
    return result;
  }
  QString default_name() const {
    for (int i = 0; i < count_; ++i) {
      if (dests_[i].is_default) return QString::fromUtf8(dests_[i].name);
    }
    return {};
  }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_ = 0;
};

}  // namespace

QStringList printer_names() { return Destinations().names(); }

QString default_printer() { return Destinations().default_name(); }

PrintJobResult send_pdf_to_printer(const QByteArray& pdf, const QString& printer,
                                   const QString& title, Scaling scaling) {
  PrintJobResult result;
  const QString queue = printer.isEmpty() ? default_printer() : printer;
  if (queue.isEmpty()) {
    result.error = kNoPrinter;
    log_skip(QStringLiteral("print"), title, QStringLiteral("no printer"));
    return result;
  }
  QTemporaryFile file;
  if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
    result.error = QStringLiteral("无法写入打印文件：") + file.errorString();
    log_skip(QStringLiteral("print"), title, result.error);
    return result;
  }
  cups_option_t* options = nullptr;
  int option_count = 0;
  if (scaling == Scaling::Exact)
    option_count = cupsAddOption("print-scaling", "none", option_count, &options);
  result.job_id =
      cupsPrintFile(queue.toUtf8().constData(), QFile::encodeName(file.fileName()).constData(),
                    title.toUtf8().constData(), option_count, options);
  cupsFreeOptions(option_count, options);
  if (result.job_id <= 0) {
    result.job_id = 0;
    result.error = QStringLiteral("打印机 %1 拒绝了打印任务：%2")
                       .arg(queue, QString::fromUtf8(cupsLastErrorString()));
    log_skip(QStringLiteral("print"), title, result.error);
  } else {
    log_debug(QStringLiteral("print"),
              QStringLiteral("job %1 on %2").arg(result.job_id).arg(queue));
  }
  return result;
}

}  // namespace vemo
