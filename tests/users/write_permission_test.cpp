// Write permission by role and confirmation state, and the final confirmation.
#include "users/write_permission.h"

#include "support/document_fixture.h"
#include "users/confirmation.h"

namespace vemo {
namespace {

using test::DocumentFixture;

class WritePermission : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // Adds a user 未知 with right TQX, a confirmed 1002, and a 1003 row whose queren is null.
    main_db({"insert into ws_gxq values ('未知', '1', 'TQX', null, null, null)",
             "insert into qr_table (ysth, queren) values ('1002', '已确认')",
             "insert into qr_table (ysth, queren) values ('1003', null)"});
  }
};

TEST_F(WritePermission, ByRoleAndConfirmation) {
  struct Case {
    const char* user;
    const char* ysth;
    const char* expected;
  };
  // 1003 can be written, so a null queren does not count as confirmed. A user missing from ws_gxq
  // follows the default rule, while 未知 with TQX may not write even 1001. In a number joined with
  // '*', the first part decides: "1002*7" is closed and "1001*1002" is open. The quoted text
  // matches no confirmed number, so it is open.
  const Case cases[] = {
      {"张三", "1001", "可以写"},         {"张三", "1002", "不能写"},
      {"张三", "1003", "可以写"},         {"管理员", "1001", "可以写"},
      {"管理员", "1002", "可以写"},       {"只读", "1001", "不能写"},
      {"只读", "1002", "不能写"},         {"无此人", "1001", "可以写"},
      {"无此人", "1002", "不能写"},       {"未知", "1001", "不能写"},
      {"张三", "1002*7", "不能写"},       {"张三", "1001*1002", "可以写"},
      {"张三", "x' or '1'='1", "可以写"},
  };
  for (const Case& c : cases) {
    session.user_name = QString::fromUtf8(c.user);
    // The << adds the failing user and number to the message.
    EXPECT_EQ(write_permission(session, session.main_conn, QString::fromUtf8(c.ysth)), c.expected)
        << c.user << " " << c.ysth;
  }
}

TEST_F(WritePermission, WriterGetsTheRightBackOnAnOpenWaybill) {
  session.user_right = QStringLiteral("R");
  EXPECT_TRUE(may_write_page(session, session.main_conn, "1001"));
  EXPECT_FALSE(may_write_page(session, session.main_conn, "1002"));
  // The answer comes from the return value, and the session's stored right stays R.
  EXPECT_EQ(session.user_right, "R");
  session.dev_marker = kDeveloperMarker;  // developer mode keeps the right it has
  session.user_right = QStringLiteral("W");
  // In developer mode with W, the confirmed 1002 can still be written.
  EXPECT_TRUE(may_write_page(session, session.main_conn, "1002"));
}

class Confirmation : public DocumentFixture {};

TEST_F(Confirmation, WritesTheWholeRowAndSaysSo) {
  main_db({"insert into yswtd1 (ysth) values ('1001')"});
  // The spaces around the number are dropped; the stored row and the message both show 1001.
  put("M2", " 1001 ");
  // Only the question needs an answer; the second box just reports the result.
  prompts->push(PromptAnswer::Yes);
  EXPECT_EQ(confirm_page_waybill(session, session.main_conn, sheet()), ConfirmOutcome::Confirmed);
  ASSERT_EQ(prompts->shown().size(), 2u);
  EXPECT_EQ(prompts->shown()[0].text, "你确定要最后确认运输托号吗？ ");
  EXPECT_EQ(prompts->shown()[0].title, "确认");
  EXPECT_EQ(prompts->shown()[1].text, "运输托号 1001 已确认");
  const QStringList stored = rows("select ysth, queren, qr_ren, length(qr_sj) from qr_table");
  // Only the time stamp's length is checked, because its value depends on the clock.
  EXPECT_EQ(stored, QStringList{"1001|已确认|张三|19"});
  // Confirmed: closed to the writer, open to the administrator.
  EXPECT_EQ(write_permission(session, session.main_conn, "1001"), kMayNotWrite);
  session.user_name = QStringLiteral("管理员");
  EXPECT_EQ(write_permission(session, session.main_conn, "1001"), kMayWrite);
}

