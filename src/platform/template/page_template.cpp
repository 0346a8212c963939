// Loading a page template into a sheet.
#include "platform/template/page_template.h"

#include "platform/sheet/sheet.h"
#include "platform/template/template_parser.h"
#include "platform/text/log.h"

#include <QFile>

#include <cmath>

namespace vemo {

namespace {

const QString kWhere = "load_template";

// The load is the program's own writing: no events reach the engine while it runs.
class EventsOff {
 public:
  // The guard remembers whether events were on before switching them off. The destructor restores
  // that state instead of forcing events on, so guards nested inside each other unwind correctly.
  explicit EventsOff(Sheet& sheet) : sheet_(sheet), was_on_(sheet.enable_events()) {
    sheet_.set_enable_events(false);
  }
  ~EventsOff() { sheet_.set_enable_events(was_on_); }
  EventsOff(const EventsOff&) = delete;
  EventsOff& operator=(const EventsOff&) = delete;

 private:
  Sheet& sheet_;
  bool was_on_;
};

void apply_cell(Sheet& sheet, const TemplateCell& cell) {
  // The area is inclusive at both ends. For example, a cell at row 2, column 3 with row_span 2 and
  // column_span 1 covers rows 2 to 3 of column 3, which is a single column.
  const CellArea area{cell.row, cell.column, cell.row + cell.row_span - 1,
                      cell.column + cell.column_span - 1};
  if (!area.single()) sheet.merge(area);
  // The format goes first, so that a text-formatted cell keeps "00123" as text.
  sheet.set_format(area, cell.format);
  // Content goes only into the top-left cell of a merged area.
  const CellArea first = CellArea::of(area.first());
  // When a cell has both a formula and text, the formula wins and the text is not written.
  if (!cell.formula.isEmpty()) {
    sheet.write_formula(first, cell.formula);
  } else if (!cell.text.isEmpty()) {
    sheet.write_input(first, cell.text);
  }
}

void apply_page(Sheet& sheet, const PageTemplate& page) {
  for (const auto& [column, width] : page.column_widths_px) {
    // std::lround rounds to the nearest pixel, with halves going away from zero. For example, 80.5
    // px becomes 81.
    sheet.set_column_width(column, static_cast<int>(std::lround(width)));
  }
  for (const auto& [row, height] : page.row_heights_px) {
    sheet.set_row_height(row, static_cast<int>(std::lround(height)));
  }
  // Cells go in after all sizes, in the order the parser produced them.
  for (const TemplateCell& cell : page.cells) apply_cell(sheet, cell);
}

}  // namespace

bool load_template_text(Sheet& sheet, const QByteArray& html) {
  // The guard is made before the sheet is cleared, so the clear also runs with events off. Its
  // destructor puts the earlier setting back on every return below.
  EventsOff quiet(sheet);
  sheet.clear();
  // Text of white space only counts as empty. The sheet is already cleared at this point, so a
  // failure leaves an empty page, as the header promises.
  if (html.trimmed().isEmpty()) {
    log_skip(kWhere, "template", "the template is empty");
    return false;
  }
  const auto page = parse_page_template(html);
  if (!page) return false;  // the parser logged why
  apply_page(sheet, *page);
  return true;
}

// Each early failure below clears the sheet under its own guard. A missing or oversized file
// therefore leaves the same empty page that load_template_text leaves for bad content.
bool load_template(Sheet& sheet, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    EventsOff quiet(sheet);
    sheet.clear();
    log_skip(kWhere, path, file.errorString());
    return false;
  }
  // The size is checked before readAll, so a file over the limit is never read into memory.
  if (file.size() > kMaxTemplateBytes) {
    EventsOff quiet(sheet);
    sheet.clear();
    log_skip(kWhere, path, QString("larger than %1 bytes").arg(kMaxTemplateBytes));
    return false;
  }
  return load_template_text(sheet, file.readAll());
}

}  // namespace vemo
