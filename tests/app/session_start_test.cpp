// The session start and the re-login on a real station folder: connections, the tree from
// the catalog, the protected waybill page, the menus, the file forms on disk.
#include "app/session_start.h"

#include "app/login.h"
#include "app/relogin.h"
#include "app/shutdown.h"
#include "document/open_document.h"
#include "pages/catalog.h"
#include "platform/db/scramble_layout.h"
#include "session/window_commands.h"
#include "station/station_builder.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

// Reads the whole file and lets head_form judge its leading bytes, so a test can tell a scrambled
// database from a plain one without opening it.
FileForm form_on_disk(const QString& path) {
  const QByteArray bytes = test::file_bytes(path);
  return head_form(std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<size_t>(bytes.size())));
}

// Flattens TreeView1 into "text/key" strings so it compares directly with catalog_nodes(); a node
// with text 货物运单 and an empty key reads "货物运单/".
QStringList tree_of(const Session& session) {
  QStringList nodes;
  for (const TreeNode& node : session.form1.TreeView1) nodes << node.text + "/" + node.key;
  return nodes;
}

// One station for the suite; the tests change only connections and file forms.
class SessionStart : public ::testing::Test {
 protected:
  // Builds the station once for the whole suite in a temporary directory; a failed build is
  // recorded here, and every test then stops in SetUp at ASSERT_TRUE(built_).
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    StationSetup setup;
    setup.station_name = QStringLiteral("昆明");
    QString error;
    built_ = build_station(folder(), setup, &error);
    if (!built_) ADD_FAILURE() << error.toStdString();
  }
  // Destroying the QTemporaryDir removes the station folder and everything the tests left in it.
  static void TearDownTestSuite() { dir_.reset(); }
  static QString folder() { return dir_->filePath(QStringLiteral("station")); }

  // Each test gets a fresh Session and a fresh prompt script, and reloads the user list from the
  // shared station folder.
  void SetUp() override {
    ASSERT_TRUE(built_);
    session.set_station_folder(folder());
    session.prompts = prompts;
    ASSERT_TRUE(user_list.load(folder() + "/" + kUserListName));
  }

  // An ASSERT inside this void helper ends only the helper: a refused log-in skips start_session
  // and prepare_main_window, but the calling test goes on and fails on its later checks.
  void log_in_and_start(const QString& user, const QString& password) {
    LoginInput input;
    input.user_name = user;
    input.password = password;
    ASSERT_TRUE(log_in(session, input).succeeded);
    start_session(session, user_list);
    prepare_main_window(session);
  }

  // The catalog in bh order, each row as its tree node should read: text/key.
  QStringList catalog_nodes() {
    test::RawDb settings(session.set_db_path);
    QStringList nodes;
    // Each row arrives as "bbm|lx"; section 0 is the name and the rest is the flag.
    for (const QString& row : settings.rows("select bbm, lx from bb order by bh")) {
      const QString name = row.section('|', 0, 0);
      // Only a flag equal to "a" in any case gives the node a key equal to its name:
      // "澜川物流货物运输日报表|A" becomes "澜川物流货物运输日报表/澜川物流货物运输日报表", while any other flag gives "name/".
      const bool flagged = row.section('|', 1).compare("a", Qt::CaseInsensitive) == 0;
      nodes << name + "/" + (flagged ? name : QString());
    }
    return nodes;
  }

  Sheet& page() { return session.Spreadsheet1; }
  // A1 heads the page's merged title area, which the grid reports whole.
  bool a1_active() {
    // The active cell counts as A1 when its area starts at row 1, column 1, even if the area spans
    // the whole merged title.
    const CellArea active = page().active_cell().area();
    return active.top == 1 && active.left == 1;
  }

  Session session;
  UserList user_list;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();

 private:
  // Static inline members hold the one station shared by every test in the suite.
  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline bool built_ = false;
};

TEST_F(SessionStart, ReadyWindowHasConnectionsTreeAndTheProtectedWaybillPage) {
  log_in_and_start("admin", "admin2026");

  EXPECT_EQ(session.start_station, "昆明");
  EXPECT_TRUE(session.main_conn.is_open());
  EXPECT_TRUE(session.set_conn.is_open());

  const QStringList tree = tree_of(session);
  // The tree must follow the catalog row for row, in bh order and with the same keys.
  EXPECT_EQ(tree, catalog_nodes());
  EXPECT_EQ(tree.first(), "货物运单/");
  EXPECT_TRUE(tree.contains("澜川物流货物运输日报表/澜川物流货物运输日报表"));
  EXPECT_EQ(tree.last(), "客户登记表/");

  EXPECT_EQ(page().name(), "货物运单");
  EXPECT_EQ(session.active_sheet_name(), "货物运单");
  EXPECT_TRUE(a1_active());
  EXPECT_TRUE(page().is_protected());
  const auto catalog = read_catalog_row(session, session.main_conn, "货物运单");
  ASSERT_TRUE(catalog.has_value());
  // ysthdz names the range for the waybill number; its top-left cell must stay editable while A1
  // is locked.
  const CellPos key_cell = {page().range(catalog->ysthdz).area().top,
                            page().range(catalog->ysthdz).area().left};
  EXPECT_TRUE(page().user_can_edit(key_cell));  // the waybill number is typed in
  EXPECT_FALSE(page().user_can_edit({1, 1}));
  EXPECT_TRUE(session.current_ysth.isEmpty());

  EXPECT_FALSE(session.form1.menu.enabled("closedz"));
  EXPECT_FALSE(session.form1.menu.enabled("xs"));
  EXPECT_TRUE(session.form1.menu.enabled("yc"));
  EXPECT_EQ(session.sheet_edit_mode, kEditGuardArmed);
  EXPECT_EQ(std::pair(session.logo_x, session.logo_y), std::pair(600, 240));
  const MainWindowModel& form = session.form1;
  // The layout is derived from the form: with a form height of 9000 and top 0, the grid is 7700
  // high, the buttons start at 7800, and the tree matches the grid at 7700.
  EXPECT_EQ(form.grid.height, form.form.height - 1300 - form.form.top);
  EXPECT_EQ(form.buttons_top, form.form.height - 1200);
  EXPECT_EQ(form.tree.height, form.grid.height);

  // Outside developer mode both files stay scrambled on disk while they are in use.
  EXPECT_EQ(form_on_disk(session.main_db_path), FileForm::Scrambled);
  EXPECT_EQ(form_on_disk(session.set_db_path), FileForm::Scrambled);
}

