// Whole-page save.
#include "document/page_save.h"

#include "data/connections.h"
#include "document/cell_commit.h"
#include "document/field_input.h"
#include "document/page_records.h"
#include "document/record_writes.h"
#include "document/save_scope.h"
#include "document/ticket_limit.h"
#include "document/unsaved_edits.h"
#include "pages/catalog.h"
#include "pages/cell_map.h"
#include "pages/references.h"
#include "platform/db/field_value.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace vemo {
namespace {

constexpr int kMaxKeyCells = 20;
constexpr int kMaxGroupMembers = 500;
const QString kWhere = QStringLiteral("save page");

struct KeyCell {
  QString column;
  QString value;  // trimmed, as the record is looked up by it
};

bool is_maker_column(const QString& column) {
  return column.compare(QStringLiteral("zdr"), Qt::CaseInsensitive) == 0;
}

class GroupWriter {
 public:
  GroupWriter(Session& session, DbConn& conn, Sheet& sheet, const std::vector<KeyCell>& keys)
      : session_(session), conn_(conn), sheet_(sheet), keys_(keys) {}

  void write(const QString& table, const std::vector<const MapRow*>& members) {
    rs_ = open_table(session_, conn_, table);
    if (!rs_->IsOpen()) {
      log_skip(kWhere, table, QStringLiteral("no such table"));
      return;
    }
    table_ = table;
    QStringList conditions;
    present_.clear();
    for (const KeyCell& key : keys_) {
      if (rs_->FieldIndex(key.column) < 0) continue;
      conditions << key.column + '=' + sql_quote(key.value);
      present_.push_back(key);
    }
    if (conditions.isEmpty()) {
      // Without a key column any record would do: writing it would overwrite a stranger's.
      log_skip(kWhere, table, QStringLiteral("no key column"));
      return;
    }
    filter_ = conditions.join(QStringLiteral(" and "));
    if (members.front()->is_block())
      write_lines(members);
    else
      write_record(members);
  }

  // The cells whose value was refused since the last call; they show what is stored now.
  std::vector<Range> take_refused() { return std::exchange(refused_, {}); }

