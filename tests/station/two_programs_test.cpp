// Two programs on one station folder (two windows, or a window and vemo-cli): a write from a
// page read before the other program's change is refused and told, and the other program's
// values stay.
#include "app/login.h"
#include "app/user_list.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "document/save_scope.h"
#include "platform/db/connection.h"
#include "platform/sheet/sheet_events.h"
#include "sheet/page_events.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"
#include "support/station_session.h"
#include "users/confirmation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vemo {
namespace {

// One program on the station: its own session and scripted prompts, which record every message
// shown to it.
struct Clerk {
  Session session;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();

  void type(const QString& address, const QString& text) {
    test::type_into(session.Spreadsheet1, address, text);
  }
  QString shows(const QString& address) { return session.Spreadsheet1.range(address).text(); }
  // True when any shown message contains the given text.
  bool was_told(const QString& part) const {
    for (const QString& text : prompts->texts()) {
      if (text.contains(part)) return true;
    }
    return false;
  }
  QString told() const { return prompts->texts().join('\n'); }
};

// Builds one small station, 6 waybills of seed 3, shared by every test of the suite; dir_ is
// created at static initialisation, so folder() is usable in SetUpTestSuite.
class TwoPrograms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    StationSetup setup;
    setup.demo_waybills = 6;
    setup.demo_seed = 3;
    QString error;
    built_ = build_station(folder(), setup, &error);
    if (!built_) ADD_FAILURE() << error.toStdString();
  }

  static QString folder() { return dir_->filePath(QStringLiteral("station")); }

  // A clerk with the waybill page open on `number`.
  std::unique_ptr<Clerk> clerk(const QString& user, const QString& password, const QString& number,
                               bool manual_save) const {
    auto clerk = std::make_unique<Clerk>();
    Session& session = clerk->session;
    session.set_station_folder(folder());
    LoginInput input;
    input.user_name = user;
    input.password = password;
    // Any failed step returns nullptr; callers assert both clerks before use.
    if (!log_in(session, input).succeeded) return nullptr;
    session.set_conn = open_connection(session, session.set_db_path);
    session.prompts = clerk->prompts;
    UserList users;
    if (!users.load(folder() + '/' + kUserListName)) return nullptr;
    session.start_station = users.start_station();
    // Page events are connected before the document opens and before M2 is typed, so the number
    // typed below goes through the page's handlers as a keystroke would.
    connect_page_events(session, session.Spreadsheet1);
    if (!open_document(session, kWaybillDocument)) return nullptr;
    session.sheet_edit_mode = kEditGuardArmed;
    session.Spreadsheet1.user_focus_in();
    set_check2(session, manual_save);
    // Typing the number reads that waybill onto the page; the other program's change made after
    // this read is what a later write from this page collides with.
    clerk->type("M2", number);
    // Messages from opening are cleared so that tests see only what their own actions cause.
    clerk->prompts->clear_shown();
    return clerk;
  }

  // Read through a connection of its own, as a third program would.
  static QString stored(const QString& sql) {
    // Reads through a fresh connection so the result is what the file holds, not what either
    // clerk's session shows; rows are joined by newlines, and a file that will not open gives "<no
    // file>".
    Connection db;
    if (!db.open(folder() + '/' + kMainDbName)) return QStringLiteral("<no file>");
    return test::recordset_rows(*db.open_recordset(sql)).join('\n');
  }
  // Writes outside both clerks, as a third program would, and fails the test if the statement is
  // rejected.
  static void change(const QString& sql) {
    Connection db;
    ASSERT_TRUE(db.open(folder() + '/' + kMainDbName));
    ASSERT_TRUE(db.execute(sql)) << db.error_string().toStdString();
  }

  // The nth waybill in ysth order; each case takes its own number so earlier cases' writes do not
  // reach later ones.
  QString waybill(int n) const {
    return stored(QStringLiteral("select ysth from yswtd1 order by ysth limit 1 offset ") +
                  QString::number(n));
  }

  static inline std::unique_ptr<QTemporaryDir> dir_ = std::make_unique<QTemporaryDir>();
  static inline bool built_ = false;
};

