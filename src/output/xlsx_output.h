// A sheet as a spreadsheet file (.xlsx): values, number formats, merged cells, column widths,
// row heights, borders, fonts, alignment and fills, with A4 page set-up for printing.
#pragma once

#include "output/print_layout.h"

#include <QString>

namespace vemo {

class Sheet;

// Writes the printed area of the layout (its paper, orientation and repeated heading rows
// too) to `path`, atomically. False with the reason in *error.
bool write_print_xlsx(const Sheet& sheet, const PrintLayout& layout, const PrintOptions& options,
                      const QString& path, QString* error);

}  // namespace vemo
