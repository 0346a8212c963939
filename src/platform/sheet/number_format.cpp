// Shown text of a value under a number format.
#include "platform/sheet/number_format.h"

#include "platform/text/number_text.h"

#include <cmath>

namespace vemo {

// Gives the text a cell shows for its value under a number format, and the number that text stands
// for. A numeric format rounds to the count of 0 or # after its point (after multiplying by 100
// for a trailing %), then pads and groups the digits. General formats round at ten decimals. Both
// paths use this function: it scales by 10^digits, rounds the scaled value through its
// 15-significant-digit text, and scales back. A scaled value that is infinite or does not parse
// comes back unchanged.
double round_to_digits(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  // Go through the 15 significant digits first, so 1.005 * 100 rounds as 100.5, not 100.4999.
  const auto scaled = parse_number_text(number_text(value * scale));
  if (!scaled || !std::isfinite(value * scale)) return value;
  return std::round(*scaled) / scale;
}

namespace {

// Puts a comma before each digit whose count of following digits is a multiple of three, so
// "1234567" gives "1,234,567"; the input must hold only digits, with no sign or point.
QString group_thousands(const QString& digits) {
  QString out;
  const int n = digits.size();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

int format_decimals(const QString& format) {
  const int point = format.indexOf('.');
  int decimals = 0;
  if (point >= 0)
    for (int i = point + 1; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i)
      ++decimals;
  return decimals;
}

QString formatted_number(double value, const QString& format) {
  const bool percent = format.endsWith('%');
  const bool grouping = format.contains(',');
  const int decimals = format_decimals(format);
  const double shown = round_to_digits(percent ? value * 100 : value, decimals);
  if (std::fabs(shown) >= 1e15) return number_text(shown);
  QString text = number_text(shown);
  const bool negative = text.startsWith('-');
  if (negative) text.remove(0, 1);
  // A whole number leaves the fraction empty, and the loop below pads it with zeros: 12.5 under
  // "0.00" splits into "12" and "5", then becomes "12.50".
  QString whole = text.section('.', 0, 0);
  QString fraction = text.section('.', 1);
  while (fraction.size() < decimals) fraction += '0';
  if (grouping) whole = group_thousands(whole);
  QString out = (negative ? "-" : "") + whole;
  if (decimals > 0) out += '.' + fraction;
  if (percent) out += '%';
  return out;
}

// A general number as a spreadsheet shows it: the noise of binary fractions
// (0.1 + 0.2 - 0.22 = 0.0800000000000001) rounded away at ten decimals.
QString general_text(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) return number_text(value);
  return number_text(round_to_digits(value, 10));
}

}  // namespace

bool is_general_format(const QString& number_format) {
  const QString format = number_format.trimmed();
  return format.isEmpty() || format == "@" || format.compare("General", Qt::CaseInsensitive) == 0;
}

QString display_text(const CellValue& value, const QString& number_format) {
  const QString format = number_format.trimmed();
  if (!value.is_number()) return value.to_text();
  if (is_general_format(format)) return general_text(value.as_number());
  return formatted_number(value.as_number(), format);
}

double shown_number(double value, const QString& number_format) {
  const QString format = number_format.trimmed();
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) return value;
  if (is_general_format(format)) return round_to_digits(value, 10);
  // A percent format shows the value times 100, so it needs two more decimals: 0.12345 under
  // "0.0%" rounds at 1 + 2 = 3 decimals to 0.123.
  return round_to_digits(value, format_decimals(format) + (format.endsWith('%') ? 2 : 0));
}

}  // namespace vemo
