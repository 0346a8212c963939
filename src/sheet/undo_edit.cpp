// Undo of the clerk's edits.
#include "sheet/undo_edit.h"

#include "document/cell_commit.h"
#include "pages/catalog.h"
#include "platform/sheet/sheet.h"

namespace vemo {

bool undo_last_edit(Session& session) {
  Sheet& sheet = session.Spreadsheet1;
  if (!sheet.can_undo()) return false;
  const QString key = read_page_ysth(session, session.main_conn, sheet);
  // The cell changes without events: the change is processed here, without the page rules.
  const bool events = sheet.enable_events();
  sheet.set_enable_events(false);
  const std::optional<CellPos> cell = sheet.undo_user_edit();
  sheet.set_enable_events(events);
  if (!cell) return false;
  const Range range = sheet.range(sheet.grow_to_merges(CellArea::of(*cell)));
  session.form1.edit_ysth = key;
  session.sheet_edit_mode = kEditGuardArmed;
  // What the processing writes itself is no edit of the clerk's.
  session.change_in_progress = true;
  commit_cell_edit(session, range);
  session.change_in_progress = false;
  session.sheet_edit_mode = kEditGuardDisarmed;
  range.select();  // the cursor stays on the cell taken back
  return true;
}

}  // namespace vemo
