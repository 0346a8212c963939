// What a recordset knows of one of its columns.
#pragma once

#include "platform/db/recordset.h"

#include <QString>

namespace vemo {

struct FieldInfo {
  QString name;                       // as the statement names the column
  FieldType type = FieldType::Empty;  // from the declared type; Empty: taken from the values
  QString origin;                     // the table column behind it; empty when computed
};

}  // namespace vemo
