// What the view reports of the user: each entry point applies the action and raises the
// events the engine listens to, in the order the engine relies on.
#include "platform/sheet/sheet_data.h"
#include "platform/text/number_text.h"

namespace vemo {

bool Sheet::user_begin_edit(CellPos p) {
  if (!is_valid_pos(p)) return false;
  if (!user_can_edit(p)) {
    log_debug("sheet", QStringLiteral("edit of locked cell %1 refused").arg(cell_address_text(p)));
    return false;
  }
  d_->raise(d_->events.edit_started, "edit started", cell(p.row, p.col));
  return true;
}

bool Sheet::user_edit(CellPos p, const QString& text) {
  if (!is_valid_pos(p)) return false;
  if (!user_can_edit(p)) {
    log_debug("sheet",
              QStringLiteral("input into locked cell %1 refused").arg(cell_address_text(p)));
    return false;
  }
  const CellArea unit = d_->grow(CellArea::of(p));
  d_->remember_user_edit(unit.first());
  ChangedCells changed;
  // A number typed with full-width digits or grouping blanks is the number it shows; a cell
  // formatted as text keeps exactly what was typed.
  const StoredCell* cell = d_->find(unit.first());
  const bool text_cell = cell && d_->formats.get(cell->format).is_text_format();
  d_->store_input(unit.first(), text_cell ? text : typed_number_text(text), changed);
  d_->finish_write(unit, changed);
  return true;
}

void Sheet::user_key(int key_code) {
  const Range selected = selection();
  d_->raise(d_->events.key_pressed, "key pressed", selected, key_code);
  // Delete clears one cell (or one merged area) itself; several cells are left to the engine.
  if (key_code != kKeyDelete) return;
  const Range now = range(selected.area());  // the handler may have merged or cleared
  if (!now.valid() || now.count() != 1) return;
  if (!user_can_edit(now.area().first())) {
    log_debug("sheet", QStringLiteral("delete in locked cell %1 refused").arg(now.address()));
    return;
  }
  d_->remember_user_edit(now.area().first());
  ChangedCells changed;
  d_->store_value(now.area().first(), CellValue(), changed);
  d_->finish_write(now.area(), changed);
}

namespace {
constexpr std::size_t kUndoDepth = 200;
}

void Sheet::Data::remember_user_edit(CellPos p) {
  if (undoing) return;
  if (user_edits.size() >= kUndoDepth) user_edits.erase(user_edits.begin());
  user_edits.emplace_back(p, input_text(p));
}

QString Sheet::Data::input_text(CellPos p) const {
  const StoredCell* cell = find(p);
  if (cell == nullptr) return QString();
  if (cell->formula) return cell->formula->text();
  const CellValue& v = cell->value;
  if (v.is_number()) return v.to_text();
  const QString text = v.to_text();
  // Text that typing would read as a number or a formula keeps its apostrophe.
  const bool needs_mark = !text.isEmpty() && (value_from_input(text).is_number() ||
                                              text.startsWith('=') || text.startsWith('\''));
  return needs_mark ? '\'' + text : text;
}

bool Sheet::can_undo() const { return !d_->user_edits.empty(); }

std::optional<CellPos> Sheet::undo_user_edit() {
  if (d_->user_edits.empty()) return std::nullopt;
  const auto [p, before] = d_->user_edits.back();
  d_->user_edits.pop_back();
  select(CellArea::of(p));
  d_->undoing = true;
  const bool done = user_begin_edit(p) && user_edit(p, before);
  d_->undoing = false;
  if (!done) return std::nullopt;
  return p;
}

void Sheet::user_click(CellPos p) {
  if (!is_valid_pos(p)) return;
  d_->raise(d_->events.clicked, "clicked", cell(p.row, p.col));
}

void Sheet::user_double_click(CellPos p, int x, int y) {
  if (!is_valid_pos(p)) return;
  d_->raise(d_->events.double_clicked, "double clicked", cell(p.row, p.col), x, y);
}

void Sheet::user_select(const CellArea& area) {
  const Range r = range(area);
  if (!r.valid()) return;
  d_->selection = r.area();
  d_->active = r.area().first();
  d_->raise(d_->events.selection_changed, "selection changed", r);
}

void Sheet::user_scroll(int x, int y) {
  set_scroll_position(x, y);
  d_->raise(d_->events.scrolled, "scrolled");
}

void Sheet::user_focus_in() { d_->raise(d_->events.focus_gained, "focus gained"); }
void Sheet::user_focus_out() { d_->raise(d_->events.focus_lost, "focus lost"); }

}  // namespace vemo
