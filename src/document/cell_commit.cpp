// Commit after an edit, and the cell actions.
#include "document/cell_commit.h"

#include "data/connections.h"
#include "document/cell_save.h"
#include "document/next_input_cell.h"
#include "document/recalc.h"
#include "document/save_scope.h"
#include "pages/catalog.h"
#include "pages/cell_map.h"
#include "pages/references.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"
#include "platform/text/capital_numerals.h"
#include "platform/text/log.h"
#include "reports/report_engine.h"

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("commit");

// *found tells a missing cellact row (or an unopened table) apart from a row whose act is empty.
QString cell_action(Session& session, const QString& reference, bool* found) {
  auto rs = open_table(session, session.main_conn, QStringLiteral("cellact"));
  rs->SetFilter(QStringLiteral("exceldz =") + sql_quote(reference));
  *found = rs->IsOpen() && !rs->Eof();
  return *found ? rs->Text(QStringLiteral("act")) : QString();
}

// The number the page showed before the edit goes back into its key cells: a later save
// must not write the shown document under a number that was never loaded.
void restore_page_key(Session& session, Sheet& sheet) {
  // ysthdz lists the key cells separated by '*', and edit_ysth gives the parts in the same order.
  // For example, cells "B2*D2" with parts "A1*07" put 'A1 in B2 and '07 in D2. A missing part
  // writes only the apostrophe.
  const auto catalog = read_catalog_row(session, session.main_conn, sheet.name());
  if (!catalog || catalog->ysthdz.isEmpty()) return;
  const QStringList cells = catalog->ysthdz.split('*');
  const QStringList parts = session.form1.edit_ysth.split('*');
  // Events stay off during the writes so the restored key is not handled as an edit, then they
  // return to their earlier state.
  const bool events = sheet.enable_events();
  sheet.set_enable_events(false);
  for (qsizetype i = 0; i < cells.size(); ++i) {
    const Range cell = sheet.range(cells[i]);
    if (cell.valid()) cell.set_value('\'' + parts.value(i));
  }
  sheet.set_enable_events(events);
}

// False when the server did not answer: the page keeps what it shows.
bool reload_for_key(Session& session, Sheet& sheet, const QString& key) {
  // On failure, events are left as they were. On success they end on, whatever they were before.
  if (!server_answers(session, sheet)) {
    restore_page_key(session, sheet);
    return false;
  }
  sheet.set_enable_events(false);
  // Output cells are cleared only when the page had a number loaded.
  if (!session.form1.edit_ysth.isEmpty()) clear_output_cells(session, session.main_conn, sheet);
  run_sheet_queries(session, session.main_conn, key, sheet);
  sheet.set_enable_events(true);
  return true;
}

// Recalculation, then step 8 of the commit: a typed amount outside any formula gets its
// capital amount here.
void refresh_dependents(Session& session, const Range& cell, const MapRow* row) {
  // Events are switched off here and not switched back, so callers restore them.
  Sheet& sheet = *cell.sheet();
  DbConn& conn = session.main_conn;
  const QString address = cell.address();
  sheet.set_enable_events(false);
  const recalc_result recalc = recalc_dependents(session, sheet, address);
  session.pump();
  // The capital amount is written only when the recalculation touched no formula and the map row
  // gives both a target (zhxdz) and a unit (dw).
  if (recalc.formula_touched || row == nullptr || row->zhxdz.isEmpty() || row->dw.isEmpty()) return;
  if (!cell.formula().isEmpty())
    save_cell(session, conn, sheet, address, read_page_ysth(session, conn, sheet));
  const auto target = parse_area_address(row->zhxdz);
  if (!target) {
    log_skip(kWhere, row->zhxdz, QStringLiteral("capital target is not an address"));
    return;
  }
  const auto amount = cell.value().to_number();
  // A value that is not a number gets the stroke of no amount instead of a capital amount.
  sheet.range(*target).set_value(amount ? capital_amount(*amount, row->dw) : kNoCapitalAmount);
  save_cell(session, conn, sheet, row->zhxdz, read_page_ysth(session, conn, sheet));
}

}  // namespace