// Each line before prepare_main_window changes something it must restore: the open page, the
// selection, logo_x and the edit guard.
TEST_F(SessionStart, PreparingTheWindowBringsTheWaybillPageBackWhateverWasOpen) {
  log_in_and_start("admin", "admin2026");
  ASSERT_TRUE(open_document(session, "运输货票"));
  page().select({3, 3, 3, 3});
  session.logo_x = 90;
  session.sheet_edit_mode = kEditGuardDisarmed;
  prepare_main_window(session);
  EXPECT_EQ(page().name(), "货物运单");
  EXPECT_TRUE(a1_active());
  EXPECT_TRUE(page().is_protected());
  EXPECT_EQ(session.logo_x, 600);
  EXPECT_EQ(session.sheet_edit_mode, kEditGuardArmed);
}

TEST_F(SessionStart, ReloginForgetsTheUserScramblesTheFilesAndStartsAfresh) {
  // The developer pass phrase is accepted under any user name and sets the developer marker, which
  // leaves the main file plain on disk.
  log_in_and_start("任何人", kDeveloperPassPhrase);
  ASSERT_EQ(session.dev_marker, kDeveloperMarker);
  ASSERT_EQ(form_on_disk(session.main_db_path), FileForm::Plain);
  // This is the tree seen in developer mode; after the re-login as admin it must come back
  // identical.
  const QStringList tree = tree_of(session);
  ASSERT_TRUE(open_document(session, "运输货票"));
  hide_tree(session.form1);
  hide_bottom_row(session.form1);

  // This step alone must close the main connection, clear the user's right, scope and waybill,
  // disable the menu items and scramble both files again.
  begin_relogin(session);
  EXPECT_FALSE(session.main_conn.is_open());
  EXPECT_TRUE(session.user_right.isEmpty());
  EXPECT_TRUE(session.current_ysth.isEmpty());
  EXPECT_TRUE(session.user_scope.isEmpty());
  EXPECT_EQ(session.dev_marker, kNormalMarker);
  for (const char* item : {"user_gl", "preprint", "xs"})
    EXPECT_FALSE(session.form1.menu.enabled(item)) << item;
  EXPECT_EQ(form_on_disk(session.main_db_path), FileForm::Scrambled);
  EXPECT_EQ(form_on_disk(session.set_db_path), FileForm::Scrambled);

  // The main window unloads without a question; the program goes on.
  EXPECT_EQ(exit_dialogue(session, ExitSource::MainWindow), ExitDecision::Relogin);
  EXPECT_TRUE(prompts->shown().empty());
  // This finishes the re-login: the tree is emptied, and the tree and Check2 hidden before the
  // re-login are visible again.
  finish_relogin(session);
  EXPECT_TRUE(session.form1.TreeView1.empty());
  EXPECT_TRUE(session.form1.tree_visible);
  EXPECT_TRUE(session.form1.Check2_visible);
  EXPECT_TRUE(session.form1.menu.enabled("preprint"));

  log_in_and_start("admin", "admin2026");
  EXPECT_EQ(tree_of(session), tree);
  EXPECT_EQ(page().name(), "货物运单");
  EXPECT_TRUE(a1_active());
  // The grid's left edge returns to 2880 even though the tree was hidden before the re-login.
  EXPECT_EQ(session.form1.grid.left, 2880);
  EXPECT_EQ(form_on_disk(session.main_db_path), FileForm::Scrambled);
}

// This is a folder with no station files in it.
TEST(SessionStartEmptyFolder, MissingFilesLeaveAnEmptyPageAndTreeAndCreateNothing) {
  test::TempDir dir;
  Session session;
  session.set_station_folder(dir.path());
  UserList no_list;
  // The load result is ignored because the user list file does not exist.
  no_list.load(dir.file("userlist.xlsx"));
  start_session(session, no_list);
  prepare_main_window(session);
  EXPECT_TRUE(session.start_station.isEmpty());
  EXPECT_FALSE(session.main_conn.is_open());
  EXPECT_TRUE(session.form1.TreeView1.empty());
  EXPECT_EQ(session.Spreadsheet1.name(), "货物运单");
  EXPECT_EQ(session.Spreadsheet1.used_rows(), 0);
  EXPECT_EQ(session.sheet_edit_mode, kEditGuardArmed);
  // The folder must still be empty: neither the start nor the window preparation creates a
  // database or a user list.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
}  // namespace vemo
