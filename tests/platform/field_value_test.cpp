// Whether a write would leave a stored value as it is, checked against the engine itself: the
// same write is made and the stored value and its storage class compared.
#include "platform/db/field_value.h"
#include "platform/db/record_source.h"
#include "sqlite_fixture.h"

namespace vemo::test {
namespace {

class WritesSameValue : public SqliteFixture {
 protected:
  QString stored_form(const QString& column) {
    auto rs =
        db_.open_recordset("select typeof(" + column + ") || ':' || quote(" + column + ") from t");
    return rs->Text(0);
  }
};

TEST_F(WritesSameValue, SaysSameOnlyWhenTheEngineStoresTheSame) {
  struct Case {
    const char* column;
    const char* stored;  // SQL literal
    QVariant value;
    bool same;
  };
  const Case cases[] = {
      {"r", "120", QVariant(qint64(120)), true},  // a whole number in a REAL column
      {"r", "12.5", QVariant(12.5), true},
      {"r", "12.5", QVariant(12.25), false},
      {"r", "12.5", QVariant(QStringLiteral("12.5")), true},
      {"r", "NULL", QVariant(QString()), true},  // empty text into a number column is NULL
      {"r", "0", QVariant(QString()), false},
      {"i", "5", QVariant(5.0), true},
      {"i", "5", QVariant(6), false},
      {"n", "7", QVariant(qint64(7)), true},
      {"x", "'abc'", QVariant(QStringLiteral("abc")), true},
      {"x", "'abc'", QVariant(QStringLiteral("ABC")), false},  // keys are found ignoring case
      {"x", "'abc '", QVariant(QStringLiteral("abc")), false},
      {"x", "'5'", QVariant(5.0), true},
      {"x", "NULL", QVariant(QString()), false},  // empty text is no NULL in a text column
      {"x", "''", QVariant(QString()), true},
      {"d", "'2026-12-11'", QVariant(QStringLiteral("2026-12-11")), true},
      {"u", "120.0", QVariant(qint64(120)), false},  // no declared type: stored as an integer
      {"u", "'a'", QVariant(QStringLiteral("a")), true},
  };
  for (const Case& c : cases) {
    const QString column = QString::fromLatin1(c.column);
    SCOPED_TRACE((column + " = " + c.stored + " <- " + c.value.toString()).toStdString());
    run({"drop table if exists t",
         "create table t (r REAL, i INTEGER, n NUMERIC, x TEXT, d DATE, u)"});
    ASSERT_TRUE(db_.execute("insert into t (" + column + ") values (" + c.stored + ')'));
    auto rs = db_.open_table_recordset(QStringLiteral("t"));
    const int index = rs->FieldIndex(column);
    ASSERT_GE(index, 0);
    const bool same =
        writes_same_value(rs->Source()->fields()[index].type, rs->Value(index), c.value);
    EXPECT_EQ(same, c.same);
    const QString before = stored_form(column);
    ASSERT_TRUE(rs->SetValue(index, c.value));
    ASSERT_TRUE(rs->Update()) << rs->ErrorString().toStdString();
    if (same)
      EXPECT_EQ(stored_form(column), before);
    else
      EXPECT_NE(stored_form(column), before);
  }
}

}  // namespace
}  // namespace vemo::test
