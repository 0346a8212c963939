// SQLite record source: loading rows and writing edits back with bound parameters.
#include "platform/db/sqlite_record_source.h"

#include "platform/db/field_value.h"
#include "platform/db/filter_criteria.h"
#include "platform/db/seen_rows.h"
#include "platform/db/sql_shape.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vemo {
namespace {

// `type` is the column's sqlite3_column_type().
QVariant column_value(sqlite3_stmt* statement, int i, int type) {
  // Maps the column's storage class to a QVariant: an integer becomes qint64, a real becomes
  // double, text and blobs are read with their length from sqlite3_column_bytes, and NULL or
  // anything else gives an invalid QVariant.
  switch (type) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(statement, i)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(statement, i));
    case SQLITE_TEXT:
      return QVariant(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                            sqlite3_column_bytes(statement, i)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                 sqlite3_column_bytes(statement, i)));
    default:
      return QVariant();
  }
}

// Column metadata of a prepared statement, from result column `first` on. The change counter
// of any table is left out; that of `table` is remembered for the writes.
void read_columns(sqlite3_stmt* statement, int first, const QString& table,
                  StatementColumns* columns) {
  // The same struct is refilled after a re-preparation, so the old contents are cleared first.
  columns->fields.clear();
  columns->shown.clear();
  columns->counter = -1;
  const int count = sqlite3_column_count(statement);
  // Starts at first in order to skip the rowid that open_query and open_table put at column 0.
  for (int i = first; i < count; ++i) {
    const char* origin = sqlite3_column_origin_name(statement, i);
    const char* origin_table = sqlite3_column_table_name(statement, i);
    // own holds only for a column read straight from the recordset's table. A column of another
    // table, or an expression with no table name, is not own.
    const bool own =
        origin_table && QString::fromUtf8(origin_table).compare(table, Qt::CaseInsensitive) == 0;
    // A change-counter column never becomes a field, whatever table it comes from. Only the
    // recordset's own counter has its position kept: for "select rowid, <counter>, a from t" with
    // first 1, counter is 1, fields is [a] and shown is [2].
    if (origin && QLatin1String(origin) == kRowChangeCounter) {
      if (own) columns->counter = i;
      continue;
    }
    FieldInfo field;
    field.name = QString::fromUtf8(sqlite3_column_name(statement, i));
    field.type = field_type_for_declared(QString::fromUtf8(sqlite3_column_decltype(statement, i)));
    // The origin is set only for own columns. An empty origin marks a field that update and insert
    // refuse and that refresh never reads back.
    if (origin && own) field.origin = QString::fromUtf8(origin);
    columns->fields.push_back(field);
    columns->shown.push_back(i);
  }
}

// The statement's columns, read again only when SQLite prepared it again since.
const StatementColumns& columns_of(const CachedStatement& statement, int first,
                                   const QString& table) {
  StatementColumns& columns = statement.columns();
  // SQLITE_STMTSTATUS_REPREPARE counts the statement's re-preparations. The starting value of -1
  // in prepared forces the first read, and a later schema change alters the count and forces
  // another.
  const int prepared = sqlite3_stmt_status(statement.get(), SQLITE_STMTSTATUS_REPREPARE, 0);
  if (columns.prepared != prepared) {
    read_columns(statement.get(), first, table, &columns);
    columns.prepared = prepared;
  }
  return columns;
}

// Reads the rows of a statement. Reports list the same station, date, vehicle or goods
// again and again: a text met before in its column shares that one's string instead of
// being decoded and stored again. Texts are remembered from the second row on (a single
// record pays nothing), up to a bound per column.
class RowReader {
 public:
  // Rows of `table` read while a page is filled are entered in *page_rows.
  RowReader(const CachedStatement& statement, bool keyed, const QString& table, SeenRows* page_rows)
      : use_(statement),
        statement_(statement.get()),
        keyed_(keyed),
        table_(table),
        page_rows_(page_rows && page_rows->reading_page() ? page_rows : nullptr) {}

