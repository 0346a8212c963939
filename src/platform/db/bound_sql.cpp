// Statements with bound values.
#include "platform/db/bound_sql.h"

#include "platform/db/field_value.h"
#include "platform/db/sql_text.h"

namespace vemo {

BoundSql& BoundSql::text(const QString& text) {
  // Text goes onto the last piece, the one after the latest mark, so the statement builds left to
  // right.
  pieces_.last() += text;
  return *this;
}

BoundSql& BoundSql::value(const QVariant& value) {
  values_ << value;
  // BoundSql("a=").value(1).text(" and b=").value("x") holds pieces "a=", " and b=", "" and gives
  // sql() "a=? and b=?".
  pieces_ << QString();
  return *this;
}

QString BoundSql::spliced() const {
  QString result = pieces_.front();
  for (qsizetype i = 0; i < values_.size(); ++i) {
    const QVariant& value = values_[i];
    if (value.isNull()) {
      result += QStringLiteral("null");
    } else if (is_number_value(value)) {
      result += value_text(value);
    } else {
      result += sql_quote(value_text(value));
    }
    result += pieces_[i + 1];
  }
  return result;
}

}  // namespace vemo
