// One clerk action, one transaction: what a committed edit or a page save writes reaches the
// file in one commit, statements are prepared once, and no lock is held while the clerk is
// asked something.
#include "document/cell_commit.h"
#include "document/page_save.h"
#include "document/save_scope.h"
#include "pages/cell_map.h"
#include "support/document_fixture.h"

namespace vemo {
namespace {

using test::DocumentFixture;

class ActionTransactionTest : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    main_db({"insert into yswtd1 (ysth) values ('1001')"});
    put("M2", "1001");
    session.current_ysth = QStringLiteral("1001");
    session.form1.edit_ysth = QStringLiteral("1001");
  }
  void type(const QString& address, const QString& input) {
    put(address, input);
    session.sheet_edit_mode = kEditGuardArmed;
    commit_cell_edit(session, sheet().range(address));
  }
  Connection& main() { return *session.main_conn.local; }
  Connection& set() { return *session.set_conn.local; }
};

// A goods amount: its own line record, the maker stamp, two formula cells and a capital
// amount, each a write of its own, and still one commit of the main file and none of the
// settings file (which the edit only reads).
TEST_F(ActionTransactionTest, OneCommittedEditOrPageSaveIsOneCommit) {
  const qint64 main_before = main().commit_count();
  const qint64 set_before = set().commit_count();
  type("D6", "100");
  EXPECT_EQ(rows("select fh_wz, je from yswtd2"), QStringList{"1|100"});
  EXPECT_EQ(rows("select zje, zje2, zdr from yswtd1"), QStringList{"100|200|张三"});
  EXPECT_EQ(main().commit_count() - main_before, 1);
  EXPECT_EQ(set().commit_count() - set_before, 0);
  EXPECT_FALSE(main().in_transaction());

  session.form1.Check2 = true;
  put("B3", "某公司");
  put("D7", "50");
  session.sheet_saved = false;  // as typing in manual-save mode leaves it
  const qint64 page_before = main().commit_count();
  save_page(session, session.main_conn, sheet());
  EXPECT_EQ(rows("select fhr, zje from yswtd1"), QStringList{"某公司|150"});
  EXPECT_EQ(main().commit_count() - page_before, 1);
  EXPECT_FALSE(main().in_transaction());
}

// The first edits of a line create it and then change it; every later edit of the page
// reuses what they prepared.
TEST_F(ActionTransactionTest, StatementsArePreparedOncePerConnection) {
  type("D6", "100");
  type("D6", "110");
  const qint64 main_before = main().prepare_count();
  const qint64 set_before = set().prepare_count();
  type("D6", "120");
  type("D6", "130");
  const qint64 main_prepared = main().prepare_count() - main_before;
  const qint64 set_prepared = set().prepare_count() - set_before;
  EXPECT_EQ(rows("select zje from yswtd1"), QStringList{"130"});
  EXPECT_EQ(main_prepared, 0);
  EXPECT_EQ(set_prepared, 0);
}

TEST_F(ActionTransactionTest, ACellMapChangedBetweenEditsIsReadAgain) {
  type("D6", "100");
  settings({"update 货物运单 set jsbds='=D6*3' where zdm='yswtd1.zje'"});
  type("D6", "10");
  EXPECT_EQ(rows("select zje from yswtd1"), QStringList{"30"});
}

// Another program reading the file in a long transaction keeps the commit from finishing:
// after the engine's wait nothing of the edit is stored, the clerk is told so, and the page
// keeps the typing as unsaved, for 手动存盘 to store later.
TEST_F(ActionTransactionTest, AnEditThatCouldNotBeCommittedIsToldAndLeftUnsaved) {
  type("D6", "100");
  Connection reader;
  ASSERT_TRUE(reader.open(session.main_db_path));
  ASSERT_TRUE(reader.execute("BEGIN"));
  ASSERT_TRUE(reader.open_recordset("select * from yswtd2")->IsOpen());
  prompts->clear_shown();
  type("D6", "7");
  EXPECT_EQ(prompts->texts(), QStringList{kActionNotStored});
  EXPECT_TRUE(reader.execute("COMMIT"));
  EXPECT_EQ(rows("select je from yswtd2"), QStringList{"100"});
  EXPECT_EQ(rows("select zje from yswtd1"), QStringList{"100"});
  EXPECT_EQ(text("D6"), "7");
  EXPECT_FALSE(session.sheet_saved);
  EXPECT_FALSE(main().in_transaction());

  session.form1.Check2 = true;
  save_page(session, session.main_conn, sheet());
  EXPECT_EQ(rows("select je from yswtd2"), QStringList{"7"});
  EXPECT_EQ(rows("select zje from yswtd1"), QStringList{"7"});
}

