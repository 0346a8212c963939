// 重新登录.
#include "app/relogin.h"

#include "data/scramble.h"
#include "document/unsaved_edits.h"

namespace vemo {

bool begin_relogin(Session& session) {
  if (!settle_unsaved_edits(session)) return false;
  session.main_conn = DbConn{};
  session.user_right.clear();
  session.dev_marker = kNormalMarker;
  session.current_ysth.clear();
  session.user_scope.clear();
  session.form1.menu.set_enabled(
      QStringList{QStringLiteral("user_gl"), QStringLiteral("preprint"), QStringLiteral("xs")},
      false);
  session.relogin_marker = QStringLiteral("xs");
  // Nobody is logged in now: both files go back to the normal, scrambled form.
  sync_db_scramble(session, session.dev_marker);
  return true;
}

void finish_relogin(Session& session) { session.form1 = MainWindowModel{}; }

}  // namespace vemo
