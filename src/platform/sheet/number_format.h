// The text a cell shows for its value under a number format ("@", "0", "0.00", "#,##0.00", "0%").
#pragma once

#include "platform/sheet/cell_value.h"

#include <QString>

namespace vemo {

QString display_text(const CellValue& value, const QString& number_format);

// No number format of its own: "", "@" or "General".
bool is_general_format(const QString& number_format);

// The number a cell shows under the format: rounded to the format's decimals, a general
// number to ten, so that a copy of the value (a workbook's cell) carries no float noise.
double shown_number(double value, const QString& number_format);

// Rounds half away from zero at `digits` decimals (negative: tens, hundreds), as ROUND does.
double round_to_digits(double value, int digits);

}  // namespace vemo
