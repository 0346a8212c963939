// The frame window and the start-up sequence.
#include "ui/frame_window.h"

#include "app/relogin.h"
#include "app/session_start.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "app/user_admin.h"
#include "ui/admin_login_dialog.h"
#include "ui/copy_numbers_dialog.h"
#include "ui/export_dialog.h"
#include "ui/import_dialog.h"
#include "ui/login_dialog.h"
#include "ui/main_window.h"
#include "ui/password_dialog.h"
#include "ui/qt_prompts.h"
#include "ui/splash_window.h"
#include "ui/station_dialog.h"
#include "ui/table_grid_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QScreen>
#include <QTimer>

namespace vemo {

// Binds the session to this window: the station folder, the prompts shown over this window, and a
// message pump that keeps windows repainting between engine steps while holding user input back.
FrameWindow::FrameWindow(Session& session, UserList& user_list, const QString& station_folder)
    : session_(session), user_list_(user_list) {
  setObjectName(QStringLiteral("MDIForm1"));
  setWindowTitle(kFrameCaption);
  session_.set_station_folder(station_folder);
  session_.prompts = std::make_shared<QtPrompts>(this);
  // Window messages run between the engine's steps; the user's input waits until it is done.
  session_.process_pending_messages = [] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  auto* desk = new QWidget(this);
  desk->setObjectName(QStringLiteral("desk"));
  desk->setStyleSheet(QStringLiteral(
      "#desk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a6ea5, stop:1 "
      "#a8c8e8); }"));
  setCentralWidget(desk);
}

// The pump hook is removed with the frame, so the session never calls into a window that is gone.
FrameWindow::~FrameWindow() { session_.process_pending_messages = nullptr; }

void FrameWindow::start() {
  // Without a window manager "maximized" is only a wish: take the screen's size as well.
  if (const QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
  showMaximized();
  show_splash();
}

// A new splash is made for every start, while the log-in dialog is made only when none exists; it
// is created hidden at the splash's position, and the splash's handover signal shows it.
void FrameWindow::show_splash() {
  splash_ = new SplashWindow(session_, SplashWindow::Mode::StartUp, this);
  connect(splash_, &SplashWindow::handover, this, &FrameWindow::show_login);
  // The splash's load places (and so loads) the log-in dialog, hidden.
  if (!login_) {
    login_ = new LoginDialog(session_, user_list_, this);
    login_->move(splash_->pos());
    connect(login_, &LoginDialog::logged_in, this, &FrameWindow::logged_in);
    connect(login_, &LoginDialog::cancelled, this, &FrameWindow::end_program);
  }
  splash_->show();
}

void FrameWindow::show_login() {
  if (!login_) return;
  login_->show();
  login_->raise();
  login_->activateWindow();
}

// The main window is created once and kept until a re-login deletes it. Order: menus for the
// outcome, fill the frame, show, pump messages so it paints, start the session, prepare the main
// window, then after_login; the frame title finally joins both captions.
void FrameWindow::logged_in(const LoginOutcome& outcome) {
  if (!form1_) {
    form1_ = new MainWindow(session_, window_commands(), centralWidget());
    connect(form1_, &MainWindow::end_requested, this, &FrameWindow::end_program);
  }
  form1_->apply_login_menus(outcome);
  form1_->setGeometry(centralWidget()->rect());
  form1_->show();
  session_.pump();
  start_session(session_, user_list_);
  prepare_main_window(session_);
  form1_->after_login();
  setWindowTitle(kFrameCaption + QStringLiteral(" - ") + form1_->windowTitle());
}

// Deletes every top-level child except the log-in dialog; deleteLater removes them once control is
// back in the event loop.
void FrameWindow::close_child_windows() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() && child != login_.data()) child->deleteLater();
  }
}

// begin_relogin may refuse, leaving everything as it was. Otherwise the main window and other
// windows go, and the log-in dialog is deleted so show_splash builds a fresh one after
// finish_relogin has run.
void FrameWindow::relogin() {
  if (!begin_relogin(session_)) return;
  if (form1_) {
    form1_->close();  // the marker keeps the exit questions away
    delete form1_;
  }
  close_child_windows();
  delete login_;
  finish_relogin(session_);
  setWindowTitle(kFrameCaption);
  show_splash();
}

