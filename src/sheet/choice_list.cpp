// Choice lists: the pop-up tables, List1, the pick and the copy to all documents.

#include "sheet/choice_list.h"

#include "data/connections.h"
#include "document/cell_save.h"
#include "pages/catalog.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"
#include "reports/report_engine.h"
#include "sheet/page_events.h"
#include "sheet/party_lookup.h"

namespace vemo {

namespace {

const QString kWhere = QStringLiteral("choice list");
// The full-width colon that ends a list's title inside popnr; the title that copy_lists_to_all
// matches on includes it.
const QString kTitleColon = QStringLiteral("：");

}  // namespace

// Document "X" keeps its choice lists in table "X_pop", one row per cell.
QString popup_table(const QString& document) { return document + QStringLiteral("_pop"); }

// Only text followed by a comma becomes an item: "a,b," gives a and b, any text after the last
// comma is dropped, and an empty string gives no items.
QStringList split_list_text(const QString& popnr) {
  QStringList items;
  int start = 0;
  for (int comma = popnr.indexOf(','); comma >= 0; comma = popnr.indexOf(',', start)) {
    items << popnr.mid(start, comma - start);
    start = comma + 1;
  }
  return items;
}

// The list is cleared first, so a missing table or a cell with no row leaves List1 empty, which
// the callers read as no list for that cell. Rows are matched on exceldz against the address as
// the grid reports it, e.g. "D6:H6".
void fill_choice_list(Session& session, const QString& document, const QString& cell) {
  ListBoxModel& list = session.form1.List1;
  list.clear();
  auto rs = open_table(session, session.main_conn, popup_table(document));
  if (!rs->IsOpen()) {
    log_skip(kWhere, popup_table(document), QStringLiteral("no pop-up table"));
    return;
  }
  rs->MoveFirst();
  if (!rs->Find(QStringLiteral("exceldz =") + sql_quote(cell))) return;
  list.items = split_list_text(rs->Text(QStringLiteral("popnr")));
}

void pick_choice(Session& session, const QString& line) {
  MainWindowModel& form = session.form1;
  Sheet& sheet = session.Spreadsheet1;
  DbConn& conn = session.main_conn;
  form.List1.visible = false;
  sheet.set_enable_events(false);

  const Range cell = sheet.range(form.list_cell);
  cell.set_locked(false);
  const int dot = line.indexOf('.');
  // The text after the item's first "." is written behind an apostrophe, so the grid keeps it as
  // text: "3.0871" is written as "'0871". A line without a dot is written whole, because mid(0)
  // returns the entire line.
  cell.set_value(QStringLiteral("'") + line.mid(dot + 1));

  const QString document = sheet.name();
  const QString key = read_page_ysth(session, conn, sheet).trimmed();
  const int star = key.indexOf('*');
  const auto catalog = read_catalog_row(session, conn, document);
  const bool has_template = catalog && !catalog->gjz.isEmpty();
  // The pick is stored at once when the key has no "*", or when the document's catalog row has a
  // gjz value.
  if (star < 0 || has_template) save_edited_cell(session, conn, sheet, form.list_range, key);

  // An empty part beside a "*" ("*123", "12*", "A**B") means the key is not complete yet, so no
  // query runs.
  const bool key_incomplete = key.startsWith('*') || key.endsWith('*') || key.contains("**");
  if (key_incomplete) {
    sheet.set_enable_events(true);
  } else if (star >= 0 && star < key.size() - 1 && !has_template &&
             server_answers(session, sheet)) {
    // The sheet is refilled from the server only for a complete key whose "*" is not its last
    // character, and only without a gjz template. Output cells are cleared first, so no values
    // from another key remain.
    clear_output_cells(session, conn, sheet);
    run_sheet_queries(session, conn, key, sheet);
  }

  // The look-up is keyed on list_cell, so it runs only when the picked cell is a party name cell.
  run_party_lookup_for(session, sheet, LookupTrigger::Picked);
  const QString picked = form.list_cell.toUpper();
  if (document == kWaybillDocument && picked != QStringLiteral("M2") &&
      picked != QStringLiteral("C5:D5"))
    fill_departure_station(session, sheet);
  sheet.set_enable_events(true);
}

// Runs only while the shown table is this document's own pop-up table (case-insensitive) and the
// clerk confirms. Every other document in TreeView1 then gets its rows replaced by this document's
// rows that share their title.
void copy_lists_to_all(Session& session, const QString& shown_table) {
  const QString document = session.Spreadsheet1.name();
  if (shown_table.compare(popup_table(document), Qt::CaseInsensitive) != 0) return;
  if (!session.prompts->confirm(kUpdateAllQuestion)) return;
  auto source = open_query(session, session.main_conn,
                           QStringLiteral("select * from ") + popup_table(document));
  for (const TreeNode& node : session.form1.TreeView1) {
    if (node.text == document) continue;
    auto target = open_table(session, session.main_conn, popup_table(node.text));
    if (!target->IsOpen()) {
      log_skip(kWhere, popup_table(node.text), QStringLiteral("no pop-up table"));
      continue;
    }
    for (target->MoveFirst(); !target->Eof(); target->MoveNext()) {
      const QString popnr = target->Text(QStringLiteral("popnr"));
      const int colon = popnr.indexOf(kTitleColon);
      // A row without the colon has no title to match and is left as it is.
      if (colon < 0) continue;
      // The kept colon narrows the match: for "Unit：a,b," the title is "Unit：", so a row titled
      // "Units：" does not match.
      const QString title = popnr.left(colon + 1);
      // Each search restarts at the first source row.
      source->MoveFirst();
      // The title is quoted: an apostrophe in it must not break the criteria.
      if (!source->Find(QStringLiteral("popnr like ") + sql_quote(title + "*"))) continue;
      target->SetValue(QStringLiteral("popnr"), source->Text(QStringLiteral("popnr")));
      // A row that fails to update is logged and skipped; submit_changes runs only after a
      // successful Update.
      if (!target->Update()) {
        log_skip(kWhere, popup_table(node.text), target->ErrorString());
        continue;
      }
      submit_changes(session, *target);
    }
  }
  session.prompts->tell(kUpdateDone);
}

}  // namespace vemo
