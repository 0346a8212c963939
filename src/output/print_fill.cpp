// Filling a print template from the page.
#include "output/print_fill.h"

#include "pages/references.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

#include <algorithm>

namespace vemo {
namespace {

const QString kExcluded = QStringLiteral("否");

// Empty cells are copied too, but only up to 15 past the last filled cell of the block: the
// copy never loses a value that follows a longer gap (a report's grouped columns have them).
void copy_block(const Sheet& page, Sheet& print, CellPos anchor, int count) {
  int last_filled = -1;
  for (int j = count; j >= 0; --j) {
    if (!page.value({anchor.row + j, anchor.col}).is_empty()) {
      last_filled = j;
      break;
    }
  }
  int trailing_empty = 0;
  for (int j = 0; j <= count; ++j) {
    if (j > last_filled && ++trailing_empty > kMaxEmptyBlockCells) return;
    const CellPos pos{anchor.row + j, anchor.col};
    print.cell(pos.row, pos.col).set_value(page.value(pos));
  }
}

}  // namespace

void fill_print_template(const ReportRun& growth, const Sheet& page, Sheet& print, int last_row) {
  for (const MapRow& row : growth.map) {
    if (row.ifout.trimmed() == kExcluded) continue;
    const QString address = reference_address(row.exceldz).trimmed();
    const std::optional<CellArea> area = parse_area_address(address);
    if (!area) {
      log_skip(QStringLiteral("print fill"), row.exceldz, QStringLiteral("not a cell address"));
      continue;
    }
    // Rows inserted above move the cell; the print sheet and the page moved alike.
    const CellPos anchor = *growth.anchor_at(area->first());
    const std::optional<CellPos> end = growth.block_end(row);
    int count = end ? end->row - anchor.row : 0;
    if (count > 0 && ReportRun::grows(row)) count = std::max(count, last_row - anchor.row);
    if (count > 0) {
      copy_block(page, print, anchor, count);
    } else {
      const CellArea moved{anchor.row, anchor.col, anchor.row + area->bottom - area->top,
                           area->right};
      print.range(moved).set_value(page.value(anchor));
    }
  }
}

int first_block_row(const std::vector<MapRow>& map) {
  int first = 0;
  for (const MapRow& row : map) {
    const std::optional<CellPos> top = row.first_cell();
    const std::optional<CellPos> end = row.last_cell();
    if (!top || !end || end->row <= top->row) continue;
    if (first == 0 || top->row < first) first = top->row;
  }
  return first;
}

}  // namespace vemo
