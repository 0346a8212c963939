// Text measured by Qt's font engine in the fonts the cells are painted with (screen metrics),
// for fitting rows to what the grid, an image or a printout really draws.
#pragma once

#include "platform/sheet/row_fit.h"

#include <QHash>

#include <memory>

class QFontMetricsF;

namespace vemo {

class FontTextMeasure final : public TextMeasure {
 public:
  double width(const QString& text, const CellFont& font) const override;
  double line_height(const CellFont& font) const override;

  // The metrics of a cell font, kept: a long report asks for a few fonts many times.
  const QFontMetricsF& metrics(const CellFont& font) const;

 private:
  mutable QHash<QString, std::shared_ptr<QFontMetricsF>> metrics_;
};

}  // namespace vemo
