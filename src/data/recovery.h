// Start-up recovery of what an interrupted operation left in a station folder.
#pragma once

#include <QString>
#include <QStringList>

namespace vemo {

// Run before the station is used, while no other process has it open (otherwise nothing
// is done: the station is in use and was recovered by whoever opened it first).
// - A main database that is missing, empty or damaged while a complete compaction copy
//   lies beside it is replaced by that copy.
// - A compaction copy beside a sound main database is removed.
// - Journals of killed writers are rolled back; work files of interrupted exports and
//   temporary files of interrupted writes are removed (their targets are whole).
// Returns one message per thing recovered, for the clerk; empty when all was in order.
QStringList recover_station(const QString& folder);

// What recovery would do, without doing it: the leftovers `vemo-cli check` reports.
QStringList station_leftovers(const QString& folder);

}  // namespace vemo
