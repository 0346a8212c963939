// Date conversions between typed or stored forms and ISO text.
#include "platform/text/dates.h"

#include <QRegularExpression>

namespace vemo {

QString date_text(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

namespace {
// The fixed day lives in a function-local static. A default, invalid QDate means no day is fixed.
QDate& fixed_day() {
  static QDate day;
  return day;
}
}  // namespace

QDate today() {
  // The order of precedence is a live FixedToday, then VEMO_TODAY, then the system clock. The
  // variable is read on every call, and a malformed value is ignored.
  if (fixed_day().isValid()) return fixed_day();
  const QDate from_environment =
      QDate::fromString(qEnvironmentVariable("VEMO_TODAY"), QStringLiteral("yyyy-MM-dd"));
  return from_environment.isValid() ? from_environment : QDate::currentDate();
}

QString today_text() { return date_text(today()); }

// The constructor saves the day fixed before it, so when FixedToday objects nest, each destructor
// restores the outer day.
FixedToday::FixedToday(const QDate& day) : previous_(fixed_day()) { fixed_day() = day; }

FixedToday::~FixedToday() { fixed_day() = previous_; }

std::optional<QString> iso_date_text(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^\s*(\d{4})[/-](\d{1,2})[/-](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // For example, "2004/2/30" passes the pattern but is not a valid QDate, so the result is
  // nothing. Mixed separators such as "2004/01-05" are accepted.
  if (!date.isValid()) return std::nullopt;
  if (m.captured(4).isEmpty()) return date_text(date);
  // Missing seconds capture as empty text, which toInt turns into 0. An hour of 25 fails isValid.
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  if (!time.isValid()) return std::nullopt;
  return date_text(date) + ' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace vemo
