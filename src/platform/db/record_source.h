// Where a recordset's rows come from and where its edits go: a local SQLite file, or the
// data server of network mode.
#pragma once

#include "platform/db/field_info.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace vemo {

class FilterCriteria;

// The hidden change counter of the main database's tables: raised by a trigger at every
// update, so a write can see that the row changed since it was read. Never shown.
inline const QString kRowChangeCounter = QStringLiteral("row_changes");

struct Record {
  QVariantList values;
  qint64 key = 0;       // the row's identity in its table, for writing it back
  qint64 changes = -1;  // the row's change counter as read; -1 when the table has none
};

using FieldChanges = std::vector<std::pair<int, QVariant>>;  // field index, converted value

class RecordSource {
 public:
  virtual ~RecordSource() = default;

  virtual QString name() const = 0;  // for the log
  virtual const std::vector<FieldInfo>& fields() const = 0;

  // All rows.
  virtual bool load(std::vector<Record>* rows) = 0;
  // Only the rows matching the criteria, when the source can select them itself; false
  // when it cannot (the caller then loads everything and filters in memory).
  virtual bool load_matching(const FilterCriteria& criteria, std::vector<Record>* rows) = 0;

  // Edits: false with error_string() when the source is read-only or the write failed.
  // Successful writes refresh the record from the stored row.
  virtual bool writable() const = 0;
  virtual bool update(Record* record, const FieldChanges& changes) = 0;
  virtual bool insert(Record* record, const FieldChanges& values) = 0;
  virtual bool remove(const Record& record) = 0;

  virtual QString error_string() const = 0;
  // True once a write found its row changed or deleted by another program since it was read.
  virtual bool write_conflict() const { return false; }
};

}  // namespace vemo
