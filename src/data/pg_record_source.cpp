// Server rows in memory; pending changes written back by row key with bound parameters.
#include "data/pg_record_source.h"

#include "data/pg_connection.h"
#include "platform/db/field_value.h"
#include "platform/db/filter_criteria.h"
#include "platform/db/sql_text.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"

#include <libpq-fe.h>

namespace vemo {
namespace {

// Whole numbers stay integers, as an integer column of the local database gives them.
QVariant number_value(const QByteArray& text) {
  // Tries a whole number first, then a double that holds a whole value, so "42" and "42.0" both
  // give qint64 42 while "1.5" stays a double. The ±9e15 bound keeps the value inside the range
  // where a double holds every integer exactly. Text that is no number comes back as a string.
  bool ok = false;
  const qint64 whole = text.toLongLong(&ok);
  if (ok) return QVariant(whole);
  const double number = text.toDouble(&ok);
  if (!ok) return QVariant(QString::fromUtf8(text));
  if (number > -9e15 && number < 9e15 && number == double(qint64(number))) {
    return QVariant(qint64(number));
  }
  return QVariant(number);
}

QVariant cell_value(const pg_result* result, int row, int column, FieldType type) {
  // A server NULL becomes an invalid QVariant, whatever the field type.
  if (PQgetisnull(result, row, column)) return QVariant();
  const QByteArray text(PQgetvalue(result, row, column), PQgetlength(result, row, column));
  switch (type) {
    case FieldType::Integer:
      // The server sends booleans as the text "t" or "f"; here they become 1 and 0 as integers.
      if (text == "t" || text == "f") return QVariant(qint64(text == "t"));
      return number_value(text);
    case FieldType::Real: {
      bool ok = false;
      const double number = text.toDouble(&ok);
      return ok ? QVariant(number) : QVariant(QString::fromUtf8(text));
    }
    case FieldType::Empty:
      // Fields with no mapped type still read numeric columns as numbers through number_value; any
      // other column of such a field stays text.
      if (PQftype(result, column) == 1700) return number_value(text);  // numeric
      break;
    case FieldType::Date:
    case FieldType::Text:
      break;
  }
  return QVariant(QString::fromUtf8(text));
}

}  // namespace

void PgRecordSource::read_fields(PgConnection& connection, const pg_result* result, bool keyed) {
  // With `keyed`, result column 0 is the row key, and its table OID names the table. An OID of 0
  // leaves table_ empty, so the source stays read-only.
  const unsigned table_oid = keyed ? PQftable(result, 0) : 0;
  if (table_oid != 0) table_ = connection.table_name(table_oid);
  const int count = PQnfields(result);
  // Column 0 holds the key when keyed, so it never becomes a field.
  for (int i = keyed ? 1 : 0; i < count; ++i) {
    const unsigned from = PQftable(result, i);
    const QString origin = connection.column_name(from, PQftablecol(result, i));
    // Key columns of any table are hidden. Only the keyed table's change counter is kept, as
    // counter_column_. Counters of joined tables are dropped like keys.
    if (from != 0 && origin == kServerRowKey) continue;  // the key never shows
    if (from != 0 && origin == kServerChangeCounter) {
      if (from == table_oid) counter_column_ = i;  // nor the counter, of any table
      continue;
    }
    FieldInfo field;
    field.name = QString::fromUtf8(PQfname(result, i));
    field.type = connection.field_type(PQftype(result, i));
    // Only columns that come straight from the keyed table get an origin. Every other field counts
    // as computed, and check_writable refuses to write it.
    if (!table_.isEmpty() && from == table_oid) field.origin = origin;
    fields_.push_back(field);
    // columns_[j] is the result column of fields_[j]. The two vectors grow together, and read_rows
    // relies on that pairing.
    columns_.push_back(i);
  }
}

void PgRecordSource::read_rows(const pg_result* result, std::vector<Record>* rows) {
  const int count = PQntuples(result);
  rows->clear();
  rows->reserve(count);
  for (int row = 0; row < count; ++row) {
    Record record;
    // A key is read only when a table is known. Read-only rows keep the Record's default key.
    if (!table_.isEmpty()) record.key = QByteArray(PQgetvalue(result, row, 0)).toLongLong();
    if (counter_column_ >= 0) {
      const qint64 changes = QByteArray(PQgetvalue(result, row, counter_column_)).toLongLong();
      // read_counts_ remembers the count each row had when it was read, for the expected_count
      // check of a later write. Only statement sources (shown_) also enter it in the shared book.
      read_counts_.insert(record.key, changes);
      if (shown_ && book_) book_->note(table_, record.key, changes);
    }
    record.values.reserve(int(columns_.size()));
    for (int j = 0; j < int(columns_.size()); ++j) {
      record.values.append(cell_value(result, row, columns_[j], fields_[j].type));
    }
    rows->push_back(std::move(record));
  }
}

std::unique_ptr<PgRecordSource> PgRecordSource::from_result(PgConnection& connection,
                                                            const pg_result* result,
                                                            const QString& name, bool keyed,
                                                            std::shared_ptr<PgVersionBook> book) {
  // Statement sources read every row at once into rows_, and load() hands them out once.
  std::unique_ptr<PgRecordSource> source(new PgRecordSource(name));
  source->book_ = std::move(book);
  source->shown_ = true;
  source->read_fields(connection, result, keyed);
  source->read_rows(result, &source->rows_);
  return source;
}

std::unique_ptr<PgRecordSource> PgRecordSource::for_table(std::shared_ptr<PgConnection> connection,
                                                          const pg_result* empty_result,
                                                          const QString& table_sql,
                                                          std::shared_ptr<PgVersionBook> book) {
  std::unique_ptr<PgRecordSource> source(new PgRecordSource(table_sql));
  source->book_ = std::move(book);
  // Only the fields come from the empty keyed select. shown_ stays false, so rows read later by
  // load() are not noted in the book. Setting connection_ makes load() run table_sql_ each time.
  source->read_fields(*connection, empty_result, true);
  source->connection_ = std::move(connection);
  source->table_sql_ = table_sql;
  return source;
}

bool PgRecordSource::read_table(const QString& where, const QVariantList& parameters,
                                std::vector<Record>* rows) {
  // `where` is appended to the table's select as it stands, so it must begin with its own keyword
  // or be empty.
  PgResultPtr result = connection_->exec(table_sql_ + where, parameters, PgExec::Read);
  if (!result) return fail(connection_->error());
  read_rows(result.get(), rows);
  return true;
}

bool PgRecordSource::load_matching(const FilterCriteria& criteria, std::vector<Record>* rows) {
  // Only whole-table sources can filter on the server. A statement source returns false without
  // setting an error.
  if (!connection_) return false;
  QString where;
  QVariantList parameters;
  if (!criteria.to_sql(&where, &parameters)) return false;
  // The condition is written for SQLite: numbered parameters, and no collations (text
  // columns on the server compare as the local ones do by their own type).
  where.remove(QStringLiteral(" COLLATE NOCASE")).remove(QStringLiteral(" COLLATE BINARY"));
  // Turns each ? outside single quotes into $1, $2, … in order. For example, "a = ? and b like
  // '?x' and c = ?" becomes "a = $1 and b like '?x' and c = $2".
  QString numbered;
  int n = 0;
  bool quoted = false;
  for (const QChar c : where) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      numbered += '$' + QString::number(++n);
    } else {
      numbered += c;
    }
  }
  log_debug(QStringLiteral("recordset"),
            name_ + QStringLiteral(" filtered on the server: ") + numbered);
  return read_table(QStringLiteral(" where ") + numbered, parameters, rows);
}

