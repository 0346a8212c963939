// Warehouse quantity reconciliation: messages, List3 lines and the signed number form.

#include "sheet/reconciliation.h"
#include "sheet/page_fixture.h"

namespace vemo::test {
namespace {

// The text starts with a space or a minus sign and has no zero before the dot, as 0.5 gives " .5".
// A tiny value is written out in full, as 1e-7 gives " .0000001", and negative zero gives " 0".
TEST(SignedNumber, SignPositionAndNoLeadingZero) {
  struct Case {
    double value;
    QString text;
  };
  const Case cases[] = {{2, " 2"},        {-2, "-2"},          {0, " 0"},
                        {0.5, " .5"},     {-0.5, "-.5"},       {20, " 20"},
                        {-1.25, "-1.25"}, {1e-7, " .0000001"}, {-0.0, " 0"}};
  for (const Case& c : cases) EXPECT_EQ(signed_number_text(c.value), c.text) << c.value;
}

class Reconciliation : public PageFixture {
 protected:
  // Prompts and List3 are cleared just before the call, so only this reconciliation's messages and
  // lines are compared.
  void check(const QString& page, const QString& waybill = "1001") {
    open(page);
    session.form1.Check2 = false;  // cell by cell: the slip's lines are the stored ones
    put("I3", waybill);
    prompts->clear_shown();
    session.form1.List3.clear();
    reconcile_quantities(session, sheet());
  }
  QStringList lines() { return session.form1.List3.items; }
};

// Each line shows the waybill's quantity minus the slip's: 10-12=-2 pieces, 2.5-2.5=0 volume and
// 300-280=20 weight. Only the negative pieces raise the message, with the excess 2.
TEST_F(Reconciliation, InSlipAgainstTheWaybill) {
  main_db({"insert into yswtd2 values ('1001', 1, 'a', 10, 2.5, 300)",
           "insert into rkd2_dd values ('1001', 1, 12, 2.5, 280)"});
  check(kInSlip);
  EXPECT_EQ(prompts->texts(), QStringList{"项 1 件数 入库数量大于运单的总数量  2！！"});
  EXPECT_EQ(lines(), QStringList{"项 1 件数 -2,体积  0,重量  20"});
  EXPECT_TRUE(session.form1.List3.visible);
}

// The out slip is measured against the sum of the in slips. Weight is 2+0.5=2.5 against 3, an
// excess of .5, and pieces are 4+4-8=0.
TEST_F(Reconciliation, OutSlipAgainstTheInSlips) {
  main_db({"insert into yswtd2 values ('1001', 1, 'a', 10, 2, 5)",
           "insert into rkd2_dd values ('1001', 1, 4, 1, 2)",
           "insert into rkd2_dd values ('1001', 1, 4, 1, 0.5)",
           "insert into ckd2_dd values ('1001', 1, 8, 2, 3)"});
  check(kOutSlip);
  EXPECT_EQ(prompts->texts(), QStringList{"项 1 重量 出库数量大于入库数量  .5！！"});
  EXPECT_EQ(lines(), QStringList{"项 1 件数  0,体积  0,重量 -.5"});
}

// 0.1+0.2 as doubles differs slightly from 0.3, yet no message appears and the volume shows 0.
TEST_F(Reconciliation, BinaryFractionsAreNoExcess) {
  main_db({"insert into yswtd2 values ('1001', 1, 'a', 1, 0.3, 1)",
           "insert into rkd2_dd values ('1001', 1, 1, 0.1, 1)",
           "insert into rkd2_dd values ('1001', 1, 0, 0.2, 0)"});
  check(kInSlip);
  EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('/').toStdString();
  EXPECT_EQ(lines(), QStringList{"项 1 件数  0,体积  0,重量  0"});
}

// The slip positions 1 and 3 are paired with waybill positions 1 and 2 by rank, giving 1-1=0 and
// 2-3=-1. Positions 3 and 4 keep their full waybill counts, and the fifth is not listed.
TEST_F(Reconciliation, PositionsArePairedByRankAndOnlyFourCount) {
  main_db({"insert into yswtd2 values ('1001', 1, 'a', 1, 0, 0)",
           "insert into yswtd2 values ('1001', 2, 'b', 2, 0, 0)",
           "insert into yswtd2 values ('1001', 3, 'c', 3, 0, 0)",
           "insert into yswtd2 values ('1001', 4, 'd', 4, 0, 0)",
           "insert into yswtd2 values ('1001', 5, 'e', 5, 0, 0)",
           "insert into rkd2_dd values ('1001', 1, 1, 0, 0)",
           "insert into rkd2_dd values ('1001', 3, 3, 0, 0)"});
  check(kInSlip);
  EXPECT_EQ(prompts->texts(), QStringList{"项 2 件数 入库数量大于运单的总数量  1！！"});
  EXPECT_EQ(lines(), (QStringList{"项 1 件数  0,体积  0,重量  0", "项 2 件数 -1,体积  0,重量  0",
                                  "项 3 件数  3,体积  0,重量  0", "项 4 件数  4,体积  0,重量  0"}));
}

// A number that is empty, unknown or carries quotes yields neither a message nor lines.
TEST_F(Reconciliation, UnknownOrHostileWaybillNumbersShowNothing) {
  main_db({"insert into yswtd2 values ('1001', 1, 'a', 1, 0, 0)"});
  for (const char* number : {"", "9999", "x' or '1'='1"}) {
    check(kInSlip, number);
    EXPECT_TRUE(prompts->texts().isEmpty());
    EXPECT_TRUE(lines().isEmpty()) << number;
  }
}

TEST_F(Reconciliation, ClickOnTheListClearsIt) {
  session.form1.List3.items = QStringList{"x"};
  session.form1.List3.visible = true;
  on_list3_clicked(session);
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_FALSE(session.form1.List3.visible);
}

}  // namespace
}  // namespace vemo::test
