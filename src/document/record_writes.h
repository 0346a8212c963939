// The values a save gives one record before Update, and whether writing them changes it.
#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace vemo {

// A save writes every mapped column of its record, most of them unchanged; an Update that
// would store what the record holds already is left out. Only for a record read from a local
// file within the save: the data server's record may differ from what was read.
class RecordWrites {
 public:
  // For the record the recordset stands on; adding: a new record, which is always written.
  RecordWrites(Recordset& rs, bool adding, bool local);

  // SetValue, keeping what the field held before its first write.
  bool set(const QString& column, const QVariant& value);
  // False only when every write is certain to leave the stored record as it is.
  bool changes_record() const;
  // Whether the values written differ from those the record held when it was read (a new
  // record always does), whatever the data server may hold by now: a change the clerk made.
  bool changes_values() const;

 private:
  struct Write {
    int index = -1;
    QVariant stored;
    QVariant value;
  };
  bool changes(const Write& write) const;

  Recordset& rs_;
  bool adding_;
  bool certain_;  // false: the record is written whatever the values
  std::vector<Write> writes_;
};

}  // namespace vemo