// Keeps the reason for error_string() and logs it. It returns false so callers can write `return
// fail(...)`.
bool PgRecordSource::fail(const QString& why) {
  error_ = why;
  log_skip(QStringLiteral("recordset"), name_, why);
  return false;
}

// A whole-table source reads the server again on each call. Statement rows are moved out once, and
// a second call fails.
bool PgRecordSource::load(std::vector<Record>* rows) {
  if (connection_) return read_table(QString(), {}, rows);
  if (rows_taken_) return fail(QStringLiteral("the statement's rows were already taken"));
  *rows = std::move(rows_);
  rows_.clear();
  rows_taken_ = true;
  return true;
}

// Each change's index must name a field in fields_. A field without an origin (computed, or from
// another table) refuses the whole set of changes.
bool PgRecordSource::check_writable(const FieldChanges& changes) {
  if (!writable()) return fail(QStringLiteral("read-only recordset"));
  for (const auto& change : changes) {
    if (fields_[change.first].origin.isEmpty()) {
      return fail("computed field cannot be written: " + fields_[change.first].name);
    }
  }
  return true;
}

bool PgRecordSource::update(Record* record, const FieldChanges& changes) {
  if (!check_writable(changes)) return false;
  // A value written as it stands is no change: sent, it would count as another station's
  // change for everyone who read the row.
  FieldChanges changed;
  for (const auto& [index, value] : changes) {
    const QVariant& old = record->values[index];
    // Null and non-null values always count as different, so setting an empty text where NULL
    // stood is still a change.
    if (old.isNull() != value.isNull() || value_text(old) != value_text(value))
      changed.emplace_back(index, value);
  }
  // When every value is unchanged, nothing is queued and no counter on the server moves.
  if (changed.empty()) return true;
  // The record shows the new values at once, before submit() has stored them.
  for (const auto& [index, value] : changed) record->values[index] = value;
  pending_.push_back({ChangeKind::Update, record->key, changed});
  return true;
}

