// The main document window: controls, the page's events and the mirror of the window model.
#include "ui/main_window.h"

#include "app/session_start.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "document/record_browse.h"
#include "output/xlsx_output.h"
#include "platform/view/grid_view.h"
#include "session/window_commands.h"
#include "sheet/choice_list.h"
#include "sheet/page_events.h"
#include "sheet/reconciliation.h"
#include "ui/company_logo.h"
#include "ui/fill_progress.h"
#include "ui/print_preview.h"
#include "ui/twips.h"
#include "ui/window_keys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>

#include <utility>

namespace vemo {
namespace {

// One bottom button's caption and horizontal placement. left and width are in the same model units
// that to_pixels converts in apply_geometry.
struct ButtonDesign {
  const char* caption;
  int left;
  int width;
};
// CommandButton1 … CommandButton7.
constexpr std::array<ButtonDesign, 7> kButtons = {{
    {"手动存盘", 10680, 975},
    {"查询编号", 2190, 975},
    {"上一个", 3720, 855},
    {"下一个", 5010, 855},
    {"普通打印", 6360, 975},
    {"票据打印", 7800, 1095},
    {"数据确认", 9240, 975},
}};
// The height shared by all seven buttons. Their top comes from the model's buttons_top.
constexpr int kButtonHeight = 375;

// Wraps an event handler so that the window shows the model after the engine has run.
template <typename... Args>
void after_each(std::function<void(Args...)>& handler, MainWindow* window) {
  // The current handler is copied before being replaced, so the new lambda calls the old one
  // rather than itself. An empty handler is skipped, but the window still syncs.
  auto inner = handler;
  // The window is captured as a raw pointer. The destructor clears the sheet's events so that this
  // lambda cannot run after the window is gone.
  handler = [inner, window](Args... args) {
    if (inner) inner(args...);
    window->sync_from_model();
  };
}

}  // namespace

// The construction order is controls, menus, own commands, keys, fill progress, then page events.
// The closing sync makes every widget match the model before the first show. commands_ keeps the
// frame's menu commands.
MainWindow::MainWindow(Session& session, MenuCommands frame_commands, QWidget* parent)
    : QMainWindow(parent, Qt::Widget), session_(session), commands_(std::move(frame_commands)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kMainWindowCaption);
  setCentralWidget(new QWidget(this));
  canvas()->setObjectName(QStringLiteral("Form1Canvas"));
  canvas()->setAutoFillBackground(true);
  QPalette palette = canvas()->palette();
  palette.setColor(QPalette::Window, QColor(0xd8, 0xe4, 0xf0));
  canvas()->setPalette(palette);
  choose_xlsx_path = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("另存为Excel"), suggested,
                                        QStringLiteral("Excel 工作簿 (*.xlsx)"));
  };
  build_controls();
  build_menus();
  add_own_commands();
  install_window_keys(*this, session_);
  new FillProgress(session_, *this);
  connect_page();
  sync_from_model();
}

// Replacing the events with an empty SheetEvents drops every wrapper that after_each installed,
// together with the window pointer each one holds.
MainWindow::~MainWindow() {
  // The sheet outlives the window; its handlers must not call back into a dead window.
  session_.Spreadsheet1.events() = SheetEvents{};
}

