// Telling an Update that changes nothing.
#include "document/record_writes.h"

#include "platform/db/field_value.h"
#include "platform/db/record_source.h"

#include <algorithm>

namespace vemo {

// certain_ starts true only for an existing record read locally that has a field source; otherwise
// changes_record() answers true without comparing anything.
RecordWrites::RecordWrites(Recordset& rs, bool adding, bool local)
    : rs_(rs), adding_(adding), certain_(local && !adding && rs.Source() != nullptr) {}

bool RecordWrites::set(const QString& column, const QVariant& value) {
  const int index = rs_.FieldIndex(column);
  auto write = std::find_if(writes_.begin(), writes_.end(),
                            [index](const Write& w) { return w.index == index; });
  // Only a field's first write records what it held, so writing A→B→A to one column compares A
  // with A and counts as no change.
  if (index >= 0 && write == writes_.end())
    write = writes_.insert(writes_.end(), {index, rs_.Value(index), QVariant()});
  const bool written = rs_.SetValue(column, value);
  // A refused write or an unknown column makes the outcome uncertain, so the record is then always
  // written.
  if (!written || index < 0) {
    certain_ = false;
    return written;
  }
  write->value = value;
  return true;
}

bool RecordWrites::changes(const Write& write) const {
  const RecordSource* source = rs_.Source();
  // Without a source, the field types are unknown and the two values are compared as text.
  if (source == nullptr) return value_text(write.stored) != value_text(write.value);
  return !writes_same_value(source->fields()[write.index].type, write.stored, write.value);
}

bool RecordWrites::changes_record() const {
  if (!certain_) return true;
  return std::any_of(writes_.begin(), writes_.end(), [this](const Write& w) { return changes(w); });
}

bool RecordWrites::changes_values() const {
  return adding_ ||
         std::any_of(writes_.begin(), writes_.end(), [this](const Write& w) { return changes(w); });
}

}  // namespace vemo
