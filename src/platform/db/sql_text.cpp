// SQL literal quoting.
#include "platform/db/sql_text.h"

namespace vemo {

QString sql_quote(const QString& value) {
  QString doubled = value;
  // Doubling is SQL's escape inside a literal: it's becomes 'it''s', so the value cannot close it.
  doubled.replace('\'', QStringLiteral("''"));
  return '\'' + doubled + '\'';
}

QString sql_identifier(const QString& name) {
  QString doubled = name;
  // Same rule for identifiers: a " inside the name is doubled.
  doubled.replace('"', QStringLiteral("\"\""));
  return '"' + doubled + '"';
}

}  // namespace vemo