void FrameWindow::show_about() {
  auto* about = new SplashWindow(session_, SplashWindow::Mode::About, this);
  // Stopping the splash timer keeps the about window open until the user closes it.
  about->timer1().stop();
  about->show();
}

// Maps menu command names to frame actions; the three export entries differ only in the scope text
// handed to the export dialog.
MenuCommands FrameWindow::window_commands() {
  return MenuCommands{
      // The main window is still inside its menu command: unload it once that has returned.
      {"cxdl", [this] { QTimer::singleShot(0, this, &FrameWindow::relogin); }},
      {"about", [this] { show_about(); }},
      {"mm_xg", [this] { show_password_dialog(); }},
      {"user_gl", [this] { show_admin_login(AdminTable::Users); }},
      {"qr_mxb", [this] { show_admin_login(AdminTable::Confirmations); }},
      {"normal_set", [this] { show_grid(common_settings_source(session_)); }},
      {"data_out", [this] { show_export(QStringLiteral("ALL")); }},
      {"dd_dc", [this] { show_export(QStringLiteral("DD")); }},
      {"fs_dc", [this] { show_export(QStringLiteral("FS")); }},
      {"data_in", [this] { show_child(new ImportDialog(session_, this)); }},
      {"copy_ysth", [this] { show_child(new CopyNumbersDialog(session_, this)); }},
      {"fz_set", [this] { show_station_dialog(); }},
  };
}

void FrameWindow::show_password_dialog() {
  auto* dialog = new PasswordDialog(session_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (form1_) {
    // A third of the way into the main window.
    const QRect area = form1_->geometry();
    // Places the dialog 3/10 of the way in: a main window of 1000x600 gives the point (300, 180)
    // inside it, mapped to screen coordinates.
    dialog->move(form1_->mapToGlobal(QPoint(area.width() * 3 / 10, area.height() * 3 / 10)));
  }
  dialog->show();
}

void FrameWindow::show_admin_login(AdminTable table) {
  session_.pump();
  // Each admin log-in gets its own dialog, deleted on close; a successful log-in opens the grid
  // through gridWanted.
  auto* dialog = new AdminLoginDialog(session_, table, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &AdminLoginDialog::gridWanted, this, &FrameWindow::show_grid);
  dialog->show();
  place_centered(dialog);
  dialog->raise();
}

void FrameWindow::show_export(const QString& scope) {
  session_.export_scope = scope;
  show_child(new ExportDialog(session_, this));
}

void FrameWindow::show_station_dialog() {
  auto* dialog = new StationDialog(
      user_list_,
      [this](const QString& station) { set_departure_station(session_, user_list_, station); },
      this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  place_centered(dialog);
}

void FrameWindow::show_child(QWidget* window) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  place_centered(window);
  window->raise();
}

// Puts the window's centre on the frame's centre: a frame at (0,0) sized 1200x800 has centre
// (599,399), a 400x300 window has rect centre (199,149), so it moves to (400,250).
void FrameWindow::place_centered(QWidget* window) const {
  window->move(geometry().center() - window->rect().center());
}

// Every request opens a separate grid window, deleted when closed.
void FrameWindow::show_grid(const GridSource& source) {
  auto* grid = new TableGridWindow(session_, source, this);
  grid->setAttribute(Qt::WA_DeleteOnClose);
  grid->show();
  place_centered(grid);
  grid->raise();
}

void FrameWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Form1 stays maximized inside the frame.
  if (form1_) form1_->setGeometry(centralWidget()->rect());
}

// Once end_program has set ending_, the close passes without questions; otherwise exit_dialogue
// decides, and Stay keeps the frame open.
void FrameWindow::closeEvent(QCloseEvent* event) {
  if (ending_) {
    event->accept();
    return;
  }
  if (exit_dialogue(session_, ExitSource::Frame) == ExitDecision::Stay) {
    event->ignore();
    return;
  }
  event->accept();
  end_program();
}

// ending_ is set before leaving the event loop so any close that follows skips the exit questions.
void FrameWindow::end_program() {
  ending_ = true;
  QCoreApplication::exit(0);
}

}  // namespace vemo
