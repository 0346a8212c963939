// Filling key templates.
#include "pages/key_template.h"

#include "platform/db/sql_text.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace vemo {
namespace {

enum class Context { Bare, Quoted, Date };

// Where the placeholder at `pos` stands: inside a '…' literal, a #…# date, or bare.
Context context_at(const QString& text, int pos) {
  QChar open;
  for (int i = 0; i < pos; ++i) {
    const QChar c = text[i];
    if (open.isNull()) {
      if (c == '\'' || c == '#') open = c;
    } else if (c == open) {
      open = QChar();
    }
  }
  if (open == '\'') return Context::Quoted;
  if (open == '#') return Context::Date;
  return Context::Bare;
}

// A date parameter as the columns store it: "2026-12-01 00:00:00" or "2026/12/1" becomes
// "2026-12-01". Compared as text (locally) a midnight time would leave out that day, which
// the server, comparing dates, includes. A real time and anything not a date stay.
QString date_parameter(const QString& part) {
  static const QRegularExpression date(
      QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+0?0:00(?::00)?)?\s*$)"));
  const QRegularExpressionMatch m = date.match(part);
  if (!m.hasMatch()) return part;
  const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  return day.isValid() ? day.toString(Qt::ISODate) : part;
}

QString safe_part(const QString& raw_part, Context context) {
  const QString part = date_parameter(raw_part);
  switch (context) {
    case Context::Quoted: {
      QString doubled = part;
      return doubled.replace('\'', QStringLiteral("''"));
    }
    case Context::Date: {
      QString kept;
      for (const QChar c : part) {
        if (c.isDigit() || c == '/' || c == '-' || c == ':' || c == ' ') kept += c;
      }
      if (kept != part) log_skip(QStringLiteral("key"), part, QStringLiteral("not a date"));
      return kept;
    }
    case Context::Bare:
      break;
  }
  return is_number_text(part) ? part.trimmed() : sql_quote(part);
}

}  // namespace

QString fill_key_template(const QString& key_template, const QString& key) {
  const QStringList parts = key.split('*');
  QString result = key_template;
  int search_from = 0;
  for (int i = 0; i < parts.size() && i < kMaxKeyParts; ++i) {
    const int at = result.indexOf(';', search_from);
    if (at < 0) break;
    const QString part = safe_part(parts[i], context_at(result, at));
    result.replace(at, 1, part);
    search_from = at + part.size();
  }
  return result;
}

}  // namespace vemo
