// Ctrl+Z on the main window: the clerk's last edits come back off the page, and in cell-by-cell
// mode the earlier value is stored again through the same save.
#include "data/connections.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheet.h"
#include "support/station_session.h"
#include "ui/search_dialog.h"
#include "ui_fixture.h"

#include <QAction>

namespace vemo::test {
namespace {

class UndoWindow : public FrameFixture {
 protected:
  QString stored(const QString& sql) {
    auto rs = open_query(session(), session().main_conn, sql);
    return rs->Eof() ? QStringLiteral("<none>") : rs->Text(0);
  }
  // As at the keyboard: select, start the edit, type, Enter.
  void type(const char* address, const QString& text) {
    test::type_into(session().Spreadsheet1, address, text);
  }
};

TEST_F(UndoWindow, CtrlZStoresTheEarlierValueAgainCellByCell) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  auto* undo = form1->findChild<QAction*>(QStringLiteral("chexiao"));
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));

  const QString number = stored("select ysth from yswtd1 order by ysth");
  const QString where = " from yswtd1 where ysth='" + number + "'";
  const QString before = stored("select coalesce(bz,'')" + where);
  open_found_waybill(session(), number);
  ASSERT_EQ(session().Spreadsheet1.range("M2").text(), number);
  // Cell by cell: the waybill page ticks manual save again after each edit (the departure
  // station rule), so the clerk unticks it before each step.
  const auto cell_by_cell = [&] { session().form1.Check2 = false; };
  cell_by_cell();
  type("D20:M20", QStringLiteral("加急，勿压"));
  ASSERT_EQ(stored("select bz" + where), QStringLiteral("加急，勿压"));
  cell_by_cell();
  type("D20:M20", QStringLiteral("改期"));
  ASSERT_EQ(stored("select bz" + where), QStringLiteral("改期"));

  cell_by_cell();
  undo->trigger();
  EXPECT_EQ(session().Spreadsheet1.range("D20:M20").text(), QStringLiteral("加急，勿压"));
  EXPECT_EQ(stored("select bz" + where), QStringLiteral("加急，勿压"));
  cell_by_cell();
  undo->trigger();
  EXPECT_EQ(session().Spreadsheet1.range("D20:M20").text(), before);
  EXPECT_EQ(stored("select coalesce(bz,'')" + where), before);
  EXPECT_FALSE(session().Spreadsheet1.can_undo());
  EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|');
}

TEST_F(UndoWindow, BeforeASaveUndoOnlyChangesThePage) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  const QString number = stored("select ysth from yswtd1 order by ysth desc");
  const QString where = " from yswtd1 where ysth='" + number + "'";
  const QString before = stored("select coalesce(bz,'')" + where);
  open_found_waybill(session(), number);
  ASSERT_TRUE(session().form1.Check2);  // every open starts in manual-save mode

  type("D20:M20", QStringLiteral("待定"));
  EXPECT_FALSE(session().sheet_saved);
  EXPECT_EQ(stored("select coalesce(bz,'')" + where), before);
  form1->findChild<QAction*>(QStringLiteral("chexiao"))->trigger();
  EXPECT_EQ(session().Spreadsheet1.range("D20:M20").text(), before);
  EXPECT_EQ(stored("select coalesce(bz,'')" + where), before);
}

}  // namespace
}  // namespace vemo::test
