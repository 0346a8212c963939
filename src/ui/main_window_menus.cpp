// The main window's menu bar and the commands behind its items.
#include "app/settings.h"
#include "document/document_menu.h"
#include "document/page_save.h"
#include "platform/text/log.h"
#include "platform/view/grid_view.h"
#include "reports/daily_report_correction.h"
#include "session/window_commands.h"
#include "ui/main_window.h"
#include "ui/print_calibration_dialog.h"
#include "users/confirmation.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vemo {
namespace {

// Name is the key in actions_ and commands_, so the item's action and its command are both found
// by it; caption is the text shown on the bar or in the menu.
struct MenuItem {
  const char* name;
  const char* caption;
};

// The 文件 menu's items, top to bottom; each name must have an entry in commands_ or running the
// item only logs a skip.
const QList<MenuItem> kFileItems = {
    {"preprint", "普通打印"}, {"pj_print", "票据打印"}, {"queren", "输入数据最后确认"},
    {"khdjb", "客户登记表"},  {"SAVE_p", "存盘"},       {"save_xlsx", "另存为Excel…"},
    {"exit", "退出"}};
const QList<MenuItem> kSettingsItems = {{"xs", "显示"},
                                        {"user_gl", "用户管理"},
                                        {"mm_xg", "密码修改"},
                                        {"qr_mxb", "输入数据确认用户明细表"},
                                        {"cxdl", "重新登录"},
                                        {"yc", "隐藏"},
                                        {"db_yc", "底部隐藏"},
                                        {"db_xs", "底部显示"},
                                        {"normal_set", "常用设置(当前)"},
                                        {"fz_set", "发站设置"},
                                        {"data_xz", "数据库修正"},
                                        {"print_jz", "打印校准"}};
const QList<MenuItem> kDatabaseItems = {{"data_in", "数据导入"},     {"data_out", "数据导出"},
                                        {"copy_ysth", "复制运单号"}, {"getdz", "获取地址"},
                                        {"closedz", "关闭地址"},     {"setbak", "选择备份数据库"},
                                        {"about", "关于vemo系统"}};
// Top-level menus holding document entries, in the bar's order, with their captions.
const QList<MenuItem> kDocumentMenus = {
    {"yswtd", "货物运单"},   {"yshp", "运输货票"},     {"qcyspz", "汽车运输凭证"},
    {"rkd", "到达"},         {"ckd", "发送"},          {"mxany_rbb", "运输日报表"},
    {"qyf", "汽运费统计表"}, {"srmxb", "收入明细报表"}};

}  // namespace

// Registers the menu under its name, so menu() and later add_item calls can look it up;
// QHash::insert replaces any earlier menu kept under the same name.
QMenu* MainWindow::add_menu(const QString& name, const QString& caption) {
  QMenu* menu = menuBar()->addMenu(caption);
  menu->setObjectName(name);
  menus_.insert(name, menu);
  return menu;
}

// A null menu puts the action on the menu bar itself. Every click goes through run_menu_item, so
// clicks and runs by name get the same enabled check and the same sync afterwards.
QAction* MainWindow::add_item(QMenu* menu, const QString& name, const QString& caption) {
  QAction* action = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
  action->setObjectName(name);
  actions_.insert(name, action);
  connect(action, &QAction::triggered, this, [this, name] { run_menu_item(name); });
  return action;
}

// The bar's order is the order of the add calls: 文件, 设置, the document menus as listed in
// kDocumentMenus, then 数据库.
void MainWindow::build_menus() {
  auto add_items = [this](QMenu* menu, const QList<MenuItem>& items) {
    for (const MenuItem& item : items)
      add_item(menu, QString::fromUtf8(item.name), QString::fromUtf8(item.caption));
  };
  QMenu* file = add_menu(QStringLiteral("file"), QStringLiteral("文件"));
  add_items(file, kFileItems);
  add_items(add_menu(QStringLiteral("setx"), QStringLiteral("设置")), kSettingsItems);
  for (const MenuItem& top : kDocumentMenus) {
    const QString name = QString::fromUtf8(top.name);
    const QString caption = QString::fromUtf8(top.caption);
    // 货物运单 and 运输货票 open their page straight from the bar.
    if (const DocumentMenuEntry* entry = find_document_menu_entry(name);
        entry != nullptr && entry->menu == name) {
      add_item(nullptr, name, caption);
      continue;
    }
    QMenu* menu = add_menu(name, caption);
    // Every document entry is checked for every top-level menu, so an entry appears under each
    // menu whose name matches its menu field.
    for (const DocumentMenuEntry& entry : document_menu_entries()) {
      if (entry.menu == name) add_item(menu, entry.item, entry.caption);
    }
  }
  // The 导出 items come after the document entries of 到达 and 发送; menus_.value gives null when no
  // menu has that name, and add_item then puts the item on the bar.
  add_item(menus_.value(QStringLiteral("rkd")), QStringLiteral("dd_dc"), QStringLiteral("导出"));
  add_item(menus_.value(QStringLiteral("ckd")), QStringLiteral("fs_dc"), QStringLiteral("导出"));
  add_items(add_menu(QStringLiteral("sfsjk"), QStringLiteral("数据库")), kDatabaseItems);
}

void MainWindow::add_own_commands() {
  MainWindowModel& form = session_.form1;
  // QHash::insert of a whole hash replaces any command already kept under one of these names. The
  // lambdas hold form by reference into session_, so the session has to outlive the window.
  commands_.insert(MenuCommands{
      {"exit", [this] { close(); }},
      {"yc", [&form] { hide_tree(form); }},
      {"xs", [&form] { show_tree(form); }},
      {"db_yc", [&form] { hide_bottom_row(form); }},
      {"db_xs", [&form] { show_bottom_row(form); }},
      {"queren",
       [this] { confirm_page_waybill(session_, session_.main_conn, session_.Spreadsheet1); }},
      {"preprint", [this] { print_from(PrintKind::Ordinary, PrintSource::Menu); }},
      {"pj_print", [this] { print_from(PrintKind::Ticket, PrintSource::Menu); }},
      {"save_xlsx", [this] { save_page_as_xlsx(); }},
      {"print_jz", [this] { PrintCalibrationDialog(session_, this).exec(); }},
      {"SAVE_p", [this] { save_page(session_, session_.main_conn, session_.Spreadsheet1); }},
      {"setbak", [this] { show_backup_choice(session_); }},
      {"data_xz", [this] { correct_daily_report_map(session_); }},
  });
  // Inserted after the fixed commands, so a document entry named like one of them replaces it; the
  // item name is copied into each lambda.
  for (const DocumentMenuEntry& entry : document_menu_entries()) {
    commands_.insert(entry.item, [this, item = entry.item] {
      open_from_menu(session_, item);
      // Focus goes to the page so that typing after opening lands in the sheet.
      Spreadsheet1_->setFocus();
    });
  }
}

bool MainWindow::has_command(const QString& item) const { return commands_.contains(item); }

void MainWindow::run_menu_item(const QString& name) {
  // A disabled item returns silently, with no log entry and no sync; the check uses the model's
  // menu state, not the QAction's.
  if (!session_.form1.menu.enabled(name)) return;
  const auto command = commands_.constFind(name);
  if (command == commands_.constEnd()) {
    log_skip(QStringLiteral("menu"), name, QStringLiteral("the item has no command"));
    return;
  }
  (*command)();
  // Commands change the session's model rather than the widgets, so the window is refreshed from
  // the model after each one that ran.
  sync_from_model();
}

}  // namespace vemo
