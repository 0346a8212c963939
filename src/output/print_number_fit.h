// Numbers that do not fit their printed column: paper never shows a row of "#".
#pragma once

namespace vemo {

class Sheet;

// The smallest font a number is shrunk to before its column is widened.
inline constexpr double kMinNumberFontPt = 7.0;

enum class Widening {
  Allowed,    // ordinary prints: the layout fits the sheet to the paper
  Forbidden,  // pre-printed stationery: every column stays where the form expects it
};

// Every number of the print sheet shown on one line that is wider than its cell is drawn in a
// smaller font, down to kMinNumberFontPt; a column whose numbers still do not fit is widened
// to hold them where widening is allowed.
void fit_printed_numbers(Sheet& print, Widening widening);

}  // namespace vemo
