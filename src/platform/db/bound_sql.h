// A statement whose values stay apart from its text, bound to its "?" marks.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vemo {

// The text is the same for every value, so it is prepared once, and a value can never be
// read as SQL. Engines reached only by text get the values written in as literals.
class BoundSql {
 public:
  BoundSql() = default;
  explicit BoundSql(const QString& text) : pieces_{text} {}

  BoundSql& text(const QString& text);
  // A "?" in the text, bound to the value.
  BoundSql& value(const QVariant& value);

  // The text with one "?" per value.
  QString sql() const { return pieces_.join('?'); }
  const QVariantList& values() const { return values_; }
  // The values written in: texts quoted, numbers as number text, NULL as null.
  QString spliced() const;

 private:
  QStringList pieces_{QString()};  // one more than values_: the text around the marks
  QVariantList values_;
};

}  // namespace vemo
