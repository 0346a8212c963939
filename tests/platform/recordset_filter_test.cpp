// Filter and Find: criteria syntax, awkward values, letter case, and the same answers
// whether the filter runs in SQLite (pushed down) or in memory.
#include "sqlite_fixture.h"

namespace vemo::test {
namespace {

// ysth is declared collate nocase, so equality on it ignores case; mm and bz have no collation.
// The rows hold a quote, the word "and", a paren, hashes, a star, an underscore, mixed case and
// CJK text, and some bz, mm and rq values are null.
class RecordsetFilter : public SqliteFixture {
 protected:
  void SetUp() override {
    SqliteFixture::SetUp();
    run({"create table w (ysth text collate nocase, js integer, mm text, bz text, rq date)",
         "create index w_ysth on w (ysth)",
         "insert into w values ('O''Brien', 1, 'Secret', 'x', '2004-01-05'), "
         "('x and y', 2, 'secret', 'y', '2004-01-06'), ('a)b', 3, null, 'Name', null), "
         "('#1#', 4, 'p', null, '2004-02-01'), ('a*b', 5, 'p', 'x', null), "
         "('bb', 6, 'p', 'y', null), ('BB-1', 7, 'p', 'x', null), ('成都', 8, 'p', '昆明', null), "
         "('a_b', 9, 'p', 'x', null), ('axb', 10, 'p', 'x', null)"});
  }

