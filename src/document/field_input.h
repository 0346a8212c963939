// A cell's value as it goes into a table column.
#pragma once

#include "platform/db/recordset.h"
#include "platform/sheet/cell_value.h"
#include "session/session.h"

#include <QVariant>

namespace vemo {

enum class KeyTrim { Keep, Trim };

// Numbers as numbers, texts as texts (trimmed for key columns, which are looked up by the
// trimmed page key), an empty cell as the empty text (NULL in a number column).
QVariant field_input(const CellValue& value, KeyTrim trim = KeyTrim::Keep);

// Whether the record's column can take the value ("abc" or "#VALUE!" cannot go into a number
// column). A value it cannot take is not written, so the rest of the record still is.
bool column_accepts(const Recordset& rs, const QString& column, const QVariant& value);

// A value its column cannot take, left out of a save. The cell shows again what the record
// holds (nothing when the record or line is not stored yet), so that the totals and capital
// amounts computed from it agree with what is stored; the clerk is told at the action's end.
void refuse_value(Session& session, const Range& cell, const QVariant& value,
                  const QVariant& stored, FieldType type);

}  // namespace vemo
