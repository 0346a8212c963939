// Report engine: statement assembly, parameters, placement.
#include "reports/report_engine.h"

#include "data/connections.h"
#include "data/server_messages.h"
#include "pages/catalog.h"
#include "pages/key_template.h"
#include "pages/references.h"
#include "pages/stored_sql.h"
#include "platform/db/field_value.h"
#include "platform/db/recordset.h"
#include "platform/db/seen_rows.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"
#include "reports/report_layout.h"
#include "reports/report_run.h"

#include <algorithm>

namespace vemo {

// Records placed between two progress reports: often enough to be seen, rarely enough to cost
// nothing.
constexpr int kProgressEvery = 256;

namespace {

const QString kWhere = QStringLiteral("report");

bool key_incomplete(const QString& parameters) {
  const QStringList parts = parameters.split('*');
  return std::any_of(parts.cbegin(), parts.cend(),
                     [](const QString& part) { return part.trimmed().isEmpty(); });
}

// Only a statement that holds all three words fails: it runs, but unfilled and unplaced.
bool passes_kind_test(const QString& sql) {
  const QString t = sql.toLower();
  return !t.contains(QLatin1String("update")) || !t.contains(QLatin1String("insert")) ||
         !t.contains(QLatin1String("drop"));
}

// Row n of the fh_width rows, counting from the start again after the last entry.
std::optional<int> fh_width_row(const std::vector<int>& rows, const QVariant& line) {
  const auto n = parse_number_text(line.toString());
  if (rows.empty() || !n || *n < 1) return std::nullopt;
  const int index = (static_cast<int>(*n) - 1) % static_cast<int>(rows.size());
  return rows[index];
}

// Texts and numbers are placed as values; other types as typed input.
bool placed_as_value(FieldType type) {
  return type == FieldType::Text || type == FieldType::Integer || type == FieldType::Real;
}

// A text stays text whatever it reads like, as a value written with a leading "'".
CellValue placed_value(const QVariant& value, FieldType type) {
  return type == FieldType::Text ? CellValue::text(variant_string(value))
                                 : CellValue::number(variant_number(value));
}

}  // namespace

void place_stored_value(Sheet& sheet, CellPos at, const QVariant& value, FieldType type) {
  if (!is_valid_pos(at)) {
    log_skip(kWhere, cell_address_text(at), QStringLiteral("outside the sheet"));
    return;
  }
  if (placed_as_value(type)) {
    sheet.write_value(CellArea::of(at), placed_value(value, type));
  } else {
    sheet.write_input(CellArea::of(at), value_text(value));
  }
}

namespace {

// What a result field needs from its map row, read once per statement instead of per value.
struct FieldPlan {
  const MapRow* row = nullptr;
  std::optional<CellPos> first;  // as the template has them, before any inserted rows
  std::optional<CellPos> last;
  bool grows = false;
  std::vector<int> line_rows;  // fh_width: the rows of the lines, when it names them
  ValueMarker marker;
  FieldType type = FieldType::Empty;
  bool aligns = false;  // to the rows of groups
  // first and last where they stand now, worked out again only after rows went in
  std::optional<CellPos> anchor;
  std::optional<CellPos> block_end;
  std::size_t shifted_by = 0;  // how many insertions anchor and block_end count
};

class Placer {
 public:
  Placer(Sheet& sheet, ReportRun& run, Recordset& result, QString table_name, int offset, int count)
      : sheet_(sheet),
        run_(run),
        result_(result),
        table_name_(std::move(table_name)),
        offset_(offset),
        count_(count) {}

  void place_record(int j) {
    // A dotted field name changes the table of the names after it, also in the next record:
    // from the second record on, every record resolves the same way.
    if (j < 2) plan_fields();
    values_ = result_.CurrentValues();
    for (int k = 0; k < static_cast<int>(plans_.size()); ++k) place_value(j, k);
  }

 private:
  QString qualify(const QString& name) {
    const int dot = name.indexOf('.');
    if (dot < 0) return table_name_ + '.' + name;
    table_name_ = name.left(dot);  // for the rest of this statement
    return name;
  }

  void plan_fields() {
    plans_.assign(result_.FieldCount(), FieldPlan());
    for (int k = 0; k < result_.FieldCount(); ++k) {
      FieldPlan& plan = plans_[k];
      plan.row = run_.find_zdm(qualify(result_.FieldName(k)));
      if (plan.row == nullptr) continue;
      const ReportRun::RowCells cells = run_.cells_of(*plan.row);
      plan.first = cells.first;
      plan.last = cells.last;
      plan.grows = cells.grows;
      plan.line_rows = block_line_rows(*plan.row);
      plan.marker = ValueMarker(plan.row->out_cl);
      plan.type = result_.Type(k);
      plan.aligns = aligns_to_groups(*plan.row);
      shift(plan);
    }
  }

