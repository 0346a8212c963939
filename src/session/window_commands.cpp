// Layout commands of the main window.
#include "session/window_commands.h"

#include "platform/text/log.h"
#include "platform/text/number_text.h"

#include <array>

namespace vemo {
namespace {

// The page ends this far inside the window's right edge (the designed window leaves it).
constexpr int kPageRightMargin = 144;
// Room under the page with and without the bottom row.
constexpr int kBottomRowShown = 1300;
constexpr int kBottomRowHidden = 800;
constexpr int kBottomRowFromBottom = 1200;

// n stays within 1…kBottomButtonCount, so bottom_button never returns null here.
void set_bottom_row_visible(MainWindowModel& form, bool visible) {
  form.Check2_visible = visible;
  for (int n = 1; n <= kBottomButtonCount; ++n) bottom_button(form, n)->visible = visible;
}

// The page and the tree share the height left above the bottom row (or the margin).
void fit_heights(MainWindowModel& form, int room) {
  // With the window height at 8700, top 0 and room 1300, the grid gets 7400 and the tree matches
  // it.
  form.grid.height = form.form.height - room - form.form.top;
  form.tree.height = form.grid.height;
}

void follow_grid(MainWindowModel& form) {
  form.grid2.left = form.grid.left;
  form.grid2.width = form.grid.width;
}

}  // namespace

// With width 12720 and grid.left 2880, the grid width becomes 12720-2880-144 = 9696. With height
// 8700, both bottom tops become 7500.
void layout_main_window(MainWindowModel& form, int width, int height) {
  form.form.width = width;
  form.form.height = height;
  // The room follows whether the manual-save box is shown, so a hidden bottom row stays hidden
  // after layout.
  fit_heights(form, form.Check2_visible ? kBottomRowShown : kBottomRowHidden);
  form.check2_top = height - kBottomRowFromBottom;
  form.buttons_top = height - kBottomRowFromBottom;
  form.grid.width = width - form.grid.left - kPageRightMargin;
  follow_grid(form);
}

// Nothing reads tree_visible first, so each call moves the grid again. Left and width stay
// balanced only while hide and show alternate.
void hide_tree(MainWindowModel& form) {
  form.menu.set_enabled(QStringLiteral("xs"), true);
  form.menu.set_enabled(QStringLiteral("yc"), false);
  form.tree_visible = false;
  // The grid's right edge stays put: with the tree 2775 wide, left goes from 2880 to 105 and width
  // grows by 2775.
  form.grid.left -= form.tree.width;
  form.grid.width += form.tree.width;
  follow_grid(form);
  form.Command5_visible = false;
}

void show_tree(MainWindowModel& form) {
  form.menu.set_enabled(QStringLiteral("xs"), false);
  form.menu.set_enabled(QStringLiteral("yc"), true);
  form.tree_visible = true;
  form.grid.left += form.tree.width;
  form.grid.width -= form.tree.width;
  follow_grid(form);
  form.Command5_visible = true;
}

void hide_bottom_row(MainWindowModel& form) {
  // The two menu items swap, so only the command that undoes this one stays enabled.
  form.menu.set_enabled(QStringLiteral("db_yc"), false);
  form.menu.set_enabled(QStringLiteral("db_xs"), true);
  set_bottom_row_visible(form, false);
  fit_heights(form, kBottomRowHidden);
}

void show_bottom_row(MainWindowModel& form) {
  form.menu.set_enabled(QStringLiteral("db_yc"), true);
  form.menu.set_enabled(QStringLiteral("db_xs"), false);
  set_bottom_row_visible(form, true);
  fit_heights(form, kBottomRowShown);
}

// Buttons 1–4 and any other number get an empty name.
QString bottom_button_menu_item(int number) {
  switch (number) {
    case 5:
      return QStringLiteral("preprint");
    case 6:
      return QStringLiteral("pj_print");
    case 7:
      return QStringLiteral("queren");
    default:
      return {};
  }
}

// A button without a menu item counts as always enabled, and out-of-range numbers as disabled.
bool bottom_button_enabled(const MainWindowModel& form, int number) {
  if (number < 1 || number > kBottomButtonCount) return false;
  const QString item = bottom_button_menu_item(number);
  return item.isEmpty() || form.menu.enabled(item);
}

ButtonModel* bottom_button(MainWindowModel& form, int number) {
  // The array is rebuilt on each call from the form passed in, so the pointers are into that form.
  const std::array<ButtonModel*, kBottomButtonCount> buttons{
      &form.CommandButton1, &form.CommandButton2, &form.CommandButton3, &form.CommandButton4,
      &form.CommandButton5, &form.CommandButton6, &form.CommandButton7};
  if (number >= 1 && number <= kBottomButtonCount) return buttons[number - 1];
  log_skip(QStringLiteral("bottom button"), number_text(number), QStringLiteral("no such button"));
  return nullptr;
}

}  // namespace vemo
