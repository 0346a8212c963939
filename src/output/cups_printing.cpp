// Printers through CUPS. The job is the PDF we draw ourselves, so the printout is exactly what
// a PDF export shows, and a job the spooler refuses is known and reported.
#include "output/cups_printing.h"

#include "platform/text/log.h"

#include <QTemporaryFile>

#include <cups/cups.h>

namespace vemo {
namespace {

// Returned when neither a printer name nor a default queue is available.
const QString kNoPrinter = QStringLiteral("没有可用的打印机。");

class Destinations {
 public:
  // Fetches all destinations once. The destructor frees them, so copying is deleted to keep the
  // array from being freed twice.
  Destinations() { count_ = cupsGetDests(&dests_); }
  ~Destinations() { cupsFreeDests(count_, dests_); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  QStringList names() const {
    QStringList result;
    for (int i = 0; i < count_; ++i) {
      // Entries with an instance are variants of a queue already listed, so each queue appears
      // only once.
      if (dests_[i].instance == nullptr) result << QString::fromUtf8(dests_[i].name);
    }
    return result;
  }
  QString default_name() const {
    for (int i = 0; i < count_; ++i) {
      // Returns the first destination marked as default, or empty when none is marked.
      if (dests_[i].is_default) return QString::fromUtf8(dests_[i].name);
    }
    return {};
  }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_ = 0;
};

// The spooler's answer in words the clerk reads; its own texts are English.
QString spooler_error_text(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
      return QStringLiteral("打印服务（cupsd）没有响应");
    case IPP_STATUS_ERROR_NOT_FOUND:
      return QStringLiteral("没有这台打印机");
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return QStringLiteral("打印机不接受打印任务");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
      return QStringLiteral("没有使用这台打印机的权限");
    default:
      // An unlisted status is shown in hex, padded to four digits: 1282 gives "0x0502".
      return QStringLiteral("打印服务错误 0x%1").arg(int(status), 4, 16, QLatin1Char('0'));
  }
}

bool scheduler_answers() {
  // Only tests whether the scheduler accepts a connection, waiting at most 5000 ms, and closes it
  // at once. Nothing is requested over it.
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) return false;
  httpClose(http);
  return true;
}

// Why a job handed to the queue now would not be printed; empty when it would. A stopped
// queue takes jobs and holds them, which must not pass for printed.
QString queue_refusal(const QString& queue) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
  if (dest == nullptr) {
    // A null destination means either the queue does not exist or the scheduler is down, and the
    // connection test tells the two apart.
    return scheduler_answers() ? QStringLiteral("没有打印机 %1。").arg(queue)
                               : QStringLiteral("打印服务（cupsd）没有运行，无法打印。");
  }
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  QString refusal;
  // printer-state 5 is IPP's stopped state.
  if (state != nullptr && qstrcmp(state, "5") == 0)
    refusal = QStringLiteral("打印机 %1 已停止，任务没有交给它。").arg(queue);
  else if (accepting != nullptr && qstrcmp(accepting, "false") == 0)
    refusal = QStringLiteral("打印机 %1 不接受打印任务。").arg(queue);
  // state and accepting point into dest's options, so dest is freed only after they have been
  // compared.
  cupsFreeDests(1, dest);
  return refusal;
}

}  // namespace

// Each call fetches a fresh destination list and frees it before returning.
QStringList printer_names() { return Destinations().names(); }

QString default_printer() { return Destinations().default_name(); }

PrintJobResult send_pdf_to_printer(const QByteArray& pdf, const QString& printer,
                                   const QString& title, Scaling scaling) {
  PrintJobResult result;
  // With an empty printer name the default queue is used, and when there is none the job goes no
  // further.
  const QString queue = printer.isEmpty() ? default_printer() : printer;
  if (queue.isEmpty()) {
    result.error = kNoPrinter;
    log_skip(QStringLiteral("print"), title, QStringLiteral("no printer"));
    return result;
  }
  // The queue is checked before anything is written, so a stopped or refusing queue is reported
  // instead of holding the job.
  if (const QString refusal = queue_refusal(queue); !refusal.isEmpty()) {
    result.error = refusal;
    log_skip(QStringLiteral("print"), title, refusal);
    return result;
  }
  QTemporaryFile file;
  // The flush makes the bytes visible at the file's path before CUPS reads it. The temporary file
  // is deleted only when this function returns.
  if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
    result.error = QStringLiteral("无法写入打印文件");
    log_skip(QStringLiteral("print"), title, result.error);
    return result;
  }
  cups_option_t* options = nullptr;
  int option_count = 0;
  // Exact asks the spooler not to scale the page, so pre-printed forms line up. Fit adds no option
  // and leaves scaling to the printer.
  if (scaling == Scaling::Exact)
    option_count = cupsAddOption("print-scaling", "none", option_count, &options);
  result.job_id =
      cupsPrintFile(queue.toUtf8().constData(), QFile::encodeName(file.fileName()).constData(),
                    title.toUtf8().constData(), option_count, options);
  cupsFreeOptions(option_count, options);
  // Any id of zero or less is stored as 0, so ok() reports failure. The clerk sees the Chinese
  // text, and CUPS's English message goes only to the log.
  if (result.job_id <= 0) {
    result.job_id = 0;
    result.error = QStringLiteral("打印机 %1 没有接受打印任务：%2")
                       .arg(queue, spooler_error_text(cupsLastError()));
    log_skip(QStringLiteral("print"), title,
             result.error + QStringLiteral(" (") + QString::fromUtf8(cupsLastErrorString()) + ')');
  } else {
    log_debug(QStringLiteral("print"),
              QStringLiteral("job %1 on %2").arg(result.job_id).arg(queue));
  }
  return result;
}

}  // namespace vemo
