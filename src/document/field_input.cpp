// Cell values into columns.
#include "document/field_input.h"

#include "platform/db/field_value.h"
#include "platform/sheet/sheet.h"
#include "reports/report_engine.h"

namespace vemo {

// A number cell yields its number untouched. Any other cell yields its text, trimmed only for
// Trim: " A12 " becomes "A12" for a key column and stays " A12 " for any other column.
QVariant field_input(const CellValue& value, KeyTrim trim) {
  if (value.is_number()) return value.as_number();
  const QString text = value.to_text();
  return trim == KeyTrim::Trim ? text.trimmed() : text;
}

bool column_accepts(const Recordset& rs, const QString& column, const QVariant& value) {
  if (rs.FieldIndex(column) < 0) return true;  // the write itself reports the missing column
  QString why;
  return convert_for_column(rs.Type(column), value, &why).has_value();
}

void refuse_value(Session& session, const Range& cell, const QVariant& value,
                  const QVariant& stored, FieldType type) {
  // The refusal is queued as "address：value" in the save outcome, so the clerk can be told at the
  // end of the action.
  session.save_outcome.refused_cells << cell.address() + QStringLiteral("：") + value_text(value);
  Sheet& sheet = *cell.sheet();
  const bool events = sheet.enable_events();
  // Events are off while the cell is rewritten, so that restoring it is not seen as a new edit.
  // The earlier event setting is put back afterwards.
  sheet.set_enable_events(false);
  if (stored.isNull()) {
    cell.clear_contents();
  } else {
    place_stored_value(sheet, cell.area().first(), stored, type);
  }
  sheet.set_enable_events(events);
}

}  // namespace vemo