  Record record() {
    // Taken at the first row: a schema change since the last run prepares the statement
    // again at its first step, with the columns of now.
    if (!columns_) {
      // With a key, the reading starts at 1, so the rowid in column 0 is never a field.
      columns_ = &columns_of(use_, keyed_ ? 1 : 0, table_);
      // seen_ is indexed by result column, not by field, so it is sized to every column, the rowid
      // included.
      seen_.resize(sqlite3_column_count(statement_));
    }
    Record record;
    // Without a key, record.key keeps its default value.
    if (keyed_) record.key = sqlite3_column_int64(statement_, 0);
    if (columns_->counter >= 0) {
      record.changes = sqlite3_column_int64(statement_, columns_->counter);
      // The row is entered as a page's only while a page is being read and the query carries the
      // table's counter.
      if (page_rows_) page_rows_->read(table_, record.key, record.changes);
    }
    record.values.reserve(qsizetype(columns_->shown.size()));
    for (const int i : columns_->shown) record.values.append(value(i));
    // Set only after the first row is built, so that row's texts are never stored, and a one-row
    // read builds no map at all.
    remember_ = true;
    return record;
  }

 private:
  static constexpr std::size_t kMaxSeen = 1024;

  // Eight bytes at a time: the texts are short, and the general string hash cost more than
  // decoding a short text again.
  struct BytesHash {
    using is_transparent = void;
    // Mixes each full 8-byte word in turn, then copies the 0 to 7 leftover bytes into a zeroed
    // word. An 11-byte text hashes bytes 0 to 7 as one word and bytes 8 to 10 as the rest, and
    // nothing past the end is ever read.
    std::size_t operator()(std::string_view bytes) const {
      std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ bytes.size();
      std::size_t i = 0;
      for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdULL;
        h ^= h >> 32;
      }
      std::uint64_t rest = 0;
      std::memcpy(&rest, bytes.data() + i, bytes.size() - i);
      h = (h ^ rest) * 0xc4ceb9fe1a85ec53ULL;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  using Seen = std::unordered_map<std::string, QString, BytesHash, std::equal_to<>>;

  QVariant value(int i) {
    const int type = sqlite3_column_type(statement_, i);
    // Only text is shared; every other type is decoded directly.
    if (type != SQLITE_TEXT) return column_value(statement_, i, type);
    const std::string_view bytes(reinterpret_cast<const char*>(sqlite3_column_text(statement_, i)),
                                 sqlite3_column_bytes(statement_, i));
    Seen& seen = seen_[i];
    // A hit returns the stored QString, whose data Qt shares between copies, instead of decoding
    // the bytes again.
    if (const auto it = seen.find(bytes); it != seen.end()) return QVariant(it->second);
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // Each column stores at most kMaxSeen texts. After that, a new text is still decoded but no
    // longer stored, while texts already stored keep being found.
    if (remember_ && seen.size() < kMaxSeen) seen.emplace(bytes, text);
    return QVariant(text);
  }

  // use_ and table_ are references, so the reader must not outlive the statement use or the table
  // name it was built from.
  const CachedStatement& use_;
  sqlite3_stmt* statement_;
  bool keyed_;
  const QString& table_;
  SeenRows* page_rows_;
  const StatementColumns* columns_ = nullptr;
  bool remember_ = false;
  std::vector<Seen> seen_;
};

}  // namespace

SqliteRecordSource::SqliteRecordSource(SqliteHandlePtr handle, QString name)
    : handle_(std::move(handle)), name_(std::move(name)) {}

// Keeps the reason in error_, logs it and always returns false, so callers can write return
// fail(...).
bool SqliteRecordSource::fail(const QString& why) {
  error_ = why;
  log_skip(QStringLiteral("recordset"), name_, why);
  return false;
}

