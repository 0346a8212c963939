// Recordset movement, fields and types, write conversions, editing and failed opens.
#include "platform/text/number_text.h"
#include "sqlite_fixture.h"

#include <functional>

namespace vemo::test {
namespace {

// Each test starts from the fixture's connection db_; the helpers below give more than one way to
// open the same rows and read one stored value back with plain SQL.
class RecordsetTest : public SqliteFixture {
 protected:
  // Each way of opening the same rows: by table name and by statement.
  std::vector<std::function<std::unique_ptr<Recordset>()>> openers(const QString& table) {
    // Two factories for the same rows: one opens the table by name, the other runs a select. The
    // select sorts by k, and the tests that loop over both expect the table form to give the same
    // order.
    return {[this, table] { return db_.open_table_recordset(table); },
            [this, table] { return db_.open_recordset("select * from " + table + " order by k"); }};
  }

  // Returns the first column of the first row. If there is no row it returns the text "<no row>",
  // so a missing row never compares equal to a null or empty expectation.
  QVariant stored(const QString& sql) {
    auto rs = db_.open_recordset(sql);
    return rs->Eof() ? QVariant(QStringLiteral("<no row>")) : rs->Value(0);
  }
};

TEST_F(RecordsetTest, MovesThroughEmptyOneAndManyRows) {
  run({"create table t0 (k text)", "create table t1 (k text)", "insert into t1 values ('a')",
       "create table t3 (k text)", "insert into t3 values ('a'), ('b'), ('c')"});
  // The table name is built from n (t0, t1, t3), so each table holds exactly n rows and
  // RecordCount must equal n.
  for (const int n : {0, 1, 3}) {
    for (const auto& open : openers("t" + number_text(n))) {
      auto rs = open();
      SCOPED_TRACE(n);
      ASSERT_TRUE(rs->IsOpen());
      EXPECT_EQ(rs->RecordCount(), n);
      // On an empty set, both moves leave it at BOF and EOF at once. AddNew is the only way onto a
      // record: after Update there is one record, at position 1.
      if (n == 0) {
        EXPECT_TRUE(rs->Bof());
        EXPECT_TRUE(rs->Eof());
        EXPECT_EQ(rs->AbsolutePosition(), kPositionUnknown);
        rs->MoveNext();
        rs->MovePrevious();
        EXPECT_TRUE(rs->Eof());
        EXPECT_TRUE(rs->Value(0).isNull());
        ASSERT_TRUE(rs->AddNew());
        EXPECT_FALSE(rs->Bof());  // the new record is current
        EXPECT_FALSE(rs->Eof());
        rs->SetValue("k", QStringLiteral("new"));
        ASSERT_TRUE(rs->Update());
        EXPECT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->AbsolutePosition(), 1);
        // Empties t0 again so the second opener also starts with zero rows.
        run({"delete from t0"});
        continue;
      }
      // A set that is not empty opens on its first record, at position 1.
      EXPECT_FALSE(rs->Bof());
      EXPECT_EQ(rs->AbsolutePosition(), 1);
      QStringList seen;
      for (; !rs->Eof(); rs->MoveNext()) seen << rs->Text("K");
      // mid(0, n) keeps the first n keys: n = 1 gives {"a"}, n = 3 gives all three.
      EXPECT_EQ(seen, QStringList({"a", "b", "c"}).mid(0, n));
      // Past the last record, the position reads as kPositionEof and any field reads as null.
      EXPECT_EQ(rs->AbsolutePosition(), kPositionEof);
      EXPECT_TRUE(rs->Value(0).isNull());
      rs->MoveNext();  // stays at EOF
      EXPECT_TRUE(rs->Eof());
      // From EOF, MovePrevious lands on the last record: for n = 3 the position is 3 and the text
      // is "c".
      rs->MovePrevious();  // from EOF to the last record
      EXPECT_EQ(rs->AbsolutePosition(), n);
      EXPECT_EQ(rs->Text(0), seen.last());
      rs->MoveFirst();
      // Before the first record is BOF but not EOF, because records exist.
      rs->MovePrevious();
      EXPECT_TRUE(rs->Bof());
      EXPECT_FALSE(rs->Eof());
      EXPECT_EQ(rs->AbsolutePosition(), kPositionBof);
      rs->MoveNext();
      EXPECT_EQ(rs->Text(0), "a");
      rs->MoveLast();
      EXPECT_EQ(rs->AbsolutePosition(), n);
    }
  }
}

TEST_F(RecordsetTest, FieldsByNameOrPositionWithTypes) {
  run(
      {"create table t (k text, b varchar(10), c integer, d real, e money, f date, g datetime, "
       "h numeric, i char(2), j, l double)",
       "insert into t values ('a', 'b', 3, 1.5, 2, '2004-01-05', '2004-01-05 08:00:00', 7, 'i', "
       "'x', 4)"});
  auto rs = db_.open_table_recordset(QStringLiteral("t"));
  // Declared types map to four kinds. money, numeric and double read as Real. date and datetime
  // read as Date. varchar, char and the undeclared column j read as Text.
  const FieldType expected[] = {FieldType::Text, FieldType::Text, FieldType::Integer,
                                FieldType::Real, FieldType::Real, FieldType::Date,
                                FieldType::Date, FieldType::Real, FieldType::Text,
                                FieldType::Text, FieldType::Real};
  ASSERT_EQ(rs->FieldCount(), 11);
  for (int i = 0; i < rs->FieldCount(); ++i) {
    EXPECT_EQ(rs->Type(i), expected[i]) << rs->FieldName(i).toStdString();
  }
  // These checks fix the enum's numeric values: Integer is 3 and Text is 202.
  EXPECT_EQ(int(rs->Type("C")), 3);
  EXPECT_EQ(int(rs->Type("k")), 202);
  // Field names match regardless of case: "D" finds d at index 3. An unknown name gives -1, and
  // reading it, or index 99, gives a null value.
  EXPECT_EQ(rs->FieldIndex("D"), 3);
  EXPECT_EQ(rs->FieldIndex("nosuch"), -1);
  EXPECT_TRUE(rs->Value("nosuch").isNull());
  EXPECT_TRUE(rs->Value(99).isNull());
  EXPECT_EQ(rs->Text("e"), "2");  // money stored as real 2.0 reads as 2
  EXPECT_EQ(rs->Text("d"), "1.5");
  EXPECT_EQ(rs->Value("c").toInt(), 3);
  // The whole record at once reads as field by field, and not while an edit is pending.
  const QVariant* values = rs->CurrentValues();
  ASSERT_NE(values, nullptr);
  // CurrentValues points at an array indexed like the fields. Each entry must equal ValueRef of
  // the same index.
  for (int i = 0; i < rs->FieldCount(); ++i) EXPECT_EQ(values[i], rs->ValueRef(i)) << i;
  ASSERT_TRUE(rs->SetValue(QStringLiteral("c"), 4));
  // With a write pending, the whole-record array is withheld, while Value already shows the
  // pending 4.
  EXPECT_EQ(rs->CurrentValues(), nullptr);
  EXPECT_EQ(rs->Value("c").toInt(), 4);
  // CancelUpdate drops the pending 4. The table has one row, so MoveNext goes past it.
  rs->CancelUpdate();
  rs->MoveNext();
  EXPECT_EQ(rs->CurrentValues(), nullptr);  // past the last record

  // Row 'a' has a null v, which matters for the first-row type check below.
  run({"create table n (k text, v real)", "insert into n values ('a', null), ('b', 2.5)"});
  auto computed = db_.open_recordset(
      QStringLiteral("select count(*) as c, sum(v) as s, max(k) || 'x' as t, min(v) as m from n"));
  // Computed columns take their type from the values. count gives Integer, sum gives Real, and the
  // concatenation gives Text. max(k) is 'b', so t reads "bx".
  EXPECT_EQ(computed->Type("c"), FieldType::Integer);
  EXPECT_EQ(computed->Type("s"), FieldType::Real);
  EXPECT_EQ(computed->Type("t"), FieldType::Text);
  EXPECT_EQ(computed->Text("t"), "bx");
  // Sorted by k, the first row is 'a', whose v * 2 is null and reads as empty text. The Real type
  // comes from row 'b', whose w is 5.0.
  auto first_null = db_.open_recordset(QStringLiteral("select v * 2 as w from n order by k"));
  EXPECT_EQ(first_null->Type("w"), FieldType::Real);  // from the first non-null value
  EXPECT_EQ(first_null->Text("w"), "");
}

// Opened again, a statement keeps its prepared form and what was learnt of its columns, until
// the schema changes under it; values are bound to its "?" marks.
TEST_F(RecordsetTest, ColumnsFollowTheSchemaAndValuesAreBound) {
  // The doubled quote stores the key a'1. Below it is bound to "?" as a value, so no quoting is
  // needed there.
  run({"create table t (k text, v integer)", "insert into t values ('a''1', 1), ('b', 2)"});
  const QString by_key = QStringLiteral("select * from t where k=?");
  auto first = db_.open_recordset(by_key, {QStringLiteral("a'1")});
  ASSERT_EQ(first->RecordCount(), 1);
  EXPECT_EQ(first->Text("v"), "1");
  EXPECT_EQ(first->FieldCount(), 2);
  // The column is added after the statement was first opened. Both opens below must still report
  // all three fields.
  run({"alter table t add column w date", "update t set w='2004-01-05'"});
  // One open is the bound statement for 'b' and the other is the table form. Each writes 2004/2/1
  // to its current row, and the final count of 2 shows they wrote different rows, both stored as
  // 2004-02-01.
  for (const auto& open : {std::function([&] { return db_.open_recordset(by_key, {"b"}); }),
                           std::function([&] { return db_.open_table_recordset("t"); })}) {
    auto rs = open();
    ASSERT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->Type("w"), FieldType::Date);
    EXPECT_EQ(rs->Text("w"), "2004-01-05");
    ASSERT_TRUE(rs->SetValue(QStringLiteral("w"), QStringLiteral("2004/2/1")));
    ASSERT_TRUE(rs->Update());
  }
  EXPECT_EQ(stored("select count(*) from t where w='2004-02-01'").toInt(), 2);
}

