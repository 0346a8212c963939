// The smaller reactions of the page (selection, clicks, edit start, scrolling, focus) and
// the wiring of every event to its handler.

#include "sheet/page_events.h"

#include "pages/catalog.h"
#include "platform/sheet/sheet.h"
#include "platform/sheet/sheet_events.h"
#include "platform/text/dates.h"
#include "sheet/choice_list.h"

namespace vemo {

namespace {

// The grid reports positions in pixels and window geometry uses units 15 times finer, so pixel 100
// lies 1500 units in.
constexpr int kTwipsPerPixel = 15;
// On a selection, List1 is placed at this fixed offset from the grid; a double click places it at
// the clicked point instead.
constexpr int kListOffsetLeft = 3000;
constexpr int kListOffsetTop = 4000;

// pick_choice writes into list_range and list_cell, and run_party_lookup_for checks list_cell, so
// each handler that can show List1 records the cell first.
void remember_cell(Session& session, const Range& range) {
  session.form1.list_range = range;
  session.form1.list_cell = range.address();
}

}  // namespace

void on_selection_changed(Session& session, const Range& range) {
  MainWindowModel& form = session.form1;
  form.List2.visible = false;
  form.List1.visible = false;
  if (!range.valid()) return;
  remember_cell(session, range);
  form.List1.geometry.left = form.grid.left + kListOffsetLeft;
  form.List1.geometry.top = form.grid.top + kListOffsetTop;
  fill_choice_list(session, range.sheet()->name(), form.list_cell);
  if (form.List1.items.isEmpty()) return;
  // When the second item is "date", it stands for today's date and is replaced each time the list
  // is filled.
  if (form.List1.items.size() > 1 &&
      form.List1.items[1].compare(QStringLiteral("date"), Qt::CaseInsensitive) == 0)
    form.List1.items[1] = today_text();
  form.List1.visible = true;
}

void on_double_clicked(Session& session, const Range& range, int x, int y) {
  MainWindowModel& form = session.form1;
  if (!range.valid()) return;
  Sheet& sheet = *range.sheet();
  // A pick is stored under the page's key, so with an empty key the clerk is asked for the number
  // first and the list stays hidden.
  if (read_page_ysth(session, session.main_conn, sheet).isEmpty()) {
    session.prompts->tell(QStringLiteral("请先输入委托单号！"));
    sheet.set_enable_events(true);
    form.List1.visible = false;
    return;
  }
  remember_cell(session, range);
  form.List1.geometry.left = form.grid.left + kTwipsPerPixel * x;
  form.List1.geometry.top = form.grid.top + kTwipsPerPixel * y;
  fill_choice_list(session, sheet.name(), form.list_cell);
  // A double click shows the list only with two or more items, while a selection shows it with
  // one.
  form.List1.visible = form.List1.items.size() >= 2;
}

void on_clicked(Session& session) {
  session.form1.List2.visible = false;
  session.form1.List3.visible = false;
}

void on_edit_started(Session& session) {
  // The key at the start of the edit is kept in edit_ysth, and the guard is armed;
  // on_content_changed processes a change only while the guard is armed.
  session.form1.edit_ysth = read_page_ysth(session, session.main_conn, session.Spreadsheet1);
  session.sheet_edit_mode = kEditGuardArmed;
}

void on_scrolled(Session& session) {
  MainWindowModel& form = session.form1;
  const Sheet& sheet = session.Spreadsheet1;
  const CellPos a1{1, 1};
  // The grid reports the position of A1 in pixels: the picture moves with the page, pixel for
  // pixel, and so holds its place on it.
  form.Picture1.geometry.left =
      form.grid.left + kTwipsPerPixel * sheet.view_left(a1) + session.logo_x;
  form.Picture1.geometry.top = form.grid.top + kTwipsPerPixel * sheet.view_top(a1) + session.logo_y;
}

void on_focus_gained(Session& session) {
  session.form1.List1.visible = false;
  // Gaining focus re-arms the guard as well, so the next change is processed.
  session.sheet_edit_mode = kEditGuardArmed;
}

void on_focus_lost(Session& session) { session.form1.List1.visible = false; }

void connect_page_events(Session& session, Sheet& sheet) {
  SheetEvents& events = sheet.events();
  // The handlers hold the session by pointer, so the session must outlive the sheet's event slots.
  Session* s = &session;
  events.content_changed = [s](const Range& r) { on_content_changed(*s, r); };
  events.clicked = [s](const Range&) { on_clicked(*s); };
  events.double_clicked = [s](const Range& r, int x, int y) { on_double_clicked(*s, r, x, y); };
  events.key_pressed = [s](const Range& r, int key) { on_key_pressed(*s, r, key); };
  events.selection_changed = [s](const Range& r) { on_selection_changed(*s, r); };
  events.edit_started = [s](const Range&) { on_edit_started(*s); };
  events.scrolled = [s]() { on_scrolled(*s); };
  events.focus_gained = [s]() { on_focus_gained(*s); };
  events.focus_lost = [s]() { on_focus_lost(*s); };
}

}  // namespace vemo
