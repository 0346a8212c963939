// Drawing laid-out pages onto a paged device: a PDF writer, or the printer of a preview.
#pragma once

#include "output/print_layout.h"

class QPagedPaintDevice;

namespace vemo {

class Sheet;

// Sets the device's page layout and paints every page. The device must work at 96 dots per
// inch (the sheet's pixels): the cells' fonts are sized in points of that resolution. False when
// the device could not be painted on (logged).
bool render_print(const Sheet& sheet, const PrintLayout& layout, QPagedPaintDevice& device);

}  // namespace vemo