// celldxx pairs a source reference (exceldz1) with its capital cell (exceldz2). With no pair,
// nothing is written. The fixed form is used here, while refresh_dependents uses the row's unit.
void copy_capital_amount(Session& session, Sheet& sheet, const Range& source) {
  auto rs = open_table(session, session.main_conn, QStringLiteral("celldxx"));
  if (!rs->IsOpen()) return;
  rs->MoveFirst();
  if (!rs->Find(QStringLiteral("exceldz1 =") +
                sql_quote(cell_reference(sheet.name(), source.address()))))
    return;
  const QString address = reference_address(rs->Text(QStringLiteral("exceldz2")));
  const Range target = sheet.range(address);
  if (!target.valid()) {
    log_skip(kWhere, source.address(), QStringLiteral("no capital cell"));
    return;
  }
  // An emptied amount leaves the stroke of no amount, not 零圆.
  const CellValue value = source.value();
  const auto amount = value.is_empty() ? std::nullopt : value.to_number();
  target.set_value(amount ? capital_amount_fixed(*amount) : kNoCapitalAmount);
  save_cell(session, session.main_conn, sheet, address,
            read_page_ysth(session, session.main_conn, sheet));
}

// Events are put back to their state on entry, because refresh_dependents leaves them off.
void recompute_from(Session& session, const Range& cell) {
  Sheet& sheet = *cell.sheet();
  const bool events = sheet.enable_events();
  copy_capital_amount(session, sheet, cell);
  const SharedCellMap shared = shared_cell_map(session, session.main_conn, sheet.name());
  refresh_dependents(session, cell, match_map_row(*shared, cell.area().first()));
  sheet.set_enable_events(events);
}

// With no cellact row or write_mdb, the cell is saved, and only write_mdb reloads the page first.
// write_cell reloads without saving, and any other act is only logged. Except on the early
// returns, the capital copy follows and events end on.
void run_cell_actions(Session& session, const Range& event_range) {
  Sheet& sheet = *event_range.sheet();
  sheet.set_enable_events(false);
  const QString key = read_page_ysth(session, session.main_conn, sheet);
  bool has_action = false;
  const QString act = cell_action(
      session, cell_reference(sheet.name(), event_range.cell(1).address()), &has_action);
  if (!has_action || act == kActWriteMdb) {
    // An empty page key stops before any lookup or save, and hides the list.
    if (key.isEmpty()) {
      session.prompts->tell(kEnterWaybillFirst);
      sheet.set_enable_events(true);
      session.form1.List1.visible = false;
      return;
    }
    // Nothing is looked up or offered for creation while the server does not answer.
    if (has_action && !reload_for_key(session, sheet, key)) {
      sheet.set_enable_events(true);
      return;
    }
    save_edited_cell(session, session.main_conn, sheet, event_range, key);
  } else if (act == kActWriteCell) {
    // The result is ignored here: on failure reload_for_key has already put the shown number back.
    reload_for_key(session, sheet, key);
  } else {
    log_debug(kWhere, QStringLiteral("unknown cell action ") + act);
  }
  copy_capital_amount(session, sheet, event_range);
  sheet.set_enable_events(true);
}

void commit_cell_edit(Session& session, const Range& event_range) {
  if (session.sheet_edit_mode != kEditGuardArmed || !event_range.valid()) return;
  Sheet& sheet = *event_range.sheet();
  DbConn& conn = session.main_conn;
  const SaveScope scope(session, sheet);
  sheet.set_enable_events(false);
  const QString address = event_range.address();
  const SharedCellMap shared = shared_cell_map(session, conn, sheet.name());
  const std::vector<MapRow>& map = *shared;
  const MapRow* row = match_map_row(map, event_range.area().first());
  // The next input cell is worked out before the actions run, from the map row of the edited cell.
  const QString next = next_input_cell(session, conn, sheet, event_range, row);

  // Typing the page's own number again leaves the cursor where it is.
  const QString value = event_range.text();
  // The comparison ignores case, so with "W12" loaded, typing "w12" keeps the cursor in place. An
  // empty value always moves it.
  if (value.toLower() != session.current_ysth.toLower() || value.trimmed().isEmpty()) {
    if (!next.isEmpty()) sheet.range(next).select();
    session.pump();
  }
  session.pump();
  run_cell_actions(session, event_range);
  session.pump();

  // This runs after the cell actions, so the formulas work on the page as the actions left it,
  // reloaded or not.
  refresh_dependents(session, event_range, row);
  sheet.set_enable_events(true);
  session.pump();
}

}  // namespace vemo
