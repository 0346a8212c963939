// Recordset rows from a server result, with edits kept as pending changes until submitted.
#pragma once

#include "data/rds_factory.h"
#include "platform/db/record_source.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct pg_result;

namespace vemo {

class PgConnection;

// The change count of each row as this session last saw it: through a statement's read
// (what the clerk was shown) or its own write. A later write of the row must find that
// count on the server, or another station changed the row in between.
// Within a clerk's action, what the action wrote waits until its transaction commits: rolled
// back, the rows stand as before it.
struct PgVersionBook {
  using Counts = QHash<QString, QHash<qint64, qint64>>;  // table -> row key -> change count
  Counts seen;
  Counts pending;
  bool in_action = false;

  void note(const QString& table, qint64 key, qint64 count) {
    (in_action ? pending : seen)[table].insert(key, count);
  }
  std::optional<qint64> lookup(const QString& table, qint64 key) const {
    for (const Counts* counts : {&pending, &seen}) {
      const auto rows = counts->constFind(table);
      if (rows != counts->constEnd() && rows->contains(key)) return rows->value(key);
    }
    return std::nullopt;
  }
  void end_action(bool committed) {
    if (committed) {
      for (auto table = pending.constBegin(); table != pending.constEnd(); ++table) {
        for (auto row = table->constBegin(); row != table->constEnd(); ++row)
          seen[table.key()].insert(row.key(), row.value());
      }
    }
    pending.clear();
    in_action = false;
  }
};

class PgRecordSource final : public RecordSource {
 public:
  // Takes the rows of a result at once. With `keyed` the first result column is the
  // table's row key (kServerRowKey) and the rows are editable; otherwise read-only.
  // The rows of a result with a change counter after the key are entered in the book.
  static std::unique_ptr<PgRecordSource> from_result(PgConnection& connection,
                                                     const pg_result* result, const QString& name,
                                                     bool keyed,
                                                     std::shared_ptr<PgVersionBook> book);
  // A whole table whose rows are read when first asked for, so that a filter set at once
  // is answered by the server: `empty_result` is the keyed select of no rows.
  static std::unique_ptr<PgRecordSource> for_table(std::shared_ptr<PgConnection> connection,
                                                   const pg_result* empty_result,
                                                   const QString& table_sql,
                                                   std::shared_ptr<PgVersionBook> book);

  QString name() const override { return name_; }
  const std::vector<FieldInfo>& fields() const override { return fields_; }
  bool load(std::vector<Record>* rows) override;
  bool load_matching(const FilterCriteria& criteria, std::vector<Record>* rows) override;
  bool writable() const override { return !table_.isEmpty(); }
  // Edits change the record at once and wait in the source for submit().
  bool update(Record* record, const FieldChanges& changes) override;
  bool insert(Record* record, const FieldChanges& values) override;
  bool remove(const Record& record) override;
  QString error_string() const override { return error_; }

  bool has_pending() const { return !pending_.empty(); }
  void drop_pending() { pending_.clear(); }
  // Writes the pending changes in one transaction: all or nothing. On failure the server is
  // unchanged, error_string() says why and the changes are dropped: writers submit after
  // every record, and a change the server refused must not make every later submit of the
  // same recordset fail with it.
  bool submit(PgConnection& connection);
  // Why the last submit failed.
  SubmitFailure last_failure() const { return failure_; }

 private:
  enum class ChangeKind { Update, Insert, Delete };
  struct Change {
    ChangeKind kind;
    qint64 key;  // negative: a row inserted here, its server key known after its insert ran
    FieldChanges values;
  };

  explicit PgRecordSource(QString name) : name_(std::move(name)) {}
  void read_fields(PgConnection& connection, const pg_result* result, bool keyed);
  void read_rows(const pg_result* result, std::vector<Record>* rows);
  // The count a write of the row must find: as last seen, or as read here.
  qint64 expected_count(qint64 key) const;
  bool read_table(const QString& where, const QVariantList& parameters, std::vector<Record>* rows);
  bool fail(const QString& why);
  bool check_writable(const FieldChanges& changes);
  bool write(PgConnection& connection, const Change& change, QHash<qint64, qint64>* assigned,
             QHash<qint64, qint64>* counts);

  QString name_;
  QString table_;  // quoted, schema-qualified; empty when read-only
  std::vector<FieldInfo> fields_;
  std::vector<int> columns_;  // the result column of each field
  int counter_column_ = -1;   // the change counter's result column, -1 without one
  bool shown_ = false;        // rows read by a statement: what the clerk is shown
  std::shared_ptr<PgVersionBook> book_;
  QHash<qint64, qint64> read_counts_;
  SubmitFailure failure_ = SubmitFailure::None;
  // Whole-table sources: the keyed select, run at load.
  std::shared_ptr<PgConnection> connection_;
  QString table_sql_;
  std::vector<Record> rows_;
  bool rows_taken_ = false;
  std::vector<Change> pending_;
  QHash<qint64, qint64> assigned_;  // keys of rows inserted here, once submitted
  qint64 next_new_key_ = -1;
  QString error_;
};

}  // namespace vemo
