// Telling the clerk what the saves of one action could not write.
#include "document/save_scope.h"

#include "document/catalog.h"
#include "platform/log.h"
#include "reports/report_engine.h"

namespace vemo {
namespace {

// The action's message boxes. The transaction is committed before a box is shown and
// begun again after it: a clerk who leaves a question open must not keep other stations
// (or vemo-cli) waiting on the file, nor lose what was stored before the question when the
// program is killed with the box open. An action with a question is then two transactions,
// each complete in itself: the writes before the question do not depend on its answer.
class PausingPrompts final : public Prompts {
 public:
  PausingPrompts(std::shared_ptr<Prompts> inner, ActionTransaction& transaction)
      : inner_(std::move(inner)), transaction_(transaction) {}
  PromptAnswer ask(const Prompt& prompt) override {
    transaction_.pause();
    const PromptAnswer answer = inner_->ask(prompt);
    transaction_.resume();
    return answer;
  }

 private:
  std::shared_ptr<Prompts> inner_;
  ActionTransaction& transaction_;
};

}  // namespace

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
  if (session_.save_outcome.depth++ > 0) return;
  session_.save_outcome.clear();
  session_.save_outcome.depth = 1;
  transaction_ = std::make_unique<ActionTransaction>(session_);
  prompts_ = session_.prompts;
  session_.prompts = std::make_shared<PausingPrompts>(prompts_, *transaction_);
}

SaveScope::~SaveScope() {
  if (--session_.save_outcome.depth > 0) return;
  // Stored before the clerk is told anything, so no message box holds the file locked.
  const bool stored = transaction_->finish();
  session_.prompts = prompts_;
  SaveOutcome outcome = session_.save_outcome;
  outcome.refused_cells.removeDuplicates();
  session_.save_outcome.clear();
  if (!stored) {
    // The page keeps what the clerk typed, marked unsaved, so that 手动存盘 can store it
    // once the file is free again; nothing of the action is in the database.
    log_debug(QStringLiteral("save"), sheet_.name() + QStringLiteral(": action not stored"));
    session_.prompts->tell(kActionNotStored);
    session_.sheet_saved = false;
  } else if (outcome.permission_refused) {
    log_debug(QStringLiteral("save"), sheet_.name() + QStringLiteral(": write refused"));
    if (!outcome.told) session_.prompts->tell(kWriteRefused);
    reload_stored_page(session_, sheet_);
    session_.sheet_saved = true;
  } else if (!outcome.refused_cells.isEmpty()) {
    session_.prompts->tell(refused_cells_message(outcome.refused_cells));
  }
}

}  // namespace vemo