 private:
  bool is_present_key(const QString& column) const {
    for (const KeyCell& key : present_) {
      if (key.column.compare(column, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  }

  void put(const QString& column, const QVariant& value) {
    if (!writes_->set(column, value)) log_skip(kWhere, table_ + '.' + column, rs_->ErrorString());
  }

  // The record the recordset now stands on receives the writes; a new one when there is none.
  // False when the record is not to be written: the action was refused.
  bool start_record() {
    const bool adding = rs_->Eof();
    if (adding) {
      if (refused_action() || shown_rows_deleted(session_, conn_, sheet_, table_)) return false;
      rs_->AddNew();
    }
    writes_.emplace(*rs_, adding, !writes_through_server(session_));
    return true;
  }

  // Another program's change refused a write of this action: nothing more is written.
  bool refused_action() const {
    return session_.save_outcome.submit_failure != SubmitFailure::None;
  }

  // A value the column cannot take is left out (the column keeps what it holds) and named to
  // the clerk; the rest of the record is still written.
  void put_cell(const QString& column, const QVariant& value, const Range& cell) {
    if (!column_accepts(*rs_, column, value)) {
      log_skip(kWhere, table_ + '.' + column,
               QStringLiteral("value refused: ") + value_text(value));
      refuse_value(session_, cell, value, rs_->Value(column), rs_->Type(column));
      refused_.push_back(cell);
      return;
    }
    // An empty cell over a column that holds nothing leaves it NULL: saving a page as it was
    // loaded changes no record.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty() &&
        rs_->Value(column).isNull())
      return;
    put(column, value);
  }

  QVariant member_value(const MapRow& member, const Range& cell) {
    return field_input(cell.value(),
                       is_present_key(member.column()) ? KeyTrim::Trim : KeyTrim::Keep);
  }

  // The maker is the clerk who changed the record: a record saved as it stands keeps its
  // maker. The name goes into the cell as well; that write is the save's own, not an edit, so
  // it raises no change.
  void stamp_maker(const std::vector<const MapRow*>& members, const std::vector<Range>& cells) {
    if (!writes_->changes_values()) return;
    for (size_t m = 0; m < members.size(); ++m) {
      if (!is_maker_column(members[m]->column()) || !cells[m].valid()) continue;
      put(members[m]->column(), session_.user_name);
      const bool events = sheet_.enable_events();
      sheet_.set_enable_events(false);
      cells[m].set_value(QStringLiteral("'") + session_.user_name);
      sheet_.set_enable_events(events);
    }
  }

  void finish_record() {
    for (const KeyCell& key : present_) put(key.column, key.value);
  }

  void update() {
    if (!writes_->changes_record()) {
      // The page shows what the record holds: nothing to write.
      rs_->CancelUpdate();
      return;
    }
    if (!rs_->Update()) {
      log_skip(kWhere, table_, rs_->ErrorString());
      note_write_failed(session_, *rs_);
      rs_->CancelUpdate();
      return;
    }
    note_submitted(session_, *rs_);
  }

  void write_record(const std::vector<const MapRow*>& members) {
    rs_->SetFilter(filter_);
    if (!start_record()) return;
    std::vector<Range> cells;
    for (const MapRow* member : members) {
      const Range cell = sheet_.range(reference_address(member->exceldz));
      cells.push_back(cell);
      if (!cell.valid()) {
        log_skip(kWhere, member->exceldz, QStringLiteral("bad address"));
        continue;
      }
      if (!is_maker_column(member->column()))
        put_cell(member->column(), member_value(*member, cell), cell);
    }
    finish_record();
    stamp_maker(members, cells);
    update();
  }

  void filter_line(int line) {
    rs_->SetFilter(QStringLiteral("(") + filter_ + QStringLiteral(") and fh_wz=") +
                   number_text(line));
  }

  // A line the page shows empty was emptied by the clerk: its stored record goes, or the
  // next load would bring the deleted goods back.
  void delete_line(int line) {
    filter_line(line);
    for (; !rs_->Eof(); rs_->MoveNext()) {
      if (!rs_->Delete()) {
        log_skip(kWhere, table_ + QStringLiteral(" line ") + number_text(line), rs_->ErrorString());
        note_write_failed(session_, *rs_);
      }
    }
    note_submitted(session_, *rs_);
  }

  // The record of line n: the one holding that line number, or a new one.
  bool locate_line(int line, bool by_line_number) {
    if (by_line_number) {
      filter_line(line);
    } else {
      // A table without line numbers can only pair lines with records in its own order.
      rs_->SetFilter(filter_);
      for (int i = 1; i < line && !rs_->Eof(); ++i) rs_->MoveNext();
    }
    return start_record();
  }

  void write_lines(const std::vector<const MapRow*>& members) {
    const MapRow& first = *members.front();
    const std::vector<int> fixed_rows = block_line_rows(first);
    const bool spaced = fixed_rows.size() >= 2;
    int lines = static_cast<int>(fixed_rows.size());
    if (!spaced) {
      const auto top = first.first_cell();
      const auto bottom = first.last_cell();
      lines = top && bottom ? bottom->row - top->row + 1 : 0;
    }
    const bool by_line_number = rs_->FieldIndex(QStringLiteral("fh_wz")) >= 0;
    for (int n = 1; n <= lines; ++n) {
      std::vector<QVariant> values;
      std::vector<Range> cells;
      QString line_text;
      for (const MapRow* member : members) {
        const auto top = member->first_cell();
        if (!top) {
          values.emplace_back();
          cells.emplace_back();
          continue;
        }
        const int row = spaced ? fixed_rows[n - 1] : top->row + n - 1;
        const Range cell = sheet_.cell(row, top->col);
        const QVariant value = member_value(*member, cell);
        values.push_back(value);
        cells.push_back(cell);
        const QString text =
            is_maker_column(member->column()) ? session_.user_name : cell.text().trimmed();
        if (text != QStringLiteral("0")) line_text += text;
      }
      if (line_text.trimmed().isEmpty()) {
        if (by_line_number) delete_line(n);
        continue;
      }
      if (!locate_line(n, by_line_number)) return;
      for (size_t m = 0; m < members.size(); ++m) {
        if (members[m]->first_cell() && !is_maker_column(members[m]->column()))
          put_cell(members[m]->column(), values[m], cells[m]);
      }
      finish_record();
      if (by_line_number) put(QStringLiteral("fh_wz"), n);
      stamp_maker(members, cells);
      update();
    }
  }

  Session& session_;
  DbConn& conn_;
  Sheet& sheet_;
  const std::vector<KeyCell>& keys_;
  std::unique_ptr<Recordset> rs_;
  QString table_;
  QString filter_;
  std::vector<KeyCell> present_;
  std::optional<RecordWrites> writes_;
  std::vector<Range> refused_;
};

QString key_value(const std::vector<KeyCell>& keys, const QString& column) {
  for (const KeyCell& key : keys) {
    if (key.column.compare(column, Qt::CaseInsensitive) == 0) return key.value;
  }
  return {};
}

bool would_add_third_ticket(Session& session, DbConn& conn, const Sheet& sheet,
                            const std::vector<KeyCell>& keys) {
  if (sheet.name() != kFreightTicketPage) return false;
  return ticket_limit_reached(session, conn, key_value(keys, QStringLiteral("ysth")),
                              key_value(keys, QStringLiteral("hpbh")));
}

void write_groups(GroupWriter& writer, const std::vector<MapRow>& map) {
  QString table;
  std::vector<const MapRow*> members;
  auto flush = [&] {
    if (!members.empty()) writer.write(table, members);
    members.clear();
  };
  for (const MapRow& row : map) {
    if (!row.zdm.contains('.')) continue;
    if (row.table() != table) {
      flush();
      table = row.table();
    }
    if (static_cast<int>(members.size()) < kMaxGroupMembers) members.push_back(&row);
  }
  flush();
}

}  // namespace

void save_page(Session& session, DbConn& conn, Sheet& sheet) {
  const bool had_edits = !session.sheet_saved;
  const SaveScope scope(session, sheet);
  const bool may_write = may_write_in_action(session, conn, read_page_ysth(session, conn, sheet));
  session.sheet_saved = true;
  if (!may_write) {
    // A save with nothing typed since the last one loses nothing and says nothing.
    if (had_edits) session.save_outcome.permission_refused = true;
    return;
  }

  const SharedCellMap shared =
      shared_cell_map(session, conn, sheet.name(), QStringLiteral(" order by zdm"));
  const std::vector<MapRow>& map = *shared;
  std::vector<KeyCell> keys;
  for (const MapRow& row : map) {
    if (row.out_cl.compare(QStringLiteral("wbd"), Qt::CaseInsensitive) != 0) continue;
    if (static_cast<int>(keys.size()) == kMaxKeyCells) break;
    const QString value = sheet.range(reference_address(row.exceldz)).text().trimmed();
    if (value.isEmpty()) {
      log_debug(kWhere, QStringLiteral("empty key cell ") + row.exceldz);
      // Nothing is stored, and the clerk is told why; edits typed stay pending.
      session.sheet_saved = !had_edits;
      if (page_stores_records(map) && !session.save_outcome.told) {
        session.prompts->tell(empty_key_message(row.column()), kSaveTitle, PromptIcon::Exclamation);
        session.save_outcome.told = true;
      }
      return;
    }
    keys.push_back({row.column(), value});
  }
  if (!had_edits && page_shows_stored_rows(conn, sheet)) {
    // The page shows what was read or stored: writing it could only put back values another
    // program has changed since.
    log_debug(kWhere, sheet.name() + QStringLiteral(": nothing typed since the last read or save"));
    return;
  }
  if (would_add_third_ticket(session, conn, sheet, keys)) {
    tell_two_tickets_only(session);
    return;
  }

  GroupWriter writer(session, conn, sheet, keys);
  write_groups(writer, map);
  // A refused value shows what is stored again: what the page computes from it is computed
  // anew and the page written once more, so that no total or capital amount is stored from
  // a value that was not. Still one action.
  const std::vector<Range> refused = writer.take_refused();
  if (refused.empty()) return;
  for (const Range& cell : refused) recompute_from(session, cell);
  write_groups(writer, map);
  session.sheet_saved = true;
}

void set_check2(Session& session, bool ticked) {
  if (session.form1.Check2 == ticked) return;
  session.form1.Check2 = ticked;
  session.form1.CommandButton1.visible = ticked;
  // A page without edits is stored as it is already: saving it again would only rewrite what
  // was loaded (and ask for a permission that nothing needs).
  if (!session.sheet_saved) save_page(session, session.main_conn, session.Spreadsheet1);
}

}  // namespace vemo
