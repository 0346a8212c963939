// Whole-page save: groups by table, lines by line number, the maker, the manual-save box.
#include "document/page_save.h"
#include "document/page_records.h"

#include "support/document_fixture.h"

#include <QRegularExpression>

namespace vemo {
namespace {

using test::DocumentFixture;

class PageSave : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    session.form1.Check2 = true;
  }
  // 存盘 after the values were put on the page, as typed in manual-save mode.
  void save() {
    session.sheet_saved = false;
    save_page(session, session.main_conn, sheet());
  }
};

TEST_F(PageSave, CreatesTheMasterRecordWithEveryMappedCell) {
  put("M2", "1001");
  put("B3", "某公司");
  put("B4", "12.5");
  session.sheet_saved = false;
  save();
  EXPECT_TRUE(session.sheet_saved);
  EXPECT_EQ(rows("select ysth, fhr, yf, zdr from yswtd1"), QStringList{"1001|某公司|12.5|张三"});
  EXPECT_EQ(text("E2"), "张三");
  EXPECT_TRUE(prompts->shown().empty());
}

// The maker is the clerk who changed the record: saved as it was loaded, it keeps its maker.
TEST_F(PageSave, TheMakerIsStampedOnlyOnAChangedRecord) {
  main_db({"insert into yswtd1 (ysth, fhr, zdr) values ('1001', '某公司', '李四')"});
  put("M2", "1001");
  put("B3", "某公司");
  put("E2", "李四");
  session.sheet_saved = false;
  save();
  EXPECT_EQ(rows("select fhr, zdr from yswtd1"), QStringList{"某公司|李四"});
  EXPECT_EQ(text("E2"), "李四");
  put("B3", "新公司");
  save();
  EXPECT_EQ(rows("select fhr, zdr from yswtd1"), QStringList{"新公司|张三"});
  EXPECT_EQ(text("E2"), "张三");
}

// Nothing is written without the number, and the clerk is told so and why; what was typed
// stays pending.
TEST_F(PageSave, EmptyKeyCellWritesNothingAndSaysWhy) {
  put("B3", "某公司");
  session.sheet_saved = false;
  save();
  EXPECT_FALSE(session.sheet_saved);
  EXPECT_TRUE(rows("select * from yswtd1").isEmpty());
  EXPECT_EQ(prompts->texts(), QStringList{empty_key_message(QStringLiteral("ysth"))});
}

TEST_F(PageSave, LinesGoToTheRecordsOfTheirLineNumbers) {
  // Stored out of line order: pairing by the table's order would swap them.
  main_db({"insert into yswtd1 (ysth) values ('1001')",
           "insert into yswtd2 (ysth, fh_wz, hm) values ('1001', 2, '旧二')",
           "insert into yswtd2 (ysth, fh_wz, hm) values ('1001', 1, '旧一')",
           "insert into yswtd2 (ysth, fh_wz, hm) values ('1002', 1, '别人的')"});
  put("M2", "1001");
  put("B6", "新一");
  put("C6", "0");  // a 0 alone would not make a line
  put("B8", "新三");
  save();
  // Line 2, shown empty, was emptied by the clerk: its record goes; another waybill's stays.
  EXPECT_EQ(rows("select ysth, fh_wz, hm from yswtd2 order by ysth, fh_wz"),
            (QStringList{"1001|1|新一", "1001|3|新三", "1002|1|别人的"}));
}

TEST_F(PageSave, SpacedBlockWritesOnlyFilledLines) {
  settings({"update 货物运单 set mline='货物运单.B16', fh_width='12*14*16' where zdm='yswtd2.hm'",
            "delete from 货物运单 where zdm in ('yswtd2.js', 'yswtd2.je')"});
  put("M2", "1001");
  put("B14", "钢材");
  save();
  EXPECT_EQ(rows("select fh_wz, hm from yswtd2"), QStringList{"2|钢材"});
}

TEST_F(PageSave, KeyCellValueIsStoredTrimmed) {
  put("M2", " 1001  ");
  save();
  put("B3", "某公司");
  save();
  EXPECT_EQ(rows("select ysth, fhr from yswtd1"), QStringList{"1001|某公司"});
}

TEST_F(PageSave, ReadOnlyUserWritesNothing) {
  session.user_name = QStringLiteral("只读");
  put("M2", "1001");
  save();
  EXPECT_EQ(session.user_right, "R");
  EXPECT_TRUE(rows("select * from yswtd1").isEmpty());
}

// The box shows or hides the button, and stores what was typed when it changes; a page as it
// was loaded has nothing to store.
TEST_F(PageSave, TheBoxShowsTheButtonAndSavesEditsOnEveryChange) {
  main_db({"insert into yswtd1 (ysth, fhr, zdr) values ('1001', '原公司', '李四')"});
  put("M2", "1001");
  put("B3", "原公司");
  session.sheet_saved = true;
  set_check2(session, false);
  EXPECT_FALSE(session.form1.CommandButton1.visible);
  EXPECT_EQ(rows("select fhr, zdr from yswtd1"), QStringList{"原公司|李四"});
  put("B3", "某公司");
  session.sheet_saved = false;
  set_check2(session, true);
  EXPECT_TRUE(session.form1.CommandButton1.visible);
  EXPECT_EQ(rows("select fhr from yswtd1"), QStringList{"某公司"});
  put("B3", "再改");
  set_check2(session, true);  // no change, no save
  EXPECT_EQ(rows("select fhr from yswtd1"), QStringList{"某公司"});
}

// What reaches the main file: a save of what it holds writes nothing; any difference, the
// letter case of a key included, is written as the page shows it.
TEST_F(PageSave, WritesOnlyRecordsThePageChanges) {
  main_db({"insert into yswtd1 (ysth, fhr, zdr) values ('ab01', '某公司', '张三')"});
  put("M2", "AB01");
  put("B3", "某公司");
  put("B6", "钢材");
  QStringList writes;
  session.main_conn.local->watch_statements([&writes](const QString& sql) {
    if (!sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) writes << sql;
  });
  save();
  EXPECT_EQ(rows("select ysth, fhr, zdr from yswtd1"), QStringList{"AB01|某公司|张三"});
  EXPECT_EQ(rows("select ysth, fh_wz, hm from yswtd2"), QStringList{"AB01|1|钢材"});
  EXPECT_FALSE(writes.filter(QStringLiteral("UPDATE \"yswtd1\"")).isEmpty());
  writes.clear();
  save();
  EXPECT_TRUE(
      writes.filter(QRegularExpression(QStringLiteral("^(UPDATE|INSERT|DELETE)"))).isEmpty())
      << writes.join('\n').toStdString();
  put("B7", "水泥");
  save();
  EXPECT_EQ(writes.filter(QRegularExpression(QStringLiteral("^(UPDATE|INSERT|DELETE)"))).size(), 1)
      << writes.join('\n').toStdString();
  EXPECT_EQ(rows("select fh_wz, hm from yswtd2 order by fh_wz"), (QStringList{"1|钢材", "2|水泥"}));
  session.main_conn.local->watch_statements({});
}

}  // namespace
}  // namespace vemo