std::unique_ptr<SqliteRecordSource> SqliteRecordSource::open_query(const SqliteHandlePtr& handle,
                                                                   const QString& sql,
                                                                   const QVariantList& values,
                                                                   QString* error,
                                                                   bool* ran_without_rows) {
  if (ran_without_rows) *ran_without_rows = false;
  std::unique_ptr<SqliteRecordSource> source(new SqliteRecordSource(handle, sql));
  CachedStatement statement;
  // Only a plain one-table select gets a key and a counter. Joins, grouping and aggregates run as
  // written, with no key.
  const QString table = single_table_of(sql);
  if (!table.isEmpty()) {
    // The row's change counter comes right after its rowid when the table has one.
    const int select_end = int(sql.indexOf(QLatin1String("select"), 0, Qt::CaseInsensitive)) + 6;
    // Bare, not quoted: a quoted name that names no column would read as a text literal.
    const QString counted_sql = sql.left(select_end) + QStringLiteral(" rowid,") +
                                kRowChangeCounter + ',' + sql.mid(select_end);
    // No error pointer is passed here: a table without the counter column, or without rowids,
    // fails to prepare. The code then tries rowid alone, then the text as given, and only that
    // last attempt reports its error.
    statement = handle->cached(counted_sql);
    if (!statement) {
      const QString keyed_sql =
          sql.left(select_end) + QStringLiteral(" rowid,") + sql.mid(select_end);
      statement = handle->cached(keyed_sql);
    }
    if (statement) {
      source->table_ = table;
      source->keyed_ = true;
    }
  }
  if (!statement) statement = handle->cached(sql, error);
  if (!statement) return nullptr;
  // The added columns hold no ? marks, so the caller's values still bind to ?1, ?2 and so on in
  // order.
  for (int i = 0; i < values.size(); ++i) bind_value(statement.get(), i + 1, values[i]);
  const int first = source->keyed_ ? 1 : 0;
  // The connection's SeenRows is passed in, but RowReader enters rows into it only while a page is
  // being read.
  RowReader reader(statement, source->keyed_, source->table_, &handle->seen_rows());
  int rc;
  // Every row is read here, before returning, so the statement's use ends with this call and the
  // source serves the rows later from preloaded_.
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
    source->preloaded_.push_back(reader.record());
  if (rc != SQLITE_DONE) {
    if (error) *error = handle->last_error();
    return nullptr;
  }
  // After the run: a schema change since the last use has prepared the statement again.
  source->take_columns(columns_of(statement, first, table));
  // A statement with no result columns, such as an update passed through here, has already run.
  // The caller learns this from ran_without_rows and gets null, with no error set.
  const int count = sqlite3_column_count(statement.get());
  if (count == 0) {
    if (ran_without_rows) *ran_without_rows = true;
    return nullptr;
  }
  // Marks the rows as waiting for a single load().
  source->has_preloaded_ = true;
  return source;
}

std::unique_ptr<SqliteRecordSource> SqliteRecordSource::open_table(const SqliteHandlePtr& handle,
                                                                   const QString& table,
                                                                   QString* error) {
  std::unique_ptr<SqliteRecordSource> source(new SqliteRecordSource(handle, table));
  // The table name is quoted with sql_identifier. load_sql_ is kept so that load() and
  // load_matching() can run it again.
  const QString from = QStringLiteral(" FROM ") + sql_identifier(table);
  source->load_sql_ = QStringLiteral("SELECT rowid, *") + from;
  // Only prepared here, never stepped: the rows are read later by load().
  CachedStatement statement = handle->cached(source->load_sql_);
  if (statement) {
    source->table_ = table;
    source->keyed_ = true;
  } else {  // a table without rowids can still be read
    source->load_sql_ = QStringLiteral("SELECT *") + from;
    statement = handle->cached(source->load_sql_, error);
    if (!statement) return nullptr;
  }
  // The column metadata is available from the prepared statement without any row being read.
  source->take_columns(columns_of(statement, source->keyed_ ? 1 : 0, table));
  return source;
}

bool SqliteRecordSource::read_rows(const QString& sql, const QVariantList& parameters,
                                   std::vector<Record>* rows) {
  QString why;
  CachedStatement statement = handle_->cached(sql, &why);
  if (!statement) return fail(why);
  for (int i = 0; i < parameters.size(); ++i) bind_value(statement.get(), i + 1, parameters[i]);
  rows->clear();
  // Rows read again here are never entered as any page's rows.
  RowReader reader(statement, keyed_, table_, nullptr);
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) rows->push_back(reader.record());
  // A step that stops with anything but SQLITE_DONE makes the whole read fail, with the
  // connection's message. rows then keeps the rows read before the error.
  if (rc != SQLITE_DONE) return fail(handle_->last_error());
  return true;
}

bool SqliteRecordSource::load(std::vector<Record>* rows) {
  if (has_preloaded_) {
    *rows = std::move(preloaded_);
    preloaded_.clear();
    has_preloaded_ = false;
    return true;
  }
  // A query source has no load_sql_, so its rows can be loaded only once, from the preload.
  if (load_sql_.isEmpty()) return fail(QStringLiteral("the statement's rows were already taken"));
  return read_rows(load_sql_, {}, rows);
}

