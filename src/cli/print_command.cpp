// vemo-cli print: a page filled for its key or parameters, through its print template, as a
// PDF, an .xlsx workbook or a job for a printer; vemo-cli calibrate: the calibration page.
#include "cli/commands.h"
#include "cli/page_fill.h"
#include "cli/station_login.h"
#include "cli/written_file.h"
#include "data/connections.h"
#include "output/cups_printing.h"
#include "output/pdf_output.h"
#include "output/print_calibration.h"
#include "output/print_job.h"
#include "output/xlsx_output.h"

namespace vemo::cli {
namespace {

int refuse(Io& io, const QString& why, int status = kFailed) {
  io.err << why << '\n';
  return status;
}

int hand_to_printer(Io& io, const QByteArray& pdf, const QString& printer, const QString& title,
                    Scaling scaling) {
  if (pdf.isEmpty()) return refuse(io, QStringLiteral("无法生成打印页面。"));
  const PrintJobResult sent = send_pdf_to_printer(pdf, printer, title, scaling);
  if (!sent.ok()) return refuse(io, sent.error);
  io.out << QStringLiteral("打印任务 %1 已交给打印机 %2").arg(sent.job_id).arg(printer) << '\n';
  return 0;
}

// --dx and --dy, in millimetres, replace the offset's components they name. False when one
// is not a number.
bool read_offset_options(const Options& options, QPointF& offset) {
  bool x_ok = true, y_ok = true;
  if (options.values.contains(QStringLiteral("dx")))
    offset.setX(options.value(QStringLiteral("dx")).toDouble(&x_ok));
  if (options.values.contains(QStringLiteral("dy")))
    offset.setY(options.value(QStringLiteral("dy")).toDouble(&y_ok));
  return x_ok && y_ok;
}

bool has_offset_options(const Options& options) {
  return options.values.contains(QStringLiteral("dx")) ||
         options.values.contains(QStringLiteral("dy"));
}

const QString kOffsetNotMm = QStringLiteral("--dx 和 --dy 必须是毫米数");

}  // namespace

int run_print(const Options& options, Io& io) {
  const QString key = options.value(QStringLiteral("key"));
  const QString params = options.value(QStringLiteral("params"));
  if (!key.isEmpty() && !params.isEmpty())
    return refuse(io, QStringLiteral("--key 与 --params 只能给一个"), kUsageError);
  const QString pdf_path = options.value(QStringLiteral("pdf"));
  const QString printer = options.value(QStringLiteral("printer"));
  const QString xlsx_path = options.value(QStringLiteral("xlsx"));
  const PrintKind kind =
      options.has(QStringLiteral("ticket")) ? PrintKind::Ticket : PrintKind::Ordinary;
  // A ticket written to a PDF is moved as on the named printer's stationery, so that the
  // PDF can be laid on the form; the printer is then only named, not printed to.
  const bool sends = !printer.isEmpty() && pdf_path.isEmpty();
  if (int(!pdf_path.isEmpty()) + int(sends) + int(!xlsx_path.isEmpty()) != 1 ||
      (!printer.isEmpty() && !pdf_path.isEmpty() && kind != PrintKind::Ticket))
    return refuse(io, QStringLiteral("需要 --pdf、--printer 或 --xlsx 中的一个"), kUsageError);
  if (has_offset_options(options) && kind != PrintKind::Ticket)
    return refuse(io, QStringLiteral("--dx 和 --dy 只用于票据打印（--ticket）"), kUsageError);

  Session session;
  Sheet page;
  if (const int status =
          fill_page(session, page, options.positional.value(0), options.positional.value(1),
                    key.isEmpty() ? params : key, options, io))
    return status;
  // Read-only users do not print (the desktop disables both print commands for them).
  if (xlsx_path.isEmpty() && session.user_right.toUpper() == QStringLiteral("R"))
    return refuse(io, QStringLiteral("只读用户不能打印。"));
  QPointF offset = kind == PrintKind::Ticket && !printer.isEmpty()
                       ? read_print_offset(session, printer)
                       : QPointF();
  if (!read_offset_options(options, offset)) return refuse(io, kOffsetNotMm, kUsageError);
  QString error;
  const std::unique_ptr<PrintJob> job = prepare_print_job(session, page, kind, offset, &error);
  if (!job) return refuse(io, error);
  if (sends)
    return hand_to_printer(io, print_pdf(job->sheet, job->layout, job->title), printer, job->title,
                           job->scaling);
  const QString path = pdf_path.isEmpty() ? xlsx_path : pdf_path;
  io.out.flush();
  const bool done = pdf_path.isEmpty()
                        ? write_print_xlsx(job->sheet, job->layout, job->options, path, &error)
                        : write_print_pdf(job->sheet, job->layout, job->title, path, &error);
  return finish_output(io, path, done, error);
}

int run_calibrate(const Options& options, Io& io) {
  const QString printer = options.value(QStringLiteral("printer"));
  const QString pdf_path = options.value(QStringLiteral("pdf"));
  Session session;
  if (!log_in_station(session, options.positional.value(0), options, io)) return 1;
  session.set_conn = open_connection(session, session.set_db_path);
  QPointF offset = read_print_offset(session, printer);
  if (has_offset_options(options)) {
    if (!read_offset_options(options, offset)) return refuse(io, kOffsetNotMm, kUsageError);
    if (!save_print_offset(session, printer, offset))
      return refuse(io, QStringLiteral("无法保存打印校准"));
  }
  io.out << QStringLiteral("打印机 %1：水平偏移 %2 毫米，垂直偏移 %3 毫米")
                .arg(printer)
                .arg(offset.x())
                .arg(offset.y())
         << '\n';
  const QByteArray pdf = calibration_pdf(printer, offset);
  if (!pdf_path.isEmpty()) {
    return write_output(io, pdf_path, pdf);
  }
  return hand_to_printer(io, pdf, printer, QStringLiteral("打印校准页"), Scaling::Exact);
}

}  // namespace vemo::cli
