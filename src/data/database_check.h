// Checking a database file before it is trusted: can it be opened, is it whole, what does
// it hold; and the clerk's message when it cannot be used.
#pragma once

#include "data/migrations.h"
#include "platform/db/connection.h"

#include <QMap>
#include <QString>

namespace vemo {

struct DatabaseCheck {
  DbProblem problem = DbProblem::None;
  QString detail;              // the engine's words, for the debug log and `check`
  QMap<QString, qint64> rows;  // row count of every table (when counted)

  bool ok() const { return problem == DbProblem::None; }
};

enum class CheckDepth {
  Open,       // opens and holds at least one table
  Integrity,  // and PRAGMA integrity_check says ok
  Counted,    // and every table's rows are counted
};

// Opens the file read-only through the scrambling layer (either form). A zero-length file
// or one without tables counts as damaged: no station database is empty.
DatabaseCheck check_database_file(const QString& path, CheckDepth depth);

// What the clerk is told when a database file cannot be used: which file, what is wrong,
// what to do.
QString database_problem_message(const QString& path, DbProblem problem);

// Empty when the file holds the station's own tables for its kind (ws_gxq or yswtd1 in the
// main database, bb in the settings database) or cannot be read at all (the checks above name
// that); otherwise what the clerk is told: the file is not this station's, and was left alone.
QString foreign_database_message(const QString& path, StationDb which);

// Any reason the file cannot serve as the station's database of its kind (missing, damaged,
// locked, foreign), as the clerk is told it; empty when it can.
QString station_database_problem(const QString& path, StationDb which);

}  // namespace vemo