bool SqliteRecordSource::load_matching(const FilterCriteria& criteria, std::vector<Record>* rows) {
  // Returns false without calling fail(), so no error is recorded: a preloaded query source, or
  // criteria that cannot become SQL, are simply not filtered here.
  if (has_preloaded_ || load_sql_.isEmpty()) return false;
  QString where;
  QVariantList parameters;
  if (!criteria.to_sql(&where, &parameters)) return false;
  // E.g. SELECT rowid, * FROM "t" WHERE followed by the criteria's text, with the criteria's
  // parameters bound in order.
  return read_rows(load_sql_ + QStringLiteral(" WHERE ") + where, parameters, rows);
}

bool SqliteRecordSource::refresh(Record* record) {
  // The text is built on the first call and then kept. For fields [a (origin a), x (computed), b
  // (origin b)] it reads "a","b" and the counter, refresh_fields_ becomes [0,2], and the counter
  // sits in result column 2.
  if (refresh_sql_.isEmpty()) {
    QStringList columns;
    for (int i = 0; i < int(fields_.size()); ++i) {
      if (fields_[i].origin.isEmpty()) continue;
      columns << sql_identifier(fields_[i].origin);
      refresh_fields_.push_back(i);
    }
    if (counter_ >= 0) columns << sql_identifier(kRowChangeCounter);
    // There is nothing to read back when no field has an origin and there is no counter. The text
    // then stays empty and is checked again on the next call.
    if (columns.isEmpty()) return true;
    refresh_sql_ = QStringLiteral("SELECT ") + columns.join(',') + QStringLiteral(" FROM ") +
                   sql_identifier(table_) + QStringLiteral(" WHERE rowid=?");
  }
  const std::vector<int>& indexes = refresh_fields_;
  const CachedStatement use = handle_->cached(refresh_sql_);
  sqlite3_stmt* statement = use.get();
  if (!statement) return fail(handle_->last_error());
  sqlite3_bind_int64(statement, 1, record->key);
  // No row means the rowid no longer exists. The statement is reset before failing so it holds no
  // lock.
  if (sqlite3_step(statement) != SQLITE_ROW) {
    sqlite3_reset(statement);
    return fail(QStringLiteral("the written row cannot be read back"));
  }
  for (int j = 0; j < int(indexes.size()); ++j) {
    // j is the result column and indexes[j] the field it fills. Fields with no origin keep their
    // current values.
    record->values[indexes[j]] = column_value(statement, j, sqlite3_column_type(statement, j));
  }
  // The counter is always the column just after the refreshed fields.
  if (counter_ >= 0) record->changes = sqlite3_column_int64(statement, int(indexes.size()));
  sqlite3_reset(statement);
  return true;
}

// Another program on the station changed or deleted the row since it was read.
bool SqliteRecordSource::changed_elsewhere() {
  // A conflict is flagged in changed_elsewhere_, separately from other failures, before the usual
  // fail().
  changed_elsewhere_ = true;
  return fail(QStringLiteral("the row was changed or deleted by another program"));
}

// As a page showed the row, when one did; a row no page showed as this recordset read it.
qint64 SqliteRecordSource::expected_changes(const Record& record) const {
  // expected() gives nothing for a row no page showed, so value_or falls back to the count this
  // record was read with.
  return handle_->seen_rows().expected(table_, record.key).value_or(record.changes);
}

QString SqliteRecordSource::counter_check() const {
  // Appends ' AND "<counter name>"=?' only when the counter is known, which adds one parameter
  // after the rowid.
  return counter_ >= 0 ? " AND " + sql_identifier(kRowChangeCounter) + "=?" : QString();
}

