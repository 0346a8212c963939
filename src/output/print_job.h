// A print job: the page's print template loaded into a sheet of its own, filled from the page
// and laid out in pages; and what shows or prints it.
#pragma once

#include "output/cups_printing.h"
#include "output/print_layout.h"
#include "platform/sheet/sheet.h"
#include "session/session.h"

#include <QString>

#include <memory>

namespace vemo {

inline const QString kOrdinaryPrintFolder = QStringLiteral("out_excel");
inline const QString kTicketPrintFolder = QStringLiteral("out_hp");

struct PrintJob {
  Sheet sheet;  // the filled template
  PrintOptions options;
  PrintLayout layout;
  QString title;  // the page's name
  Scaling scaling = Scaling::Fit;
};

enum class PrintKind {
  Ordinary,  // out_excel: page numbers, fitted to the paper
  Ticket,    // out_hp: pre-printed stationery, full size, moved by the printer's offset
};

// The block's column headings: the row above the block and, when it has borders, the bordered
// rows above it, with the merged areas that reach into them; empty when there is no block.
RowRun block_heading_rows(const Sheet& print, int block_row);

// Loads <station>/<folder>/<page>.htm and fills it from the page through its cell map. The
// ticket kind takes the offset given. Nothing, with the reason in *error, when the template
// is missing or unreadable.
std::unique_ptr<PrintJob> prepare_print_job(Session& session, const Sheet& page, PrintKind kind,
                                            QPointF offset_mm, QString* error);

struct PrintOutcome {
  bool done = false;  // handed to the printer, or the preview was shown and closed
  QString error;      // why not, in Chinese
};

// Where a job goes. The desktop app shows a real preview; the spooler part is shared.
class PrintPresenter {
 public:
  virtual ~PrintPresenter() = default;
  // Shows the pages and returns once the preview is closed.
  virtual PrintOutcome preview(const PrintJob& job) = 0;
  // Hands the pages to the printer (the default one when `printer` is empty).
  virtual PrintOutcome print(const PrintJob& job, const QString& printer);
  // The printer that "Print" uses: the system's default.
  virtual QString printer() { return default_printer(); }
};

}  // namespace vemo
