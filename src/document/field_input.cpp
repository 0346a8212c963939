// Cell values into columns.
#include "document/field_input.h"

#include "platform/db/field_value.h"

namespace vemo {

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

QString refused_cell_text(const QString& address, const QVariant& value) {
  return address + QStringLiteral("：") + value_text(value);
}

}  // namespace vemo