TEST_F(RecordsetTest, WritesAreConvertedByDeclaredType) {
  run({"create table t (k text, n integer, r real, d date, u)", "insert into t (k) values ('a')"});
  // When ok is false, Update must fail and the column must keep the value it had before the case.
  // For example, blank text into n or d stores null, "1e3" is refused for r, and day-first dates
  // are refused for d. The untyped u keeps the input's own type: 3.0 becomes integer, "3" stays
  // text.
  const struct {
    const char* column;
    QVariant input;
    bool ok;
    const char* stored;  // typeof:value as SQLite holds it
  } cases[] = {
      {"k", 1001.0, true, "text:1001"},
      {"k", 12.5, true, "text:12.5"},
      {"k", QString("0871"), true, "text:0871"},
      {"n", QString("42"), true, "integer:42"},
      {"n", QString(" 7 "), true, "integer:7"},
      {"n", QString(""), true, "null:"},
      {"n", QString("12a"), false, ""},
      {"n", QString("1,000"), false, ""},
      {"r", QString("12.5"), true, "real:12.5"},
      {"r", QString("1e3"), false, ""},
      {"d", QString("2004/1/5"), true, "text:2004-01-05"},
      {"d", QString("2004-1-5 8:05"), true, "text:2004-01-05 08:05:00"},
      {"d", QString("5/1/2004"), false, ""},
      {"d", QString(""), true, "null:"},
      {"u", 3.0, true, "integer:3"},
      {"u", QString("3"), true, "text:3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + c.input.toString().toStdString());
    const QString column = QString::fromLatin1(c.column);
    // Resets every column before each case, so "before" is always the same known value, such as
    // "integer:1" for n.
    run({"update t set k='a', n=1, r=1, d='2000-01-01', u=null"});
    auto rs = db_.open_table_recordset(QStringLiteral("t"));
    const QString before =
        stored("select typeof(" + column + ")||':'||ifnull(" + column + ",'') from t").toString();
    // SetValue accepts any input. A conversion failure only shows up when Update runs.
    ASSERT_TRUE(rs->SetValue(column, c.input));
    EXPECT_EQ(rs->Update(), c.ok);
    // Whether Update succeeds or fails, no edit is left pending.
    EXPECT_FALSE(rs->EditPending());
    const QString after =
        stored("select typeof(" + column + ")||':'||ifnull(" + column + ",'') from t").toString();
    EXPECT_EQ(after, c.ok ? QString::fromLatin1(c.stored) : before);
    if (c.ok) {
      // The part after the colon is what the record now reads. For example, "text:12.5" gives
      // "12.5", and "null:" gives "".
      EXPECT_EQ(rs->Text(column), after.section(':', 1));
    }
  }
}

TEST_F(RecordsetTest, FailedUpdateLeavesTheWholeRecordUnchanged) {
  run({"create table t (k text, n integer)", "insert into t values ('a', 1)"});
  auto rs = db_.open_table_recordset(QStringLiteral("t"));
  // Two pending writes. The second cannot become an integer.
  rs->SetValue("k", QStringLiteral("changed"));
  rs->SetValue("n", QStringLiteral("not a number"));
  EXPECT_EQ(rs->Text("k"), "changed");  // pending writes read back before Update
  // The failure undoes both writes: k reads "a" again, and the row still concatenates to "a1".
  EXPECT_FALSE(rs->Update());
  EXPECT_EQ(rs->Text("k"), "a");
  EXPECT_EQ(stored("select k || n from t").toString(), "a1");
  // A new record whose value cannot be converted is not added. The recordset returns to the record
  // it was on.
  rs->AddNew();
  rs->SetValue("n", QStringLiteral("x"));
  EXPECT_FALSE(rs->Update());
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Text("k"), "a");  // back on the record that was current
  EXPECT_EQ(count("select count(*) from t"), 1);
}

