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

struct Placement {
  Context context = Context::Bare;
  int opened_at = -1;  // the quote or # that opened the literal around the placeholder
};

// Where the placeholder at `pos` stands: inside a '…' literal, a #…# date, or bare.
Placement placement_at(const QString& text, int pos) {
  QChar open;
  int opened_at = -1;
  for (int i = 0; i < pos; ++i) {
    const QChar c = text[i];
    if (open.isNull()) {
      if (c == '\'' || c == '#') {
        open = c;
        opened_at = i;
      }
    } else if (c == open) {
      open = QChar();
    }
  }
  if (open == '\'') return {Context::Quoted, opened_at};
  if (open == '#') return {Context::Date, opened_at};
  return {};
}

// The placeholder is the whole literal: ';' and not the start of ';''…'.
bool whole_literal(const QString& text, int at, const Placement& placement) {
  return placement.context == Context::Quoted && placement.opened_at == at - 1 &&
         at + 1 < text.size() && text[at + 1] == '\'' &&
         (at + 2 >= text.size() || text[at + 2] != '\'');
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

BoundSql bind_key_template(const QString& key_template, const QString& key) {
  // The parts written in keep the quotes balanced, so the template alone tells where each
  // placeholder stands.
  const QStringList parts = key.split('*');
  BoundSql bound;
  int from = 0;  // the template before it is taken into bound
  for (int i = 0; i < parts.size() && i < kMaxKeyParts; ++i) {
    const int at = key_template.indexOf(';', from);
    if (at < 0) break;
    const Placement placement = placement_at(key_template, at);
    if (whole_literal(key_template, at, placement)) {
      bound.text(key_template.mid(from, at - 1 - from)).value(date_parameter(parts[i]));
      from = at + 2;
    } else {
      bound.text(key_template.mid(from, at - from) + safe_part(parts[i], placement.context));
      from = at + 1;
    }
  }
  return bound.text(key_template.mid(from));
}

QString fill_key_template(const QString& key_template, const QString& key) {
  return bind_key_template(key_template, key).spliced();
}

}  // namespace vemo