// Notes whether the main file was inside a transaction whenever a box was shown.
class LockWatchingPrompts final : public Prompts {
 public:
  LockWatchingPrompts(Connection& connection, PromptAnswer answer)
      : connection_(connection), answer_(answer) {}
  PromptAnswer ask(const Prompt&) override {
    asked_in_transaction_ |= connection_.in_transaction();
    ++asked_;
    return answer_;
  }
  int asked_ = 0;
  bool asked_in_transaction_ = false;

 private:
  Connection& connection_;
  PromptAnswer answer_;
};

TEST_F(ActionTransactionTest, NoTransactionIsOpenWhileTheClerkIsAsked) {
  auto watching = std::make_shared<LockWatchingPrompts>(main(), PromptAnswer::Yes);
  session.prompts = watching;
  session.form1.edit_ysth.clear();
  type("M2", "1002");
  EXPECT_GE(watching->asked_, 1);
  EXPECT_FALSE(watching->asked_in_transaction_);
  EXPECT_EQ(session.prompts, watching);  // the action gives the clerk's boxes back
  EXPECT_EQ(rows("select ysth, zdr from yswtd1 where ysth='1002'"), QStringList{"1002|张三"});
  EXPECT_FALSE(main().in_transaction());
}

// The page definitions are read once per action, yet nothing of another program's change
// outlives it: the action's own writes are seen at once, another program's from the next
// action on, or after a question the clerk was asked.
TEST_F(ActionTransactionTest, TheActionReadsItsOwnAndThenOtherProgramsMapChanges) {
  Connection other;
  ASSERT_TRUE(other.open(session.set_db_path));
  auto map_cells = [this] {
    QStringList cells;
    for (const MapRow& row : read_cell_map(session, session.main_conn, test::kWaybillPage))
      cells << row.exceldz;
    return cells;
  };
  const qsizetype rows_at_start = map_cells().size();
  {
    const SaveScope action(session, sheet());
    map_cells();
    settings({"insert into 货物运单 (zdm, exceldz) values ('yswtd1.bz', '货物运单.B20')"});
    EXPECT_TRUE(map_cells().contains("货物运单.B20"));
    ASSERT_TRUE(
        other.execute("insert into 货物运单 (zdm, exceldz) values ('yswtd1.bz2', '货物运单.B21')"));
    prompts->push(PromptAnswer::Yes);
    session.prompts->confirm(QStringLiteral("继续？"));
    EXPECT_TRUE(map_cells().contains("货物运单.B21"));
    map_cells();
    ASSERT_TRUE(
        other.execute("insert into 货物运单 (zdm, exceldz) values ('yswtd1.bz3', '货物运单.B22')"));
  }
  EXPECT_EQ(map_cells().size(), rows_at_start + 3);
}

// The saves of one action ask for the write permission once, but any write of the action,
// another user or another waybill asks again.
TEST_F(ActionTransactionTest, TheWritePermissionIsAskedAgainAfterAnyWrite) {
  const SaveScope action(session, sheet());
  auto may_write = [this](const char* key) {
    return may_write_in_action(session, session.main_conn, QString::fromUtf8(key));
  };
  EXPECT_TRUE(may_write("1001"));
  main_db({"insert into qr_table (ysth, queren) values ('1001', '已确认')"});
  EXPECT_FALSE(may_write("1001"));
  EXPECT_EQ(session.user_right, "R");
  session.user_name = QStringLiteral("管理员");
  session.user_right = QStringLiteral("W");
  EXPECT_TRUE(may_write("1001"));
  session.user_name = QStringLiteral("张三");
  EXPECT_TRUE(may_write("1002"));
  EXPECT_FALSE(may_write("1001"));
  EXPECT_TRUE(may_write("1002"));
  EXPECT_EQ(session.user_right, "W");
}

}  // namespace
}  // namespace vemo
