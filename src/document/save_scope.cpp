// Telling the clerk what the saves of one action could not write.
#include "document/save_scope.h"

#include "document/catalog.h"
#include "platform/log.h"
#include "reports/report_engine.h"

namespace vemo {

QString refused_cells_message(const QStringList& cells) {
  return QStringLiteral("以下单元格的内容不能存入数据库（不是有效的数字或日期），未存盘：") +
         cells.join(QStringLiteral("、")) + QStringLiteral("。其余内容已存盘。");
}

void reload_stored_page(Session& session, Sheet& sheet) {
  const QString key = read_page_ysth(session, session.main_conn, sheet);
  if (key.isEmpty()) return;
  const bool events = sheet.enable_events();
  sheet.set_enable_events(false);
  clear_output_cells(session, session.main_conn, sheet);
  run_sheet_queries(session, session.main_conn, key, sheet);
  sheet.set_enable_events(events);
}

SaveScope::SaveScope(Session& session, Sheet& sheet) : session_(session), sheet_(sheet) {
  if (session_.save_outcome.depth == 0) session_.save_outcome.clear();
  ++session_.save_outcome.depth;
}

SaveScope::~SaveScope() {
  if (--session_.save_outcome.depth > 0) return;
  SaveOutcome outcome = session_.save_outcome;
  outcome.refused_cells.removeDuplicates();
  session_.save_outcome.clear();
  if (outcome.permission_refused) {
    log_debug(QStringLiteral("save"), sheet_.name() + QStringLiteral(": write refused"));
    if (!outcome.told) session_.prompts->tell(kWriteRefused);
    reload_stored_page(session_, sheet_);
    session_.sheet_saved = true;
  } else if (!outcome.refused_cells.isEmpty()) {
    session_.prompts->tell(refused_cells_message(outcome.refused_cells));
  }
}

}  // namespace vemo
