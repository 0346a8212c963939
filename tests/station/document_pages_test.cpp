// Every document page of a demo station, driven through one clerk: a record loaded, edited
// and saved, browsing on and saving without touching another record, a goods line deleted,
// a new record made in manual and in cell-by-cell mode. Each case works on its own copy of
// the station.
#include "clerk_driver.h"
#include "document/cell_save.h"
#include "document/page_records.h"
#include "document/page_save.h"
#include "document/record_browse.h"
#include "document/unsaved_edits.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet_events.h"

namespace vemo {
namespace {

struct PageCase {
  const char* page;
  const char* master;       // the master table
  const char* number_cell;  // the waybill number
  const char* ticket_cell;  // the second key cell (ticket number), or empty
  const char* remark_cell;  // the master's remark (bz)
  const char* lines;        // the detail table, or empty
  const char* name_cell;    // the goods-name cell of line 1 and its column
  const char* name_column;
  const char* line2;       // every cell of line 2
  int line_rows;           // lines of the block, on consecutive rows from the name cell
  const char* own_cell;    // a cell of line 1 that only the document's own lines fill (a slip
  const char* own_column;  // shows the waybill's goods names as a starting point)
};

const PageCase kPages[] = {
    {"货物运单", "yswtd1", "M2", "", "D20:M20", "yswtd2", "B11", "hwmc", "B12:M12", 5, "B11",
     "hwmc"},
    {"运输货票", "yshp1", "G4:H4", "T2", "D21:U21", "yshp2", "B11", "fymc", "B12:G12", 6, "B11",
     "fymc"},
    {"汽车运输凭证（接货单）", "qcyspz1_jhd", "I2:J2", "", "B10:J10", "", "", "", "", 0, "", ""},
    {"汽车运输凭证（送货单）", "qcyspz1_shd", "I2:J2", "", "B10:J10", "", "", "", "", 0, "", ""},
    {"入库单（发送）", "rkd1_fs", "I3", "", "C12:I12", "rkd2_fs", "B8", "hwmc", "B9:I9", 3, "F8",
     "js"},
    {"出库单（发送）", "ckd1_fs", "I3", "", "C12:I12", "ckd2_fs", "B8", "hwmc", "B9:I9", 3, "F8",
     "js"},
    {"入库单（到达）", "rkd1_dd", "I3", "", "C12:I12", "rkd2_dd", "B8", "hwmc", "B9:I9", 3, "F8",
     "js"},
    {"出库单（到达）", "ckd1_dd", "I3", "", "C12:I12", "ckd2_dd", "B8", "hwmc", "B9:I9", 3, "F8",
     "js"},
};

// Test names and failure messages name the page.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.page; }

// The clerk on a page of a private copy of the demo station.
class PageClerk : public test::OwnStationClerk {
 protected:
  // Types the page key ("number" or "number*ticket") into the key cells.
  void type_key(const PageCase& c, const QString& key) {
    type(c.number_cell, key.section('*', 0, 0));
    if (*c.ticket_cell) type(c.ticket_cell, key.section('*', 1, 1));
  }
  void press_save() { save_page(session, session.main_conn, sheet()); }

  // The filter of the record (and its lines) of a key.
  static QString where(const PageCase& c, const QString& key) {
    QString w = "ysth=" + sql_quote(key.section('*', 0, 0));
    if (*c.ticket_cell) w += " and hpbh=" + sql_quote(key.section('*', 1, 1));
    return w;
  }
  static QString key_columns(const PageCase& c) {
    return *c.ticket_cell ? "ysth || '*' || hpbh" : "ysth";
  }
  // Rows of a table except those of one key, in stored order: what a save of that key must
  // leave alone.
  QStringList others(const QString& table, const PageCase& c, const QString& key) {
    return rows("select * from " + table + " where not (" + where(c, key) + ") order by rowid");
  }
  // The record of a key, every column but the maker (which every save stamps).
  QStringList record(const QString& table, const PageCase& c, const QString& key) {
    QStringList columns;
    for (const QString& column : rows("select name from pragma_table_info('" + table + "')"))
      if (column.compare("zdr", Qt::CaseInsensitive) != 0) columns << column;
    // quote() tells NULL from the empty text, which the page must not turn one into the other.
    QStringList quoted;
    for (const QString& column : columns) quoted << "quote(" + column + ")";
    return rows("select " + quoted.join(',') + " from " + table + " where " + where(c, key) +
                " order by rowid");
  }
  // An existing record with at least two lines where the page has lines, in key order.
  QString existing_key(const PageCase& c) {
    QString sql = "select " + key_columns(c) + " from " + c.master + " m";
    if (*c.lines) {
      sql += QString(" where (select count(*) from ") + c.lines + " l where l.ysth=m.ysth" +
             (*c.ticket_cell ? " and l.hpbh=m.hpbh" : "") + ") >= 2";
    }
    return one(sql + " order by rowid");
  }
  // Every table of the main file, every value.
  QStringList dump() { return test::database_dump(*session.main_conn.local); }