  void shift(FieldPlan& plan) const {
    plan.anchor = run_.anchor_at(plan.first);
    plan.block_end = run_.block_end_at(plan.last);
    plan.shifted_by = run_.inserted.size();
  }

  void place_value(int j, int k) {
    FieldPlan& plan = plans_[k];
    if (plan.row == nullptr) return;
    const MapRow& map_row = *plan.row;
    if (plan.shifted_by != run_.inserted.size()) shift(plan);
    const auto anchor = plan.anchor;
    if (!anchor) {
      log_skip(kWhere, map_row.exceldz, QStringLiteral("not a cell"));
      return;
    }
    auto block_end = plan.block_end;
    const bool in_block = block_end && block_end->row >= anchor->row;
    const int step = in_block ? j : 0;
    const QVariant* value = value_of(k);
    if (variant_is_null(*value)) {
      run_.rightmost_column = std::max(run_.rightmost_column, anchor->col);
      return;
    }
    int row = anchor->row + step + offset_ + run_.alignment_shift;
    if (!plan.line_rows.empty()) {
      if (const auto line_row =
              fh_width_row(plan.line_rows, result_.Value(QStringLiteral("fh_wz")))) {
        row = *line_row;
      }
    }
    run_.bottom_row = std::max(run_.bottom_row, row);
    int aligned = row;
    if (plan.aligns) {
      aligned = align_to_group_row(sheet_, result_, map_row, row, run_.bottom_row);
      values_ = result_.CurrentValues();  // aligning moved through the records and back
      value = value_of(k);
    }
    run_.alignment_shift += aligned - row;
    row = aligned;
    if (j == 0) run_.first_data_row = row;
    run_.rightmost_column = std::max(run_.rightmost_column, anchor->col);
    if (block_end && row > block_end->row && plan.grows) {
      // Every record is shown: the block grows, at once by what this statement still needs.
      const int last = std::max(row, row + count_ - 1 - j);
      run_.grow_block(sheet_, block_end->row, last - block_end->row);
      block_end->row = last;
    }
    const CellPos at{row, anchor->col};
    const bool writes = !block_end || row <= block_end->row;
    if (writes) run_.top_written_row = std::min(run_.top_written_row.value_or(row), row);
    if (writes && plan.marker.any() && placed_as_value(plan.type) && is_valid_pos(at) &&
        !sheet_.merged_area(at)) {
      place_with_rules(at, j, *value, plan);
    } else {
      if (writes) place_stored_value(sheet_, at, *value, plan.type);
      if (value_rules_apply(run_, at.col, j, plan.marker)) {
        PlacedCell cell(sheet_, at);
        apply_value_rules(run_, cell, j, plan.marker);
      }
    }
    run_.bottom_row = std::max(run_.bottom_row, row);
  }

  // The group rules decide before the value is written: a value they empty is not written.
  // Typed input goes through the sheet first (the cell's format decides what it holds).
  void place_with_rules(CellPos at, int j, const QVariant& value, const FieldPlan& plan) {
    CellValue placed = placed_value(value, plan.type);
    PlacedCell cell(sheet_, at, placed.to_text());
    apply_value_rules(run_, cell, j, plan.marker);
    if (!cell.emptied()) {
      sheet_.write_value(CellArea::of(at), std::move(placed));
    } else if (!sheet_.is_blank(at)) {
      sheet_.write_value(CellArea::of(at), CellValue());
    }
  }

  const QVariant* value_of(int k) const { return values_ ? &values_[k] : &result_.ValueRef(k); }

