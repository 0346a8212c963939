// The desktop start: splash, log-in dialog, rights on the main window, re-login and exit.
#include "app/shutdown.h"
#include "data/connections.h"
#include "document/open_document.h"
#include "platform/db/connection.h"
#include "platform/view/grid_view.h"
#include "support/db_helpers.h"
#include "support/raw_db.h"
#include "ui/admin_login_dialog.h"
#include "ui/scrolling_label.h"
#include "ui/splash_window.h"
#include "ui/table_grid_window.h"
#include "ui_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace vemo::test {
namespace {

using FrameTest = FrameFixture;

// The log-in dialog exists from the start but stays hidden; it becomes visible within two seconds,
// and then the splash is deleted.
TEST_F(FrameTest, SplashHandsOverToTheLogInAfterHalfASecond) {
  frame->start();
  SplashWindow* splash = frame->splash();
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->findChild<QLabel*>("lblVersion")->text(), QStringLiteral("版本 2.1.138"));
  EXPECT_EQ(splash->findChild<QLabel*>("lblProductName")->text(),
            QStringLiteral("Vemo仓库物流管理系统"));
  EXPECT_EQ(splash->label1()->text(), QStringLiteral("欢迎使用Vemo仓库物流管理系统"));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vemo仓库物料管理系统"));
  ASSERT_TRUE(frame->login());
  EXPECT_FALSE(frame->login()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->login()->isVisible(); }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->splash() == nullptr; }, 1000));
}

// new_frame gives each round a fresh frame, so the key round cannot leave the log-in dialog
// already open for the click round.
TEST_F(FrameTest, KeyOrClickOnTheSplashGoesOnToTheLogIn) {
  for (bool key : {true, false}) {
    SCOPED_TRACE(key ? "key" : "click");
    new_frame();
    frame->start();
    if (key) {
      QTest::keyClick(frame->splash(), Qt::Key_A);
    } else {
      QTest::mouseClick(frame->splash()->findChild<QWidget*>("Frame1"), Qt::LeftButton);
    }
    EXPECT_TRUE(frame->login()->isVisible());
  }
}

// With the timer stopped, only explicit step() calls move the label. Each step subtracts width/300
// in integer division: for a width of 600 the label moves from 10 to 8. Once its right edge is
// left of 0, it is placed at the window's width and the same step is then applied.
TEST_F(FrameTest, WelcomeTextScrollsAndReentersOnTheRight) {
  frame->start();
  ScrollingLabel* label = frame->splash()->label1();
  label->timer().stop();
  const int width = frame->splash()->width();
  label->move(10, label->y());
  label->step();
  EXPECT_EQ(label->x(), 10 - width / 300);
  label->move(-label->width() - 1, label->y());
  label->step();
  EXPECT_EQ(label->x(), width - width / 300);
}

// Check3 enables the two network boxes and disables CheckBox1, and a second click turns CheckBox1
// back on.
TEST_F(FrameTest, LogInDialogListsTheUsersAndTogglesTheNetworkFields) {
  start();
  LoginDialog* login = frame->login();
  EXPECT_EQ(login->windowTitle(), QStringLiteral("登录"));
  EXPECT_EQ(login->txtUserName()->currentText(), kAdmin);
  EXPECT_GE(login->txtUserName()->findText(kWriter), 0);
  EXPECT_FALSE(login->Text1()->isEnabled());
  EXPECT_FALSE(login->Text2()->isEnabled());
  EXPECT_EQ(login->Text2()->text(), QStringLiteral("vkr"));
  EXPECT_TRUE(login->CheckBox1()->isEnabled());
  login->Check3()->click();
  EXPECT_TRUE(login->Text1()->isEnabled());
  EXPECT_TRUE(login->Text2()->isEnabled());
  EXPECT_FALSE(login->CheckBox1()->isEnabled());
  login->Check3()->click();
  EXPECT_TRUE(login->CheckBox1()->isEnabled());
}