TEST_F(Confirmation, AnExistingRowOrANoEndsQuietly) {
  main_db({"insert into qr_table (ysth) values ('1001')"});
  // Any existing row counts as registered, even with a null queren, and no question is asked.
  EXPECT_EQ(confirm_waybill(session, session.main_conn, "1001"), ConfirmOutcome::AlreadyRegistered);
  EXPECT_TRUE(prompts->shown().empty());
  // No answer was pushed, so the question is declined and the row count stays at one.
  EXPECT_EQ(confirm_waybill(session, session.main_conn, "1002"), ConfirmOutcome::Declined);
  EXPECT_EQ(prompts->texts(), QStringList{"你确定要最后确认运输托号吗？ "});
  EXPECT_EQ(rows("select count(*) from qr_table"), QStringList{"1"});
}

TEST_F(Confirmation, EmptyNumberIsRefusedWithItsMessage) {
  // The fixture's M2 starts empty.
  EXPECT_EQ(confirm_page_waybill(session, session.main_conn, sheet()), ConfirmOutcome::NoNumber);
  EXPECT_EQ(prompts->texts(), QStringList{"运输托号不能为空！ "});
}

// Only a waybill document whose number has a waybill is asked about: a report's start date
// or a number nobody saved is no waybill to lock.
TEST_F(Confirmation, OnlyAStoredWaybillOnItsDocumentIsConfirmed) {
  const QString report = QStringLiteral("日报表");
  catalog(report, "C2*F2");
  make_map(report);
  // A report page whose number cell is C2, with map rows pointing at yswtd1.ysth.
  map_rows(report, {{"cs_ch", "C2", "1"}, {"yswtd1.ysth", "B5", "2", "", "B9"}});
  // Even a waybill numbered like the report's date is not confirmed from the report.
  main_db({"insert into yswtd1 (ysth) values ('2025-01-01')"});
  struct Case {
    QString page, number;
    MissingWaybill missing;
    QStringList told;
  } cases[] = {
      {test::kWaybillPage, "1009", MissingWaybill::Tell, {no_waybill_message("1009")}},
      {test::kWaybillPage, "1009", MissingWaybill::Pass, {}},
      {report, "2025-01-01", MissingWaybill::Tell, {kNotAWaybillPage}},
      {report, "2025-01-01", MissingWaybill::Pass, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.page + ' ' + c.number).toStdString());
    prompts->clear_shown();
    // Yes is pushed so a question would go ahead if it were asked. The texts checked show that
    // none is asked.
    prompts->push(PromptAnswer::Yes);
    sheet().set_name(c.page);
    // The report keeps its number in C2, and the waybill page keeps it in M2.
    put(c.page == report ? "C2" : "M2", c.number);
    EXPECT_EQ(confirm_page_waybill(session, session.main_conn, sheet(), c.missing),
              ConfirmOutcome::NoWaybill);
    EXPECT_EQ(prompts->texts(), c.told);
    EXPECT_TRUE(rows("select * from qr_table").isEmpty());
  }
}

TEST_F(Confirmation, ReadOnlyUserIsRefusedOnEveryPath) {
  // Role r is refused on both paths before any question. The two Yes answers are there so a
  // question would not stop either path.
  session.user_role = QStringLiteral("r");
  put("M2", "1001");
  prompts->push(PromptAnswer::Yes);
  prompts->push(PromptAnswer::Yes);
  EXPECT_EQ(confirm_page_waybill(session, session.main_conn, sheet()),
            ConfirmOutcome::ReadOnlyUser);
  EXPECT_EQ(confirm_waybill(session, session.main_conn, "1001"), ConfirmOutcome::ReadOnlyUser);
  EXPECT_EQ(prompts->texts(), (QStringList{kReadOnlyCannotConfirm, kReadOnlyCannotConfirm}));
  EXPECT_TRUE(rows("select * from qr_table").isEmpty());
}

TEST_F(Confirmation, AFailedWriteSaysSoAndLeavesNoRow) {
  // A confirmation table that refuses the time stamp: nothing may be left half written.
  main_db({"drop table qr_table",
           "create table qr_table (bh integer primary key autoincrement, ysth text, queren "
           "text, qr_ren text, qr_sj integer check (qr_sj < 0))"});
  prompts->push(PromptAnswer::Yes);
  EXPECT_EQ(confirm_waybill(session, session.main_conn, "1001"), ConfirmOutcome::WriteFailed);
  EXPECT_EQ(prompts->texts().last(), "运输托号 1001 确认失败！");
  // After the failure, qr_table is left with no row, not even a partly written one.
  EXPECT_TRUE(rows("select * from qr_table").isEmpty());
}

}  // namespace
}  // namespace vemo
