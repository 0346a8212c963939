// What a clerk's page must never do to the stored data: a third ticket on any path, a record
// lost to one bad value, a refused write shown as stored, manual save springing back, stale
// capitals, numbers typed in full-width digits taken for text.
#include "clerk_driver.h"
#include "document/cell_save.h"
#include "document/page_save.h"
#include "document/record_browse.h"
#include "document/save_scope.h"
#include "platform/db/sql_text.h"
#include "platform/text/number_text.h"
#include "sheet/reconciliation.h"
#include "users/confirmation.h"

namespace vemo {
namespace {

const QString kTicket = QStringLiteral("运输货票");
const QString kWaybill = QStringLiteral("货物运单");

class PageFaults : public test::OwnStationClerk {
 protected:
  void press_save() { save_page(session, session.main_conn, sheet()); }
  QString waybill_with_tickets(int count) {
    return one("select ysth from yshp1 group by ysth having count(*)=" + QString::number(count) +
               " order by ysth");
  }
  QString tickets_of(const QString& ysth) {
    return one("select count(*) from yshp1 where ysth=" + sql_quote(ysth));
  }
};

// The limit holds in cell-by-cell mode (the number, then the date rule), in manual mode
// and through the Alt jump from the waybill.
TEST_F(PageFaults, AThirdTicketIsNeverCreated) {
  const QString full = waybill_with_tickets(2);
  ASSERT_FALSE(full.isEmpty());

  open(kTicket);
  set_check2(session, false);
  for (int i = 0; i < 4; ++i) prompts->push(PromptAnswer::Yes);
  type("G4:H4", full);
  prompts->clear_shown();
  type("T2", "HP3RD1");
  // Told once for one Enter, though the number and the date after it both run into it.
  EXPECT_EQ(prompts->texts().count(kTwoTicketsOnly), 1) << prompts->texts().join('/');
  EXPECT_EQ(tickets_of(full), "2");
  type("C4:D4", QStringLiteral("发送"));
  EXPECT_EQ(tickets_of(full), "2");

  set_check2(session, true);
  prompts->clear_shown();
  type("T2", "HP3RD2");
  EXPECT_EQ(prompts->texts().count(kTwoTicketsOnly), 1) << prompts->texts().join('/');
  type("D21:U21", QStringLiteral("第三张"));
  prompts->clear_shown();
  press_save();
  EXPECT_TRUE(prompts->texts().contains(kTwoTicketsOnly)) << prompts->texts().join('/');
  EXPECT_EQ(tickets_of(full), "2");

  // From the waybill with Alt: manual save is on, a new ticket number, 手动存盘.
  open(kWaybill);
  type("M2", full);
  select("M2");
  sheet().user_key(kKeyAlt);
  ASSERT_EQ(sheet().name(), kTicket);
  type("T2", "HP3RD3");
  press_save();
  EXPECT_EQ(tickets_of(full), "2");
  EXPECT_EQ(one("select count(*) from yshp2 where hpbh like 'HP3RD%'"), "0");

  // A waybill with one ticket takes its second.
  const QString single = waybill_with_tickets(1);
  ASSERT_FALSE(single.isEmpty());
  open(kTicket);
  type("G4:H4", single);
  type("T2", "HP2ND1");
  type("D21:U21", QStringLiteral("第二张"));
  press_save();
  EXPECT_EQ(tickets_of(single), "2");
}

// "abc" in a weight cell: the weight is refused and named, the remark and the rest of the
// line are stored, and the capital amount shows no stale text. The freight is stored as
// computed from the weight that is stored (none), not from the refused one.
TEST_F(PageFaults, OneBadValueLosesOnlyItself) {
  open(kWaybill);
  type("M2", "BADVAL01");
  type("B11", QStringLiteral("钢材"));
  pick("G11", QStringLiteral("按重量"));
  type("E11", "2");
  type("H11", "100");
  ASSERT_EQ(text("L16"), "200");
  ASSERT_NE(text("D17:M17"), "/");
  type("E11", "abc");
  type("D20:M20", QStringLiteral("备注要留下"));
  EXPECT_EQ(text("I11"), "#VALUE!");
  EXPECT_EQ(text("D17:M17"), "/");
  prompts->clear_shown();
  press_save();
  EXPECT_EQ(one("select bz from yswtd1 where ysth='BADVAL01'"), QStringLiteral("备注要留下"));
  EXPECT_EQ(rows("select hwmc, jffs, zl, dj, yf from yswtd2 where ysth='BADVAL01'"),
            QStringList{QStringLiteral("钢材|按重量||100|0")});
  EXPECT_EQ(text("E11"), "");
  const QStringList told = prompts->texts().filter(QStringLiteral("不能存入数据库"));
  ASSERT_EQ(told.size(), 1) << prompts->texts().join('/');
  EXPECT_TRUE(told[0].contains("E11") && told[0].contains("abc")) << told[0];
  EXPECT_TRUE(told[0].contains("I11")) << told[0];  // #VALUE! is no freight either

  // Cell by cell the same: the value is refused and named, the record keeps its own.
  set_check2(session, false);
  prompts->clear_shown();
  type("J11", "x1000");
  EXPECT_EQ(prompts->texts().filter(QStringLiteral("J11")).size(), 1) << prompts->texts().join('/');
  EXPECT_EQ(one("select bjje from yswtd2 where ysth='BADVAL01'"), "");
  EXPECT_EQ(one("select bz from yswtd1 where ysth='BADVAL01'"), QStringLiteral("备注要留下"));
}

// A W user on a confirmed waybill and an R user: told once, the page back to what is stored.
TEST_F(PageFaults, ARefusedWriteIsToldAndUndoneOnThePage) {
  const QString number = one("select ysth from yswtd1 order by rowid");
  const QString remark = one("select bz from yswtd1 where ysth=" + sql_quote(number));
  prompts->push(PromptAnswer::Yes);
  confirm_waybill(session, session.main_conn, number);
  ASSERT_EQ(one("select queren from qr_table where ysth=" + sql_quote(number)),
            QStringLiteral("已确认"));
  struct User {
    const char* name;
    const char* password;
  };
  for (const User user : {User{"张丽", "zl2026"}, User{"王强", "wq2026"}}) {
    SCOPED_TRACE(user.name);
    log_in_as(QString::fromUtf8(user.name), user.password);
    for (const bool by_hand : {true, false}) {
      SCOPED_TRACE(by_hand ? "manual save" : "cell by cell");
      open(kWaybill);
      set_check2(session, by_hand);
      type("M2", number);
      const QString line2 = text("B12");
      prompts->clear_shown();
      type("D20:M20", QStringLiteral("不该存的"));
      if (by_hand) {
        type("B12", QStringLiteral("也不该存"));
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('/');
        press_save();
        EXPECT_EQ(text("B12"), line2);
      }
      EXPECT_EQ(prompts->texts().filter(kWriteRefused).size(), 1) << prompts->texts().join('/');
      EXPECT_EQ(text("D20:M20"), remark);
      EXPECT_EQ(one("select bz from yswtd1 where ysth=" + sql_quote(number)), remark);
      EXPECT_EQ(one("select count(*) from yswtd2 where hwmc='也不该存'"), "0");
    }
  }
}

TEST_F(PageFaults, UntickingManualSaveStaysUnticked) {
  const QString number = one("select ysth from yswtd1 where zdr<>'admin' order by rowid");
  const QString where = " from yswtd1 where ysth=" + sql_quote(number);
  const QString maker = one("select zdr" + where);
  open(kWaybill);
  type("M2", number);
  ASSERT_TRUE(session.form1.Check2);
  set_check2(session, false);
  EXPECT_FALSE(session.form1.Check2);
  EXPECT_EQ(text("L21:M21"), maker);  // nothing was typed: nothing stored, the maker stays
  EXPECT_EQ(one("select zdr" + where), maker);
  type("D20:M20", QStringLiteral("逐格"));
  EXPECT_EQ(one("select bz, zdr" + where), QStringLiteral("逐格|admin"));
}

// Full-width digits and grouping blanks are the numbers they show; a number looked up with
// blanks around it is the stored number.
TEST_F(PageFaults, NumbersAsAClerkTypesThem) {
  open(kWaybill);
  type("M2", "WIDE0001");
  type("B11", QStringLiteral("钢材"));
  type("D11", QStringLiteral("１２"));
  type("B12", QStringLiteral("水泥"));
  type("D12", QStringLiteral("1 000"));
  type("E12", QStringLiteral("２．５"));
  EXPECT_EQ(text("D16"), "1012");
  press_save();
  EXPECT_EQ(rows("select js, zl from yswtd2 where ysth='WIDE0001' order by fh_wz"),
            (QStringList{"12|", "1000|2.5"}));

  const QString second = one("select ysth from yswtd1 order by rowid limit 1 offset 1");
  open(kWaybill);
  type("M2", "  " + second + " ");
  on_browse_button(session, BrowseStep::Current);
  EXPECT_EQ(text("M2"), second);
}

// In manual-save mode the slip's unsaved quantities are what the check compares.
TEST_F(PageFaults, ReconciliationComparesWhatThePageShows) {
  const QStringList line =
      one("select ysth, js from yswtd2 where ysth in (select ysth from yswtd2 group by ysth "
          "having count(*)=1) and ysth not in (select ysth from rkd2_dd) order by rowid")
          .split('|');
  ASSERT_EQ(line.size(), 2);
  open(QStringLiteral("入库单（到达）"));
  ASSERT_TRUE(session.form1.Check2);
  type("I3", line[0]);
  prompts->clear_shown();
  type("F8", number_text(line[1].toDouble() + 3));
  EXPECT_FALSE(
      prompts->texts().filter(QStringLiteral("件数 入库数量大于运单的总数量  3")).isEmpty())
      << prompts->texts().join('/');
  EXPECT_EQ(one("select count(*) from rkd2_dd where ysth=" + sql_quote(line[0])), "0");
}

}  // namespace
}  // namespace vemo
