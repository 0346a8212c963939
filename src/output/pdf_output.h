// Laid-out pages as a PDF: vector text with the fonts embedded.
#pragma once

#include "output/print_layout.h"

#include <QByteArray>
#include <QString>

namespace vemo {

class Sheet;

// The PDF document; empty when it could not be drawn (logged).
QByteArray print_pdf(const Sheet& sheet, const PrintLayout& layout, const QString& title);

// Writes it to `path` (atomically). False with the reason in *error.
bool write_print_pdf(const Sheet& sheet, const PrintLayout& layout, const QString& title,
                     const QString& path, QString* error);

}  // namespace vemo