TEST_F(FrameTest, LogInDialogTabsFromTheTopAndAsksBeforeEscapeEndsTheProgram) {
  start();
  LoginDialog* login = frame->login();
  QWidget* user = login->txtUserName();
  // This is the expected tab order from the name box down to Cancel.
  const std::vector<QWidget*> expected = {user,           login->txtPassword(), login->Check3(),
                                          login->Text1(), login->Text2(),       login->CheckBox1(),
                                          login->cmdOK(), login->cmdCancel()};
  // Tab stops in the focus chain; the name box's own line edit belongs to it.
  const auto tab_stop = [&](QWidget* w) {
    // A widget counts when its focus policy includes Tab. The combo's own line edit is a
    // descendant of the name box and is skipped, so the combo counts once.
    return (w->focusPolicy() & Qt::TabFocus) && !user->isAncestorOf(w);
  };
  std::vector<QWidget*> chain;
  QWidget* w = user;
  // Each pass records the current stop and then walks the focus chain to the next tab stop. If the
  // chain wraps back to the name box early, the name box is recorded again and the comparison
  // fails.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    chain.push_back(w);
    do w = w->nextInFocusChain();
    while (!tab_stop(w) && w != user);
  }
  EXPECT_EQ(chain, expected);

  // Escape asks a Yes/No question mentioning 退出. No keeps the dialog open; Yes hides it with
  // LoginSucceeded false.
  prompts->push(PromptAnswer::No);
  QTest::keyClick(login, Qt::Key_Escape);
  ASSERT_EQ(prompts->shown().size(), 1u);
  EXPECT_EQ(prompts->shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_TRUE(prompts->shown()[0].text.contains(QStringLiteral("退出")))
      << prompts->shown()[0].text;
  EXPECT_TRUE(login->isVisible());  // No: the log-in goes on
  prompts->push(PromptAnswer::Yes);
  QTest::keyClick(login, Qt::Key_Escape);
  EXPECT_FALSE(login->isVisible());
  EXPECT_FALSE(login->LoginSucceeded);
}

