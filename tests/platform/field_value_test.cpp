// Whether a write would leave a stored value as it is, checked against the engine itself: the
// same write is made and the stored value and its storage class compared.
#include "platform/db/field_value.h"
#include "platform/db/record_source.h"
#include "sqlite_fixture.h"

#include <QDate>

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

// The shortcuts for the readers' own types read every value as Qt does.
TEST(VariantValues, NumbersAndStringsReadAsQtConvertsThem) {
  const QVariant values[] = {QVariant(2.5),
                             QVariant(qlonglong(-7)),
                             QVariant(qlonglong(9007199254740993LL)),
                             QVariant(42),
                             QVariant(true),
                             QVariant(QStringLiteral("12.5")),
                             QVariant(QStringLiteral("成都")),
                             QVariant(QString()),
                             QVariant(QDate(2026, 1, 5)),
                             QVariant(QByteArray("3")),
                             QVariant(QMetaType::fromType<QString>()),
                             QVariant(QMetaType::fromType<double>()),
                             QVariant::fromValue(static_cast<void*>(nullptr)),
                             QVariant()};
  for (const QVariant& value : values) {
    SCOPED_TRACE(value.typeName() ? value.typeName() : "null");
    EXPECT_EQ(variant_is_null(value), value.isNull());
    EXPECT_EQ(variant_number(value), value.toDouble());
    EXPECT_EQ(variant_string(value), value.toString());
    EXPECT_EQ(variant_string(value).isNull(), value.toString().isNull());
  }
}

}  // namespace
}  // namespace vemo::test