// Every control is a child of the canvas. apply_geometry positions them from the model rather than
// through a layout.
void MainWindow::build_controls() {
  QWidget* parent = canvas();
  TreeView1_ = new QTreeWidget(parent);
  TreeView1_->setObjectName(QStringLiteral("TreeView1"));
  TreeView1_->setHeaderHidden(true);
  TreeView1_->setRootIsDecorated(false);
  TreeView1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TreeView1_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { tree_clicked(item); });
  connect(TreeView1_, &QTreeWidget::customContextMenuRequested, this,
          &MainWindow::tree_context_menu);

  Command5_ = new QToolButton(parent);
  Command5_->setObjectName(QStringLiteral("Command5"));
  Command5_->setText(QStringLiteral("x"));
  Command5_->setToolTip(QStringLiteral("隐藏"));
  // The x button runs the yc menu item, so hiding goes through the same path as the menu.
  connect(Command5_, &QToolButton::clicked, this, [this] { run_menu_item(QStringLiteral("yc")); });

  // The grid view shows the session's Spreadsheet1 sheet. Spreadsheet2 stays hidden and only
  // receives geometry.
  Spreadsheet1_ = new GridView(session_.Spreadsheet1, parent);
  Spreadsheet1_->setObjectName(QStringLiteral("Spreadsheet1"));
  Spreadsheet2_ = new QWidget(parent);
  Spreadsheet2_->setObjectName(QStringLiteral("Spreadsheet2"));
  Spreadsheet2_->hide();

  Picture1_ = new QLabel(parent);
  Picture1_->setObjectName(QStringLiteral("Picture1"));
  // Clicks pass through the picture to the page beneath it.
  Picture1_->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto make_list = [parent](const QString& name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // A pick leaves the keyboard in the page.
    list->setFocusPolicy(Qt::NoFocus);
    list->hide();
    return list;
  };
  List1_ = make_list(QStringLiteral("List1"));
  List2_ = make_list(QStringLiteral("List2"));
  List2_->setFont(QFont(QStringLiteral("宋体"), 12));
  List2_->setStyleSheet(QStringLiteral("color: blue;"));
  List3_ = make_list(QStringLiteral("List3"));
  // Each pick hands the text to the engine and then syncs, because the lists are rebuilt from the
  // model rather than edited here.
  connect(List1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    pick_choice(session_, item->text());
    sync_from_model();
  });
  connect(List2_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    on_list2_clicked(session_, item->text());
    sync_from_model();
  });
  connect(List3_, &QListWidget::itemClicked, this, [this] {
    on_list3_clicked(session_);
    sync_from_model();
  });

  Check2_ = new QCheckBox(QStringLiteral("手动存盘"), parent);
  Check2_->setObjectName(QStringLiteral("Check2"));
  // A click on the box or a button leaves the keyboard in the page.
  Check2_->setFocusPolicy(Qt::NoFocus);
  // Clicks that arrive while sync_from_model is running are ignored, so the model is not written
  // back from the widget's own state.
  connect(Check2_, &QCheckBox::clicked, this, [this](bool ticked) {
    if (syncing_) return;
    set_check2(session_, ticked);
    sync_from_model();
  });
  for (int i = 0; i < kBottomButtonCount; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(kButtons[i].caption), parent);
    button->setObjectName(QStringLiteral("CommandButton%1").arg(i + 1));
    button->setFocusPolicy(Qt::NoFocus);
    // i is captured by value, so buttons 1 to 7 follow the order of kButtons.
    connect(button, &QPushButton::clicked, this, [this, i] { button_clicked(i + 1); });
    CommandButtons_[i] = button;
  }
}

// after_each wraps whatever handler is set at that moment, so it must run after
// connect_page_events. A handler assigned later would replace the wrapper and lose the sync.
void MainWindow::connect_page() {
  Sheet& sheet = session_.Spreadsheet1;
  connect_page_events(session_, sheet);
  SheetEvents& events = sheet.events();
  after_each(events.content_changed, this);
  after_each(events.clicked, this);
  after_each(events.double_clicked, this);
  after_each(events.key_pressed, this);
  after_each(events.selection_changed, this);
  after_each(events.edit_started, this);
  after_each(events.scrolled, this);
  after_each(events.focus_gained, this);
  after_each(events.focus_lost, this);
}

// Cases 1 to 4 reach the sync at the end. Cases 5 to 7 return early: print_from syncs by itself,
// and run_menu_item handles the rest.
void MainWindow::button_clicked(int number) {
  Sheet& sheet = session_.Spreadsheet1;
  switch (number) {
    case 1:
      save_page(session_, session_.main_conn, sheet);
      break;
    case 2:
      on_browse_button(session_, BrowseStep::Current);
      break;
    case 3:
      on_browse_button(session_, BrowseStep::Previous);
      break;
    case 4:
      on_browse_button(session_, BrowseStep::Next);
      break;
    case 5:
    case 6:
      // The print buttons ask whether to save first; their menu items do not.
      if (bottom_button_enabled(session_.form1, number))
        print_from(number == 5 ? PrintKind::Ordinary : PrintKind::Ticket, PrintSource::Button);
      return;
    default:
      // 数据确认 runs the command of its menu item.
      if (const QString item = bottom_button_menu_item(number); !item.isEmpty())
        run_menu_item(item);
      return;
  }
  sync_from_model();
}

