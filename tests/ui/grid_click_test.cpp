// A click on the page selects the cell under the pointer: cell centres worked out from the
// sheet's own geometry and scroll position, clicked on the real grid of the main window, on a
// fresh page, a filled page, a scrolled page and a page refilled while scrolled.
#include "platform/sheet/sheet.h"
#include "platform/view/grid_view.h"
#include "support/db_helpers.h"
#include "ui_fixture.h"

#include <QBitmap>
#include <QLabel>
#include <QRegion>
#include <QScrollBar>

namespace vemo::test {
namespace {

class GridClick : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    frame->resize(1280, 1000);
    form1 = start_and_log_in(kWriter, kWriterPassword);
    ASSERT_TRUE(form1);
    frame->show();
    grid = form1->Spreadsheet1();
    QApplication::processEvents();
  }

  Sheet& sheet() { return session().Spreadsheet1; }

  // The part of a cell or merged area in the grid's viewport, as the sheet lays it out.
  QRect shown_rect_of(const QString& address) {
    const CellArea area = sheet().grow_to_merges(*parse_area_address(address));
    int width = 0;
    int height = 0;
    for (int c = area.left; c <= area.right; ++c) width += sheet().column_width(c);
    for (int r = area.top; r <= area.bottom; ++r) height += sheet().row_height(r);
    const QRect cell(sheet().view_left(area.first()), sheet().view_top(area.first()), width,
                     height);
    return cell.intersected(grid->viewport()->rect());
  }
  QPoint centre_of(const QString& address) { return shown_rect_of(address).center(); }

  // Clicks the centre of each cell; the page must report that cell (or its merged area).
  void expect_clicks_select(const QStringList& addresses) {
    for (const QString& address : addresses) {
      ASSERT_NO_FATAL_FAILURE(click(address));
      const QString expected =
          area_address_text(sheet().grow_to_merges(*parse_area_address(address)));
      EXPECT_EQ(sheet().selection().address(), expected) << "click on " << address;
      EXPECT_EQ(session().form1.list_cell, expected) << "click on " << address;
    }
  }

  // Clicks the middle of the cell's part in view; the clerk scrolls to a cell out of sight first.
  void click(const QString& address) {
    if (shown_rect_of(address).width() < 4) scroll_near(address);
    ASSERT_GE(shown_rect_of(address).width(), 4) << address << " is not in view";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre_of(address));
    QApplication::processEvents();
  }

  // The cell under a point of the viewport, as the sheet lays the page out.
  CellPos cell_at(QPoint at) {
    CellPos p{1, 1};
    while (sheet().view_left({1, p.col + 1}) <= at.x()) ++p.col;
    while (sheet().view_top({p.row + 1, 1}) <= at.y()) ++p.row;
    return p;
  }

  // Scrolls so that the page's cell is near the top-left corner of the view.
  void scroll_near(const QString& address) {
    const CellPos p = *parse_cell_address(address);
    scroll_to(sheet().column_left(p.col) - 30, sheet().row_top(p.row) - 20);
  }

  void scroll_to(int x, int y) {
    grid->horizontalScrollBar()->setValue(x);
    grid->verticalScrollBar()->setValue(y);
    QApplication::processEvents();
  }

  QString demo_waybill(int n) {
    return file_rows(
               session().main_db_path,
               QStringLiteral("select ysth from yswtd1 order by ysth limit 1 offset %1").arg(n))
        .value(0);
  }

  MainWindow* form1 = nullptr;
  GridView* grid = nullptr;
};

TEST_F(GridClick, PlainAndMergedCellsOfAFreshPage) {
  expect_clicks_select({"C4", "D4", "B11", "M2", "A1", "G17", "F5", "E12"});
}

TEST_F(GridClick, CellsOfAFilledPage) {
  type_into(grid, "M2", demo_waybill(0));
  ASSERT_FALSE(sheet().range("D6:H6").text().isEmpty());
  expect_clicks_select({"C4", "G17", "D6", "K6", "B11", "M13", "L21"});
}

TEST_F(GridClick, CellsAfterScrollingDownAndRight) {
  frame->resize(640, 480);  // a small window, so that the page scrolls both ways
  QApplication::processEvents();
  type_into(grid, "M2", demo_waybill(1));
  scroll_near("F11");
  ASSERT_LT(sheet().view_left({1, 1}), 0);
  ASSERT_LT(sheet().view_top({1, 1}), 0);
  expect_clicks_select({"G12", "F11", "H13", "G17"});

  // Refilled while scrolled, with rows fitted to the new contents: the mapping follows.
  type_into(grid, "M2", demo_waybill(2));
  for (int r = 1; r <= sheet().used_rows(); ++r) sheet().set_row_height(r, 20 + r % 3 * 7);
  QApplication::processEvents();
  expect_clicks_select({"G12", "F11", "H13"});
  scroll_near("K19");
  expect_clicks_select({"M21", "L21", "K19"});
}

TEST_F(GridClick, TheCompanyPictureStaysOnThePageAndLetsClicksThrough) {
  QLabel* picture = form1->Picture1();
  auto picture_in_view = [&] {
    return grid->viewport()->mapFrom(picture->parentWidget(), picture->geometry().topLeft());
  };
  auto a1 = [&] { return QPoint(sheet().view_left({1, 1}), sheet().view_top({1, 1})); };
  // (Before the first scroll the picture stands where the window's design puts it.)
  scroll_to(1, 1);
  const QPoint on_page = picture_in_view() - a1();
  // Scrolled a little, and back where the page starts: the picture moves with the page.
  for (const QPoint scroll : {QPoint(12, 8), QPoint(0, 0)}) {
    scroll_to(scroll.x(), scroll.y());
    ASSERT_TRUE(picture->isVisible());
    EXPECT_EQ(picture_in_view() - a1(), on_page);
    const QPoint at =
        grid->viewport()->mapFrom(picture->parentWidget(), picture->geometry().center());
    ASSERT_TRUE(grid->viewport()->rect().contains(at)) << at.x() << "," << at.y();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(sheet().selection().address(),
              area_address_text(sheet().grow_to_merges(CellArea::of(cell_at(at)))));
  }
  // Scrolled off the page, it is not drawn over the tree or the headers.
  scroll_to(60, 30);
  const QRect page(grid->viewport()->mapTo(picture->parentWidget(), QPoint(0, 0)),
                   grid->viewport()->size());
  const QRegion drawn = picture->mask().isEmpty()
                            ? QRegion(picture->geometry())
                            : picture->mask().translated(picture->geometry().topLeft());
  if (picture->isVisible()) {
    EXPECT_EQ(drawn.subtracted(page), QRegion());
  }
}

TEST_F(GridClick, AClickThatEndsAnEditSelectsTheClickedCell) {
  type_into(grid, "M2", demo_waybill(3));
  click("D20");
  QTest::keyClicks(grid, "n");
  ASSERT_NE(QApplication::focusWidget(), grid);
  QTest::keyClicks(QApplication::focusWidget(), "ote");
  // No Enter: the click stores the edit, then the clicked cell is the cursor.
  expect_clicks_select({"C4"});
  EXPECT_EQ(sheet().range("D20").text(), "note");
}

}  // namespace
}  // namespace vemo::test