bool PgRecordSource::insert(Record* record, const FieldChanges& values) {
  if (!check_writable(values)) return false;
  // New rows get temporary keys -1, -2, … that are unique within this source. write() maps each
  // one to the key the server assigns.
  record->key = next_new_key_--;
  record->values = QVariantList(int(fields_.size()));
  for (const auto& [index, value] : values) record->values[index] = value;
  // Only the given values are queued, so the insert leaves other columns to their server defaults.
  pending_.push_back({ChangeKind::Insert, record->key, values});
  return true;
}

bool PgRecordSource::remove(const Record& record) {
  // A delete needs only the key. Field origins are not checked.
  if (!writable()) return fail(QStringLiteral("read-only recordset"));
  pending_.push_back({ChangeKind::Delete, record.key, {}});
  return true;
}

// The book wins, checking its pending counts before its seen ones. After that comes the count read
// here, and -1 means no count is known.
qint64 PgRecordSource::expected_count(qint64 key) const {
  if (book_) {
    if (const auto count = book_->lookup(table_, key)) return *count;
  }
  return read_counts_.value(key, -1);
}

bool PgRecordSource::write(PgConnection& connection, const Change& change,
                           QHash<qint64, qint64>* assigned, QHash<qint64, qint64>* counts) {
  // Column names and parameters share the change's order, so parameter $i belongs to names[i-1].
  QVariantList parameters;
  QStringList names;
  for (const auto& [index, value] : change.values) {
    names << sql_identifier(fields_[index].origin);
    parameters << value;
  }
  const QString key_column = sql_identifier(kServerRowKey);
  const bool counted = counter_column_ >= 0;
  const QString counter = sql_identifier(kServerChangeCounter);
  const QString returning =
      QStringLiteral(" returning ") + key_column + (counted ? ',' + counter : QString());
  if (change.kind == ChangeKind::Insert) {
    QStringList marks;
    // Insert placeholders: for three values, "$1,$2,$3".
    for (int i = 1; i <= parameters.size(); ++i) marks << '$' + QString::number(i);
    const QString sql =
        "insert into " + table_ +
        (names.isEmpty() ? QStringLiteral(" default values")
                         : " (" + names.join(',') + ") values (" + marks.join(',') + ')') +
        returning;
    PgResultPtr result = connection.exec(sql, parameters, PgExec::InTransaction);
    if (!result) {
      // SQLSTATE 23505 is a unique-constraint violation, reported as a duplicate key.
      if (connection.error_state() == QLatin1String("23505")) failure_ = SubmitFailure::Duplicate;
      return fail(connection.error());
    }
    // The returned key maps the temporary negative key, so a later update or delete of the same
    // new row in this submit finds it. The returned counter becomes the count that later write
    // must match.
    const qint64 key = QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
    assigned->insert(change.key, key);
    if (counted) counts->insert(key, QByteArray(PQgetvalue(result.get(), 0, 1)).toLongLong());
    return true;
  }
  // A negative key is a row inserted here: its server key comes from this submit's inserts or from
  // earlier submits (assigned_).
  const qint64 key = change.key < 0 ? assigned->value(change.key, 0) : change.key;
  QString sql;
  if (change.kind == ChangeKind::Update) {
    QStringList sets;
    // For two changed values: "a=$1,b=$2 where key=$3".
    for (int i = 0; i < names.size(); ++i) sets << names[i] + "=$" + QString::number(i + 1);
    sql = "update " + table_ + " set " + sets.join(',') + " where " + key_column + "=$" +
          QString::number(parameters.size() + 1);
  } else {
    sql = "delete from " + table_ + " where " + key_column + "=$1";
  }
  parameters << QVariant(key);
  // Refused when the row changed since it was read: counted by the server's trigger.
  const qint64 expected = counts->contains(key) ? counts->value(key) : expected_count(key);
  // Without a counter column, or with no known count (-1), the row is written without the
  // concurrency condition.
  if (counted && expected >= 0) {
    // The counter is the last parameter. For an update of two values it is $4; for a delete it is
    // $2.
    sql += " and " + counter + "=$" + QString::number(parameters.size() + 1);
    parameters << QVariant(expected);
  }
  // Only updates return the new key and counter. A delete returns no row.
  if (change.kind == ChangeKind::Update) sql += returning;
  PgResultPtr result = connection.exec(sql, parameters, PgExec::InTransaction);
  if (!result) {
    if (connection.error_state() == QLatin1String("23505")) failure_ = SubmitFailure::Duplicate;
    return fail(connection.error());
  }
  // PQcmdTuples gives the number of affected rows as text. Anything other than "1" means the key
  // no longer exists or the counter moved.
  if (QByteArray(PQcmdTuples(result.get())) != "1") {
    failure_ = SubmitFailure::ChangedElsewhere;
    return fail(QStringLiteral("the row was changed or deleted by another station"));
  }
  if (counted && change.kind == ChangeKind::Update) {
    counts->insert(key, QByteArray(PQgetvalue(result.get(), 0, 1)).toLongLong());
  }
  // A deleted row has no count left for this submit to pass on.
  if (change.kind == ChangeKind::Delete) counts->remove(key);
  return true;
}

