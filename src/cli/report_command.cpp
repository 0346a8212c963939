// vemo-cli report: fills a report page for its parameter text and writes the used range.
#include "cli/commands.h"
#include "cli/page_fill.h"
#include "cli/page_text.h"
#include "cli/written_file.h"

namespace vemo::cli {

int run_report(const Options& options, Io& io) {
  const QString folder = options.positional.value(0);
  const QString page = options.positional.value(1);
  const QString parameters = options.positional.value(2);
  // An empty parameter text is refused before any log-in, with the status for bad parameters.
  if (parameters.isEmpty()) {
    io.err << QStringLiteral(
        "缺少参数文本，例如 2026-12-01*2026-12-31（vemo-cli pages 站点文件夹 "
        "列出各页面的参数格式）\n");
    return kBadParameters;
  }
  Session session;
  Sheet sheet;
  if (const int status = fill_page(session, sheet, folder, page, parameters, options, io))
    return status;
  const QString out_path = options.value(QStringLiteral("out"));
  // Without --out the used range goes to the terminal as an aligned table; with it, the CSV goes
  // to that path.
  if (out_path.isEmpty()) {
    io.out << cells_table(page_cells(sheet));
    return 0;
  }
  return write_output(io, out_path, page_csv(sheet));
}

}  // namespace vemo::cli
