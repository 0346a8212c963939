// The migration list. A migration never drops a row: data that would break a new rule is
// listed for an administrator instead.
#include "data/migrations.h"

#include "platform/db/prepared_statement.h"
#include "platform/db/record_source.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"

#include <vector>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("migrations");
// At most this many duplicate key values are listed for each key in a note.
constexpr int kListedDuplicates = 10;

// to is the version the migration reaches. applies is asked only by migration_pending. run makes
// the change inside the transaction that migrate_database opens for it.
struct Migration {
  int to;
  // False when the file holds nothing the migration would change: it is then left alone.
  bool (*applies)(Connection& db);
  bool (*run)(Connection& db, QStringList* notes, QString* why);
};

// Each value row of a query, columns joined with " / ".
bool query_rows(Connection& db, const QString& sql, QStringList* rows, QString* why) {
  // Rows read before a failure stay in *rows, and *why is set only when the statement failed.
  PreparedStatement statement = db.prepare(sql);
  while (statement.next()) *rows << statement.row_texts().join(QStringLiteral(" / "));
  if (statement.failed()) *why = statement.error_string();
  return !statement.failed();
}

// A failed query gives no rows, so the table then counts as absent.
bool table_exists(Connection& db, const QString& table) {
  QStringList rows;
  QString why;
  return query_rows(db,
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=") +
                        '\'' + table + '\'',
                    &rows, &why) &&
         !rows.isEmpty();
}

// The key values that occur more than once, with their counts.
bool duplicates(Connection& db, const UniqueKey& key, QStringList* rows, QString* why) {
  const QString columns = QString::fromLatin1(key.columns);
  QStringList not_null;
  // Each key column becomes a NOT NULL test, so rows with a null in any key column are not
  // reported. SQLite's unique index treats nulls as distinct, so those rows never block it. For
  // example, "ysth, fh_wz" becomes "ysth IS NOT NULL AND fh_wz IS NOT NULL", grouped by ysth,
  // fh_wz.
  for (const QString& column : columns.split(',')) not_null << column.trimmed() + " IS NOT NULL";
  return query_rows(db,
                    QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %3 GROUP BY %1 HAVING "
                                   "count(*) > 1 LIMIT %4")
                        .arg(columns, QString::fromLatin1(key.table), not_null.join(" AND "))
                        .arg(kListedDuplicates),
                    rows, why);
}

QString duplicate_note(const UniqueKey& key, const QStringList& rows) {
  return QStringLiteral(
             "表 %1 中 %2 有重复的记录，未建立唯一索引 %3（请管理员核对后删除或改号）：%4")
      .arg(QString::fromLatin1(key.table), QString::fromLatin1(key.columns),
           QString::fromLatin1(key.index), rows.join(QStringLiteral("；")));
}

// Makes the given unique indexes, each in place of the old non-unique one of its name.
bool make_unique_keys(Connection& db, const std::vector<UniqueKey>& keys, QStringList* notes,
                      QString* why) {
  // Keys of absent tables are skipped, and a key with duplicates only adds a note. Only a failed
  // query or script returns false, and the indexes made for earlier keys are then left to the
  // caller's transaction.
  for (const UniqueKey& key : keys) {
    if (!table_exists(db, QString::fromLatin1(key.table))) continue;
    QStringList rows;
    if (!duplicates(db, key, &rows, why)) return false;
    if (!rows.isEmpty()) {
      notes->append(duplicate_note(key, rows));
      continue;  // the old, non-unique index stays
    }
    // The old index is dropped and remade under the same name, now unique, in a single script.
    const QString sql = QStringLiteral("DROP INDEX IF EXISTS %1; CREATE UNIQUE INDEX %1 ON %2 (%3)")
                            .arg(QString::fromLatin1(key.index), QString::fromLatin1(key.table),
                                 QString::fromLatin1(key.columns));
    if (!db.execute_script(sql)) {
      *why = db.error_string();
      return false;
    }
  }
  return true;
}

bool add_unique_keys(Connection& db, QStringList* notes, QString* why) {
  return make_unique_keys(db, unique_keys(), notes, why);
}

