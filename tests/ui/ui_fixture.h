// A small demo station and the desktop frame on it, with scripted message boxes.
#pragma once

#include "platform/sheet/sheet.h"
#include "platform/text/prompts.h"
#include "platform/view/grid_view.h"
#include "station/station_builder.h"
#include "ui/frame_window.h"
#include "ui/login_dialog.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& text) {
  return os << text.toStdString();
}

namespace vemo::test {

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.138"));
    StationSetup setup;
    setup.demo_waybills = demo_waybills;
    QString error;
    ASSERT_TRUE(build_station(folder(), setup, &error)) << error;
    new_frame();
  }
  void TearDown() override {
    frame.reset();
    // 退出 stops event processing (QCoreApplication::exit); with no main loop running that
    // stays in force and every later dialog of this process would close at once. A main loop
    // that ends straight away clears it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
  }

  QString folder() const { return dir.filePath(QStringLiteral("station")); }
  // The size of the demo station; a fixture for long work sets more before SetUp.
  int demo_waybills = 6;
  Session& session() { return *session_; }

  // A fresh program start: a new session and user list and a frame on them.
  void new_frame() {
    frame.reset();
    session_ = std::make_unique<Session>();
    user_list_ = std::make_unique<UserList>();
    frame = std::make_unique<FrameWindow>(*session_, *user_list_, folder());
    session_->prompts = prompts;
  }

  // Start-up up to the log-in dialog, without waiting for the splash's timer.
  void start() {
    frame->start();
    ASSERT_TRUE(frame->splash());
    QTest::keyClick(frame->splash(), Qt::Key_Space);
    ASSERT_TRUE(frame->login() && frame->login()->isVisible());
  }
  // Types into the dialog and presses 确定.
  void log_in(const QString& user, const QString& password) {
    LoginDialog* login = frame->login();
    login->txtUserName()->setEditText(user);
    login->txtPassword()->setText(password);
    login->cmdOK()->click();
  }
  MainWindow* start_and_log_in(const QString& user, const QString& password) {
    start();
    log_in(user, password);
    return frame->form1();
  }

  QTemporaryDir dir;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
  // The frame goes before the session and the user list it works on.
  std::unique_ptr<Session> session_;
  std::unique_ptr<UserList> user_list_;
  std::unique_ptr<FrameWindow> frame;
};

// Types into the page's grid as at the keyboard: the cell selected, the first key opens the
// editor, Enter commits.
inline void type_into(GridView* grid, const QString& address, const QString& text) {
  grid->sheet().select(*parse_area_address(address));
  QTest::keyClicks(grid, text.left(1));
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, grid) << address;
  QTest::keyClicks(editor, text.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

inline const QString kAdmin = QStringLiteral("admin");
inline const QString kAdminPassword = QStringLiteral("admin2026");
inline const QString kWriter = QStringLiteral("张丽");
inline const QString kWriterPassword = QStringLiteral("zl2026");
inline const QString kReader = QStringLiteral("王强");
inline const QString kReaderPassword = QStringLiteral("wq2026");

}  // namespace vemo::test
