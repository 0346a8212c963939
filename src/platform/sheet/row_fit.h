// Row heights fitted to text: how much room a cell's text needs, measured by the font engine
// the page is shown with, or estimated where there is none (the engine without Qt Gui).
#pragma once

#include "platform/sheet/cell_format.h"

#include <QString>

namespace vemo {

// Blank space between a cell's edges and its text, in pixels, on each side.
inline constexpr double kCellTextPadding = 2;
inline constexpr double kCellTextVerticalPadding = 1;

// Widths of texts and heights of lines in a cell font, in pixels.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double width(const QString& text, const CellFont& font) const = 0;
  virtual double line_height(const CellFont& font) const = 0;
};

// Without a font engine: wide (CJK) characters take one em, others a little over half.
class EstimatedTextMeasure final : public TextMeasure {
 public:
  double width(const QString& text, const CellFont& font) const override;
  double line_height(const CellFont& font) const override;
};

// The width a text may take in a cell `cell_width` pixels wide.
inline double text_room(double cell_width) { return cell_width - 2 * kCellTextPadding; }

// Whether `text` shows whole on one line of a cell `width` pixels wide.
bool fits_on_one_line(const QString& text, const CellFont& font, double width,
                      const TextMeasure& measure);

// Height in pixels that shows `text` whole in a cell `width` pixels wide: wrapped texts take
// as many lines as they are broken into, others one line per line break.
double text_height(const QString& text, const CellFormat& format, double width,
                   const TextMeasure& measure);

}  // namespace vemo