// The keys of existing tables that lack their unique index.
std::vector<UniqueKey> keys_without_index(Connection& db) {
  std::vector<UniqueKey> missing;
  for (const UniqueKey& key : unique_keys()) {
    if (!table_exists(db, QString::fromLatin1(key.table))) continue;
    QStringList rows;
    QString why;
    query_rows(db,
               QStringLiteral("SELECT name FROM pragma_index_list('%1') WHERE name='%2' AND "
                              "\"unique\"=1")
                   .arg(QString::fromLatin1(key.table), QString::fromLatin1(key.index)),
               &rows, &why);
    if (rows.isEmpty()) missing.push_back(key);
  }
  return missing;
}

// This decides whether migration 1 applies: at least one table named by a unique key must exist.
bool has_key_tables(Connection& db) {
  for (const UniqueKey& key : unique_keys()) {
    if (table_exists(db, QString::fromLatin1(key.table))) return true;
  }
  return false;
}

// This decides whether migration 2 applies: the file must hold at least one table that is not
// SQLite's own.
bool has_tables(Connection& db) {
  QStringList rows;
  QString why;
  return query_rows(db,
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name "
                                   "NOT LIKE 'sqlite%' LIMIT 1"),
                    &rows, &why) &&
         !rows.isEmpty();
}

bool add_counters(Connection& db, QStringList*, QString* why) {
  return add_change_counters(db, why);
}

bool has_catalog(Connection& db) { return table_exists(db, QStringLiteral("bb")); }
bool nothing_to_change(Connection&, QStringList*, QString*) { return true; }

const std::vector<Migration>& main_migrations() {
  // The entries are in ascending order of to. migrate_database depends on that order, because it
  // skips every entry at or below the version already reached.
  static const std::vector<Migration> list = {{1, has_key_tables, add_unique_keys},
                                              {2, has_tables, add_counters}};
  return list;
}

const std::vector<Migration>& settings_migrations() {
  // Version 1 changes no table of the settings database: only its version number is set.
  static const std::vector<Migration> list = {{1, has_catalog, nothing_to_change}};
  return list;
}

const std::vector<Migration>& migrations_of(StationDb which) {
  return which == StationDb::Main ? main_migrations() : settings_migrations();
}

bool set_version(Connection& db, int version, QString* why) {
  // user_version holds an integer in the file header, which schema_version reads back.
  if (db.execute_script(QStringLiteral("PRAGMA user_version = %1").arg(version))) return true;
  *why = db.error_string();
  return false;
}

}  // namespace

// The vehicle vouchers (qcyspz1_jhd, qcyspz1_shd) have no unique key: one waybill may
// have a voucher for an own and one for a hired vehicle.
const std::vector<UniqueKey>& unique_keys() {
  // Each entry is {index, table, columns}; the columns text goes into the SQL exactly as written.
  static const std::vector<UniqueKey> keys = {
      {"yswtd1_ysth", "yswtd1", "ysth"}, {"yswtd2_ysth_fh_wz", "yswtd2", "ysth, fh_wz"},
      {"yshp1_hpbh", "yshp1", "hpbh"},   {"yshp2_ysth_hpbh_fh_wz", "yshp2", "ysth, hpbh, fh_wz"},
      {"rkd1_dd_bh", "rkd1_dd", "bh"},   {"rkd2_dd_ysth_fh_wz", "rkd2_dd", "ysth, fh_wz"},
      {"ckd1_dd_bh", "ckd1_dd", "bh"},   {"ckd2_dd_ysth_fh_wz", "ckd2_dd", "ysth, fh_wz"},
      {"rkd1_fs_bh", "rkd1_fs", "bh"},   {"rkd2_fs_ysth_fh_wz", "rkd2_fs", "ysth, fh_wz"},
      {"ckd1_fs_bh", "ckd1_fs", "bh"},   {"ckd2_fs_ysth_fh_wz", "ckd2_fs", "ysth, fh_wz"},
  };
  return keys;
}

QStringList missing_unique_keys(Connection& db) {
  QStringList missing;
  for (const UniqueKey& key : keys_without_index(db)) missing << QString::fromLatin1(key.index);
  return missing;
}