// Statement templates whose %1 takes the waybill number; kPieces reads the first goods line, fh_wz
// 1.
const QString kDriver = QStringLiteral("select sj from yswtd1 where ysth='%1'");
const QString kRemark = QStringLiteral("select bz from yswtd1 where ysth='%1'");
const QString kPieces = QStringLiteral("select js from yswtd2 where ysth='%1' and fh_wz=1");

TEST_F(TwoPrograms, TheSecondWriterFromAnOlderPageIsRefusedAndTheFirstWritersValuesStay) {
  ASSERT_TRUE(built_);
  // What the first program does, then what the second types from its older page.
  struct Case {
    const char* name;
    bool manual_save;  // the second saves its page as a whole with 手动存盘
    std::function<void(Clerk& first, const QString& number)> first_writes;
    QString second_cell, second_value;
    QString cell_sql;   // what is stored behind the second's cell
    QString check_sql;  // what must hold afterwards: the first writer's values
    QString expected;
  };
  // The cases cross a change to another cell, the same cell, an edited goods line and a deleted
  // goods line with saving cell by cell or the whole page with manual_save.
  const Case cases[] = {
      {"different cells", false,
       [](Clerk& first, const QString&) { first.type("D20", QStringLiteral("A站备注")); }, "L19",
       QStringLiteral("乙司机"), kDriver, "select bz from yswtd1 where ysth='%1'",
       QStringLiteral("A站备注")},
      {"different cells, whole page", true,
       [](Clerk& first, const QString&) { first.type("D20", QStringLiteral("A站备注")); }, "L19",
       QStringLiteral("乙司机"), kDriver, "select bz from yswtd1 where ysth='%1'",
       QStringLiteral("A站备注")},
      {"the same cell", false,
       [](Clerk& first, const QString&) { first.type("D20", QStringLiteral("先存的备注")); }, "D20",
       QStringLiteral("后存的备注"), kRemark, "select bz from yswtd1 where ysth='%1'",
       QStringLiteral("先存的备注")},
      {"a goods line edited", true, [](Clerk& first, const QString&) { first.type("D11", "77"); },
       "D11", "5", kPieces, "select js from yswtd2 where ysth='%1' and fh_wz=1", "77"},
      {"a goods line deleted", false,
       [](Clerk&, const QString& number) {
         // The deletion goes through change, outside both clerks, after both have read the page.
         change("delete from yswtd2 where ysth='" + number + "' and fh_wz=1");
       },
       "D11", "5", kPieces, "select count(*) from yswtd2 where ysth='%1' and fh_wz=1", "0"},
      {"a goods line deleted, whole page", true,
       [](Clerk&, const QString& number) {
         change("delete from yswtd2 where ysth='" + number + "' and fh_wz=1");
       },
       "L19", QStringLiteral("乙司机"), kDriver,
       "select count(*) from yswtd2 where ysth='%1' and fh_wz=1", "0"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString number = waybill(n++);
    // Both clerks open the waybill before the first writes, so the second's page is older than the
    // first's change.
    auto first = clerk(QStringLiteral("admin"), QStringLiteral("admin2026"), number, false);
    auto second =
        clerk(QStringLiteral("admin"), QStringLiteral("admin2026"), number, c.manual_save);
    ASSERT_TRUE(first && second);
    // The driver is taken before any write to show later that the second's L19 entry was not
    // stored.
    const QString driver = stored("select sj from yswtd1 where ysth='" + number + "'");

    c.first_writes(*first, number);
    // The first writer's change must be stored before the second acts, or the refusal below would
    // have nothing to collide with.
    const QString after_first = stored(QString(c.check_sql).arg(number));
    ASSERT_EQ(after_first, c.expected);

    second->type(c.second_cell, c.second_value);
    // With manual saving the typing itself shows nothing; the collision is found only when
    // save_page writes the page.
    if (c.manual_save) {
      EXPECT_TRUE(second->prompts->texts().isEmpty()) << second->told().toStdString();
      save_page(second->session, second->session.main_conn, second->session.Spreadsheet1);
    }
    EXPECT_TRUE(second->was_told(QStringLiteral("另一站点在你读取后修改了")))
        << second->told().toStdString();
    // Nothing of the second's action is stored, and the page shows what is.
    EXPECT_EQ(stored(QString(c.check_sql).arg(number)), c.expected);
    EXPECT_EQ(stored("select sj from yswtd1 where ysth='" + number + "'"), driver);
    // The second's cell shows the stored value, so after the refusal the page was read again from
    // the file.
    EXPECT_EQ(second->shows(c.second_cell), stored(QString(c.cell_sql).arg(number)));
    EXPECT_TRUE(second->session.sheet_saved);

    // Typed again on the page read afresh, it is stored.
    second->prompts->clear_shown();
    // Switching back to saving cell by cell makes the retry below store at once.
    set_check2(second->session, false);
    second->type("L19", QStringLiteral("重试的司机"));
    EXPECT_TRUE(second->prompts->texts().isEmpty()) << second->told().toStdString();
    EXPECT_EQ(stored("select sj from yswtd1 where ysth='" + number + "'"),
              QStringLiteral("重试的司机"));
    // The retry on the fresh page leaves the first writer's values in place.
    EXPECT_EQ(stored(QString(c.check_sql).arg(number)), c.expected);
  }
}

// The administrator confirms the waybill while 张丽 has it open; her later edit must be refused, the
// remark kept and one confirmation row recorded.
TEST_F(TwoPrograms, AConfirmationMeanwhileRefusesTheClerksEdit) {
  ASSERT_TRUE(built_);
  const QString number = waybill(4);
  auto admin = clerk(QStringLiteral("admin"), QStringLiteral("admin2026"), number, false);
  auto clerk_w = clerk(QStringLiteral("张丽"), QStringLiteral("zl2026"), number, false);
  ASSERT_TRUE(admin && clerk_w);
  const QString remark = stored("select bz from yswtd1 where ysth='" + number + "'");
  // The queued Yes answers the confirmation question.
  admin->prompts->push(PromptAnswer::Yes);
  ASSERT_EQ(
      confirm_page_waybill(admin->session, admin->session.main_conn, admin->session.Spreadsheet1),
      ConfirmOutcome::Confirmed);

  clerk_w->type("D20", QStringLiteral("确认后的备注"));
  EXPECT_TRUE(clerk_w->was_told(kWriteRefused)) << clerk_w->told().toStdString();
  EXPECT_EQ(stored("select bz from yswtd1 where ysth='" + number + "'"), remark);
  EXPECT_EQ(clerk_w->shows("D20"), remark);
  EXPECT_EQ(stored("select count(*) from qr_table where ysth='" + number + "'"), "1");
}

// A page saved as a whole with no edits writes nothing, even though another program changed the
// waybill after it was read.
TEST_F(TwoPrograms, AnUntouchedPageSavedWritesNothing) {
  ASSERT_TRUE(built_);
  const QString number = waybill(5);
  auto looking = clerk(QStringLiteral("张丽"), QStringLiteral("zl2026"), number, true);
  auto writing = clerk(QStringLiteral("admin"), QStringLiteral("admin2026"), number, false);
  ASSERT_TRUE(looking && writing);
  writing->type("D20", QStringLiteral("另一程序的备注"));
  // The two queries share one string and are taken apart with section on ';'.
  const QString rows = "select * from yswtd1 where ysth='" + number + "';select * from yswtd2 " +
                       "where ysth='" + number + "'";
  const QString dump = stored(rows.section(';', 0, 0)) + stored(rows.section(';', 1, 1));
  // total() sums the change counters of every yswtd1 row; an unchanged sum shows no row was
  // rewritten, even with identical values.
  const QString total_changes = stored("select total(row_changes) from yswtd1");

  save_page(looking->session, looking->session.main_conn, looking->session.Spreadsheet1);
  // No message either: an untouched page reports no collision.
  EXPECT_TRUE(looking->prompts->texts().isEmpty()) << looking->told().toStdString();
  EXPECT_EQ(stored(rows.section(';', 0, 0)) + stored(rows.section(';', 1, 1)), dump);
  EXPECT_EQ(stored("select total(row_changes) from yswtd1"), total_changes);
}

}  // namespace
}  // namespace vemo
