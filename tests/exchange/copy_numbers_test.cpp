// Copying a waybill under a new number, and a ticket with its prices, with every stop.
#include "exchange_fixture.h"

#include "exchange/copy_waybill_numbers.h"
#include "exchange/exchange_texts.h"

namespace vemo::test {
namespace {

class CopyNumbersTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // reset runs before each test and again before each case, so every case starts from the same
    // rows.
    reset();
  }
  void reset() {
    kunming_prompts->clear_shown();
    // Sets up A (three lines, ticket FP1 with prices), X (one line), NOLINES (no lines) and TWO
    // (tickets T1 and T2).
    run_statements(
        *kunming.main_conn.local,
        {"delete from yswtd1", "delete from yswtd2", "delete from yshp1",
         "insert into yswtd1 (ysth) values ('X')",
         "insert into yswtd1 (ysth, fz, dz, hjjs, bz) values ('A', '成都', '昆明', 9, '原')",
         "insert into yswtd2 (ysth, fh_wz, hwmc, js) values ('A', 1, '茶叶', 2), "
         "('A', 2, '药材', 3), ('A', 3, '布匹', 4), ('X', 1, '别的', 1)",
         "insert into yshp1 (ysth, hpbh, qhdj, zhdj, ajdj, hjje, hplx) values "
         "('A', 'FP1', 1.5, 2.5, 3.5, 99, '发送')",
         "insert into yswtd1 (ysth) values ('NOLINES')", "insert into yswtd1 (ysth) values ('TWO')",
         "insert into yshp1 (ysth, hpbh) values ('TWO', 'T1'), ('TWO', 'T2')"});
  }
  CopyResult copy(const QString& old_ysth, const QString& new_ysth, const QString& old_hpbh,
                  const QString& new_hpbh) {
    // The four numbers go in this order: old waybill, new waybill, old ticket, new ticket.
    return copy_waybill_numbers(kunming, {old_ysth, new_ysth, old_hpbh, new_hpbh});
  }
  QStringList rows(const QString& sql) { return query_rows(*kunming.main_conn.local, sql); }
};

TEST_F(CopyNumbersTest, WaybillLinesAndTicketPricesAreCopied) {
  // The old number is given as "a", yet A's rows are copied, so the lookup of the old waybill
  // ignores case.
  const CopyResult result = copy("a", "B", "FP1", "FP2");
  EXPECT_EQ(kunming_prompts->texts(), QStringList{kCopyDone});
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(rows("select ysth, fz, dz, hjjs, bz from yswtd1 where ysth='B'"),
            QStringList{"B|成都|昆明|9|原"});
  EXPECT_EQ(rows("select fh_wz, hwmc, js from yswtd2 where ysth='B' order by fh_wz"),
            (QStringList{"1|茶叶|2", "2|药材|3", "3|布匹|4"}));
  // Only the three prices travel with the ticket.
  EXPECT_EQ(rows("select ysth, hpbh, qhdj, zhdj, ajdj, hjje, hplx from yshp1 where hpbh='FP2'"),
            QStringList{"B|FP2|1.5|2.5|3.5||"});
  // The source waybill keeps its three lines.
  EXPECT_EQ(count(kunming, "select count(*) from yswtd2 where ysth='A'"), 3);
}