// In the last case an unlisted name logs in with the pass phrase in mixed letters, which enables
// every admin item and sets the other dev marker. Elsewhere the tests type the same phrase in
// upper and lower case.
TEST_F(FrameTest, RightsDecideMenusAndBottomButtons) {
  const struct {
    QString user;
    QString password;
    QStringList enabled;
    QStringList disabled;
    QString marker;
  } cases[] = {
      {kAdmin,
       kAdminPassword,
       {"user_gl", "qr_mxb", "queren", "mm_xg", "data_in", "copy_ysth"},
       {"xs", "closedz"},
       "vkrx"},
      {kWriter,
       kWriterPassword,
       {"queren", "mm_xg", "data_in", "copy_ysth"},
       {"user_gl", "qr_mxb"},
       "vkrx"},
      // Import and copy write data.
      {kReader,
       kReaderPassword,
       {"mm_xg", "SAVE_p"},
       {"user_gl", "qr_mxb", "queren", "data_in", "copy_ysth"},
       "vkrx"},
      {"陌生人", "KeLp591", {"user_gl", "qr_mxb", "queren", "data_in", "copy_ysth"}, {}, "vkr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user.toStdString());
    // A fresh frame for each user keeps one user's rights from carrying over into the next case.
    new_frame();
    MainWindow* form1 = start_and_log_in(c.user, c.password);
    ASSERT_TRUE(form1);
    EXPECT_EQ(session().dev_marker, c.marker);
    for (const QString& item : c.enabled) EXPECT_TRUE(form1->menu_item(item)->isEnabled()) << item;
    for (const QString& item : c.disabled)
      EXPECT_FALSE(form1->menu_item(item)->isEnabled()) << item;
    // The print and confirmation buttons follow their menu items; read-only users do not print.
    EXPECT_EQ(form1->menu_item("preprint")->isEnabled(), c.user != kReader);
    // Bottom buttons 5, 6 and 7 mirror the preprint, pj_print and queren items, and button 2 is
    // always enabled.
    EXPECT_EQ(form1->CommandButton(5)->isEnabled(), form1->menu_item("preprint")->isEnabled());
    EXPECT_EQ(form1->CommandButton(6)->isEnabled(), form1->menu_item("pj_print")->isEnabled());
    EXPECT_EQ(form1->CommandButton(7)->isEnabled(), form1->menu_item("queren")->isEnabled());
    EXPECT_TRUE(form1->CommandButton(2)->isEnabled());
  }
  // No message is shown across all four log-ins.
  EXPECT_TRUE(prompts->shown().empty());
}

TEST_F(FrameTest, RefusedLogInShowsTheMessageAndKeepsTheDialog) {
  start();
  log_in(kWriter, QStringLiteral("wrong"));
  ASSERT_EQ(prompts->shown().size(), 1u);
  EXPECT_EQ(prompts->shown()[0].text, QStringLiteral("无效的密码，请重试!"));
  EXPECT_EQ(prompts->shown()[0].title, QStringLiteral("登录"));
  EXPECT_FALSE(frame->form1());
  EXPECT_TRUE(frame->login()->isVisible());
  EXPECT_FALSE(frame->login()->LoginSucceeded);
  EXPECT_TRUE(frame->login()->txtPassword()->text().isEmpty());
  // The same dialog lets the user try again.
  log_in(kWriter, kWriterPassword);
  EXPECT_TRUE(frame->form1());
}

// Typing partial names must not add them to the user list. Only the name that logged in is added,
// and only once.
TEST_F(FrameTest, NewUserNameJoinsTheListOnceAfterLoggingIn) {
  start();
  LoginDialog* login = frame->login();
  for (const char* typed : {"陌", "陌生", "陌生人"}) login->txtUserName()->setEditText(typed);
  UserList before;
  before.load(folder() + "/userlist.xlsx");
  EXPECT_FALSE(before.names().contains("陌生"));
  log_in(QStringLiteral("陌生人"), QStringLiteral("kelp591"));
  UserList after;
  after.load(folder() + "/userlist.xlsx");
  EXPECT_EQ(after.names().count("陌生人"), 1);
  EXPECT_FALSE(after.names().contains("陌生"));
}

TEST_F(FrameTest, TreeFollowsTheCatalogAndThePageShowsTheWaybill) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  Connection settings;
  ASSERT_TRUE(settings.open(session().set_db_path));
  // The catalog is read on a separate connection in bh order and closed before the comparisons.
  // Each row arrives as bbm|lx.
  const QStringList rows = query_rows(settings, "select bbm, lx from bb order by bh");
  settings.close();
  ASSERT_EQ(form1->TreeView1()->topLevelItemCount(), rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList row = rows[i].split('|');
    QTreeWidgetItem* item = form1->TreeView1()->topLevelItem(i);
    EXPECT_EQ(item->text(0), row[0]);
    const QString key = item->data(0, Qt::UserRole).toString();
    // A node carries its page name as user data only when lx is "a" in either case; otherwise its
    // data is empty.
    EXPECT_EQ(key, row[1].toLower() == "a" ? row[0] : QString()) << row[0];
  }
  EXPECT_EQ(session().Spreadsheet1.name(), QStringLiteral("货物运单"));
  EXPECT_EQ(session().start_station, QStringLiteral("成都"));
  EXPECT_TRUE(session().main_conn.is_open());
  EXPECT_TRUE(session().set_conn.is_open());
  EXPECT_FALSE(form1->menu_item("xs")->isEnabled());
  EXPECT_TRUE(form1->menu_item("yc")->isEnabled());

  // A click on a node opens its page.
  QTreeWidgetItem* ticket =
      form1->TreeView1()->findItems(QStringLiteral("运输货票"), Qt::MatchExactly).value(0);
  ASSERT_TRUE(ticket);
  // The click goes to the viewport at the centre of the item's rectangle, because that is where
  // mouse events on tree items are delivered.
  QTest::mouseClick(form1->TreeView1()->viewport(), Qt::LeftButton, {},
                    form1->TreeView1()->visualItemRect(ticket).center());
  EXPECT_EQ(session().Spreadsheet1.name(), QStringLiteral("运输货票"));
}

