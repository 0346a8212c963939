// The question about unsaved edits.
#include "document/unsaved_edits.h"

#include "document/page_save.h"
#include "platform/text/log.h"

namespace vemo {

bool has_unsaved_edits(const Session& session) {
  // Before the first page is loaded (the log-in dialog) there is nothing to store.
  return session.form1.Check2 && !session.sheet_saved && !session.Spreadsheet1.name().isEmpty();
}

bool settle_unsaved_edits(Session& session) {
  if (!has_unsaved_edits(session)) return true;
  const PromptAnswer answer = session.prompts->ask(
      {kSaveQuestion, kSaveTitle, PromptButtons::YesNoCancel, PromptIcon::Question});
  switch (answer) {
    case PromptAnswer::Yes:
      save_page(session, session.main_conn, session.Spreadsheet1);
      return true;
    case PromptAnswer::Cancel:
      return false;
    default:
      log_debug(QStringLiteral("unsaved edits"),
                session.Spreadsheet1.name() + QStringLiteral(": the clerk gave them up"));
      return true;
  }
}

bool settle_unsaved_edits_before_open(Session& session) {
  if (!settle_unsaved_edits(session)) return false;
  session.sheet_saved = true;
  return true;
}

}  // namespace vemo
