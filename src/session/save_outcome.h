// What the saves of one clerk's action could not write, told once when the action ends.
#pragma once

#include <QString>
#include <QStringList>

namespace vemo {

struct SaveOutcome {
  // The user may not write this document (read-only user, confirmed waybill).
  bool permission_refused = false;
  // Cells whose value the column cannot take ("E11：abc"); the rest of the record was written.
  QStringList refused_cells;
  // A write that reached the network-mode server's submit and was not stored there.
  bool submission_failed = false;
  // A message already told during the action that explains why nothing was written.
  bool told = false;
  // Nested saves of one action (a page save inside a commit) report once, at the outermost end.
  int depth = 0;

  void clear() { *this = SaveOutcome{}; }
  bool empty() const {
    return !permission_refused && !submission_failed && refused_cells.isEmpty();
  }
};

}  // namespace vemo
