// Unsaved edits in the window: the clerk types into the page in manual-save mode, then closes
// the window or clicks another page in the tree; and the three-button box on screen.
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/view/grid_view.h"
#include "support/db_helpers.h"
#include "ui/qt_prompts.h"
#include "ui_fixture.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace vemo::test {
namespace {

using UnsavedEditsWindow = FrameFixture;

const QString kSave = QStringLiteral("是否存盘？");

TEST_F(UnsavedEditsWindow, ClosingAsksToSaveFirstAndCancelKeepsThePage) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  form1->show();
  const QString db = session().main_db_path;
  const QString number =
      file_rows(db,
                "select ysth from yswtd1 where ysth not in (select ysth from qr_table) "
                "order by ysth limit 1")
          .value(0);
  ASSERT_FALSE(number.isEmpty());
  const QString where = " where ysth=" + sql_quote(number);
  const QStringList before = file_rows(db, "select * from yswtd1 order by ysth");
  const QString others = "select * from yswtd1 where ysth<>" + sql_quote(number) + " order by ysth";
  const QStringList others_before = file_rows(db, others);

  ASSERT_TRUE(form1->Check2()->isChecked());
  type_into(form1->Spreadsheet1(), "M2", number);
  type_into(form1->Spreadsheet1(), "D20:M20", "typed in the window");
  ASSERT_EQ(session().Spreadsheet1.range("D20:M20").text(), "typed in the window");
  ASSERT_EQ(file_rows(db, "select * from yswtd1 order by ysth"), before);
  prompts->clear_shown();

  // Cancel: the window stays, with the page as it was.
  prompts->push(PromptAnswer::Cancel);
  EXPECT_FALSE(form1->close());
  EXPECT_EQ(prompts->texts(), QStringList{kSave});
  EXPECT_EQ(prompts->shown()[0].buttons, PromptButtons::YesNoCancel);
  EXPECT_EQ(session().Spreadsheet1.range("D20:M20").text(), "typed in the window");

  // Cancel on a click in the tree: the page stays too.
  QTreeWidgetItem* ticket =
      form1->TreeView1()->findItems(QStringLiteral("运输货票"), Qt::MatchExactly).value(0);
  ASSERT_TRUE(ticket);
  prompts->clear_shown();
  prompts->push(PromptAnswer::Cancel);
  QTest::mouseClick(form1->TreeView1()->viewport(), Qt::LeftButton, {},
                    form1->TreeView1()->visualItemRect(ticket).center());
  EXPECT_EQ(prompts->texts(), QStringList{kSave});
  EXPECT_EQ(session().Spreadsheet1.name(), QStringLiteral("货物运单"));
  EXPECT_EQ(file_rows(db, "select * from yswtd1 order by ysth"), before);

  // Yes stores the page, then the exit questions follow.
  prompts->clear_shown();
  for (PromptAnswer a : {PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::No}) prompts->push(a);
  EXPECT_TRUE(form1->close());
  EXPECT_EQ(prompts->texts(), (QStringList{kSave, "你确定要退出？ ", "是否需要备份？ "}));
  EXPECT_EQ(file_rows(db, "select bz from yswtd1" + where), QStringList{"typed in the window"});
  EXPECT_EQ(file_rows(db, others), others_before);
}

// The three-button box: each button gives its answer, Escape cancels.
TEST(QtPromptsBox, YesNoCancelBoxAnswersWithTheButtonPressed) {
  // An earlier test of this runner may have ended the program, which stops every later event
  // loop at once; a run of the application's own loop clears that.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  QtPrompts prompts;
  const Prompt question{kSave, QStringLiteral("存盘"), PromptButtons::YesNoCancel,
                        PromptIcon::Question};
  struct Case {
    std::optional<QMessageBox::ButtonRole> role;  // none: Escape
    PromptAnswer answer;
  };
  for (const Case& c :
       {Case{QMessageBox::YesRole, PromptAnswer::Yes}, Case{QMessageBox::NoRole, PromptAnswer::No},
        Case{QMessageBox::RejectRole, PromptAnswer::Cancel},
        Case{std::nullopt, PromptAnswer::Cancel}}) {
    SCOPED_TRACE(c.role ? int(*c.role) : -1);
    qsizetype buttons = 0;
    // Waits for the box to be up, then answers it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      answer.stop();
      buttons = box->buttons().size();
      if (!c.role) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == *c.role) b->click();
    });
    answer.start(5);
    EXPECT_EQ(prompts.ask(question), c.answer);
    EXPECT_EQ(buttons, 3);
  }
}

}  // namespace
}  // namespace vemo::test
