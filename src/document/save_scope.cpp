// Telling the clerk what the saves of one action could not write.
#include "document/save_scope.h"

#include "data/connections.h"
#include "data/server_messages.h"
#include "pages/catalog.h"
#include "pages/page_cache.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/seen_rows.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"
#include "reports/report_engine.h"
#include "users/write_permission.h"

namespace vemo {
namespace {

// The action's message boxes. The transaction is committed before a box is shown and
// begun again after it: a clerk who leaves a question open must not keep other stations
// (or vemo-cli) waiting on the file, nor lose what was stored before the question when the
// program is killed with the box open. An action with a question is then two transactions,
// each complete in itself: the writes before the question do not depend on its answer.
class PausingPrompts final : public Prompts {
 public:
  PausingPrompts(Session& session, std::shared_ptr<Prompts> inner, ActionTransaction& transaction)
      : session_(session), inner_(std::move(inner)), transaction_(transaction) {}
  PromptAnswer ask(const Prompt& prompt) override {
    transaction_.pause();
    // What other stations store while the box is open is read afresh after it.
    end_action_stamps(session_);
    session_.save_outcome.permission.reset();
    const PromptAnswer answer = inner_->ask(prompt);
    begin_action_stamps(session_);
    transaction_.resume();
    return answer;
  }

