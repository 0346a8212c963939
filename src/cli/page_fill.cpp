// Filling a page from the command line.
#include "cli/page_fill.h"

#include "cli/page_parameters.h"
#include "cli/station_login.h"
#include "data/connections.h"
#include "data/database_check.h"
#include "document/document_scope.h"
#include "document/open_document.h"
#include "pages/catalog.h"
#include "reports/report_engine.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>

namespace vemo::cli {
namespace {

// Messages of the engine go to standard error, questions are answered No; whether the
// engine said it found nothing is kept.
class ReportPrompts final : public Prompts {
 public:
  explicit ReportPrompts(QTextStream& err) : err_(err) {}
  PromptAnswer ask(const Prompt& prompt) override {
    if (prompt.text == kNothingFound || prompt.text == kWaybillNotFound) nothing_found = true;
    err_ << prompt.text.trimmed() << '\n';
    return prompt.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::No;
  }
  bool nothing_found = false;

 private:
  QTextStream& err_;
};

// "Nothing found" from a database that cannot be read is damage, not an empty result.
bool databases_sound(const Session& session, Io& io) {
  for (const QString& path : {session.main_db_path, session.set_db_path}) {
    const DatabaseCheck check = check_database_file(path, CheckDepth::Integrity);
    if (check.ok()) continue;
    io.err << database_problem_message(path, check.problem) << '\n';
    return false;
  }
  return true;
}

// Failed statements on the local connections, each of them logged.
int failures(const Session& session) {
  int count = 0;
  for (const DbConn* conn : {&session.main_conn, &session.set_conn}) {
    if (conn->local) count += conn->local->failure_count();
  }
  return count;
}

// A progress line on a terminal while the page is filled; nothing for a file or a pipe.
void show_fill_progress(Session& session, Io& io, const QString& page) {
  if (!isatty(fileno(stderr))) return;
  session.progress = [&io, page](int done, int total) {
    io.err << '\r' << page << QStringLiteral("：已填 %1/%2 行").arg(done).arg(total)
           << (done >= total ? "\n" : "");
    io.err.flush();
  };
}

}  // namespace

int fill_page(Session& session, Sheet& sheet, const QString& folder, const QString& page,
              const QString& parameters, const Options& options, Io& io) {
  if (page.isEmpty()) {
    io.err << QStringLiteral("缺少页面名称（vemo-cli pages 站点文件夹 列出可打开的页面）\n");
    return kUsageError;
  }
  auto prompts = std::make_shared<ReportPrompts>(io.err);
  session.prompts = prompts;
  if (!log_in_station(session, folder, options, io)) return 1;
  session.set_conn = open_connection(session, session.set_db_path);
  const auto catalog = read_catalog_row(session, session.main_conn, page);
  if (!catalog) {
    io.err << QStringLiteral("没有这个页面: ") << page
           << QStringLiteral("（vemo-cli pages 站点文件夹 列出可打开的页面）\n");
    return 1;
  }
  if (!document_in_scope(session.user_scope, page, session.dev_marker)) {
    io.err << QStringLiteral("用户 ") << session.user_name << QStringLiteral(" 无权打开: ") << page
           << '\n';
    return 1;
  }
  const QString template_path = QDir(folder).filePath(page + QStringLiteral(".htm"));
  if (!QFileInfo::exists(template_path) || !load_page_template(session, sheet, page)) {
    io.err << QStringLiteral("无法读取页面模板: ") << template_path << '\n';
    return 1;
  }
  sheet.set_name(page);
  session.active_sheet_name = [&sheet] { return sheet.name(); };
  if (!parameters.isEmpty()) {
    const auto wanted = page_parameters(session, *catalog, sheet);
    if (const auto problem = check_parameters(wanted, parameters)) {
      io.err << page << QStringLiteral(": ") << *problem << '\n'
             << QStringLiteral("参数格式: ") << parameter_format(wanted) << '\n'
             << QStringLiteral("例如: ") << parameter_example(wanted) << '\n';
      return kBadParameters;
    }
    sheet.set_enable_events(false);
    // The key cells show what the page was filled for, as after a choice in the app.
    const QStringList cells = catalog->ysthdz.split('*');
    const QStringList parts = parameters.split('*');
    for (qsizetype i = 0; i < cells.size() && i < parts.size(); ++i) {
      Range key = sheet.range(cells[i]);
      if (key.valid()) key.set_value('\'' + parts[i]);
    }
    const int failed_before = failures(session);
    const int refused_before = server_refusals(session) + server_outages(session);
    show_fill_progress(session, io, page);
    run_sheet_queries(session, session.main_conn, parameters, sheet);
    session.progress = nullptr;
    sheet.set_enable_events(true);
    // The engine told why (on standard error); a page the server did not fill is no result.
    if (server_refusals(session) + server_outages(session) > refused_before) return kFailed;
    const bool statements_failed = failures(session) > failed_before;
    if ((prompts->nothing_found || statements_failed) && !session.network_mode() &&
        !databases_sound(session, io)) {
      return kFailed;
    }
    // A document for a number nobody stored would be an empty form, not the document.
    if (prompts->nothing_found && !is_report_page(*catalog)) {
      io.err << page << QStringLiteral(": 没有编号为 ") << parameters
             << QStringLiteral(" 的记录，没有输出\n");
      return kFailed;
    }
  }
  return 0;
}

}  // namespace vemo::cli
