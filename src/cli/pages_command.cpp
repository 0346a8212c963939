// vemo-cli pages: the pages the user may open, with their kind and parameter format.
#include "cli/commands.h"
#include "cli/page_parameters.h"
#include "cli/page_text.h"
#include "cli/station_login.h"
#include "data/connections.h"
#include "document/document_scope.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheet.h"
#include "platform/template/page_template.h"

#include <QDir>

namespace vemo::cli {

int run_pages(const Options& options, Io& io) {
  const QString folder = options.positional.value(0);
  Session session;
  // Every prompt gets the fixed answer No, so the listing never stops to wait for an answer.
  session.prompts = std::make_shared<FixedAnswerPrompts>(PromptAnswer::No, true);
  if (!log_in_station(session, folder, options, io)) return 1;
  // The settings connection is opened after log-in, because open_query sends settings queries to
  // set_conn whatever connection it is given.
  session.set_conn = open_connection(session, session.set_db_path);

  // The first row is the table's header.
  std::vector<QStringList> rows{{QStringLiteral("页面"), QStringLiteral("种类"),
                                 QStringLiteral("参数格式"), QStringLiteral("例如")}};
  auto catalog =
      open_query(session, session.main_conn, QStringLiteral("select * from bb order by bh"));
  // Pages come in the catalog's bh order.
  for (; !catalog->Eof(); catalog->MoveNext()) {
    const QString page = catalog->Text(QStringLiteral("bbm"));
    // Pages outside the user's scope, and pages without a catalog row, are left out of the
    // listing.
    if (!document_in_scope(session.user_scope, page, session.dev_marker)) continue;
    const auto row = read_catalog_row(session, session.main_conn, page);
    if (!row) continue;
    Sheet sheet;
    load_template(sheet, QDir(folder).filePath(page + QStringLiteral(".htm")));
    sheet.set_name(page);
    // open_query routes by the active sheet's name, so page_parameters' queries for this page are
    // routed as for this page.
    session.active_sheet_name = [&sheet] { return sheet.name(); };
    const auto parameters = page_parameters(session, *row, sheet);
    rows.push_back({page, is_report_page(*row) ? QStringLiteral("报表") : QStringLiteral("单据"),
                    parameter_format(parameters), parameter_example(parameters)});
  }
  // The whole table is printed once, after every row is known, so that its columns can be aligned.
  io.out << cells_table(rows);
  return 0;
}

}  // namespace vemo::cli