TEST_F(RecordsetTest, EditsUnderAFilterStayInTheViewUntilItIsSetAgain) {
  // k compares without case, which lets 'A*' below match the same rows as 'a*'. In this filter,
  // '*' acts as the wildcard: 'a*' keeps a1 and a2.
  run({"create table t (k text collate nocase, v integer)",
       "insert into t values ('a1', 1), ('a2', 2), ('b1', 3)"});
  for (const auto& open : openers("t")) {
    // Resets the rows, because the previous opener renamed, added and deleted rows.
    run({"delete from t", "insert into t values ('a1', 1), ('a2', 2), ('b1', 3)"});
    auto rs = open();
    ASSERT_TRUE(rs->SetFilter("k like 'a*'"));
    ASSERT_EQ(rs->RecordCount(), 2);
    // Moves to a2, which the next write renames to zz.
    rs->MoveNext();
    ASSERT_TRUE(rs->SetValue("k", QStringLiteral("zz")));
    ASSERT_TRUE(rs->AddNew());  // updates the pending write first
    EXPECT_EQ(stored("select k from t where v=2").toString(), "zz");
    ASSERT_TRUE(rs->SetValue("k", QStringLiteral("c9")));
    ASSERT_TRUE(rs->SetValue("v", 9));
    // c9 does not match the filter, yet it stays in the view: 3 records, and the new one is
    // current at position 3.
    ASSERT_TRUE(rs->Update());
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    EXPECT_EQ(column(*rs, "k"), QStringList({"a1", "zz", "c9"}));
    EXPECT_EQ(stored("select v from t where k='c9'").toInt(), 9);

    // A new record that is cancelled is never stored, and the recordset returns to a1.
    rs->MoveFirst();
    rs->AddNew();
    rs->SetValue("k", QStringLiteral("never"));
    rs->CancelUpdate();
    EXPECT_EQ(rs->Text("k"), "a1");
    EXPECT_EQ(count("select count(*) from t where k='never'"), 0);

    // The pending 5 on a1 is written by the move, which leaves zz current.
    rs->SetValue("v", 5);
    rs->MoveNext();  // moving with a pending write updates first
    EXPECT_EQ(stored("select v from t where k='a1'").toInt(), 5);

    ASSERT_TRUE(rs->Delete());  // zz
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->MoveNext();  // lands on the record after the deleted one
    EXPECT_EQ(rs->Text("k"), "c9");
    EXPECT_EQ(count("select count(*) from t where k='zz'"), 0);

    // Applying the filter again drops rows that no longer match: zz is gone, c9 and b1 fail the
    // pattern, and only a1 stays.
    ASSERT_TRUE(rs->SetFilter("k like 'A*'"));
    EXPECT_EQ(column(*rs, "k"), QStringList({"a1"}));
    // An empty filter shows every row again: a1, b1 and c9.
    ASSERT_TRUE(rs->SetFilter(""));
    EXPECT_EQ(rs->RecordCount(), 3);
  }
}

