// Form1: the navigation tree, the page, the lists, the bottom row and the menu bar. The
// window mirrors the session's window model; every command runs the engine and then shows
// what the model says.
#pragma once

#include "app/login.h"
#include "output/print_sheet.h"
#include "session/session.h"

#include <QHash>
#include <QMainWindow>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vemo {

class GridView;

// What a menu item does, by the item's name.
using MenuCommand = std::function<void()>;
using MenuCommands = QHash<QString, MenuCommand>;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The frame's commands join the window's own in the one table every item is run from.
  MainWindow(Session& session, MenuCommands frame_commands, QWidget* parent);
  ~MainWindow() override;

  QTreeWidget* TreeView1() const { return TreeView1_; }
  QToolButton* Command5() const { return Command5_; }
  GridView* Spreadsheet1() const { return Spreadsheet1_; }
  QLabel* Picture1() const { return Picture1_; }
  QListWidget* List2() const { return List2_; }
  QCheckBox* Check2() const { return Check2_; }
  // CommandButton1 … CommandButton7 by number; null for any other number.
  QPushButton* CommandButton(int number) const {
    return number >= 1 && number <= kBottomButtonCount ? CommandButtons_[number - 1] : nullptr;
  }

  QAction* menu_item(const QString& name) const { return actions_.value(name); }
  QMenu* menu(const QString& name) const { return menus_.value(name); }

  // The log-in's menu states.
  void apply_login_menus(const LoginOutcome& outcome);
  // After start_session and prepare_main_window: the tree, the layout, the page.
  void after_login();
  // Shows what the window model holds: lists, boxes, buttons, menu states, geometry.
  void sync_from_model();
  void rebuild_tree();
  // Runs a menu item's command by its name, as a click on it would; an item without a command
  // stays disabled.
  void run_menu_item(const QString& name);
  // The window model's layout for the current size.
  void fit_to_window();

  // 另存为Excel…: the file to write, asked with a file dialog; empty when the clerk cancels.
  std::function<QString(const QString& suggested)> choose_xlsx_path;

 signals:
  // The exit dialogue said to end the program.
  void end_requested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build_controls();
  void build_menus();
  void add_own_commands();
  bool has_command(const QString& item) const;
  QAction* add_item(QMenu* menu, const QString& name, const QString& caption);
  QMenu* add_menu(const QString& name, const QString& caption);
  void connect_page();
  void tree_clicked(QTreeWidgetItem* item);
  void tree_context_menu(const QPoint& pos);
  void button_clicked(int number);
  void print_from(PrintKind kind, PrintSource source);
  void save_page_as_xlsx();
  void sync_list(QListWidget* widget, const ListBoxModel& model);
  void show_page_in_tree();
  void apply_geometry();
  QWidget* canvas() const { return centralWidget(); }

  Session& session_;
  QTreeWidget* TreeView1_ = nullptr;  // the navigation tree of documents and reports
  QToolButton* Command5_ = nullptr;   // the "x" that hides the tree
  GridView* Spreadsheet1_ = nullptr;  // the page
  QWidget* Spreadsheet2_ = nullptr;   // the hidden second page, kept for its geometry
  QLabel* Picture1_ = nullptr;        // the company picture over the page
  QListWidget* List1_ = nullptr;      // the choice list beside the cell
  QListWidget* List2_ = nullptr;      // the backup list
  QListWidget* List3_ = nullptr;      // the reconciliation messages of a warehouse slip
  QCheckBox* Check2_ = nullptr;       // 手动存盘: manual-save mode
  // CommandButton1 … CommandButton7 at index 0 … 6: 手动存盘, 查询编号, 上一个, 下一个,
  // 普通打印, 票据打印, 数据确认.
  std::array<QPushButton*, kBottomButtonCount> CommandButtons_{};
  MenuCommands commands_;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  bool syncing_ = false;
};

}  // namespace vemo
