// Schema versions of the two station databases (PRAGMA user_version) and the ordered
// migrations that bring a station made by an earlier version up to this program's.
#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vemo {

// The versions this program writes. Version 0 is the first released schema (no version set).
inline constexpr int kMainSchemaVersion = 2;
inline constexpr int kSettingsSchemaVersion = 1;

enum class SchemaState { Current, Older, Newer, Unreadable };

enum class StationDb { Main, Settings };
int current_schema_version(StationDb which);

// The version the file holds; -1 when it cannot be read.
int schema_version(Connection& db);
SchemaState schema_state(Connection& db, StationDb which);

struct MigrationOutcome {
  bool ok = false;
  int from = 0;
  int to = 0;
  QStringList notes;  // rows that kept a unique index from being made, and the like
  QString error;      // why a migration failed; the file then holds the last version reached
};

// True when a migration the file has not had would change it. A file that is older but
// holds nothing a migration changes (a database made by hand, a test's) is left alone.
bool migration_pending(Connection& db, StationDb which);

// Gives every table of the main database the hidden change counter and the trigger that
// raises it; tables that have it are left alone. Used by the migration and the builder.
bool add_change_counters(Connection& db, QString* why);

// Runs every migration from the file's version up to the current one, each in one
// transaction that also sets the new version.
MigrationOutcome migrate_database(Connection& db, StationDb which);

// The unique key indexes: documents are identified by these keys. Used by the migration
// and by `check`, which lists the ones a station still lacks.
struct UniqueKey {
  const char* index;
  const char* table;
  const char* columns;
};
const std::vector<UniqueKey>& unique_keys();
// Keys whose unique index is missing from the file (with the duplicate rows, if any).
QStringList missing_unique_keys(Connection& db);

// Makes the missing unique indexes whose keys have no duplicates now, in one transaction;
// *notes lists the duplicates that still keep the others from being made.
bool add_missing_unique_keys(Connection& db, QStringList* notes, QString* why);

}  // namespace vemo
