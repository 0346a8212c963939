// The work after a successful log-in.
#include "app/session_start.h"

#include "data/connections.h"
#include "data/scramble.h"
#include "document/open_document.h"
#include "pages/catalog.h"
#include "pages/cell_map.h"
#include "platform/text/log.h"
#include "session/navigation_tree.h"
#include "session/window_commands.h"

namespace vemo {
namespace {

// The page both start paths load; if it has no template, a log entry is written and start-up goes
// on without it.
const QString kDefaultPage = QStringLiteral("货物运单");

void load_default_page(Session& session) {
  if (!load_document_page(session, kDefaultPage))
    log_skip(QStringLiteral("session start"), kDefaultPage, QStringLiteral("no page template"));
}

void disable_after_login_menus(Session& session) {
  session.form1.menu.set_enabled(QStringList{QStringLiteral("closedz"), QStringLiteral("xs")},
                                 false);
}

}  // namespace

// Order matters here: sync_db_scramble runs with dev_marker before each file is opened, and
// read_page_ysth needs main_conn, so it comes only after that connection is open.
void start_session(Session& session, const UserList& user_list) {
  session.start_station = user_list.start_station();
  sync_db_scramble(session, session.dev_marker);
  load_default_page(session);
  session.main_conn = open_connection(session, session.main_db_path);
  sync_db_scramble(session, session.dev_marker);
  session.set_conn = open_connection(session, session.set_db_path);
  session.current_ysth = read_page_ysth(session, session.main_conn, session.Spreadsheet1);
  disable_after_login_menus(session);
  session.sheet_edit_mode = kEditGuardArmed;
  build_navigation_tree(session);
  MainWindowModel& form = session.form1;
  // Lays out the window again at its current size, so the tree and page fill the form.
  layout_main_window(form, form.form.width, form.form.height);
}

// Opens no connection: the page's ysth and protection use the main_conn that is already open.
void prepare_main_window(Session& session) {
  sync_db_scramble(session, session.dev_marker);
  load_default_page(session);
  // A freshly loaded page holds nothing to store; leaving it asks nothing.
  session.sheet_saved = true;
  session.Spreadsheet1.range(QStringLiteral("a1")).select();
  session.current_ysth = read_page_ysth(session, session.main_conn, session.Spreadsheet1);
  disable_after_login_menus(session);
  session.sheet_edit_mode = kEditGuardArmed;
  // Unlike start_session, this path also puts the logo back at its default position.
  session.logo_x = kDefaultLogoX;
  session.logo_y = kDefaultLogoY;
  protect_page(session, session.main_conn, session.Spreadsheet1);
}

}  // namespace vemo