bool add_missing_unique_keys(Connection& db, QStringList* notes, QString* why) {
  const std::vector<UniqueKey> missing = keys_without_index(db);
  // When no key is missing, the function returns true without opening a transaction.
  if (missing.empty()) return true;
  Transaction transaction(db);
  if (!transaction.active()) {
    *why = db.error_string();
    return false;
  }
  if (!make_unique_keys(db, missing, notes, why)) return false;
  if (transaction.commit()) return true;
  *why = db.error_string();
  return false;
}

bool add_change_counters(Connection& db, QString* why) {
  QStringList tables;
  // Only tables without the counter column are picked, so a second run leaves converted tables
  // alone.
  if (!query_rows(db,
                  QStringLiteral("SELECT name FROM sqlite_master m WHERE type='table' AND name NOT "
                                 "LIKE 'sqlite%' AND NOT EXISTS (SELECT 1 FROM "
                                 "pragma_table_info(m.name) WHERE name='") +
                      kRowChangeCounter + QStringLiteral("') ORDER BY name"),
                  &tables, why)) {
    return false;
  }
  const QString counter = sql_identifier(kRowChangeCounter);
  for (const QString& table : tables) {
    const QString name = sql_identifier(table);
    // The guard keeps the trigger's own update from counting again.
    const QString sql = "ALTER TABLE " + name + " ADD COLUMN " + counter +
                        " INTEGER NOT NULL DEFAULT 0; " + "CREATE TRIGGER IF NOT EXISTS " +
                        sql_identifier(table + "_count_change") + " AFTER UPDATE ON " + name +
                        " FOR EACH ROW WHEN new." + counter + " = old." + counter +
                        " BEGIN UPDATE " + name + " SET " + counter + " = old." + counter +
                        " + 1 WHERE rowid = new.rowid; END";
    if (!db.execute_script(sql)) {
      *why = table + ": " + db.error_string();
      return false;
    }
  }
  return true;
}

int current_schema_version(StationDb which) {
  return which == StationDb::Main ? kMainSchemaVersion : kSettingsSchemaVersion;
}

int schema_version(Connection& db) {
  QStringList rows;
  QString why;
  if (!db.is_open() || !query_rows(db, QStringLiteral("PRAGMA user_version"), &rows, &why) ||
      rows.isEmpty()) {
    return -1;
  }
  return rows.first().toInt();
}

// For the main database at version 1 the state is Older, at 2 Current, and at 3 Newer.
SchemaState schema_state(Connection& db, StationDb which) {
  const int version = schema_version(db);
  if (version < 0) return SchemaState::Unreadable;
  const int current = current_schema_version(which);
  if (version < current) return SchemaState::Older;
  return version > current ? SchemaState::Newer : SchemaState::Current;
}

// An unreadable file gives -1, so every migration's to is above it and applies alone decides.
bool migration_pending(Connection& db, StationDb which) {
  const int version = schema_version(db);
  for (const Migration& migration : migrations_of(which)) {
    if (migration.to > version && migration.applies(db)) return true;
  }
  return false;
}

MigrationOutcome migrate_database(Connection& db, StationDb which) {
  MigrationOutcome outcome;
  outcome.from = outcome.to = schema_version(db);
  if (outcome.from < 0) {
    outcome.error = db.error_string();
    return outcome;
  }
  const auto& list = migrations_of(which);
  for (const Migration& migration : list) {
    // applies is not consulted here: every migration above the reached version runs. A file at
    // version 1 runs only migration 2.
    if (migration.to <= outcome.to) continue;
    Transaction transaction(db);
    QString why;
    // The steps short-circuit in order: a failed begin, run, version or commit skips the rest. The
    // change and its version number are committed together.
    const bool ok = transaction.active() && migration.run(db, &outcome.notes, &why) &&
                    set_version(db, migration.to, &why) && transaction.commit();
    if (!ok) {
      // why stays empty when the begin or the commit failed, so the engine's own error is used
      // instead.
      outcome.error = why.isEmpty() ? db.error_string() : why;
      log_skip(kWhere, QStringLiteral("migration to version %1").arg(migration.to), outcome.error);
      return outcome;
    }
    // outcome.to advances only after a commit, so on a failure it names the last version stored.
    outcome.to = migration.to;
  }
  outcome.ok = true;
  return outcome;
}

}  // namespace vemo