TEST_F(FrameTest, HideAndShowReturnTheExactGeometry) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  const QRect page = form1->Spreadsheet1()->geometry();
  const QRect tree = form1->TreeView1()->geometry();
  const QRect save_box = form1->Check2()->geometry();

  form1->run_menu_item("yc");
  EXPECT_FALSE(form1->TreeView1()->isVisible());
  EXPECT_FALSE(form1->Command5()->isVisible());
  // Hiding the tree shifts the page left by exactly the tree's width. xs restores the first
  // geometry exactly.
  EXPECT_EQ(form1->Spreadsheet1()->geometry().left(), page.left() - tree.width());
  EXPECT_TRUE(form1->menu_item("xs")->isEnabled());
  EXPECT_FALSE(form1->menu_item("yc")->isEnabled());
  form1->run_menu_item("xs");
  EXPECT_EQ(form1->Spreadsheet1()->geometry(), page);
  EXPECT_TRUE(form1->TreeView1()->isVisible());

  // Command5 hides the tree as 隐藏 does.
  form1->Command5()->click();
  EXPECT_FALSE(form1->TreeView1()->isVisible());
  form1->run_menu_item("xs");

  form1->run_menu_item("db_yc");
  EXPECT_FALSE(form1->Check2()->isVisible());
  for (int n = 1; n <= kBottomButtonCount; ++n) EXPECT_FALSE(form1->CommandButton(n)->isVisible());
  // Hiding the bottom row makes the page 500/15, that is 33 pixels in integer division, taller,
  // and the tree matches its height. db_xs restores both geometries.
  EXPECT_EQ(form1->Spreadsheet1()->height(), page.height() + 500 / 15);
  EXPECT_EQ(form1->TreeView1()->height(), form1->Spreadsheet1()->height());
  form1->run_menu_item("db_xs");
  EXPECT_EQ(form1->Spreadsheet1()->geometry(), page);
  EXPECT_EQ(form1->Check2()->geometry(), save_box);
  for (int n = 1; n <= kBottomButtonCount; ++n) EXPECT_TRUE(form1->CommandButton(n)->isVisible());
}

// Re-login closes the main window without a question and clears the scope, the right and the
// relogin marker. The window goes away later, hence the wait.
TEST_F(FrameTest, ReloginAsksNothingAndRebuildsTreeAndPage) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  const int nodes = form1->TreeView1()->topLevelItemCount();
  ASSERT_TRUE(open_document(session(), QStringLiteral("运输货票")));
  form1->run_menu_item("cxdl");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->form1(); }, 2000));
  EXPECT_TRUE(prompts->shown().empty());
  EXPECT_TRUE(session().user_scope.isEmpty());
  EXPECT_TRUE(session().user_right.isEmpty());
  EXPECT_TRUE(session().relogin_marker.isEmpty());
  start();
  log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(frame->form1());
  EXPECT_TRUE(prompts->shown().empty());
  EXPECT_EQ(frame->form1()->TreeView1()->topLevelItemCount(), nodes);
  EXPECT_EQ(session().Spreadsheet1.name(), QStringLiteral("货物运单"));
  EXPECT_EQ(session().user_name, kWriter);
  EXPECT_FALSE(frame->form1()->menu_item("user_gl")->isEnabled());
}