bool PgRecordSource::submit(PgConnection& connection) {
  // Reset on every call, so last_failure() describes only this submit.
  failure_ = SubmitFailure::None;
  if (pending_.empty()) return true;
  // If the outage count grows during this submit, the connection dropped, and the failure is
  // reported as Unreachable.
  const int outages = connection.outages();
  auto give_up = [&](const QString& why) {
    if (connection.outages() > outages) {
      failure_ = SubmitFailure::Unreachable;
    } else if (failure_ == SubmitFailure::None) {
      failure_ = SubmitFailure::Refused;
    }
    // Pending changes are dropped on failure, so the next submit of this recordset does not repeat
    // a refused change.
    pending_.clear();
    error_ = why;
    return false;
  };
  // Nothing has been sent yet: a connection lost since the last statement is reopened.
  PgTransaction transaction(connection, PgExec::Read);
  if (!transaction.active()) return give_up(connection.error());
  // Works on a copy, so a failed submit leaves the keys of earlier submits exactly as they were.
  QHash<qint64, qint64> assigned = assigned_;
  QHash<qint64, qint64> counts;  // change counts this submit leaves
  for (const Change& change : pending_) {
    fault_point("server.write");
    if (!write(connection, change, &assigned, &counts)) return give_up(error_);
  }
  // A failed commit gives up like a failed write: nothing is stored, and the pending changes are
  // dropped.
  if (!transaction.commit()) return give_up(connection.error());
  // New keys and counts are kept only once the commit has succeeded.
  assigned_ = std::move(assigned);
  pending_.clear();
  // The rows now stand as this session wrote them.
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    read_counts_.insert(it.key(), it.value());
    // Noted in the book, a count inside a clerk's action waits in its pending set until
    // end_action.
    if (book_) book_->note(table_, it.key(), it.value());
  }
  return true;
}

}  // namespace vemo
