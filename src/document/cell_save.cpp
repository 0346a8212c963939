// Single-cell saves.
#include "document/cell_save.h"

#include "data/connections.h"
#include "document/field_input.h"
#include "document/page_records.h"
#include "document/record_key.h"
#include "document/record_writes.h"
#include "document/save_scope.h"
#include "document/ticket_limit.h"
#include "pages/catalog.h"
#include "pages/cell_map.h"
#include "pages/references.h"
#include "platform/db/field_value.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"
#include "platform/text/capital_numerals.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"
#include "reports/report_engine.h"

namespace vemo {
namespace {

enum class SaveKind { Computed, Edited };

const QString kWhere = QStringLiteral("save cell");

// For a computed cell also 0, and the capital amount of no amount: neither makes a record.
bool is_empty_value(const CellValue& value, SaveKind kind) {
  const QString text = value.to_text();
  if (text.isEmpty()) return true;
  return kind == SaveKind::Computed && (text == QStringLiteral("0") || text == kNoCapitalAmount);
}

void empty_declined_cell(Sheet& sheet, const Range& cell) {
  sheet.set_enable_events(false);
  cell.clear_contents();
  sheet.set_enable_events(true);
}

bool is_waybill_master(const QString& table) {
  return table.compare(QStringLiteral("yswtd1"), Qt::CaseInsensitive) == 0;
}

// The creation rules for a record that does not exist yet; false stops the save.
bool may_create(Session& session, DbConn& conn, Sheet& sheet, const Range& cell, const MapRow& row,
                const RecordKey& key, const std::optional<CatalogRow>& catalog, SaveKind kind) {
  const QString table = row.table();
  if (is_waybill_master(table) &&
      !session.prompts->confirm(kNewWaybillQuestion + table, kWaybillTitle)) {
    if (kind == SaveKind::Edited) empty_declined_cell(sheet, cell);
    return false;
  }
  if (kind == SaveKind::Edited) {
    const QStringList key_columns =
        catalog ? catalog->gjz_zdm.split('*', Qt::SkipEmptyParts) : QStringList();
    if (key_columns.size() > 1 && key_columns.contains(row.column(), Qt::CaseInsensitive) &&
        !session.prompts->confirm(new_number_question(table))) {
      empty_declined_cell(sheet, cell);
      return false;
    }
  }
  // Every path that can create a ticket keeps to the limit, the computed cells included.
  if (sheet.name() == kFreightTicketPage &&
      ticket_limit_reached(session, conn, key.values.value(0), key.values.value(1))) {
    if (kind == SaveKind::Edited) tell_two_tickets_only(session);
    return false;
  }
  return true;
}

void stamp_maker(Session& session, DbConn& conn, Sheet& sheet, const MapRow& maker,
                 const RecordKey& key) {
  auto rs = open_table(session, conn, maker.table());
  if (rs->FieldIndex(QStringLiteral("zdr")) < 0) return;
  rs->SetFilter(key.filter);
  if (rs->Eof()) {
    log_skip(kWhere, maker.table(), QStringLiteral("no record to stamp"));
    return;
  }
  if (!rs->SetValue(QStringLiteral("zdr"), session.user_name) || !rs->Update()) {
    log_skip(kWhere, maker.table() + QStringLiteral(".zdr"), rs->ErrorString());
    note_write_failed(session, *rs);
    rs->CancelUpdate();
    return;
  }
  note_submitted(session, *rs);
  // The save's own write is not an edit: handled as one, it would run the page rules again.
  const bool events = sheet.enable_events();
  sheet.set_enable_events(false);
  sheet.range(reference_address(maker.exceldz)).set_value(QStringLiteral("'") + session.user_name);
  sheet.set_enable_events(events);
}

bool is_key_cell(const MapRow& row) {
  return row.out_cl.compare(QStringLiteral("wbd"), Qt::CaseInsensitive) == 0;
}

void store_cell(Session& session, DbConn& conn, Sheet& sheet, const Range& cell, const QString& key,
                SaveKind kind) {
  // Cell saves outside a committed edit (a picked list entry, today's date) report too.
  const SaveScope scope(session, sheet);
  const SharedCellMap shared = shared_cell_map(session, conn, sheet.name());
  const std::vector<MapRow>& map = *shared;
  if (!page_stores_records(map)) {
    // Its key is no record's key: a customer's name must never become a waybill number.
    log_skip(kWhere, sheet.name(), QStringLiteral("the page only looks records up"));
    if (kind == SaveKind::Edited && !session.save_outcome.told) {
      session.prompts->tell(lookup_page_message(sheet.name()));
      session.save_outcome.told = true;
    }
    return;
  }
  const MapRow* row = cell.valid()
                          ? match_map_row(map, cell.area().first(),
                                          kind == SaveKind::Edited ? MatchRule::SingleOrBlock
                                                                   : MatchRule::BlockOrFirstCell)
                          : nullptr;
  if (session.form1.Check2) {
    // Typing the number of a stored document loads it: the page shows what is stored and
    // holds no edit. A new number is the start of a document the save is still to make.
    session.sheet_saved = kind == SaveKind::Edited && row != nullptr && is_key_cell(*row) &&
                          page_record_stored(session, conn, sheet);
    return;
  }
  session.sheet_saved = true;
  if (!cell.valid()) {
    log_skip(kWhere, key, QStringLiteral("bad address"));
    return;
  }
  if (!may_write_in_action(session, conn, key)) {
    // Typing a number into a key cell only looks the document up; anything else was an edit
    // that is not stored, which the clerk is told once the action ends.
    if (kind == SaveKind::Edited && row != nullptr && !is_key_cell(*row))
      session.save_outcome.permission_refused = true;
    return;
  }
  const MapRow* maker = nullptr;
  if (kind == SaveKind::Edited) {
    for (const MapRow& r : map) {
      if (r.zdm.toUpper().contains(QStringLiteral(".ZDR"))) {
        maker = &r;
        break;
      }
    }
  }
  if (row == nullptr) {
    sheet.set_enable_events(true);
    return;
  }
  const QString table = row->table();
  const QString column = row->column();
  auto rs = open_table(session, conn, table);
  if (table.isEmpty() || !rs->IsOpen()) {
    log_skip(kWhere, row->zdm, QStringLiteral("no such table"));
    return;
  }
  const auto catalog = read_catalog_row(session, conn, sheet.name());
  const RecordKey record = record_key(catalog, table, key);
  if (record.empty_part) {
    // No record is ever looked up or made under an empty number.
    if (kind == SaveKind::Edited) {
      empty_declined_cell(sheet, cell);
      session.prompts->tell(empty_number_message(table));
      session.save_outcome.told = true;
    } else {
      log_skip(kWhere, cell.address(), QStringLiteral("empty key part: ") + key);
    }
    return;
  }
  rs->SetFilter(record.filter);

  const CellValue value = cell.value();
  const bool empty = is_empty_value(value, kind);
  bool existing = !rs->Eof();
  if (!existing) {
    // An empty value never creates a record, so nothing is asked for it either.
    if (empty) return;
    if (shown_rows_deleted(session, conn, sheet, table)) return;
    if (!may_create(session, conn, sheet, cell, *row, record, catalog, kind)) return;
    rs->AddNew();
  }
  int line = 1;
  if (row->is_block()) {
    line = block_line_of_row(*row, cell.row());
    if (line < 1) {
      log_skip(kWhere, cell.address(), QStringLiteral("in no line of its block"));
      rs->CancelUpdate();
      return;
    }
    if (existing) {
      rs->SetFilter(QStringLiteral("(fh_wz=") + number_text(line) + QStringLiteral(") and ") +
                    record.filter);
      if (rs->Eof()) {
        if (empty || shown_rows_deleted(session, conn, sheet, table)) return;
        rs->AddNew();
        existing = false;
      }
    }
  }

  const QVariant input =
      field_input(value, record.is_key_column(column) ? KeyTrim::Trim : KeyTrim::Keep);
  if (kind == SaveKind::Edited && existing) {
    const QVariant stored = rs->Value(column);
    if (!stored.isNull() && value_text(stored) == value_text(input)) return;
  }
  RecordWrites writes(*rs, !existing, !writes_through_server(session));
  for (int i = 0; i < record.columns.size(); ++i) {
    if (!writes.set(record.columns[i], record.values[i]))
      log_skip(kWhere, table + '.' + record.columns[i], QStringLiteral("key column not written"));
  }
  if (!column_accepts(*rs, column, input)) {
    log_skip(kWhere, row->zdm, QStringLiteral("value refused: ") + value_text(input));
    refuse_value(session, cell, input, existing ? rs->Value(column) : QVariant(), rs->Type(column));
    rs->CancelUpdate();
    return;
  }
  if (!writes.set(column, input)) log_skip(kWhere, row->zdm, rs->ErrorString());
  if (rs->FieldIndex(QStringLiteral("fh_wz")) >= 0) writes.set(QStringLiteral("fh_wz"), line);
  if (kind == SaveKind::Computed && !writes.changes_record()) {
    // A result stored again as it stands (a formula chain reaches the same cell twice).
    // An edit is written even then: it stamps the maker.
    rs->CancelUpdate();
    return;
  }
  if (!rs->Update()) {
    log_skip(kWhere, row->zdm, rs->ErrorString());
    note_write_failed(session, *rs);
    rs->CancelUpdate();
    return;
  }
  note_submitted(session, *rs);
  const bool key_part_typed =
      catalog && catalog->gjz_zdm.split('*').contains(column, Qt::CaseInsensitive);
  if (maker != nullptr && !key_part_typed) {
    stamp_maker(session, conn, sheet, *maker, record);
  }
}

}  // namespace

QString empty_number_message(const QString& table) {
  return table + QStringLiteral(" 编号不能为空！");
}

QString new_number_question(const QString& table) {
  return QStringLiteral("你确定要增加 ") + table + QStringLiteral(" 新编号？");
}

void save_cell(Session& session, DbConn& conn, Sheet& sheet, const QString& address,
               const QString& key) {
  store_cell(session, conn, sheet, sheet.range(address), key, SaveKind::Computed);
}

void save_edited_cell(Session& session, DbConn& conn, Sheet& sheet, const Range& event_range,
                      const QString& key) {
  store_cell(session, conn, sheet, event_range.cell(1), key, SaveKind::Edited);
}

}  // namespace vemo
