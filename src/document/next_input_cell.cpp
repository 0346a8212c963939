// Choosing the next input cell.
#include "document/next_input_cell.h"

#include "pages/references.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

namespace vemo {

QString next_input_cell(Session& session, DbConn& conn, Sheet& sheet, const Range& event_range,
                        const MapRow* matched) {
  // Any row of a block except its last moves straight down by the edited range's row count. For
  // example, a one-row edit at row 12 of a block ending at row 15 goes to row 13 in the same
  // column.
  if (matched != nullptr && matched->is_block()) {
    const auto last = matched->last_cell();
    if (last && event_range.row() != last->row)
      return cell_address_text({event_range.row() + event_range.rows(), event_range.column()});
  }
  const SharedCellMap map =
      shared_cell_map(session, conn, sheet.name(), QStringLiteral(" order by bh"));
  const std::vector<MapRow>& rows = *map;
  if (rows.empty()) return QString();
  // A block is found by its own map reference, and a single cell by the sheet-qualified reference
  // of the event range's first cell. The first row whose exceldz starts with it, ignoring case,
  // matches.
  const QString search = matched != nullptr && matched->is_block()
                             ? matched->exceldz
                             : cell_reference(sheet.name(), event_range.cell(1).address());
  const int count = static_cast<int>(rows.size());
  auto bh = [&](int i) { return rows[static_cast<size_t>(i)].bh.trimmed().toInt(); };
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i) {
    if (rows[static_cast<size_t>(i)].exceldz.startsWith(search, Qt::CaseInsensitive)) found = i;
  }
  int next = 0;
  if (found < 0) {
    // Not an input cell: the last input cell, or the first when the map ends its cycle.
    next = count - 1;
    if (bh(next) == kEndOfInputCycle) next = 0;
    log_debug(QStringLiteral("next input cell"), search + QStringLiteral(" is not mapped"));
  } else {
    // Example: with bh values 1, 2, 999, an edit on the bh 2 row finds 999 next and wraps to the
    // first row. A following 888 keeps the cursor on the edited cell instead.
    next = found + 1;
    if (next < count && bh(next) == kStayOnCell) next = found;
    if (next >= count || bh(next) == kEndOfInputCycle) next = 0;
  }
  return reference_address(rows[static_cast<size_t>(next)].exceldz);
}

}  // namespace vemo