bool SqliteRecordSource::update(Record* record, const FieldChanges& changes) {
  if (!writable()) return fail(QStringLiteral("read-only recordset"));
  // An empty change set runs no statement and makes no change check.
  if (changes.empty()) return true;
  std::vector<int> columns;
  for (const auto& change : changes) {
    // change.first is a field index. A single computed field refuses the whole update, before
    // anything is written.
    if (fields_[change.first].origin.isEmpty()) {
      return fail("computed field cannot be written: " + fields_[change.first].name);
    }
    columns.push_back(change.first);
  }
  // The statement text is cached by the ordered list of written field indexes. Fields 2 and 5 give
  // "UPDATE "t" SET "a"=?,"b"=? WHERE rowid=?" plus the counter check, and the handle reuses its
  // prepared statement too.
  QString& sql = update_sql_[columns];
  if (sql.isEmpty()) {
    QStringList sets;
    for (const int index : columns) sets << sql_identifier(fields_[index].origin) + "=?";
    sql = "UPDATE " + sql_identifier(table_) + " SET " + sets.join(',') + " WHERE rowid=?" +
          counter_check();
  }
  const CachedStatement use = handle_->cached(sql);
  sqlite3_stmt* statement = use.get();
  if (!statement) return fail(handle_->last_error());
  int n = 1;
  // The values are bound in the same order the SET list was built, since both loops walk changes
  // in order. The rowid follows at n, then the expected count at n + 1.
  for (const auto& change : changes) bind_value(statement, n++, change.second);
  sqlite3_bind_int64(statement, n, record->key);
  if (counter_ >= 0) sqlite3_bind_int64(statement, n + 1, expected_changes(*record));
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) return fail(handle_->last_error());
  // One changed row is success. Zero means the rowid is gone, or the stored count differs from the
  // expected one, so the row changed since it was seen.
  if (sqlite3_changes(handle_->db()) != 1) return changed_elsewhere();
  // Reads back the stored values and the row's new count, so the record matches the file.
  if (!refresh(record)) return false;
  // Later writes of this row then expect the new count, not the one the page first showed.
  handle_->seen_rows().wrote(table_, record->key, record->changes);
  return true;
}

bool SqliteRecordSource::insert(Record* record, const FieldChanges& values) {
  if (!writable()) return fail(QStringLiteral("read-only recordset"));
  std::vector<int> columns;
  for (const auto& value : values) {
    if (fields_[value.first].origin.isEmpty()) {
      return fail("computed field cannot be written: " + fields_[value.first].name);
    }
    columns.push_back(value.first);
  }
  // Cached by the ordered list of field indexes, as in update. With no values the text is INSERT
  // INTO "t" DEFAULT VALUES.
  QString& sql = insert_sql_[columns];
  if (sql.isEmpty()) {
    QStringList names, marks;
    for (const int index : columns) {
      names << sql_identifier(fields_[index].origin);
      marks << QStringLiteral("?");
    }
    sql = "INSERT INTO " + sql_identifier(table_) +
          (names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                           : " (" + names.join(',') + ") VALUES (" + marks.join(',') + ')');
  }
  const CachedStatement use = handle_->cached(sql);
  sqlite3_stmt* statement = use.get();
  if (!statement) return fail(handle_->last_error());
  int n = 1;
  for (const auto& value : values) bind_value(statement, n++, value.second);
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) return fail(handle_->last_error());
  // The new row's key comes from the connection's last insert.
  record->key = sqlite3_last_insert_rowid(handle_->db());
  // Every field starts out null and is then given the written values. refresh() overwrites each
  // field that has an origin with what was stored, defaults included, and computed fields stay
  // null.
  record->values = QVariantList(int(fields_.size()));
  for (const auto& [index, value] : values) record->values[index] = value;
  return refresh(record);
}

bool SqliteRecordSource::remove(const Record& record) {
  if (!writable()) return fail(QStringLiteral("read-only recordset"));
  // The text is built on each call, but the handle prepares it only once per connection.
  const CachedStatement use =
      handle_->cached(QStringLiteral("DELETE FROM ") + sql_identifier(table_) +
                      QStringLiteral(" WHERE rowid=?") + counter_check());
  sqlite3_stmt* statement = use.get();
  if (!statement) return fail(handle_->last_error());
  sqlite3_bind_int64(statement, 1, record.key);
  // Uses the same expected count as update, so a row that changed since it was seen is not
  // deleted.
  if (counter_ >= 0) sqlite3_bind_int64(statement, 2, expected_changes(record));
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) return fail(handle_->last_error());
  if (sqlite3_changes(handle_->db()) != 1) return changed_elsewhere();
  // The row is dropped from the seen rows, so pages stop listing it as shown.
  handle_->seen_rows().removed(table_, record.key);
  return true;
}

}  // namespace vemo