 private:
  Session& session_;
  std::shared_ptr<Prompts> inner_;
  ActionTransaction& transaction_;
};

}  // namespace

QString refused_cells_message(const QStringList& cells) {
  return QStringLiteral("以下单元格的内容不能存入数据库（不是有效的数字或日期），未存盘：") +
         cells.join(QStringLiteral("、")) +
         QStringLiteral(
             "。这些单元格已恢复为数据库中的内容，合计和大写金额已按恢复后的内容重新计算；"
             "其余内容已存盘。");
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

QString changed_elsewhere_message(const QString& document, const QString& number) {
  return QStringLiteral("另一站点在你读取后修改了 ") + document + ' ' + number +
         QStringLiteral("，你的修改没有存盘。页面已重新读取为已存内容，请核对后再修改。");
}

QString created_elsewhere_message(const QString& document, const QString& number) {
  return document + ' ' + number +
         QStringLiteral(" 已由另一站点建立，没有另建记录。页面已读取已存的记录，请核对后再修改。");
}

bool note_submitted(Session& session, Recordset& recordset) {
  if (session.save_outcome.submit_failure != SubmitFailure::None) return false;
  if (submit_changes(session, recordset)) return true;
  const SubmitFailure failure = last_submit_failure(session);
  session.save_outcome.submit_failure =
      failure == SubmitFailure::None ? SubmitFailure::Refused : failure;
  return false;
}

void note_write_failed(Session& session, Recordset& recordset) {
  if (recordset.WriteConflict() && session.save_outcome.submit_failure == SubmitFailure::None)
    session.save_outcome.submit_failure = SubmitFailure::ChangedElsewhere;
}

namespace {

SeenRows* seen_rows_of(DbConn& conn) {
  return conn.is_remote() || !conn.local ? nullptr : conn.local->seen_rows();
}

}  // namespace

bool page_shows_stored_rows(DbConn& conn, const Sheet& sheet) {
  const SeenRows* seen = seen_rows_of(conn);
  return seen && seen->showed_rows(sheet.name());
}

bool shown_rows_deleted(Session& session, DbConn& conn, const Sheet& sheet, const QString& table) {
  SeenRows* seen = seen_rows_of(conn);
  if (!seen) return false;
  const std::vector<qint64> shown = seen->shown_rows(sheet.name(), table);
  if (shown.empty()) return false;
  QStringList rows;
  for (const qint64 row : shown) rows << QString::number(row);
  PreparedStatement count = conn.local->prepare("SELECT count(*) FROM " + sql_identifier(table) +
                                                " WHERE rowid IN (" + rows.join(',') + ')');
  if (!count || !count.next()) return false;
  if (count.integer(0) == qint64(shown.size())) return false;
  log_skip(QStringLiteral("save"), sheet.name() + ' ' + table,
           QStringLiteral("a row the page showed was deleted by another program"));
  if (session.save_outcome.submit_failure == SubmitFailure::None)
    session.save_outcome.submit_failure = SubmitFailure::ChangedElsewhere;
  return true;
}

bool may_write_in_action(Session& session, DbConn& conn, const QString& key) {
  const Connection* local = conn.is_remote() ? nullptr : conn.local.get();
  const bool keep = local != nullptr && session.save_outcome.depth > 0 && local->in_transaction();
  std::optional<SaveOutcome::Permission>& kept = session.save_outcome.permission;
  if (keep && kept && kept->connection == local && kept->own_changes == local->own_changes() &&
      kept->key == key && kept->user_name == session.user_name &&
      kept->right_before == session.user_right && kept->developer == session.developer_mode()) {
    session.user_right = kept->right_after;
    return kept->may_write;
  }
  const QString right_before = session.user_right;
  const bool may_write = may_write_page(session, conn, key);
  if (keep) {
    kept = SaveOutcome::Permission{local,
                                   local->own_changes(),
                                   key,
                                   session.user_name,
                                   right_before,
                                   session.user_right,
                                   session.developer_mode(),
                                   may_write};
  } else {
    kept.reset();
  }
  return may_write;
}

namespace {

// What the server did not store stays on the page, marked unsaved with manual save ticked,
// so that 手动存盘 writes it again.
void keep_unsaved(Session& session) {
  session.sheet_saved = false;
  session.form1.Check2 = true;
  session.form1.CommandButton1.visible = true;
}

}  // namespace

SaveScope::SaveScope(Session& session, Sheet& sheet) : session_(session), sheet_(sheet) {
  if (session_.save_outcome.depth++ > 0) return;
  session_.save_outcome.clear();
  session_.save_outcome.depth = 1;
  outages_at_start_ = server_outages(session_);
  transaction_ = std::make_unique<ActionTransaction>(session_);
  prompts_ = session_.prompts;
  session_.prompts = std::make_shared<PausingPrompts>(session_, prompts_, *transaction_);
  begin_action_stamps(session_);
}

SaveScope::~SaveScope() {
  if (--session_.save_outcome.depth > 0) return;
  end_action_stamps(session_);
  // Stored before the clerk is told anything, so no message box holds the file locked. A
  // write another program's change refused takes the whole action with it.
  const SubmitFailure refused = session_.save_outcome.submit_failure;
  const bool stored = refused == SubmitFailure::ChangedElsewhere ? transaction_->roll_back()
                                                                 : transaction_->finish();
  session_.prompts = prompts_;
  SaveOutcome outcome = session_.save_outcome;
  outcome.refused_cells.removeDuplicates();
  session_.save_outcome.clear();
  const bool through_server = writes_through_server(session_);
  if (!stored && through_server && outcome.submit_failure == SubmitFailure::None) {
    // The server did not commit the action: told below as a refused or unreachable save.
    const SubmitFailure why = last_submit_failure(session_);
    outcome.submit_failure = why == SubmitFailure::None ? SubmitFailure::Refused : why;
  } else if (!stored && !through_server) {
    // The page keeps what the clerk typed, marked unsaved, so that 手动存盘 can store it
    // once the file is free again; nothing of the action is in the database.
    log_debug(QStringLiteral("save"), sheet_.name() + QStringLiteral(": action not stored"));
    session_.prompts->tell(kActionNotStored);
    session_.sheet_saved = false;
    return;
  }
  const SubmitFailure failure = server_outages(session_) > outages_at_start_
                                    ? SubmitFailure::Unreachable
                                    : outcome.submit_failure;
  if (failure == SubmitFailure::Unreachable && outcome.told) {
    // Reading the document failed and was told: the action stored nothing and changed
    // nothing that a save could now write.
    return;
  }
  const QString number = failure == SubmitFailure::None
                             ? QString()
                             : read_page_ysth(session_, session_.main_conn, sheet_);
  switch (failure) {
    case SubmitFailure::None:
      break;
    case SubmitFailure::ChangedElsewhere:
    case SubmitFailure::Duplicate:
      // Nothing of the page is kept over what another station stored.
      log_debug(QStringLiteral("save"),
                sheet_.name() + ' ' + number + QStringLiteral(": another station wrote first"));
      session_.prompts->tell(failure == SubmitFailure::Duplicate
                                 ? created_elsewhere_message(sheet_.name(), number)
                                 : changed_elsewhere_message(sheet_.name(), number));
      reload_stored_page(session_, sheet_);
      session_.sheet_saved = true;
      return;
    case SubmitFailure::Unreachable:
    case SubmitFailure::Refused:
      // A permission look-up that could not reach the server refused nothing: an outage wins.
      if (failure == SubmitFailure::Refused && outcome.permission_refused) break;
      log_debug(QStringLiteral("save"),
                sheet_.name() + ' ' + number + QStringLiteral(": not stored on the data server"));
      session_.prompts->tell(failure == SubmitFailure::Unreachable
                                 ? server_unreachable_on_save(sheet_.name(), number)
                                 : server_refused_save(sheet_.name(), number));
      // Refused cells are named again when the retry writes the rest.
      keep_unsaved(session_);
      return;
  }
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
