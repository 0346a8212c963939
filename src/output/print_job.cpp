// Print jobs: template, fill, pages.
#include "output/print_job.h"

#include "output/pdf_output.h"
#include "output/print_fill.h"
#include "output/print_number_fit.h"
#include "output/print_row_fit.h"
#include "pages/cell_map.h"
#include "platform/template/page_template.h"
#include "platform/text/log.h"

#include <QDir>
#include <QFileInfo>

namespace vemo {
namespace {

// Scans columns 1 to used_columns of the row. It returns true at the first visible border of any
// edge.
bool row_has_border(const Sheet& sheet, int row) {
  for (int c = 1; c <= sheet.used_columns(); ++c) {
    for (const Border& border : sheet.format({row, c}).borders) {
      if (border.visible()) return true;
    }
  }
  return false;
}

}  // namespace

// block_row 0 or 1 gives an empty run (first 1, last 0). Otherwise the run starts as the single
// row above the block and, if that row is bordered, climbs while the rows above stay bordered,
// stopping at row 1. For example, a block at row 8 with rows 5–7 bordered and row 4 not gives 5–7.
RowRun block_heading_rows(const Sheet& print, int block_row) {
  if (block_row <= 1) return {};
  RowRun run{block_row - 1, block_row - 1};
  if (row_has_border(print, run.first)) {
    while (run.first > 1 && row_has_border(print, run.first - 1)) --run.first;
  }
  // A heading cell spanning rows above the bordered ones takes them along.
  for (const CellArea& merged : print.merged_areas()) {
    // Only areas that start above the run and end inside it pull run.first up. A merged area over
    // rows 3–5 with run 5–7 gives 3–7. It is a single pass, so an area found earlier is not
    // checked again after a later one moves first.
    if (merged.top < run.first && merged.bottom >= run.first && merged.bottom <= run.last)
      run.first = merged.top;
  }
  return run;
}

std::unique_ptr<PrintJob> prepare_print_job(Session& session, const Sheet& page, PrintKind kind,
                                            QPointF offset_mm, QString* error) {
  const QString folder = kind == PrintKind::Ticket ? kTicketPrintFolder : kOrdinaryPrintFolder;
  const QString path =
      QDir(session.station_folder).filePath(folder + '/' + page.name() + QStringLiteral(".htm"));
  auto job = std::make_unique<PrintJob>();
  // The file check comes first, so a missing template and an unreadable one both end with the same
  // message and a null job.
  if (!QFileInfo(path).isFile() || !load_template(job->sheet, path)) {
    if (error) *error = QStringLiteral("找不到打印模板：") + QDir::toNativeSeparators(path);
    log_skip(QStringLiteral("print"), page.name(), QStringLiteral("no template ") + path);
    return nullptr;
  }
  job->sheet.set_name(page.name());
  job->title = page.name();
  std::vector<MapRow> map = read_cell_map(session, session.main_conn, page.name());
  // A report's blocks grew on the page to hold every record: the print template grows alike.
  const std::optional<WrittenRows> written = written_report(session, page);
  ReportRun growth;
  if (written) {
    // Without a written report, the map is used as it stands and last_row is 0, so
    // fill_print_template never stretches a block.
    growth = grow_like_page(job->sheet, std::move(map), *written);
  } else {
    growth.set_map(std::move(map));
  }
  fill_print_template(growth, page, job->sheet, written ? written->last_row : 0);
  // map has been moved into growth, so its rows are read from there.
  const std::vector<MapRow>& map_rows = growth.map;
  // Ticket prints only shrink numbers. Ordinary prints may widen columns and then grow rows, both
  // before the layout, which measures the new widths and heights.
  if (kind == PrintKind::Ticket) {
    // Stationery: every cell stays where the form expects it.
    fit_printed_numbers(job->sheet, Widening::Forbidden);
  } else {
    fit_printed_numbers(job->sheet, Widening::Allowed);
    fit_printed_rows(job->sheet);
  }
  if (kind == PrintKind::Ticket) {
    job->options.page_numbers = false;
    job->options.offset_mm = offset_mm;
    job->scaling = Scaling::Exact;
  } else {
    // first_block_row returns 0 when the map has no block, and block_heading_rows turns that into
    // an empty run, so nothing is repeated.
    const RowRun heading = block_heading_rows(job->sheet, first_block_row(map_rows));
    job->options.heading_first = heading.first;
    job->options.heading_last = heading.last;
  }
  job->layout = lay_out_print(job->sheet, job->options);
  return job;
}

// An empty PDF stops the job with its own message. Otherwise the spooler's ok flag and error text
// become the outcome.
PrintOutcome PrintPresenter::print(const PrintJob& job, const QString& printer) {
  const QByteArray pdf = print_pdf(job.sheet, job.layout, job.title);
  if (pdf.isEmpty()) return {false, QStringLiteral("无法生成打印页面。")};
  const PrintJobResult sent = send_pdf_to_printer(pdf, printer, job.title, job.scaling);
  return {sent.ok(), sent.error};
}

}  // namespace vemo