  // The recordset opened three ways: table with the filter first (pushed down), table
  // already read (in memory), and a statement.
  std::vector<std::pair<const char*, std::unique_ptr<Recordset>>> three_ways() {
    // The table view is opened untouched, so SetFilter is its first read. Calling RecordCount on
    // the second one reads the whole table into memory before any filter.
    std::vector<std::pair<const char*, std::unique_ptr<Recordset>>> out;
    out.emplace_back("pushed down", db_.open_table_recordset("w"));
    auto loaded = db_.open_table_recordset("w");
    loaded->RecordCount();
    out.emplace_back("in memory", std::move(loaded));
    out.emplace_back("statement", db_.open_recordset("select * from w"));
    return out;
  }
};

// Keys are listed in rowid order. "*" and "%" both act as wildcards, but "_" is literal, since
// 'a_b' matches only a_b and not axb. Rows with a null bz fail "<>". Dates in # or quotes match
// the stored ISO text.
TEST_F(RecordsetFilter, SelectsTheSameRowsEveryWay) {
  const struct {
    const char* criteria;
    QStringList keys;
  } cases[] = {
      {"ysth = 'O''Brien'", {"O'Brien"}},
      {"ysth='x and y'", {"x and y"}},
      {"ysth = 'a)b'", {"a)b"}},
      {"ysth='#1#'", {"#1#"}},
      {"ysth = 'a*b'", {"a*b"}},
      {"ysth = 'BB'", {"bb"}},
      {"YSTH = 'o''brien'", {"O'Brien"}},
      {"ysth like 'a*'", {"a)b", "a*b", "a_b", "axb"}},
      {"ysth like '%b'", {"a)b", "a*b", "bb", "a_b", "axb"}},
      {"ysth like 'bb*'", {"bb", "BB-1"}},
      {"ysth like 'a_b'", {"a_b"}},
      {"ysth like '成*'", {"成都"}},
      {"ysth = '成都'", {"成都"}},
      {"js > 8", {"a_b", "axb"}},
      {"js >= 9", {"a_b", "axb"}},
      {"js < 2", {"O'Brien"}},
      {"js <= 1.5", {"O'Brien"}},
      {"js = '2'", {"x and y"}},
      {"js <> 3 and js < 5", {"O'Brien", "x and y", "#1#"}},
      {"js > 2 and (bz = 'x' or bz = 'Y')", {"a*b", "bb", "BB-1", "a_b", "axb"}},
      {"(js < 2) or (ysth like '成*')", {"O'Brien", "成都"}},
      {"((ysth = 'bb')) or js = 1 and bz = 'none'", {"bb"}},
      {"mm = 'Secret'", {"O'Brien"}},
      {"MM='secret'", {"x and y"}},
      {"mm like 'sec*'", {"x and y"}},
      {"bz <> 'x'", {"x and y", "a)b", "bb", "成都"}},
      {"bz like '*A*'", {"a)b"}},
      {"rq = #2004/1/5#", {"O'Brien"}},
      {"rq >= '2004/1/6'", {"x and y", "#1#"}},
      {"[ysth] = 'bb'", {"bb"}},
      {"ysth = 'nothing'", {}},
  };
  for (const auto& c : cases) {
    for (auto& [way, rs] : three_ways()) {
      SCOPED_TRACE(std::string(c.criteria) + " / " + way);
      ASSERT_TRUE(rs->SetFilter(QString::fromUtf8(c.criteria)));
      EXPECT_EQ(rs->RecordCount(), c.keys.size());
      // A non-empty view puts the current record at position 1; an empty one gives
      // kPositionUnknown.
      EXPECT_EQ(rs->AbsolutePosition(), c.keys.isEmpty() ? kPositionUnknown : 1);
      EXPECT_EQ(column(*rs, "ysth"), c.keys);
      EXPECT_EQ(rs->Filter(), QString::fromUtf8(c.criteria));
    }
  }
}

// "js > 5" keeps js 6 to 10, five rows, and MoveNext moves to position 2. Every rejected criterion
// must leave that filter text, that count and that position, and Find must fail without moving.
TEST_F(RecordsetFilter, MalformedCriteriaFailAndKeepTheView) {
  const char* bad[] = {"ysth = 'open",      "ysth =",         "nosuch = 1",
                       "(ysth = 'bb'",      "ysth = 'a' and", "ysth 'a'",
                       "ysth = 'a' )",      "= 'a'",          "js like 5",
                       "ysth = #1/5/2004#", "ysth ! 'a'",     "ysth = 'a' or or"};
  for (auto& [way, rs] : three_ways()) {
    ASSERT_TRUE(rs->SetFilter("js > 5"));
    rs->MoveNext();
    for (const char* criteria : bad) {
      SCOPED_TRACE(std::string(criteria) + " / " + way);
      EXPECT_FALSE(rs->SetFilter(QString::fromUtf8(criteria)));
      EXPECT_EQ(rs->Filter(), "js > 5");
      EXPECT_EQ(rs->RecordCount(), 5);
      EXPECT_FALSE(rs->Find(QString::fromUtf8(criteria)));
      EXPECT_EQ(rs->AbsolutePosition(), 2);
    }
  }
}

// Every prefix of a valid criteria string is tried, most of them incomplete. Only a sane state is
// required, and Find's result is ignored.
TEST_F(RecordsetFilter, EveryCutOfValidCriteriaIsHandled) {
  const QString full = "((ysth = 'O''Brien') or js >= 2.5) and bz like '*x*' or mm <> '#1#'";
  auto rs = db_.open_recordset("select * from w");
  for (int cut = 0; cut <= full.size(); ++cut) {
    const QString criteria = full.left(cut);
    ASSERT_TRUE(rs->SetFilter(""));
    const bool ok = rs->SetFilter(criteria);
    // A blank prefix that is accepted reports an empty filter. A rejected one also reads empty,
    // because the filter was cleared just before.
    EXPECT_EQ(rs->Filter(), ok ? criteria.trimmed().isEmpty() ? QString() : criteria : QString());
    EXPECT_LE(rs->RecordCount(), 10);
    rs->MoveFirst();
    rs->Find(criteria);
  }
}

// Ordered by js, a)b (js 3) is the first "a*" match and a*b (js 5) the next. After MoveNext the
// current record is #1#.
TEST_F(RecordsetFilter, FindSearchesForwardFromTheCurrentRecord) {
  auto rs = db_.open_recordset("select * from w order by js");
  EXPECT_TRUE(rs->Find("ysth like 'a*'"));
  EXPECT_EQ(rs->Text("ysth"), "a)b");
  EXPECT_TRUE(rs->Find("ysth like 'a*'"));  // the current record counts
  EXPECT_EQ(rs->Text("ysth"), "a)b");
  rs->MoveNext();
  EXPECT_TRUE(rs->Find("ysth like 'A*'"));
  EXPECT_EQ(rs->Text("ysth"), "a*b");
  // A failed Find leaves the recordset at Eof rather than where it started.
  EXPECT_FALSE(rs->Find("ysth = 'O''Brien'"));  // behind the current record
  EXPECT_TRUE(rs->Eof());
  rs->MoveFirst();
  EXPECT_TRUE(rs->Find("ysth = 'o''brien'"));
  EXPECT_EQ(rs->AbsolutePosition(), 1);

  // With bz = 'x' the view holds O'Brien, a*b, BB-1, a_b and axb. MovePrevious from Eof lands on
  // the last of them.
  ASSERT_TRUE(rs->SetFilter("bz = 'x'"));
  EXPECT_FALSE(rs->Find("ysth = 'x and y'"));  // outside the view
  EXPECT_TRUE(rs->Eof());
  rs->MovePrevious();
  EXPECT_EQ(rs->Text("ysth"), "axb");
}

TEST_F(RecordsetFilter, TableFilterRunsInSqliteWhenItTranslates) {
  QStringList statements;
  db_.watch_statements([&statements](const QString& sql) { statements << sql; });
  auto rs = db_.open_table_recordset("w");
  EXPECT_TRUE(statements.isEmpty());  // nothing read before the first access
  ASSERT_TRUE(rs->SetFilter("ysth = 'bb'"));
  ASSERT_EQ(statements.size(), 1);
  EXPECT_TRUE(statements[0].contains("WHERE")) << statements[0].toStdString();
  EXPECT_EQ(rs->RecordCount(), 1);

  // Rows added meanwhile appear when a later filter needs the whole table.
  run({"insert into w (ysth, js) values ('new', 11)"});
  ASSERT_TRUE(rs->SetFilter(""));
  EXPECT_EQ(rs->RecordCount(), 11);

  auto exact = db_.open_table_recordset("w");  // the password column never goes NOCASE-like
  statements.clear();
  ASSERT_TRUE(exact->SetFilter("mm like 'Sec*'"));
  // SQLite LIKE folds ASCII case by default, so "mm like" must run in memory. No statement may
  // carry a WHERE, and only the capital-S "Secret" row matches.
  EXPECT_FALSE(statements.join(' ').contains("WHERE"));
  EXPECT_EQ(column(*exact, "ysth"), QStringList({"O'Brien"}));
  db_.watch_statements({});
}

// A new row that meets the filter joins the view, giving 2. The edited row stays visible as
// "other" until the filter is set again. 'BB' then finds only the new row, by case-insensitive
// match, and js = 6 finds the edited original.
TEST_F(RecordsetFilter, EditsUnderAPushedDownFilter) {
  auto rs = db_.open_table_recordset("w");
  ASSERT_TRUE(rs->SetFilter("ysth = 'bb'"));
  ASSERT_TRUE(rs->AddNew());
  rs->SetValue("ysth", QStringLiteral("bb"));
  rs->SetValue("js", QStringLiteral("12"));
  ASSERT_TRUE(rs->Update());
  EXPECT_EQ(rs->RecordCount(), 2);
  rs->MoveFirst();
  rs->SetValue("ysth", QStringLiteral("other"));
  ASSERT_TRUE(rs->Update());
  EXPECT_EQ(column(*rs, "ysth"), QStringList({"other", "bb"}));
  ASSERT_TRUE(rs->SetFilter("ysth = 'BB'"));
  EXPECT_EQ(column(*rs, "js"), QStringList({"12"}));
  ASSERT_TRUE(rs->SetFilter("js = 6"));
  EXPECT_EQ(column(*rs, "ysth"), QStringList({"other"}));
}

}  // namespace
}  // namespace vemo::test