TEST_F(RecordsetTest, DeleteInALoopRemovesEveryRecord) {
  run({"create table t (k text)", "insert into t values ('a'), ('b'), ('c'), ('d')"});
  auto rs = db_.open_table_recordset(QStringLiteral("t"));
  // The filter leaves a, b and d. Delete then MoveNext visits each one, and c is never touched.
  ASSERT_TRUE(rs->SetFilter("k <> 'c'"));
  while (!rs->Eof()) {
    ASSERT_TRUE(rs->Delete());
    rs->MoveNext();
  }
  EXPECT_EQ(rs->RecordCount(), 0);
  EXPECT_EQ(stored("select group_concat(k) from t").toString(), "c");
}

TEST_F(RecordsetTest, StatementsOverOneTableAreEditableOthersReadOnly) {
  run({"create table t (k text, v integer, d integer default 7)", "create table u (k text)",
       "insert into t (k, v) values ('a', 1), ('b', 2)", "insert into u values ('a')"});
  // One table, aliased and computed columns. name writes back to k; calc has no column behind it.
  auto one = db_.open_recordset(QStringLiteral(
      "select k as name, v + 0 as calc, v from t where k <> 'none' order by k desc"));
  EXPECT_EQ(one->Text("name"), "b");
  ASSERT_TRUE(one->SetValue("name", QStringLiteral("bb")));
  ASSERT_TRUE(one->Update());
  EXPECT_EQ(count("select count(*) from t where k='bb'"), 1);
  one->SetValue("calc", 5);  // computed: cannot be written
  // The pending write to calc makes the whole Update fail.
  EXPECT_FALSE(one->Update());
  // Only name is set. The stored row takes the column default 7 for d.
  ASSERT_TRUE(one->AddNew());
  one->SetValue("name", QStringLiteral("c"));
  ASSERT_TRUE(one->Update());
  EXPECT_EQ(count("select d from t where k='c'"), 7);

  // A record added with no values at all is still stored. Reading it afterwards shows the defaults
  // the table filled in.
  auto by_rowid = db_.open_table_recordset(QStringLiteral("t"));
  ASSERT_TRUE(by_rowid->AddNew());
  ASSERT_TRUE(by_rowid->Update());
  EXPECT_EQ(by_rowid->Text("d"), "7");  // the stored row's defaults are read back

  // A join, a grouping and distinct are all read-only. SetValue is accepted, but Update and Delete
  // fail and the value reverts.
  for (const char* sql :
       {"select t.k, t.v from t, u where t.k = u.k", "select k, count(*) as n from t group by k",
        "select distinct k from t"}) {
    SCOPED_TRACE(sql);
    auto rs = db_.open_recordset(QString::fromUtf8(sql));
    ASSERT_TRUE(rs->IsOpen());
    ASSERT_FALSE(rs->Eof());
    const QString before = rs->Text("k");
    EXPECT_TRUE(rs->SetValue("k", QStringLiteral("changed")));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(rs->Text("k"), before);
    EXPECT_FALSE(rs->Delete());
    EXPECT_EQ(count("select count(*) from t where k='changed'"), 0);
  }
  // A value that looks like a keyword does not make a statement read-only.
  auto named =
      db_.open_recordset(QStringLiteral("select * from t where k='a' or k='count(*) join'"));
  // Only row 'a' matches the where clause. Its write must succeed.
  named->SetValue("v", 4);
  EXPECT_TRUE(named->Update());
}