void MainWindow::print_from(PrintKind kind, PrintSource source) {
  PreviewPresenter presenter(this);
  print_command(session_, kind, source, presenter);
  sync_from_model();
}

// Suggests <page name>.xlsx in the station folder, and an empty path means the clerk cancelled.
// The page is built as an ordinary print job and written out. If either step fails, the error text
// it filled in is shown.
void MainWindow::save_page_as_xlsx() {
  const Sheet& page = session_.Spreadsheet1;
  const QString path = choose_xlsx_path(
      QDir(session_.station_folder).filePath(page.name() + QStringLiteral(".xlsx")));
  if (path.isEmpty()) return;
  QString error;
  const std::unique_ptr<PrintJob> job =
      prepare_print_job(session_, page, PrintKind::Ordinary, QPointF(), &error);
  if (job && write_print_xlsx(job->sheet, job->layout, job->options, path, &error)) {
    session_.prompts->tell(QStringLiteral("已保存：") + QDir::toNativeSeparators(path));
  } else {
    session_.prompts->tell(QStringLiteral("没有保存：") + error, QStringLiteral("另存为Excel"),
                           PromptIcon::Exclamation);
  }
}

// A click is matched to the model's TreeView1 by position. An index outside the model is ignored,
// and focus then returns to the page.
void MainWindow::tree_clicked(QTreeWidgetItem* item) {
  const int index = TreeView1_->indexOfTopLevelItem(item);
  if (index < 0 || index >= static_cast<int>(session_.form1.TreeView1.size())) return;
  open_tree_node(session_, session_.form1.TreeView1[static_cast<std::size_t>(index)]);
  sync_from_model();
  Spreadsheet1_->setFocus();
}

void MainWindow::tree_context_menu(const QPoint& pos) {
  // A right-click opens the setx menu at the cursor, if that menu exists.
  if (QMenu* setx = menu(QStringLiteral("setx"))) setx->popup(TreeView1_->mapToGlobal(pos));
}

// Clearing deletes the old items. The key stored under UserRole is not used by tree_clicked, which
// goes by position.
void MainWindow::rebuild_tree() {
  TreeView1_->clear();
  for (const TreeNode& node : session_.form1.TreeView1) {
    auto* item = new QTreeWidgetItem(TreeView1_, QStringList{node.text});
    item->setData(0, Qt::UserRole, node.key);
  }
}

// The disabled list is applied first, so a menu named in both lists ends up enabled.
void MainWindow::apply_login_menus(const LoginOutcome& outcome) {
  session_.form1.menu.set_enabled(outcome.menus_disabled, false);
  session_.form1.menu.set_enabled(outcome.menus_enabled, true);
  sync_from_model();
}

void MainWindow::after_login() {
  setWindowTitle(kMainWindowCaption);
  rebuild_tree();
  fit_to_window();
  Spreadsheet1_->setFocus();
}

// The canvas size is converted with to_twips for the model's layout. The sync then converts the
// result back into widget geometry.
void MainWindow::fit_to_window() {
  layout_main_window(session_.form1, to_twips(canvas()->width()), to_twips(canvas()->height()));
  sync_from_model();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  fit_to_window();
}

// Items are replaced only when their texts differ, so an unchanged list keeps its selection and
// scroll position.
void MainWindow::sync_list(QListWidget* widget, const ListBoxModel& model) {
  QStringList shown;
  for (int i = 0; i < widget->count(); ++i) shown << widget->item(i)->text();
  if (shown != model.items) {
    widget->clear();
    widget->addItems(model.items);
  }
  QRect geometry = to_pixels(model.geometry);
  // Wide enough for its longest item (the backup list ends its items with the number).
  if (widget->count() > 0) {
    const int needed = widget->sizeHintForColumn(0) + 2 * widget->frameWidth() +
                       widget->verticalScrollBar()->sizeHint().width() + 4;
    // For example, a 100 px model width with an item that needs 140 px gives 140. An empty list
    // keeps the model's width.
    geometry.setWidth(std::max(geometry.width(), needed));
  }
  widget->setGeometry(geometry);
  widget->setVisible(model.visible);
  if (model.visible) widget->raise();
}

