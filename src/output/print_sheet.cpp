// Ordinary and ticket printing.
#include "output/print_sheet.h"

#include "document/page_save.h"
#include "output/print_calibration.h"
#include "platform/text/log.h"
#include "users/confirmation.h"

namespace vemo {

void print_sheet(Session& session, Sheet& sheet, const QString& mode,
                 const QString& template_folder, PrintPresenter& presenter) {
  const QString lowered = mode.toLower();
  // The mode is matched in lower case on both sides. Any mode other than the two known ones is
  // logged and nothing is shown to the user.
  const bool preview = lowered == kPrintModePreview.toLower();
  if (!preview && lowered != kPrintModePrint.toLower()) {
    log_skip(QStringLiteral("print"), sheet.name(), QStringLiteral("unknown mode ") + mode);
    return;
  }
  const PrintKind kind =
      template_folder == kTicketPrintFolder ? PrintKind::Ticket : PrintKind::Ordinary;
  // The offset belongs to the printer the ticket goes to; a preview shows the page unmoved.
  const QString printer = preview ? QString() : presenter.printer();
  const QPointF offset = kind == PrintKind::Ticket && !printer.isEmpty()
                             ? read_print_offset(session, printer)
                             : QPointF();
  QString error;
  const std::unique_ptr<PrintJob> job = prepare_print_job(session, sheet, kind, offset, &error);
  // The outcome starts from prepare_print_job's error, so a missing template is reported through
  // the same prompt as a failed print.
  PrintOutcome outcome{false, error};
  if (job) outcome = preview ? presenter.preview(*job) : presenter.print(*job, printer);
  if (outcome.done) {
    session.prompts->tell(kPrintDone);
  } else {
    session.prompts->tell(outcome.error, QStringLiteral("打印"), PromptIcon::Exclamation);
  }
}

void print_command(Session& session, PrintKind kind, PrintSource source,
                   PrintPresenter& presenter) {
  Sheet& sheet = session.Spreadsheet1;
  // The Button source saves only if the user agrees. Any other source saves unasked when
  // session.sheet_saved is false.
  if (source == PrintSource::Button) {
    if (session.prompts->confirm(kSaveBeforePrint, QString(), PromptIcon::Question))
      save_page(session, session.main_conn, sheet);
  } else if (!session.sheet_saved) {
    save_page(session, session.main_conn, sheet);
  }
  confirm_page_waybill(session, session.main_conn, sheet, MissingWaybill::Pass);
  // Ticket prints go straight to the presenter's printer, while ordinary prints always open the
  // preview.
  if (kind == PrintKind::Ticket) {
    print_sheet(session, sheet, kPrintModePrint, kTicketPrintFolder, presenter);
  } else {
    print_sheet(session, sheet, kPrintModePreview, kOrdinaryPrintFolder, presenter);
  }
}

}  // namespace vemo
