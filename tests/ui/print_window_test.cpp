// Printing from the main window: 普通打印 asks whether to save, shows a real print preview,
// and says 打印完毕 only after the preview was closed.
#include "ui_fixture.h"

#include "data/connections.h"
#include "output/print_calibration.h"
#include "output/print_sheet.h"
#include "platform/view/grid_view.h"
#include "ui/print_calibration_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QTimer>

namespace vemo::test {
namespace {

// Adds nothing to FrameFixture, so each test logs in through it and checks what the fixture's
// prompts recorder captured.
class PrintWindowTest : public FrameFixture {};

TEST_F(PrintWindowTest, OrdinaryPrintAsksThenPreviewsThenSaysDone) {
  MainWindow* form1 = start_and_log_in(kWriter, kWriterPassword);
  ASSERT_TRUE(form1);
  // The lowest waybill number in yswtd1 is the one typed into M2; typing a stored number loads
  // that waybill, which is why D6 must be filled afterwards.
  auto numbers =
      open_query(session(), session().main_conn, "select ysth from yswtd1 order by ysth");
  ASSERT_FALSE(numbers->Eof());
  const QString ysth = numbers->Text(0);
  numbers->Close();
  Sheet& page = session().Spreadsheet1;
  // Row 2, column 13 is M2, the cell the edit below goes into.
  page.select({2, 13, 2, 13});
  ASSERT_TRUE(page.user_edit({2, 13}, ysth));
  ASSERT_EQ(page.range("M2").text(), ysth);
  ASSERT_FALSE(page.range("D6").text().isEmpty());  // the shipper came with the number
  // Cleared so that the checks below see only what the print flow itself shows.
  prompts->clear_shown();

  QStringList shown_while_previewing;
  QString preview_title;
  QSize preview_size;
  QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
  // The preview dialog is modal, so the button's click does not return until it closes; this timer
  // ticks inside the dialog's own event loop every 20 ms, skips any other modal widget, records
  // the dialog's title, size and zoom, and rejects it.
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    // Stopped on the first visible preview, so the capture and the reject happen exactly once.
    watch.stop();
    preview_title = dialog->windowTitle();
    preview_size = dialog->size();
    if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) zoom = view->zoomMode();
    // A snapshot taken while the preview is still open: 打印完毕 must not be in it yet, and must be
    // the last prompt once the click has returned.
    shown_while_previewing = prompts->texts();
    dialog->reject();
  });
  watch.start();
  QPushButton* button = form1->CommandButton(5);
  ASSERT_EQ(button->text(), "普通打印");
  ASSERT_TRUE(button->isEnabled());
  // Blocks until the timer has rejected the preview.
  button->click();

  EXPECT_EQ(preview_title, "货物运单 - 打印预览");
  // Opened large, the page fitted to the width.
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  // At least 80% of the available screen on each side, e.g. a 1920 by 1040 area needs 1536 by 832
  // or more.
  EXPECT_GE(preview_size.width(), screen.width() * 8 / 10);
  EXPECT_GE(preview_size.height(), screen.height() * 8 / 10);
  EXPECT_EQ(zoom, QPrintPreviewWidget::FitToWidth);
  ASSERT_FALSE(shown_while_previewing.isEmpty());
  EXPECT_EQ(shown_while_previewing.first(), kSaveBeforePrint);
  EXPECT_FALSE(shown_while_previewing.contains(kPrintDone));
  ASSERT_FALSE(prompts->texts().isEmpty());
  EXPECT_EQ(prompts->texts().last(), kPrintDone);
}

// A read-only login disables both print menu items and the 普通打印 button but leaves the Excel export
// working.
TEST_F(PrintWindowTest, ReadOnlyUsersCannotPrintButMaySaveAnExcelFile) {
  MainWindow* form1 = start_and_log_in(kReader, kReaderPassword);
  ASSERT_TRUE(form1);
  EXPECT_FALSE(form1->menu_item("preprint")->isEnabled());
  EXPECT_FALSE(form1->menu_item("pj_print")->isEnabled());
  EXPECT_FALSE(form1->CommandButton(5)->isEnabled());
  ASSERT_TRUE(form1->menu_item("save_xlsx")->isEnabled());
  const QString path = dir.filePath("货物运单.xlsx");
  QString suggested;
  // Replaces the file chooser: records the name the window suggests and answers with a path inside
  // the fixture's temporary folder.
  form1->choose_xlsx_path = [&](const QString& name) {
    suggested = name;
    return path;
  };
  form1->menu_item("save_xlsx")->trigger();
  EXPECT_TRUE(suggested.endsWith("货物运单.xlsx"));
  EXPECT_TRUE(QFile::exists(path));
  ASSERT_FALSE(prompts->texts().isEmpty());
  EXPECT_TRUE(prompts->texts().last().startsWith("已保存：")) << prompts->texts().last();
}

TEST_F(PrintWindowTest, CalibrationDialogStoresTheOffsetPerPrinter) {
  ASSERT_TRUE(start_and_log_in(kAdmin, kAdminPassword));
  // An offset stored beforehand for 票据机 only, so the dialog has one printer with a value and one
  // without.
  ASSERT_TRUE(save_print_offset(session(), "票据机", QPointF(-1.5, 2)));
  PrintCalibrationDialog dialog(session(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), "打印校准");
  // The machine's own queues do not matter here: two named ones stand in for them.
  dialog.printers()->clear();
  dialog.printers()->addItems({"甲", "票据机"});
  // Enabled by hand, since the test does not rely on the state the dialog gave it.
  dialog.save()->setEnabled(true);
  dialog.printers()->setCurrentText("票据机");
  // Choosing a printer loads its stored offset into the spin boxes; 甲 has nothing stored, so it
  // reads 0.
  EXPECT_DOUBLE_EQ(dialog.dx()->value(), -1.5);
  EXPECT_DOUBLE_EQ(dialog.dy()->value(), 2);
  dialog.printers()->setCurrentText("甲");
  EXPECT_DOUBLE_EQ(dialog.dx()->value(), 0);
  dialog.dx()->setValue(3.5);
  dialog.dy()->setValue(-0.5);
  // Saves only the selected printer's offset: 甲 gets 3.5, -0.5, and 票据机 keeps -1.5, 2.
  dialog.save()->click();
  EXPECT_EQ(read_print_offset(session(), "甲"), QPointF(3.5, -0.5));
  EXPECT_EQ(read_print_offset(session(), "票据机"), QPointF(-1.5, 2));
  EXPECT_EQ(prompts->texts().last(), "打印校准已保存。");
}

}  // namespace
}  // namespace vemo::test