TEST_F(FrameTest, ExitAsksTwiceAndFiveBackupsKeepTheFourNewest) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  // No: the window stays.
  prompts->push(PromptAnswer::No);
  EXPECT_FALSE(form1->close());
  EXPECT_EQ(prompts->texts(), QStringList{"你确定要退出？ "});
  EXPECT_EQ(prompts->shown()[0].title, QStringLiteral("退出"));
  prompts->clear_shown();

  // States are prepended, so states[0] is always the newest. After five exits, backup n must equal
  // the n-th newest state: backup 1 holds exit 5 and backup 4 holds exit 2.
  QList<QByteArray> states;
  for (int exit = 1; exit <= 5; ++exit) {
    {
      // Each generation differs from the one before.
      Connection main;
      ASSERT_TRUE(main.open(session().main_db_path));
      // A distinct row on each exit makes every generation's bytes different, so a backup landing
      // in the wrong slot would show.
      run_statements(main, {QStringLiteral("insert into ws_gxq (username, mm, userright) values "
                                           "('备份%1', 'x', 'R')")
                                .arg(exit)});
    }
    // The connection's block has ended before the file is read, so the bytes are taken with no
    // connection from this test open.
    states.prepend(file_bytes(session().main_db_path));
    form1->show();
    prompts->push(PromptAnswer::Yes);
    prompts->push(PromptAnswer::Yes);
    EXPECT_TRUE(form1->close());
    EXPECT_EQ(prompts->texts(), (QStringList{"你确定要退出？ ", "是否需要备份？ "}));
    EXPECT_EQ(prompts->shown()[1].title, QStringLiteral("备份"));
    prompts->clear_shown();
  }
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(file_bytes(backup_path(session(), n)), states[n - 1]) << n;
  }
  // The oldest generation, from exit 1, is dropped and no fifth backup file is left.
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/澜川5.mdb")));
}

// Closing the frame asks the exit question; after No it stays open, and after Yes the backup
// question follows and backup 1 is written.
TEST_F(FrameTest, ClosingTheFrameAsksTheSameQuestions) {
  ASSERT_TRUE(start_and_log_in(kWriter, kWriterPassword));
  prompts->push(PromptAnswer::No);
  EXPECT_FALSE(frame->close());
  prompts->push(PromptAnswer::Yes);
  prompts->push(PromptAnswer::Yes);
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(prompts->texts(),
            (QStringList{"你确定要退出？ ", "你确定要退出？ ", "是否需要备份？ "}));
  EXPECT_TRUE(QFile::exists(backup_path(session(), 1)));
}

// The about box sets logo_x to 600 whatever its old value and runs no timer. Escape closes it
// without bringing up the log-in dialog.
TEST_F(FrameTest, AboutBoxClosesOnAKeyWithoutLoggingIn) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  session().logo_x = 1;
  form1->run_menu_item("about");
  auto* about = frame->findChild<SplashWindow*>();
  ASSERT_TRUE(about);
  EXPECT_EQ(about->mode(), SplashWindow::Mode::About);
  EXPECT_EQ(session().logo_x, 600);
  EXPECT_FALSE(about->timer1().isActive());
  QTest::keyClick(about, Qt::Key_Escape);
  EXPECT_FALSE(frame->login()->isVisible());
  EXPECT_TRUE(form1->isVisible());
}

// The name box starts with the signed-in admin. A writer's own password is refused and no
// user_table window appears; the pass phrase then opens it.
TEST_F(FrameTest, UserAdministrationIsRefusedToAWriterAndOpensWithThePassPhrase) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  form1->run_menu_item("user_gl");
  auto* dialog = frame->findChild<AdminLoginDialog*>("frmLogin2");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->txtUserName()->text(), kAdmin);
  dialog->txtUserName()->setText(kWriter);
  dialog->txtPassword()->setText(kWriterPassword);
  dialog->findChild<QPushButton*>("cmdOK")->click();
  EXPECT_EQ(prompts->texts(), QStringList{"无效的密码，请重试!"});
  EXPECT_FALSE(frame->findChild<QWidget*>("user_table"));

  dialog->txtPassword()->setText(QStringLiteral("KELP591"));
  dialog->findChild<QPushButton*>("cmdOK")->click();
  auto* grid = frame->findChild<QWidget*>("user_table");
  ASSERT_TRUE(grid);
  EXPECT_TRUE(grid->isVisible());
  auto* table = grid->findChild<QTableView*>("DataGrid1");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("用户名"));
  // At least three user rows are expected, and column 1 is headed 用户名.
  EXPECT_GE(table->model()->rowCount(), 3);
}

