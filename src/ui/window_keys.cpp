// Menu mnemonics, shortcuts, 查找 and the status bar of the main window.
#include "ui/window_keys.h"

#include "document/page_records.h"
#include "pages/catalog.h"
#include "platform/sheet/sheet.h"
#include "sheet/undo_edit.h"
#include "ui/main_window.h"
#include "ui/search_dialog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

namespace vemo {
namespace {

// Top-level menus and bar entries, by name, with their access letters.
const std::pair<const char*, const char*> kMnemonics[] = {{"file", "文件(&F)"},
                                                          {"setx", "设置(&S)"},
                                                          {"yswtd", "货物运单(&Y)"},
                                                          {"yshp", "运输货票(&H)"},
                                                          {"qcyspz", "汽车运输凭证(&Q)"},
                                                          {"rkd", "到达(&D)"},
                                                          {"ckd", "发送(&C)"},
                                                          {"mxany_rbb", "运输日报表(&R)"},
                                                          {"qyf", "汽运费统计表(&T)"},
                                                          {"srmxb", "收入明细报表(&M)"},
                                                          {"sfsjk", "数据库(&B)"}};

// Menu items and their shortcuts.
const std::pair<const char*, QKeySequence::StandardKey> kItemKeys[] = {
    {"SAVE_p", QKeySequence::Save}, {"preprint", QKeySequence::Print}};

// Bottom buttons (1-based) and their keys: 查询编号, 上一个, 下一个.
const std::pair<int, Qt::Key> kButtonKeys[] = {
    {2, Qt::Key_F5}, {3, Qt::Key_PageUp}, {4, Qt::Key_PageDown}};

// The label is found again by this name in refresh_status_bar. If install_window_keys has not
// created it, refreshing does nothing.
const QString kStatusName = QStringLiteral("lblStatus");
constexpr int kStatusBarHeight = 22;  // pixels

}  // namespace

// The status line joins the user and role, the starting station, the page, the key, and the save
// state.
QString status_text(Session& session) {
  Sheet& sheet = session.Spreadsheet1;
  QStringList parts;
  parts << QStringLiteral("用户: ") + session.user_name + QStringLiteral("（") + session.user_role +
               QStringLiteral("）");
  parts << QStringLiteral("发站: ") + session.start_station;
  parts << QStringLiteral("页面: ") + sheet.name();
  // With no page name, no key is read and the key counts as empty.
  QString key = sheet.name().isEmpty()
                    ? QString()
                    : read_page_ysth(session, session.main_conn, sheet).trimmed();
  // Empty key cells joined by "*" are no number.
  if (QString(key).remove('*').trimmed().isEmpty()) key.clear();
  // An em dash stands in the key's place when there is no number.
  parts << QStringLiteral("编号: ") + (key.isEmpty() ? QStringLiteral("—") : key);
  // A document without its number has nothing stored, whatever the last save did.
  if (key.isEmpty() && !sheet.name().isEmpty() &&
      page_stores_records(session, session.main_conn, sheet.name()))
    parts << QStringLiteral("无编号，未存盘");
  else
    parts << (session.sheet_saved ? QStringLiteral("已存盘") : QStringLiteral("有未存盘的修改"));
  // The parts are separated by two ideographic spaces.
  return parts.join(QStringLiteral("　　"));
}

void refresh_status_bar(MainWindow& window, Session& session) {
  auto* label = window.statusBar()->findChild<QLabel*>(kStatusName);
  // Before a user has logged in, the user name is empty and the label keeps its old text.
  if (label == nullptr || session.user_name.isEmpty()) return;
  label->setText(status_text(session));
}

void install_window_keys(MainWindow& window, Session& session) {
  // Each name is looked up as a top-level menu first, then as a menu item. A name that matches
  // neither is skipped.
  for (const auto& [name, caption] : kMnemonics) {
    const QString item = QString::fromUtf8(name);
    if (QMenu* menu = window.menu(item)) {
      menu->setTitle(QString::fromUtf8(caption));
    } else if (QAction* action = window.menu_item(item)) {
      action->setText(QString::fromUtf8(caption));
    }
  }
  for (const auto& [name, key] : kItemKeys)
    if (QAction* action = window.menu_item(QString::fromUtf8(name))) action->setShortcut(key);
  // The shortcuts belong to the window, so the keys work wherever the focus is inside it. A hidden
  // or disabled button is not clicked.
  for (const auto& [number, key] : kButtonKeys) {
    QPushButton* button = window.CommandButton(number);
    auto* shortcut = new QShortcut(QKeySequence(key), &window);
    // With the button as the context object, the connection ends when the button is destroyed.
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
      if (button->isVisible() && button->isEnabled()) button->click();
    });
  }

  if (QMenu* file = window.menu(QStringLiteral("file"))) {
    // Undo puts the earlier content back into the cell, stored as the edit was.
    auto* undo = new QAction(QStringLiteral("撤销(&U)"), &window);
    undo->setObjectName(QStringLiteral("chexiao"));
    undo->setShortcut(QKeySequence::Undo);
    // actions().value(0) is null for an empty menu, and inserting before null appends the action.
    // Otherwise undo becomes the first entry.
    file->insertAction(file->actions().value(0), undo);
    QObject::connect(undo, &QAction::triggered, &window, [&window, &session] {
      undo_last_edit(session);
      // The window reloads from the model after the undo, so the restored content appears.
      window.sync_from_model();
    });
    // Adding the action to the window as well registers its shortcut on the window itself, not
    // only inside the menu.
    window.addAction(undo);

    auto* find = new QAction(QStringLiteral("查找(&Z)…"), &window);
    find->setObjectName(QStringLiteral("chazhao"));
    find->setShortcut(QKeySequence::Find);
    // Find is inserted before undo, so the menu starts with 查找 and then 撤销.
    file->insertAction(undo, find);
    QObject::connect(find, &QAction::triggered, &window, [&window, &session] {
      // The dialog is modal and lives on the stack. exec returns after it closes, and the window
      // then reloads, because an opened waybill changes the page.
      SearchDialog dialog(session, &window);
      dialog.exec();
      window.sync_from_model();
    });
    window.addAction(find);
  }

  auto* label = new QLabel(window.statusBar());
  label->setObjectName(kStatusName);
  // A stretch of 1 lets the label take the bar's free width.
  window.statusBar()->addWidget(label, 1);
  // One line of text; a fixed height keeps the window's layout the same for every font.
  window.statusBar()->setFixedHeight(kStatusBarHeight);
}

}  // namespace vemo
