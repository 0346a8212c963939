// A cell's value as it goes into a table column.
#pragma once

#include "platform/db/recordset.h"
#include "platform/sheet/cell_value.h"

#include <QVariant>

namespace vemo {

enum class KeyTrim { Keep, Trim };

// Numbers as numbers, texts as texts (trimmed for key columns, which are looked up by the
// trimmed page key), an empty cell as the empty text (NULL in a number column).
QVariant field_input(const CellValue& value, KeyTrim trim = KeyTrim::Keep);

// Whether the record's column can take the value ("abc" or "#VALUE!" cannot go into a number
// column). A value it cannot take is not written, so the rest of the record still is.
bool column_accepts(const Recordset& rs, const QString& column, const QVariant& value);

// How a refused cell is named to the clerk: its address and what it holds.
QString refused_cell_text(const QString& address, const QVariant& value);

}  // namespace vemo
