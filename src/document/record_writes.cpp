// Telling an Update that changes nothing.
#include "document/record_writes.h"

#include "platform/db/field_value.h"
#include "platform/db/record_source.h"

#include <algorithm>

namespace vemo {

RecordWrites::RecordWrites(Recordset& rs, bool adding, bool local)
    : rs_(rs), certain_(local && !adding && rs.Source() != nullptr) {}

bool RecordWrites::set(const QString& column, const QVariant& value) {
  const int index = rs_.FieldIndex(column);
  auto write = std::find_if(writes_.begin(), writes_.end(),
                            [index](const Write& w) { return w.index == index; });
  if (index >= 0 && write == writes_.end())
    write = writes_.insert(writes_.end(), {index, rs_.Value(index), QVariant()});
  const bool written = rs_.SetValue(column, value);
  if (!written || index < 0) {
    certain_ = false;
    return written;
  }
  write->value = value;
  return true;
}

bool RecordWrites::changes_record() const {
  if (!certain_) return true;
  const std::vector<FieldInfo>& fields = rs_.Source()->fields();
  return std::any_of(writes_.begin(), writes_.end(), [&fields](const Write& w) {
    return !writes_same_value(fields[w.index].type, w.stored, w.value);
  });
}

}  // namespace vemo