TEST_F(FrameTest, ABackupChosenInList2ReplacesTheMainDatabase) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  // An empty returned text is what the test takes as a successful backup, whose bytes become the
  // target of the restore.
  ASSERT_TRUE(backup_main_db(session()).isEmpty());
  const QByteArray saved = file_bytes(backup_path(session(), 1));
  auto rows_named = [&](const QString& name) {
    return open_query(session(), session().main_conn,
                      "select * from ws_gxq where username='" + name + "'")
        ->RecordCount();
  };
  // The row is added after the backup, so the backup lacks it and a restore must remove it.
  ASSERT_TRUE(
      execute_sql(session(), session().main_conn,
                  "insert into ws_gxq (username, mm, userright) values ('新来', 'x', 'R')"));
  ASSERT_EQ(rows_named("新来"), 1);

  form1->run_menu_item("setbak");
  ASSERT_TRUE(form1->List2()->isVisible());
  ASSERT_EQ(form1->List2()->count(), 1);
  QListWidgetItem* item = form1->List2()->item(0);
  EXPECT_TRUE(item->text().endsWith('1'));

  // No changes nothing.
  prompts->push(PromptAnswer::No);
  QTest::mouseClick(form1->List2()->viewport(), Qt::LeftButton, {},
                    form1->List2()->visualItemRect(item).center());
  EXPECT_FALSE(form1->List2()->isVisible());
  EXPECT_EQ(rows_named("新来"), 1);

  form1->run_menu_item("setbak");
  prompts->push(PromptAnswer::Yes);
  item = form1->List2()->item(0);
  QTest::mouseClick(form1->List2()->viewport(), Qt::LeftButton, {},
                    form1->List2()->visualItemRect(item).center());
  // The question, then what was done.
  ASSERT_EQ(prompts->shown().size(), 3u);
  EXPECT_EQ(prompts->shown()[1].text, "你确定选择 " + item->text() + "？");
  EXPECT_EQ(prompts->shown()[1].title, QStringLiteral("选择"));
  EXPECT_TRUE(prompts->shown()[2].text.contains(QStringLiteral("澜川0.mdb")));
  EXPECT_FALSE(form1->List2()->isVisible());
  // After Yes, the main file is byte-equal to the backup, and queries on the reopened connection
  // see the restored content.
  EXPECT_EQ(file_bytes(session().main_db_path), saved);
  // The reopened connection reads the restored file.
  EXPECT_EQ(rows_named("新来"), 0);
  EXPECT_EQ(rows_named(kWriter), 1);
}

TEST_F(FrameTest, SettingsMenuOpensItsWindowsAndTheTreePopsItUp) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  // Emitting the context-menu signal stands in for a right-click and must pop up the setx menu.
  emit form1->TreeView1()->customContextMenuRequested(QPoint(10, 10));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form1->menu("setx")->isVisible(); }, 1000));
  form1->menu("setx")->hide();

  form1->run_menu_item("normal_set");
  auto* grid = frame->findChild<TableGridWindow*>("user_table");
  ASSERT_TRUE(grid);
  // normal_set opens the grid over 货物运单_pop, fz_set opens the window named Dialog and mm_xg opens
  // the password dialog frmLogin1.
  EXPECT_EQ(grid->source().table, QStringLiteral("货物运单_pop"));
  grid->close();

  form1->run_menu_item("fz_set");
  EXPECT_TRUE(frame->findChild<QDialog*>("Dialog"));
  form1->run_menu_item("mm_xg");
  EXPECT_TRUE(frame->findChild<QDialog*>("frmLogin1"));
}

}  // namespace
}  // namespace vemo::test
