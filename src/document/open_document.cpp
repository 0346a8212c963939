// Opening documents.
#include "document/open_document.h"

#include "document/document_scope.h"
#include "document/page_save.h"
#include "document/unsaved_edits.h"
#include "pages/catalog.h"
#include "pages/cell_map.h"
#include "pages/page_cache.h"
#include "platform/template/page_template.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"

#include <QStringList>

#include <cmath>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("open document");

// The position is "x,y" text. Without a comma the picture is hidden. If either part is not a
// number, the picture stays visible at its previous place. With "20,5", a grid left of 10 and cell
// A1 viewed at left 0, the picture's left is 30. logo_x and logo_y keep only the raw offsets 20
// and 5.
void place_picture(Session& session, const QString& position) {
  PictureModel& picture = session.form1.Picture1;
  const int comma = position.indexOf(',');
  if (comma < 0) {
    picture.visible = false;
    return;
  }
  picture.visible = true;
  const auto x = parse_number_text(position.left(comma));
  const auto y = parse_number_text(position.mid(comma + 1));
  if (!x || !y) {
    log_skip(kWhere, position, QStringLiteral("picture position is not two numbers"));
    return;
  }
  const Sheet& sheet = session.Spreadsheet1;
  picture.geometry.left =
      static_cast<int>(std::lround(*x)) + session.form1.grid.left + sheet.view_left({1, 1});
  picture.geometry.top =
      static_cast<int>(std::lround(*y)) + session.form1.grid.top + sheet.view_top({1, 1});
  session.logo_x = static_cast<int>(std::lround(*x));
  session.logo_y = static_cast<int>(std::lround(*y));
}

}  // namespace

bool load_page_template(Session& session, Sheet& sheet, const QString& name) {
  // Separators and ".." are refused before any path is built, so the template is only looked for
  // directly in the station folder as name.htm.
  if (name.contains('/') || name.contains('\\') || name.contains(QStringLiteral(".."))) {
    log_skip(kWhere, name, QStringLiteral("not a document name"));
    return false;
  }
  if (!load_template(sheet, session.station_folder + '/' + name + QStringLiteral(".htm")))
    return false;
  // A heading wider than its column wraps instead of losing its end.
  sheet.fit_rows_to_text(1, sheet.used_rows(), RowGrowth::GrowOnly);
  return true;
}

bool open_document(Session& session, const QString& name, OpenFlag flag) {
  Sheet& sheet = session.Spreadsheet1;
  // set_check2 saves pending edits only when it changes the tick. The following save covers a page
  // whose box was already ticked.
  set_check2(session, true);
  session.form1.CommandButton1.visible = true;
  if (!session.sheet_saved) save_page(session, session.main_conn, sheet);
  // The scope check comes after the save, so a refused open has still stored the previous page's
  // edits.
  if (!document_in_scope(session.user_scope, name, session.dev_marker)) {
    log_debug(kWhere, name + QStringLiteral(" is outside the user's scope"));
    return false;
  }
  const auto catalog = read_catalog_row(session, session.main_conn, name);
  // The page still shows the previous document here.
  session.current_ysth = read_page_ysth(session, session.main_conn, sheet);
  // A missing catalog row passes empty text, which hides the picture.
  place_picture(session, catalog ? catalog->gstb_wz : QString());

  load_document_page(session, name);
  sheet.range(QStringLiteral("a1")).select();
  if (flag == OpenFlag::FromFlaggedNode) vkr(sheet);
  protect_page(session, session.main_conn, sheet);
  return true;
}

bool load_document_page(Session& session, const QString& name) {
  Sheet& sheet = session.Spreadsheet1;
  forget_page_cache(session);
  // Events stay off while the sheet is cleared and refilled, so loading fires no edit handling.
  // The sheet is renamed even when no template was loaded.
  sheet.set_enable_events(false);
  sheet.clear();
  const bool loaded = load_page_template(session, sheet, name);
  sheet.set_name(name);
  sheet.set_enable_events(true);
  return loaded;
}

void open_tree_node(Session& session, const TreeNode& node) {
  if (!settle_unsaved_edits_before_open(session)) return;
  session.form1.List2.visible = false;
  session.form1.List1.visible = false;
  session.sheet_edit_mode = kEditGuardArmed;
  open_document(session, node.text,
                node.opens_with_flag() ? OpenFlag::FromFlaggedNode : OpenFlag::Plain);
  // This is set again after opening, so the page starts in the armed mode whatever the open and
  // its saves did to it.
  session.sheet_edit_mode = kEditGuardArmed;
}

void vkr(Sheet& sheet) {
  const int rows = sheet.used_rows();
  const int columns = sheet.used_columns();
  // An empty page has nothing to format.
  if (rows < 1 || columns < 1) return;
  const CellArea page{1, 1, rows, columns};
  sheet.update_format(page, [](CellFormat& format) {
    format.wrap = true;
    format.valign = VAlign::Center;
  });
  sheet.auto_fit_rows(1, rows);
}

}  // namespace vemo