  Sheet& sheet_;
  ReportRun& run_;
  Recordset& result_;
  const QVariant* values_ = nullptr;  // of the current record
  QString table_name_;
  int offset_;
  int count_;
  std::vector<FieldPlan> plans_;
};

}  // namespace

int run_sheet_queries(Session& session, DbConn& conn, const QString& parameters, Sheet& sheet) {
  const QString page = sheet.name();
  const StoredStatements statements = read_stored_statements(session, conn, page);
  const auto catalog = read_catalog_row(session, conn, page);

  // A page keyed by several parameter cells is filled once they are all given: a half-typed
  // set of parameters is not "nothing found". (Pages with a key template fill in steps.)
  if (parameters.contains('*') && !(catalog && catalog->has_key_template()) &&
      key_incomplete(parameters)) {
    log_skip(kWhere, parameters, QStringLiteral("parameters incomplete, page not filled"));
    return 0;
  }
  session.stop_requested = false;
  ReportRun run;
  run.ax_page = catalog && catalog->key.toUpper() == QLatin1String("AX");
  run.set_map(read_cell_map(session, conn, page));
  // A document's rows are entered with their change counts: its saves check them.
  const bool document = std::any_of(run.map.begin(), run.map.end(), [](const MapRow& row) {
    return row.out_cl.compare(QStringLiteral("wbd"), Qt::CaseInsensitive) == 0;
  });
  const PageReading reading(document && conn.local ? conn.local->seen_rows() : nullptr, page);

  for (const StoredStatement& statement : *statements) {
    const bool fill = passes_kind_test(statement.sql);
    // The key is bound, not written in: a document opened by its number runs the statements
    // already prepared for the one before.
    const int refusals = server_refusals(session);
    const int outages = server_outages(session);
    auto result =
        open_query(session, conn,
                   fill ? bind_key_template(statement.sql, parameters) : BoundSql(statement.sql));
    if (!fill) continue;
    if (!server_filled(session, sheet, refusals, outages)) return 0;

    const int count = result->IsOpen() ? result->RecordCount() : 0;
    run.bottom_row = std::max(run.bottom_row, count);
    int offset = 0;
    if (statement.table_name.toLower().contains(QLatin1String("sum"))) {
      offset = run.longest_list + 1;
    } else {
      run.longest_list = std::max(run.longest_list, count);
    }
    result->MoveFirst();
    if (count == 0) {
      if (statement.table_name == QLatin1String("yswtd1")) {
        // No rows because the server did not answer is no missing waybill.
        if (!server_answers(session, sheet)) return 0;
        // It tells that no record holds the number (the question of creating one, if any,
        // follows from the save): a notice, not an error, and nothing to answer but 确定.
        session.prompts->tell(parameters.contains('*') ? kNothingFound : kWaybillNotFound,
                              kWaybillTitle, PromptIcon::Information);
        return 0;
      }
      continue;
    }
    offset += run.stacked_offset;
    if (statement.stacks) run.stacked_offset += count;

    run.alignment_shift = 0;
    if (run.map.empty()) {
      log_skip(kWhere, page, QStringLiteral("empty cell map ends the run"));
      return 0;
    }
    Placer placer(sheet, run, *result, statement.table_name, offset, count);
    const Sheet::Batch batch(sheet);
    for (int j = 0; j < count && !result->Eof(); ++j) {
      if (session.progress && j % kProgressEvery == 0) {
        session.progress(j, count);
        if (session.stop_requested) {
          log_skip(kWhere, page, QStringLiteral("stopped by the clerk after %1 records").arg(j));
          session.report_rows.remove(&sheet);  // a part of a report is not printed as one
          return 0;
        }
      }
      placer.place_record(j);
      result->MoveNext();
    }
    if (session.progress) session.progress(count, count);
  }
  finish_report_layout(sheet, run);
  remember_written_rows(session, sheet, run);
  return 0;
}

bool server_filled(Session& session, const Sheet& sheet, int refusals_before, int outages_before) {
  QString told;
  if (server_refusals(session) > refusals_before) {
    told = server_refused_read(sheet.name(), last_server_refusal(session));
  } else if (server_outages(session) > outages_before) {
    told = server_unreachable_on_read(sheet.name());
  } else {
    return true;
  }
  log_skip(kWhere, sheet.name(), QStringLiteral("the data server did not answer a statement"));
  session.prompts->tell(told, kWaybillTitle, PromptIcon::Critical);
  session.save_outcome.told = true;
  return false;
}

bool server_answers(Session& session, const Sheet& sheet) {
  if (server_reachable(session)) return true;
  session.prompts->tell(server_unreachable_on_read(sheet.name()), kWaybillTitle,
                        PromptIcon::Critical);
  session.save_outcome.told = true;
  return false;
}

void clear_output_cells(Session& session, DbConn& conn, Sheet& sheet) {
  // A list block reaches as far as the last run wrote: its grown lines and its total line.
  const int written = written_rows(session, sheet).value_or(0);
  for (const MapRow& row : read_cell_map(session, conn, sheet.name())) {
    const QString marker = row.out_cl.toLower();
    if (marker == QLatin1String("wbd") || marker == QLatin1String("bao_ci")) continue;
    const QString first = reference_address(row.exceldz);
    const auto start = row.first_cell();
    const auto end = row.last_cell();
    const bool block = start && end && end->row - start->row > 0;
    QString last = block ? reference_address(row.mline) : QString();
    if (block && ReportRun::grows(row) && written > end->row)
      last = cell_address_text({written, end->col});
    const Range range = sheet.range(block ? first + ':' + last : first);
    if (!range.valid()) {
      log_skip(kWhere, first, QStringLiteral("not a cell"));
      continue;
    }
    range.set_value(QString());
  }
}

}  // namespace vemo
