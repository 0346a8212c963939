// Prepared statements, scripts and attached files on a connection.
#include "platform/db/prepared_statement.h"
#include "sqlite_fixture.h"

#include <QFile>

namespace vemo::test {
namespace {

// Adds nothing; db_, dir_, run and count come from the base fixture.
class PreparedStatements : public SqliteFixture {};

TEST_F(PreparedStatements, BindsValuesByTheirTypeAndRunsAgainAfterReset) {
  run({"create table t (a)"});
  PreparedStatement insert = db_.prepare(QStringLiteral("insert into t values (?1)"));
  ASSERT_TRUE(insert) << insert.error_string().toStdString();
  EXPECT_EQ(insert.parameter_count(), 1);
  // Each value lands in a different SQLite storage class: null, integer, an integer past 32 bits
  // (2^40 = 1099511627776), real and text. Column a has no declared type, so "12" is kept as text
  // and not coerced.
  const QVariant values[] = {QVariant(),
                             QVariant(7),
                             QVariant(qint64(1) << 40),
                             QVariant(2.5),
                             QVariant(QStringLiteral("澜川")),
                             QVariant(QStringLiteral("12"))};
  for (const QVariant& value : values) {
    // reset comes before each bind so one prepared statement runs once per value. changed receives
    // the number of rows the run affected.
    insert.reset();
    insert.bind(1, value);
    int changed = 0;
    ASSERT_TRUE(insert.run(&changed)) << insert.error_string().toStdString();
    EXPECT_EQ(changed, 1);
  }
  PreparedStatement read = db_.prepare(QStringLiteral("select typeof(a), a from t order by rowid"));
  QStringList rows;
  while (read.next()) rows << read.row_texts().join('|');
  EXPECT_FALSE(read.failed());
  EXPECT_EQ(rows, QStringList({"null|", "integer|7", "integer|1099511627776", "real|2.5",
                               "text|澜川", "text|12"}));
}

TEST_F(PreparedStatements, CopiesAColumnValueAsStored) {
  run({"create table s (a)", "create table d (a)",
       "insert into s values (x'00ff'), ('007'), (3), (null)"});
  PreparedStatement read = db_.prepare(QStringLiteral("select a from s order by rowid"));
  PreparedStatement write = db_.prepare(QStringLiteral("insert into d values (?)"));
  while (read.next()) {
    write.reset();
    // bind_column copies from the current row of read. The join uses "is", so null matches null,
    // and the typeof test makes the blob, the text "007", the integer and the null each count only
    // if they arrive with type and value unchanged.
    write.bind_column(1, read, 0);
    ASSERT_TRUE(write.run());
  }
  EXPECT_EQ(count(QStringLiteral("select count(*) from d join s on d.a is s.a and typeof(d.a) = "
                                 "typeof(s.a)")),
            4);
}

TEST_F(PreparedStatements, FailuresCarryTheReasonAndNeverTouchAClosedFile) {
  run({"create table t (a unique)", "insert into t values (1)"});
  // A statement that fails to prepare converts to false and carries the reason. Calling next on it
  // returns false and sets failed.
  PreparedStatement bad = db_.prepare(QStringLiteral("select * from nowhere"));
  EXPECT_FALSE(bad);
  EXPECT_TRUE(bad.error_string().contains("nowhere"));
  EXPECT_FALSE(bad.next());
  EXPECT_TRUE(bad.failed());
  // Text holding two statements is refused rather than running only the first.
  EXPECT_FALSE(db_.prepare(QStringLiteral("select 1; drop table t")));

  PreparedStatement duplicate = db_.prepare(QStringLiteral("insert into t values (1)"));
  EXPECT_FALSE(duplicate.run());
  EXPECT_TRUE(duplicate.error_string().contains("UNIQUE"));

  PreparedStatement read = db_.prepare(QStringLiteral("select a from t"));
  // The statement prepared before close must fail on next, and any prepare after close must fail.
  db_.close();
  EXPECT_FALSE(read.next());
  EXPECT_TRUE(read.failed());
  EXPECT_FALSE(db_.prepare(QStringLiteral("select 1")));
}

TEST_F(PreparedStatements, ScriptsAndAttachedFiles) {
  EXPECT_TRUE(db_.execute_script(
      QStringLiteral("create table t (a); insert into t values (1); insert into t values (2);")));
  EXPECT_EQ(count(QStringLiteral("select count(*) from t")), 2);
  // A failing script returns false and leaves a reason in error_string; whether the first insert
  // stayed is not checked.
  EXPECT_FALSE(db_.execute_script(QStringLiteral("insert into t values (3); no such thing;")));
  EXPECT_FALSE(db_.error_string().isEmpty());

  // The apostrophe in the file name checks that the path is quoted when attached.
  const QString other = dir_.file(QStringLiteral("other's file.md"));
  {
    Connection make;
    ASSERT_TRUE(make.open(other, OpenMode::CreateIfMissing));
    ASSERT_TRUE(
        make.execute_script(QStringLiteral("create table o (b); insert into o values (5);")));
  }
  ASSERT_TRUE(db_.attach(other, QStringLiteral("x")));
  EXPECT_EQ(count(QStringLiteral("select b from x.o")), 5);
  EXPECT_TRUE(db_.detach(QStringLiteral("x")));
  // After detach the schema name x is gone, so the query gives a recordset that is not open.
  EXPECT_FALSE(db_.open_recordset(QStringLiteral("select b from x.o"))->IsOpen());
  EXPECT_FALSE(db_.attach(dir_.file(QStringLiteral("missing/none.md")), QStringLiteral("y")));
}

// A read-only connection can query but not insert. A read-only open of a missing file fails
// without creating it.
TEST(ReadOnlyConnection, ReadsButNeverWrites) {
  TempDir dir;
  const QString path = dir.file(QStringLiteral("r.md"));
  {
    Connection make;
    ASSERT_TRUE(make.open(path, OpenMode::CreateIfMissing));
    ASSERT_TRUE(
        make.execute_script(QStringLiteral("create table t (a); insert into t values (1);")));
  }
  Connection db;
  ASSERT_TRUE(db.open(path, OpenMode::ReadOnly));
  EXPECT_EQ(db.open_recordset(QStringLiteral("select count(*) from t"))->Value(0).toInt(), 1);
  EXPECT_FALSE(db.execute(QStringLiteral("insert into t values (2)")));
  EXPECT_FALSE(Connection().open(dir.file(QStringLiteral("none.md")), OpenMode::ReadOnly));
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("none.md"))));
}

}  // namespace
}  // namespace vemo::test
