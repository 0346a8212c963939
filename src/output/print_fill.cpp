// Filling a print template from the page.
#include "output/print_fill.h"

#include "pages/references.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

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

void fill_print_template(const std::vector<MapRow>& map, const Sheet& page, Sheet& print) {
  for (const MapRow& row : map) {
    if (row.ifout.trimmed() == kExcluded) continue;
    const QString address = reference_address(row.exceldz).trimmed();
    const std::optional<CellArea> anchor = parse_area_address(address);
    if (!anchor) {
      log_skip(QStringLiteral("print fill"), row.exceldz, QStringLiteral("not a cell address"));
      continue;
    }
    const std::optional<CellPos> end = row.last_cell();
    const int count = end ? end->row - anchor->top : 0;
    if (count > 0) {
      copy_block(page, print, anchor->first(), count);
    } else {
      print.range(address).set_value(page.value(anchor->first()));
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
