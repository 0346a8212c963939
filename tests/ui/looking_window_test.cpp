// The main window while the clerk looks at waybills: a loaded waybill is shown as stored, the
// Alt jump moves the tree's highlight with the page, Alt with a letter only opens its menu,
// and a save without a number says that nothing was stored.
#include "document/page_records.h"
#include "platform/sheet/sheet.h"
#include "platform/view/grid_view.h"
#include "support/db_helpers.h"
#include "ui/window_keys.h"
#include "ui_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

namespace vemo::test {
namespace {

using LookingWindow = FrameFixture;

QString highlighted(MainWindow* form1) {
  QTreeWidgetItem* current = form1->TreeView1()->currentItem();
  return current != nullptr && current->isSelected() ? current->text(0) : QString();
}

TEST_F(LookingWindow, TheAltJumpMovesTheTreeAndAltWithALetterOnlyOpensTheMenu) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form1));
  const QString db = session().main_db_path;
  const QStringList before = file_rows(db, "select * from yswtd1 order by ysth");
  const QString number = before.value(0).section('|', 0, 0);
  ASSERT_FALSE(number.isEmpty());
  GridView* grid = form1->Spreadsheet1();
  type_into(grid, "M2", number);
  EXPECT_TRUE(status_text(session()).endsWith(QStringLiteral("已存盘"))) << status_text(session());

  // Alt with the 文件 menu's letter: the menu opens, the page stays.
  grid->setFocus();
  QTest::keyPress(grid, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyClick(grid, Qt::Key_F, Qt::AltModifier);
  QTest::keyRelease(grid, Qt::Key_Alt);
  QMenu* file = form1->menu(QStringLiteral("file"));
  EXPECT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 1000));
  file->close();
  EXPECT_EQ(session().Spreadsheet1.name(), QStringLiteral("货物运单"));

  // Alt alone: the ticket page, highlighted in the tree.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Alt);
  EXPECT_EQ(session().Spreadsheet1.name(), QStringLiteral("运输货票"));
  EXPECT_EQ(highlighted(form1), QStringLiteral("运输货票"));
  QTest::keyClick(grid, Qt::Key_Alt);
  EXPECT_EQ(session().Spreadsheet1.name(), QStringLiteral("货物运单"));
  EXPECT_EQ(highlighted(form1), QStringLiteral("货物运单"));
  EXPECT_TRUE(prompts->texts().filter(QStringLiteral("是否存盘")).isEmpty());
  EXPECT_EQ(file_rows(db, "select * from yswtd1 order by ysth"), before);
}

TEST_F(LookingWindow, ASaveWithoutNumberSaysWhyAndTheStatusDoesNotSayStored) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  form1->show();
  const QStringList before = file_rows(session().main_db_path, "select * from yswtd1");
  type_into(form1->Spreadsheet1(), "D20:M20", "no number yet");
  prompts->clear_shown();
  form1->menu_item(QStringLiteral("SAVE_p"))->trigger();
  EXPECT_EQ(prompts->texts(), QStringList{empty_key_message(QStringLiteral("ysth"))});
  const QString status = status_text(session());
  EXPECT_FALSE(status.contains(QStringLiteral("已存盘"))) << status;
  EXPECT_TRUE(status.contains(QStringLiteral("未存盘"))) << status;
  EXPECT_EQ(file_rows(session().main_db_path, "select * from yswtd1"), before);
}

}  // namespace
}  // namespace vemo::test