// The syncing_ flag stops re-entry when a widget change calls back into this method. Each menu
// action is enabled only when its command exists and the model enables it.
void MainWindow::sync_from_model() {
  if (syncing_) return;
  syncing_ = true;
  MainWindowModel& form = session_.form1;
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(has_command(it.key()) && form.menu.enabled(it.key()));
  sync_list(List1_, form.List1);
  sync_list(List2_, form.List2);
  sync_list(List3_, form.List3);
  Check2_->setChecked(form.Check2);
  Check2_->setVisible(form.Check2_visible);
  for (int n = 1; n <= kBottomButtonCount; ++n) {
    QPushButton* button = CommandButtons_[n - 1];
    button->setVisible(bottom_button(form, n)->visible);
    // 普通打印 and 票据打印 also wait for their commands, as their menu items do.
    const QString item = bottom_button_menu_item(n);
    // For example, a print button the model enables stays disabled until its menu command has been
    // registered.
    button->setEnabled(bottom_button_enabled(form, n) && (item.isEmpty() || has_command(item)));
  }
  TreeView1_->setVisible(form.tree_visible);
  show_page_in_tree();
  Command5_->setVisible(form.Command5_visible);
  Picture1_->setVisible(form.Picture1.visible);
  apply_geometry();
  refresh_status_bar(*this, session_);
  syncing_ = false;
}

// The tree highlights the page on screen, however it was opened (the Alt jump, a menu).
void MainWindow::show_page_in_tree() {
  // The page is matched by tree text, and the first match wins.
  const QString page = session_.Spreadsheet1.name();
  QTreeWidgetItem* shown = nullptr;
  for (int i = 0; i < TreeView1_->topLevelItemCount() && shown == nullptr; ++i) {
    if (TreeView1_->topLevelItem(i)->text(0) == page) shown = TreeView1_->topLevelItem(i);
  }
  // Returns early when the right item is already current and selected, or when nothing matches and
  // nothing is current. The blocker keeps the change from emitting the tree's signals.
  if (TreeView1_->currentItem() == shown && (shown == nullptr || shown->isSelected())) return;
  const QSignalBlocker quiet(TreeView1_);
  if (shown == nullptr) {
    TreeView1_->clearSelection();
    TreeView1_->setCurrentItem(nullptr);
  } else {
    TreeView1_->setCurrentItem(shown);
  }
}

void MainWindow::apply_geometry() {
  const MainWindowModel& form = session_.form1;
  TreeView1_->setGeometry(to_pixels(form.tree));
  Command5_->setGeometry(to_pixels(form.Command5));
  Command5_->raise();
  Spreadsheet1_->setGeometry(to_pixels(form.grid));
  Spreadsheet2_->setGeometry(to_pixels(form.grid2));
  const QRect picture = to_pixels(form.Picture1.geometry);
  // The logo is redrawn only when its rectangle changes.
  if (Picture1_->geometry() != picture) {
    Picture1_->setGeometry(picture);
    Picture1_->setPixmap(company_logo(picture.size()));
  }
  // The picture lies on the page: what has scrolled off the page is not drawn over the tree,
  // the headers or the bottom row.
  const QRect page = Spreadsheet1_->viewport()->geometry().translated(Spreadsheet1_->pos());
  // The mask is in the picture's own coordinates. For example, a picture at (100,50) sized 200x100
  // and a page starting at y = 80 give the intersection (100,80,200,70), which becomes
  // (0,30,200,70).
  const QRect shown = page.intersected(picture).translated(-picture.topLeft());
  if (shown.isEmpty())
    Picture1_->hide();
  else
    Picture1_->setMask(QRegion(shown));
  Picture1_->raise();
  // Check2 has a fixed left, width and height; only its top comes from the model.
  Check2_->setGeometry(to_pixels(ControlGeometry{120, form.check2_top, 1335, 255}));
  for (int i = 0; i < kBottomButtonCount; ++i) {
    CommandButtons_[i]->setGeometry(to_pixels(
        ControlGeometry{kButtons[i].left, form.buttons_top, kButtons[i].width, kButtonHeight}));
  }
}

// exit_dialogue decides the outcome. Stay keeps the window open. Relogin closes it without
// end_requested. End closes it and emits end_requested.
void MainWindow::closeEvent(QCloseEvent* event) {
  switch (exit_dialogue(session_, ExitSource::MainWindow)) {
    case ExitDecision::Stay:
      event->ignore();
      return;
    case ExitDecision::Relogin:
      event->accept();
      return;
    case ExitDecision::End:
      event->accept();
      emit end_requested();
      return;
  }
}

}  // namespace vemo
