// Filling a print template from the page: the values of the page's mapped cells go to the
// same addresses of the template.
#pragma once

#include "pages/cell_map.h"
#include "reports/report_run.h"

#include <vector>

namespace vemo {

class Sheet;

// A block copies its empty cells too, but is left once more than this many were met after its
// last filled cell: a 40-line area holding three lines costs 18 cells, not 40.
inline constexpr int kMaxEmptyBlockCells = 15;

// Map rows marked ifout "否" keep the template's own content. A block (mline below exceldz)
// is copied cell by cell down its column; any other row copies the anchor's value into the
// template range of the same address. Rows whose addresses do not read copy nothing (logged).
// `growth` places the map rows on the print sheet once it was grown as the page was
// (grow_like_page); a growing block is then copied down to `last_row`, the page's total line.
void fill_print_template(const ReportRun& growth, const Sheet& page, Sheet& print,
                         int last_row = 0);

// First row of the topmost block of the map, 0 when the page has none: the printed rows above
// it hold the block's column headings.
int first_block_row(const std::vector<MapRow>& map);

}  // namespace vemo
