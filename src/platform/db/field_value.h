// Field types from declared column types, and field writes converted to the column's type.
#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace vemo {

// TEXT/VARCHAR/CHAR -> Text, INT -> Integer, REAL/DOUBLE/FLOAT/NUMERIC/MONEY/CURRENCY ->
// Real, DATE/DATETIME -> Date; anything else (or no declared type) -> Empty.
FieldType field_type_for_declared(const QString& declared);

// The type a stored value reports when its column has no declared type.
FieldType field_type_of_value(const QVariant& value);

// The value to store in a column of the given type, or nullopt (with *why) when the value
// cannot go into it. Empty text into a number or date column stores NULL.
std::optional<QVariant> convert_for_column(FieldType type, const QVariant& value, QString* why);

// Whether writing value into a column of the given type, which holds stored (as read back),
// would leave the column exactly as it is: the same value in the same storage class. False
// whenever that is not certain.
bool writes_same_value(FieldType type, const QVariant& stored, const QVariant& value);

// A stored value as text: numbers through number_text(), null as the empty text.
QString value_text(const QVariant& value);

bool is_number_value(const QVariant& value);

// value.isNull() without a call: reports ask it of every value they read. A variant is null
// when it holds nothing or was made as a null of its type; pointer types ask Qt.
inline bool variant_is_null(const QVariant& value) {
  const QVariant::Private& d = value.data_ptr();
  if (d.is_null || !d.type().isValid()) return true;
  return (d.type().flags() & QMetaType::IsPointer) && value.isNull();
}

// value.toDouble() and value.toString(), taking the types the readers make (double, 64-bit
// integers, strings) straight out of the variant: reports read a million values.
inline double variant_number(const QVariant& value) {
  const QMetaType type = value.metaType();
  if (type == QMetaType::fromType<double>()) return *static_cast<const double*>(value.constData());
  if (type == QMetaType::fromType<qlonglong>())
    return static_cast<double>(*static_cast<const qlonglong*>(value.constData()));
  return value.toDouble();
}
inline QString variant_string(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QString>())
    return *static_cast<const QString*>(value.constData());
  return value.toString();
}

}  // namespace vemo