TEST_F(CopyNumbersTest, EveryStopShowsItsMessage) {
  struct Case {
    const char* what;
    QStringList numbers;  // old, new waybill; old, new ticket
    std::deque<PromptAnswer> answers;
    QStringList shown;
    int new_rows;  // rows carrying the new waybill number afterwards (yswtd1 + yswtd2 + yshp1)
  };
  // Row counts, as traced: with X answered No, X's own one header row and one line row give 2, and
  // a Yes adds the ticket for 3. The empty ticket case gives B one header and three lines, so 4.
  // TWO's one header and two tickets give 3 when the ticket limit stops the copy.
  const Case cases[] = {
      {"old waybill missing", {"NONE", "B", "", ""}, {}, {kCopyWaybillMissing + "NONE"}, 0},
      {"waybill without lines copies nothing",
       {"NOLINES", "B", "", ""},
       {},
       {kCopyWaybillMissing + "NOLINES", kCopyNothingCopied},
       0},
      {"new waybill exists, answer No",
       {"A", "X", "FP1", "FP9"},
       {PromptAnswer::No},
       {copy_waybill_exists("X"), kCopyContinueTickets},
       2},
      {"new waybill exists, answer Yes copies the ticket",
       {"A", "X", "FP1", "FP9"},
       {PromptAnswer::Yes},
       {copy_waybill_exists("X"), kCopyContinueTickets, kCopyDone},
       3},
      {"empty old ticket", {"A", "B", "", ""}, {}, {kCopyTicketMissing}, 4},
      // Every number is checked before anything is written.
      {"new ticket exists: not even the waybill",
       {"A", "B", "FP1", "T1"},
       {},
       {copy_ticket_exists("T1"), kCopyNothingCopied},
       0},
      {"old ticket missing",
       {"A", "B", "FPX", "FP9"},
       {},
       {kCopyTicketMissing + "FPX", kCopyNothingCopied},
       0},
      {"new waybill exists, Yes, new ticket exists",
       {"A", "X", "FP1", "T1"},
       {PromptAnswer::Yes},
       {copy_waybill_exists("X"), kCopyContinueTickets, copy_ticket_exists("T1")},
       2},
      {"two tickets already",
       {"A", "TWO", "FP1", "FP3"},
       {PromptAnswer::Yes},
       {copy_waybill_exists("TWO"), kCopyContinueTickets, kCopyTicketLimit},
       3},
  };
  for (const Case& c : cases) {
    reset();
    // The scripted answers are queued before the copy, in the order its questions come.
    for (PromptAnswer answer : c.answers) kunming_prompts->push(answer);
    copy(c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]);
    EXPECT_EQ(kunming_prompts->texts(), c.shown) << c.what;
    const QString number = c.numbers[1];
    const int new_rows = count(kunming, "select count(*) from yswtd1 where ysth='" + number + "'") +
                         count(kunming, "select count(*) from yswtd2 where ysth='" + number + "'") +
                         count(kunming, "select count(*) from yshp1 where ysth='" + number + "'");
    EXPECT_EQ(new_rows, c.new_rows) << c.what;
  }
}

TEST_F(CopyNumbersTest, ARefusedRowLeavesNothingWritten) {
  // The ticket, written last, is refused by the database.
  run_statements(*kunming.main_conn.local, {"create trigger no_tickets before insert on yshp1 "
                                            "begin select raise(abort, 'refused'); end"});
  const QMap<QString, QStringList> before = dump(kunming);
  const CopyResult result = copy("A", "B", "FP1", "FP2");
  EXPECT_FALSE(result.waybill_copied);
  EXPECT_FALSE(result.ticket_copied);
  EXPECT_EQ(dump(kunming), before);
  ASSERT_EQ(kunming_prompts->texts().size(), 1);
  EXPECT_TRUE(kunming_prompts->texts()[0].startsWith("复制失败，没有写入任何数据"))
      << kunming_prompts->texts()[0].toStdString();
}

TEST_F(CopyNumbersTest, AReadOnlyUserCopiesNothing) {
  // The user logs in read-only; the copy must write nothing and show exactly one message.
  log_in_as(kunming, QStringLiteral("昆明"), QStringLiteral("王强"), QStringLiteral("wq2026"));
  const QMap<QString, QStringList> before = dump(kunming);
  const CopyResult result = copy("A", "B", "FP1", "FP2");
  EXPECT_FALSE(result.waybill_copied);
  EXPECT_EQ(dump(kunming), before);
  EXPECT_EQ(kunming_prompts->texts(),
            QStringList{QStringLiteral(
                "用户没有写入权限（只读用户），不能复制运单号，没有写入任何数据。")});
}

}  // namespace
}  // namespace vemo::test
