// Dialect translation: date literals first (they may sit anywhere), then delete forms.
#include "platform/db/sql_dialect.h"

#include "platform/db/sql_text.h"
#include "platform/text/dates.h"
#include "platform/text/log.h"

#include <QRegularExpression>

#include <optional>

namespace vemo {
namespace {

// Copies a quoted run starting at text[i] (quote character q, doubled q inside) and
// returns the index after it, or -1 when it is not closed.
int skip_quoted(const QString& text, int i, QChar q, QString* out) {
  // start keeps the opening quote's index, so the copied run includes both quotes; the scan itself
  // begins just after it.
  const int start = i++;
  while (i < text.size()) {
    if (text[i] == q) {
      // A doubled quote is an escaped quote inside the run, not its end: in 'it''s' the scan steps
      // over the '' pair and stops only at the last '.
      if (i + 1 < text.size() && text[i + 1] == q) {
        i += 2;
        continue;
      }
      out->append(text.mid(start, i + 1 - start));
      return i + 1;
    }
    ++i;
  }
  return -1;
}

// Scans one character at a time. Quoted runs and bracketed names are copied unchanged, so a #
// inside them is never read as a date. Only a bare #...# pair is rewritten, and any failure stops
// the whole statement with a reason.
std::optional<QString> translate_dates(const QString& sql, QString* why) {
  QString out;
  out.reserve(sql.size());
  int i = 0;
  while (i < sql.size()) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
      i = skip_quoted(sql, i, c, &out);
      if (i < 0) {
        *why = QStringLiteral("unclosed quoted text");
        return std::nullopt;
      }
    } else if (c == '[') {  // a bracketed name may hold ' or #
      // The name runs to the first ] after the [; a ' or # before that is copied as part of the
      // name.
      const int end = sql.indexOf(']', i + 1);
      if (end < 0) {
        *why = QStringLiteral("unclosed [ name");
        return std::nullopt;
      }
      out += sql.mid(i, end + 1 - i);
      i = end + 1;
    } else if (c == '#') {
      const int end = sql.indexOf('#', i + 1);
      if (end < 0) {
        *why = QStringLiteral("unclosed # date literal");
        return std::nullopt;
      }
      // inside is the text between the two #, e.g. 2004/1/5 for #2004/1/5#. An empty pair ## gives
      // empty text, which iso_date_text judges.
      const QString inside = sql.mid(i + 1, end - i - 1);
      const std::optional<QString> iso = iso_date_text(inside);
      if (!iso) {
        *why = "date literal not in year-month-day order: #" + inside + '#';
        return std::nullopt;
      }
      // The converted date goes through sql_quote, so it enters the statement as an ordinary
      // string literal.
      out += sql_quote(*iso);
      i = end + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// "t,u" without t: the other tables of a joined delete, for PostgreSQL's "using".
QString other_tables(const QString& tables, const QString& table) {
  // Splits the from-list on commas and keeps every name except the deleted table, compared without
  // case: tables "t, u ,v" and table "T" give "u, v".
  QStringList others;
  for (const QString& part : tables.split(',')) {
    const QString name = part.trimmed();
    if (name.compare(table, Qt::CaseInsensitive) != 0) others << name;
  }
  return others.join(QStringLiteral(", "));
}

// Two Access-style forms are rewritten. "delete * from t where x" loses its "*". The joined form
// "delete t.* from t,u where t.a=u.a" becomes "delete from t using u where t.a=u.a" for
// PostgreSQL, and "delete from t where rowid in (select t.rowid from t,u where t.a=u.a)" for
// SQLite.
QString translate_delete(const QString& sql, SqlTarget target) {
  static const QRegularExpression delete_star(QStringLiteral(R"(^\s*delete\s+\*\s+from\s)"),
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression delete_joined(
      QStringLiteral(R"(^\s*delete\s+([\w]+)\.\*\s+from\s+(.+?)(?:\s+where\s+(.*))?\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
          QRegularExpression::UseUnicodePropertiesOption);
  // The match ends just after the whitespace that follows "from", so the rest of the text, table
  // and where clause included, is kept as written.
  if (const auto m = delete_star.match(sql); m.hasMatch()) {
    return QStringLiteral("delete from ") + sql.mid(m.capturedEnd());
  }
  if (const auto m = delete_joined.match(sql); m.hasMatch()) {
    const QString table = m.captured(1);
    if (target == SqlTarget::Postgres) {
      const QString others = other_tables(m.captured(2), table);
      QString out = "delete from " + table;
      if (!others.isEmpty()) out += " using " + others;
      // capturedStart(3) is -1 when the optional where group took no part. Without a where, every
      // row of the table is deleted.
      if (m.capturedStart(3) >= 0) out += " where " + m.captured(3);
      return out;
    }
    QString inner = "select " + table + ".rowid from " + m.captured(2).trimmed();
    if (m.capturedStart(3) >= 0) inner += " where " + m.captured(3);
    return "delete from " + table + " where rowid in (" + inner + ')';
  }
  // Any other statement passes through untouched.
  return sql;
}

}  // namespace

// Dates are translated before deletes, so the where text that translate_delete copies already
// holds quoted ISO dates. A refused statement yields a null QString after logging, and the
// caller's reason is set only when it passed a pointer.
QString translate_sql(const QString& sql, QString* reject_reason, SqlTarget target) {
  QString why;
  const std::optional<QString> dated = translate_dates(sql, &why);
  if (!dated) {
    log_skip(QStringLiteral("sql"), sql, why);
    if (reject_reason) *reject_reason = why;
    return QString();
  }
  QString translated = translate_delete(*dated, target);
  // Only a statement that the translation changed is logged, with its before and after text.
  if (translated != sql) log_debug(QStringLiteral("sql"), sql + " -> " + translated);
  return translated;
}

}  // namespace vemo
