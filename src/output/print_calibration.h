// Pre-printed forms: per printer, how far its printout lies from where it should, stored in
// the settings database, and a calibration page to measure it.
#pragma once

#include "session/session.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

namespace vemo {

// The cross of the calibration page is centred this far from the paper's left and top edges.
inline constexpr double kCalibrationCrossMm = 50.0;

// The offset (millimetres, right and down) stored for the printer; none stored gives 0, 0.
QPointF read_print_offset(Session& session, const QString& printer);
// Stores it (the table is made when a station has none yet). False when it could not be
// written (logged).
bool save_print_offset(Session& session, const QString& printer, QPointF offset_mm);

// The calibration page (A4 portrait): a cross with millimetre scales, moved by the offset.
QByteArray calibration_pdf(const QString& printer, QPointF offset_mm);

}  // namespace vemo
