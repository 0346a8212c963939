// The exchange dialogs opened from the main window's menu.
#include "exchange/exchange_texts.h"
#include "support/db_helpers.h"
#include "ui/copy_numbers_dialog.h"
#include "ui/export_dialog.h"
#include "ui/import_dialog.h"
#include "ui/ui_fixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace vemo::test {
namespace {

// Every test starts its own frame and logs in through start_and_log_in before it touches a menu.
class ExchangeDialogsTest : public FrameFixture {
 protected:
  // Logs in and opens a dialog from its menu item; null when either fails.
  template <class Dialog>
  Dialog* open(const QString& user, const QString& password, const QString& item,
               const QString& name) {
    MainWindow* form1 = start_and_log_in(user, password);
    if (!form1) return nullptr;
    // findChild searches the whole tree under the frame by type and object name, so the dialog is
    // found only if the menu action parented it there.
    form1->run_menu_item(item);
    return frame->findChild<Dialog*>(name);
  }
};

TEST_F(ExchangeDialogsTest, ExportOpensFromItsThreeMenuItems) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  // Each export menu item sets its own export scope. For the admin, only the full export offers
  // deletion of the exported rows.
  const struct {
    const char* item;
    const char* scope;
    bool deletion_offered;
  } cases[] = {{"data_out", "ALL", true}, {"dd_dc", "DD", false}, {"fs_dc", "FS", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(form1->menu_item(c.item)->isEnabled());
    form1->menu_item(c.item)->trigger();
    auto* dialog = frame->findChild<ExportDialog*>("form2");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(session().export_scope, c.scope);
    EXPECT_EQ(dialog->windowTitle(), "导出数据");
    EXPECT_EQ(dialog->findChild<QLabel*>("Label1(2)")->text(), "请输入导出数据的时间段");
    EXPECT_EQ(dialog->findChild<QComboBox*>("Combo1(0)")->currentText(), "2003/4/16");
    EXPECT_EQ(dialog->findChild<QComboBox*>("Combo2(0)")->currentText(), "2003/6/25");
    EXPECT_EQ(dialog->Combo3()->currentText(), "成都");
    EXPECT_EQ(dialog->Combo4()->currentText(), "昆明");
    EXPECT_EQ(dialog->CheckBox2()->text(), "按发站到站导出数据");
    EXPECT_EQ(dialog->CheckBox1()->text(), "删除导出数据");
    EXPECT_EQ(dialog->CheckBox1()->isVisible(), c.deletion_offered);
    EXPECT_FALSE(dialog->ProgressBar1()->isVisible());
    // The station boxes follow the station check box.
    EXPECT_TRUE(dialog->Combo3()->isVisible());
    // Checking and then unchecking makes sure a change really happens whatever the box's first
    // state is, so the hiding follows the check box and not just the initial layout.
    dialog->CheckBox2()->setChecked(true);
    dialog->CheckBox2()->setChecked(false);
    EXPECT_FALSE(dialog->Combo3()->isVisible());
    EXPECT_FALSE(dialog->Label1(0)->isVisible());
    dialog->CheckBox2()->setChecked(true);
    EXPECT_TRUE(dialog->Combo4()->isVisible());
    dialog->Command2()->click();
    // Command2 closes the dialog by a deferred delete. Without delivering DeferredDelete events
    // here, findChild would still find the object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame->findChild<ExportDialog*>("form2"));
  }
}

// The writer gets the same dialog from data_out, but without the deletion box.
TEST_F(ExchangeDialogsTest, AWriterIsNotOfferedTheDeletion) {
  auto* dialog = open<ExportDialog>(kWriter, kWriterPassword, "data_out", "form2");
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->CheckBox1()->isVisible());
}

TEST_F(ExchangeDialogsTest, ExportWritesTheChosenFileAndCloses) {
  auto* dialog = open<ExportDialog>(kAdmin, kAdminPassword, "data_out", "form2");
  ASSERT_TRUE(dialog);
  // One date is typed with '-' and the other with '/', and the range covers every waybill, so all
  // six yswtd1 rows are exported.
  dialog->Combo1()->setEditText("2000-01-01");
  dialog->Combo2()->setEditText("2099/12/31");
  // The stub takes the place of the file chooser. The rows are then read back from x_all.mdb, the
  // chosen name with _all added, not from x.mdb.
  dialog->choose_file = [this] { return dir.filePath("x.mdb"); };
  dialog->Command1()->click();
  EXPECT_EQ(prompts->texts(), QStringList{kExportDone});
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(file_rows(dir.filePath("x_all.mdb"), "select count(*) from yswtd1"), QStringList{"6"});
}

TEST_F(ExchangeDialogsTest, ImportShowsItsMarksAndStaysOpenOnNo) {
  auto* dialog = open<ImportDialog>(kAdmin, kAdminPassword, "data_in", "form3");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "导入数据");
  EXPECT_EQ(dialog->Label2(0)->text(), "发送出库单标志");
  EXPECT_EQ(dialog->Label2(1)->text(), "到达入库单标志");
  EXPECT_EQ(dialog->Text1()->text(), "FSC");
  EXPECT_EQ(dialog->Text2()->text(), "DDR");
  EXPECT_FALSE(dialog->Label1()->isVisible());
  EXPECT_FALSE(dialog->ProgressBar1()->isVisible());
  // The flag shows that answering No stops the import before any file is asked for.
  bool asked_for_file = false;
  dialog->choose_file = [&] {
    asked_for_file = true;
    return QString();
  };
  dialog->Command1()->click();  // the scripted answer is No
  EXPECT_EQ(prompts->texts(), QStringList{kImportQuestion});
  EXPECT_FALSE(asked_for_file);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->Label1()->isVisible());
  EXPECT_EQ(dialog->Label1()->text(), "正在导入数.....");
  EXPECT_FALSE(dialog->Text1()->isVisible());
}

TEST_F(ExchangeDialogsTest, CopyChecksItsBoxesAndReenablesOnAChange) {
  auto* dialog = open<CopyNumbersDialog>(kAdmin, kAdminPassword, "copy_ysth", "form5");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "复制运单号");
  EXPECT_TRUE(dialog->Command1()->isDefault());
  EXPECT_EQ(dialog->Command2()->text(), "关闭");
  // One Yes answers the copy question. With only the first box filled, the second prompt reports
  // the entry as incomplete and the button stays enabled.
  prompts->push(PromptAnswer::Yes);
  dialog->Text1(0)->setText("A");
  dialog->Command1()->click();
  EXPECT_EQ(prompts->texts(), (QStringList{kCopyQuestion, kCopyIncomplete}));
  EXPECT_TRUE(dialog->Command1()->isEnabled());

  prompts->clear_shown();
  prompts->push(PromptAnswer::Yes);
  dialog->Text1(0)->setText("没有这个");
  dialog->Text1(1)->setText("B");
  dialog->Command1()->click();
  EXPECT_EQ(prompts->texts(), (QStringList{kCopyQuestion, kCopyWaybillMissing + "没有这个"}));
  // After a missing waybill the OK button stays disabled until some text changes, as the edit to
  // Text1(3) shows.
  EXPECT_FALSE(dialog->Command1()->isEnabled());
  dialog->Text1(3)->setText("T");
  EXPECT_TRUE(dialog->Command1()->isEnabled());
}

}  // namespace
}  // namespace vemo::test