TEST_F(RecordsetTest, FailedOpensGiveClosedEmptyRecordsets) {
  run({"create table t (k text)", "insert into t values ('a')"});
  // Never opened, so every open on it fails.
  Connection unopened;
  // The opens fail in different ways: an unopened connection, a syntax error, an unknown table, a
  // '#'-delimited date, an unknown table name, a table name carrying a quote and more statement
  // text, and a statement that returns no rows.
  const std::function<std::unique_ptr<Recordset>()> opens[] = {
      [&] { return unopened.open_recordset(QStringLiteral("select 1")); },
      [&] { return unopened.open_table_recordset(QStringLiteral("t")); },
      [&] { return db_.open_recordset(QStringLiteral("selec * fro t")); },
      [&] { return db_.open_recordset(QStringLiteral("select * from nosuch")); },
      [&] { return db_.open_recordset(QStringLiteral("select * from t where d=#5/1/2004#")); },
      [&] { return db_.open_table_recordset(QStringLiteral("nosuch")); },
      [&] { return db_.open_table_recordset(QStringLiteral("t\" where 1=1; --")); },
      [&] { return db_.open_recordset(QStringLiteral("delete from t where k='none'")); },
  };
  // Each failure still returns an object, never null. It is closed and empty, and every move or
  // edit on it does nothing or returns false.
  for (const auto& open : opens) {
    auto rs = open();
    ASSERT_NE(rs, nullptr);
    EXPECT_FALSE(rs->IsOpen());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->FieldCount(), 0);
    EXPECT_TRUE(rs->Value(0).isNull());
    rs->MoveNext();
    rs->MovePrevious();
    EXPECT_FALSE(rs->SetFilter("k='a'"));
    EXPECT_FALSE(rs->Find("k='a'"));
    EXPECT_FALSE(rs->AddNew());
    EXPECT_FALSE(rs->SetValue(0, 1));
    EXPECT_FALSE(rs->Update());
    EXPECT_FALSE(rs->Delete());
  }
  // No failed open changed t; its one row is still there.
  EXPECT_EQ(count("select count(*) from t"), 1);
}

}  // namespace
}  // namespace vemo::test
