// Number formatting and the strict number test shared by cells, fields and SQL text.
#include "platform/text/number_text.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace vemo {

QString number_text(double value) {
  // NaN and both infinities also give "0".
  if (!std::isfinite(value) || value == 0) return QStringLiteral("0");  // also folds -0
  char buffer[400];
  // %.15g keeps 15 significant digits. It chooses exponent form when the exponent is below -4 or
  // 15 and above.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  QString text = QString::fromLatin1(buffer);
  const int e = text.indexOf('e');
  // Large magnitudes keep the exponent form; for example, 1e20 gives "1e+20".
  if (e < 0 || std::fabs(value) >= 1e15) return text;
  // Tiny magnitudes: %.15g chose an exponent; print the same 15 digits in fixed form.
  const int exponent = text.mid(e + 1).toInt();
  std::snprintf(buffer, sizeof buffer, "%.*f", 14 - exponent, value);
  text = QString::fromLatin1(buffer);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text;
}

std::optional<double> parse_number_text(const QString& text) {
  // The grammar is an optional sign, one or more digits, then optionally a '.' followed by one or
  // more digits. For example, "1e5", ".5" and "5." are refused, while " -12.50 " is read.
  const QStringView t = QStringView(text).trimmed();
  int i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const int int_start = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i == int_start) return std::nullopt;
  if (i < t.size() && t[i] == '.') {
    ++i;
    const int frac_start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    if (i == frac_start) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  bool ok = false;
  const double value = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

QString typed_number_text(const QString& input) {
  QString plain;
  plain.reserve(input.size());
  for (const QChar ch : input) {
    const char16_t u = ch.unicode();
    // Full-width digits, point and signs map to ASCII. The listed Unicode blanks become plain
    // spaces.
    if (u >= u'０' && u <= u'９') {
      plain += QChar(u'0' + (u - u'０'));
    } else if (u == u'．') {
      plain += '.';
    } else if (u == u'－') {
      plain += '-';
    } else if (u == u'＋') {
      plain += '+';
    } else if (ch.isSpace() || u == u'\u2009' || u == u'\u202f' || u == u'\u3000') {
      plain += ' ';
    } else {
      plain += ch;
    }
  }
  // Blanks only as thousands separators: "1 000 000.5" is a number, "0871 1234" (a telephone
  // number) and "1 - 2" stay text.
  static const QRegularExpression grouped(
      QStringLiteral(R"(^[+-]?[1-9]\d{0,2}( \d{3})+(\.\d+)?$)"));
  // For example, "１ ０００．５" has become "1 000.5" by this point. It matches the grouped pattern and
  // continues as "1000.5".
  QString joined = plain.trimmed();
  if (joined.contains(' ')) {
    if (!grouped.match(joined).hasMatch()) return input;
    joined.remove(' ');
  }
  // The rewritten text is given only when is_number_text accepts it and it differs from the
  // trimmed input. Otherwise the input comes back untouched, spaces included.
  return is_number_text(joined) && joined != input.trimmed() ? joined : input;
}

}  // namespace vemo