  int empty_keys(const PageCase& c) {
    QString sql =
        QString("select count(*) from ") + c.master + " where trim(ysth)='' or ysth is null";
    if (*c.ticket_cell) sql += " or trim(hpbh)='' or hpbh is null";
    return one(sql).toInt();
  }
};

class DocumentPages : public PageClerk, public ::testing::WithParamInterface<PageCase> {};

TEST_P(DocumentPages, EditsARecordBrowsesOnAndDeletesALine) {
  const PageCase& c = GetParam();
  const QString key = existing_key(c);
  ASSERT_FALSE(key.isEmpty()) << c.page;
  open(c.page);
  ASSERT_TRUE(session.form1.Check2);  // every open saves by hand

  // Loaded: the page shows what is stored.
  type_key(c, key);
  EXPECT_EQ(text(c.remark_cell),
            one(QString("select bz from ") + c.master + " where " + where(c, key)));
  if (*c.lines) {
    EXPECT_EQ(text(c.name_cell), one(QString("select ") + c.name_column + " from " + c.lines +
                                     " where fh_wz=1 and " + where(c, key)));
  }

  // Edited and saved: the remark arrives, nothing else of the station changes.
  const QStringList masters = others(c.master, c, key);
  const QStringList lines = *c.lines ? others(c.lines, c, key) : QStringList();
  type(c.remark_cell, QStringLiteral("改过的备注"));
  EXPECT_FALSE(session.sheet_saved);
  press_save();
  EXPECT_EQ(one(QString("select bz from ") + c.master + " where " + where(c, key)),
            QStringLiteral("改过的备注"));
  EXPECT_EQ(others(c.master, c, key), masters);
  if (*c.lines) {
    EXPECT_EQ(others(c.lines, c, key), lines);
  }
  EXPECT_EQ(one(QString("select zdr from ") + c.master + " where " + where(c, key)), "admin");

  // Browsed on and saved: the next record is shown as stored and stays as it is.
  on_browse_button(session, BrowseStep::Next);
  const QString next =
      text(c.number_cell) + (*c.ticket_cell ? "*" + text(c.ticket_cell) : QString());
  ASSERT_NE(next, key);
  ASSERT_EQ(one(QString("select count(*) from ") + c.master + " where " + where(c, next)), "1");
  EXPECT_EQ(text(c.remark_cell),
            one(QString("select bz from ") + c.master + " where " + where(c, next)));
  const QStringList next_record = record(c.master, c, next);
  const QStringList next_lines = *c.lines ? record(c.lines, c, next) : QStringList();
  const QStringList before_browse = others(c.master, c, next);
  press_save();
  EXPECT_EQ(record(c.master, c, next), next_record);
  if (*c.lines) {
    EXPECT_EQ(record(c.lines, c, next), next_lines);
  }
  EXPECT_EQ(others(c.master, c, next), before_browse);
  EXPECT_TRUE(prompts->texts().filter(QStringLiteral("不能存入")).isEmpty())
      << prompts->texts().join('/');

  if (!*c.lines) return;
  // Back to the first record; its second line deleted and saved is gone for good.
  type_key(c, key);
  const QString line1 =
      one(QString("select * from ") + c.lines + " where fh_wz=1 and " + where(c, key));
  erase(c.line2);
  press_save();
  EXPECT_EQ(one(QString("select count(*) from ") + c.lines + " where fh_wz=2 and " + where(c, key)),
            "0");
  EXPECT_EQ(one(QString("select * from ") + c.lines + " where fh_wz=1 and " + where(c, key)),
            line1);
  // Looked up again, the page shows exactly the stored lines.
  on_browse_button(session, BrowseStep::Current);
  const QStringList stored = rows(QString("select ") + c.own_column + " from " + c.lines +
                                  " where " + where(c, key) + " order by fh_wz");
  QStringList shown;
  const CellPos first = pos(c.own_cell);
  for (int n = 0; n < c.line_rows; ++n) {
    const QString name = sheet().cell(first.row + n, first.col).text();
    if (!name.isEmpty()) shown << name;
  }
  EXPECT_EQ(shown, stored);
}

TEST_P(DocumentPages, MakesANewRecordByHand) {
  const PageCase& c = GetParam();
  const QString key = *c.ticket_cell ? "NEWDOC001*HPNEW01" : "NEWDOC001";
  open(c.page);
  type_key(c, key);
  type(c.remark_cell, QStringLiteral("新单据"));
  if (*c.lines) type(c.name_cell, QStringLiteral("钢材"));
  press_save();
  EXPECT_EQ(rows(QString("select bz, zdr from ") + c.master + " where " + where(c, key)),
            QStringList{QStringLiteral("新单据|admin")});
  if (*c.lines) {
    EXPECT_EQ(rows(QString("select fh_wz, ") + c.name_column + " from " + c.lines + " where " +
                   where(c, key)),
              QStringList{QStringLiteral("1|钢材")});
  }
  EXPECT_EQ(empty_keys(c), 0);
}

TEST_P(DocumentPages, MakesANewRecordCellByCell) {
  const PageCase& c = GetParam();
  const QString key = *c.ticket_cell ? "NEWDOC002*HPNEW02" : "NEWDOC002";
  open(c.page);
  set_check2(session, false);
  for (int i = 0; i < 4; ++i) prompts->push(PromptAnswer::Yes);  // every creation question
  type_key(c, key);
  type(c.remark_cell, QStringLiteral("逐格存盘"));
  EXPECT_EQ(one(QString("select bz from ") + c.master + " where " + where(c, key)),
            QStringLiteral("逐格存盘"));
  if (*c.lines) {
    set_check2(session, false);  // the waybill's rules tick it after every other cell
    type(c.name_cell, QStringLiteral("水泥"));
    EXPECT_EQ(rows(QString("select fh_wz, ") + c.name_column + " from " + c.lines + " where " +
                   where(c, key)),
              QStringList{QStringLiteral("1|水泥")});
  }
  EXPECT_EQ(one(QString("select count(*) from ") + c.master + " where " + where(c, key)), "1");
  EXPECT_EQ(empty_keys(c), 0);
}

// A number cleared from its cell leaves nothing to create, and asks nothing.
TEST_P(DocumentPages, ClearingTheNumberCreatesNothing) {
  const PageCase& c = GetParam();
  const QString key = existing_key(c);
  open(c.page);
  set_check2(session, false);
  type_key(c, key);
  prompts->clear_shown();
  for (int i = 0; i < 4; ++i) prompts->push(PromptAnswer::Yes);  // a careless Enter on anything
  erase(*c.ticket_cell ? c.ticket_cell : c.number_cell);
  EXPECT_EQ(empty_keys(c), 0) << prompts->texts().join('/');
  EXPECT_TRUE(prompts->texts().filter(kNewWaybillQuestion).isEmpty()) << prompts->texts().join('/');
  if (*c.lines) {
    EXPECT_EQ(one(QString("select count(*) from ") + c.lines + " where trim(ysth)=''"), "0");
  }
}

// Looking is no edit: a record opened by its number, 上一个, 下一个, 查询编号, the Alt jump,
// the manual-save box unticked and ticked on what was loaded, another page from the tree.
// Nothing is written, not even the maker, nothing is asked, and the page holds no edit.
TEST_P(DocumentPages, LookingAtRecordsWritesNothing) {
  const PageCase& c = GetParam();
  const QString key = existing_key(c);
  ASSERT_FALSE(key.isEmpty());
  // The records were made by someone else than the clerk who looks at them.
  main_db({QString("update ") + c.master + " set zdr='原制单人'"});
  const QStringList before = dump();
  open(c.page);
  prompts->clear_shown();
  auto looked = [&](const char* step) {
    EXPECT_TRUE(session.sheet_saved) << c.page << ": " << step;
    EXPECT_FALSE(has_unsaved_edits(session)) << c.page << ": " << step;
    EXPECT_EQ(prompts->texts(), QStringList()) << c.page << ": " << step;
    const QStringList after = dump();
    QStringList changed;
    for (const QString& line : after)
      if (!before.contains(line)) changed << "+ " + line;
    for (const QString& line : before)
      if (!after.contains(line)) changed << "- " + line;
    EXPECT_EQ(changed, QStringList()) << c.page << ": " << step;
  };
  type_key(c, key);
  looked("typed number");
  on_browse_button(session, BrowseStep::Next);
  looked("下一个");
  on_browse_button(session, BrowseStep::Previous);
  looked("上一个");
  on_browse_button(session, BrowseStep::Current);
  looked("查询编号");
  set_check2(session, false);
  set_check2(session, true);
  looked("手动存盘 unticked and ticked");
  StationSession::key(kKeyAlt);
  looked("Alt");
  StationSession::key(kKeyAlt);
  looked("Alt back");
  open_tree_node(session, {QString(), QStringLiteral("澜川物流货物运输日报表")});
  EXPECT_EQ(sheet().name(), QStringLiteral("澜川物流货物运输日报表"));
  looked("another page");
}

// With the number missing a save stores nothing, and says so and why.
TEST_P(DocumentPages, ASaveWithoutTheNumberSaysNothingWasStored) {
  const PageCase& c = GetParam();
  const QStringList before = dump();
  open(c.page);
  if (*c.ticket_cell) type(c.number_cell, existing_key(c).section('*', 0, 0));
  type(c.remark_cell, QStringLiteral("没有编号的备注"));
  prompts->clear_shown();
  press_save();
  EXPECT_EQ(prompts->texts(), QStringList{empty_key_message(*c.ticket_cell ? "hpbh" : "ysth")});
  EXPECT_EQ(dump(), before);
}

INSTANTIATE_TEST_SUITE_P(Shipped, DocumentPages, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& param) {
                           return std::string(param.param.master);
                         });

// The customer register only looks records up: an address typed there, in either save mode
// and with every question answered Yes, makes no waybill of the customer's name; the clerk is
// told that the register stores nothing.
TEST_F(PageClerk, CustomerRegisterWritesNothing) {
  const QString customer = one("select fhdwmc from yswtd1 order by rowid");
  const QStringList before = dump();
  for (const bool manual : {false, true}) {
    open(QStringLiteral("客户登记表"));
    set_check2(session, manual);
    type("C3", customer);
    EXPECT_EQ(text("C4:E4"), one("select fhdwdz from yswtd1 where fhdwmc=" + sql_quote(customer) +
                                 " order by tyrq desc, ysth desc"));
    prompts->clear_shown();
    for (int i = 0; i < 4; ++i) prompts->push(PromptAnswer::Yes);
    type("C4:E4", QStringLiteral("新地址 1 号"));
    press_save();
    EXPECT_EQ(prompts->texts(), QStringList{lookup_page_message(QStringLiteral("客户登记表"))})
        << (manual ? "manual" : "cell by cell");
    EXPECT_FALSE(has_unsaved_edits(session));
    EXPECT_EQ(dump(), before) << (manual ? "manual" : "cell by cell");
  }
}

// Another station's waybill keeps its departure station when it is edited, in either mode,
// and the clerk's save mode stays as chosen; a new waybill gets this station's.
TEST_F(PageClerk, EditingAWaybillKeepsItsDepartureStation) {
  const QString number =
      one("select ysth from yswtd1 where ysth not in (select ysth from "
          "qr_table) order by rowid");
  main_db({"update yswtd1 set fz='重庆' where ysth=" + sql_quote(number)});
  ASSERT_NE(session.start_station, QStringLiteral("重庆"));
  for (const bool manual : {false, true}) {
    open(kWaybillDocument);
    set_check2(session, manual);
    type("M2", number);
    type("D20:M20", manual ? "手动存盘的备注" : "逐格存盘的备注");
    EXPECT_EQ(session.form1.Check2, manual);
    if (manual) press_save();
    EXPECT_EQ(text("C5:D5"), QStringLiteral("重庆"));
    EXPECT_EQ(rows("select fz, bz from yswtd1 where ysth=" + sql_quote(number)),
              QStringList{manual ? "重庆|手动存盘的备注" : "重庆|逐格存盘的备注"});
  }
  open(kWaybillDocument);
  set_check2(session, false);
  for (int i = 0; i < 4; ++i) prompts->push(PromptAnswer::Yes);
  type("M2", "NEWFZ001");
  type("D20:M20", QStringLiteral("新运单"));
  EXPECT_FALSE(session.form1.Check2);
  EXPECT_EQ(rows("select fz, bz from yswtd1 where ysth='NEWFZ001'"),
            QStringList{session.start_station + QStringLiteral("|新运单")});
}

// A confirmed waybill looked at by a writer: unticking the box has nothing to store and
// refuses nothing.
TEST_F(PageClerk, UntickingManualSaveOnAnUnchangedConfirmedWaybillSaysNothing) {
  const QString number = one("select ysth from yswtd1 order by rowid");
  main_db({"delete from qr_table where ysth=" + sql_quote(number),
           "insert into qr_table (ysth, queren) values (" + sql_quote(number) + ", '已确认')"});
  log_in_as(QStringLiteral("张丽"), QStringLiteral("zl2026"));
  const QStringList before = dump();
  open(kWaybillDocument);
  type("M2", number);
  prompts->clear_shown();
  set_check2(session, false);
  EXPECT_EQ(prompts->texts(), QStringList());
  EXPECT_EQ(dump(), before);
}

}  // namespace
}  // namespace vemo
