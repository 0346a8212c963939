// What the saves of one clerk's action could not write, told once when the action ends.
#pragma once

#include "data/rds_factory.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vemo {

struct SaveOutcome {
  // The user may not write this document (read-only user, confirmed waybill).
  bool permission_refused = false;
  // Cells whose value the column cannot take ("E11：abc"); the rest of the record was written.
  QStringList refused_cells;
  // Why a network-mode write was not stored on the server; after the first such failure the
  // action's later writes are not sent, so that a refused document is not half written.
  SubmitFailure submit_failure = SubmitFailure::None;
  // A message already told during the action that explains why nothing was written.
  bool told = false;
  // Nested saves of one action (a page save inside a commit) report once, at the outermost end.
  int depth = 0;
  // The last write-permission answer of the action and what it was given, for the saves that
  // follow it (see may_write_in_action).
  struct Permission {
    const void* connection = nullptr;
    qint64 own_changes = -1;
    QString key;
    QString user_name;
    QString right_before;
    QString right_after;
    bool developer = false;
    bool may_write = false;
  };
  std::optional<Permission> permission;

  void clear() { *this = SaveOutcome{}; }
  bool empty() const {
    return !permission_refused && submit_failure == SubmitFailure::None && refused_cells.isEmpty();
  }
};

}  // namespace vemo
