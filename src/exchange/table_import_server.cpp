// Merging one table of a transfer file into the data server's table, inside the import's
// server transaction: the same record walk and checks as into the local main database.
#include "data/pg_connection.h"
#include "data/server_transaction.h"
#include "exchange/table_import.h"
#include "platform/db/sql_text.h"

namespace vemo {
namespace {

// The type a local column would declare for the server column's type, so that values are
// checked and converted alike in both modes.
QString declared_type(const QString& server_type) {
  // Maps the server's information_schema data_type to the type a local column would declare. For
  // example, "bigint" gives INTEGER, "numeric" gives REAL, and "timestamp without time zone"
  // matches the prefix test and gives DATE. Any type not listed, such as "character varying",
  // falls through to TEXT.
  static const QStringList integers = {"smallint", "integer", "bigint"};
  static const QStringList reals = {"numeric", "real", "double precision"};
  if (integers.contains(server_type)) return QStringLiteral("INTEGER");
  if (reals.contains(server_type)) return QStringLiteral("REAL");
  if (server_type == QLatin1String("date") || server_type.startsWith(QLatin1String("timestamp")))
    return QStringLiteral("DATE");
  return QStringLiteral("TEXT");
}

// A null slip becomes a null QVariant, so the column is written as SQL NULL rather than as an
// empty text.
QVariant slip_value(const QString& slip) { return slip.isNull() ? QVariant() : QVariant(slip); }

}  // namespace

// Returns an empty vector with *why set in two cases: when the query fails, and when the table has
// no columns left after the row key and change counter are dropped.
std::vector<TableColumn> TableImport::server_columns(QString* why) {
  // The table name is bound as $1 instead of being spliced in. Ordering by ordinal_position keeps
  // the server's column order.
  const auto rows =
      server_->run(QStringLiteral("select column_name, data_type from information_schema.columns "
                                  "where table_schema = current_schema() and table_name = $1 "
                                  "order by ordinal_position"),
                   {table_});
  if (!rows) {
    *why = table_ + QStringLiteral("：") + server_->why();
    return {};
  }
  std::vector<TableColumn> columns;
  for (const QVariantList& row : rows->rows) {
    const QString name = row.value(0).toString();
    if (name == kServerRowKey || name == kServerChangeCounter) continue;
    columns.push_back({name, declared_type(row.value(1).toString())});
  }
  if (columns.empty()) *why = table_ + QStringLiteral("：数据服务器上没有这个表");
  return columns;
}

bool TableImport::prepare_server(const QString& key_name, QString* why) {
  (void)why;
  const QString table = sql_identifier(table_);
  // Gives the placeholder for the parameter just appended, so each call must follow its push.
  // After {ysth_} it gives $1, after key_ $2, and after fh_wz_ $3.
  auto parameter = [this] { return '$' + QString::number(find_parameters_.size()); };
  find_parameters_ = {ysth_};
  server_find_ = "select rowid from " + table + " where ysth = " + parameter();
  // Null-safe, as the local "is": a record without a line number finds one without.
  if (key_ >= 0) {
    find_parameters_ << key_;
    server_find_ += " and " + sql_identifier(key_name) + " is not distinct from " + parameter();
  }
  // fh_wz_ is added whenever the main table has the column. When the transfer table lacks it,
  // fh_wz_ is -1 and find_server_row binds NULL, which "is not distinct from" matches only rows
  // whose fh_wz is null.
  if (main_has_fh_wz_) {
    find_parameters_ << fh_wz_;
    server_find_ += " and fh_wz is not distinct from " + parameter();
  }
  // When several rows match, the one with the lowest rowid is taken, so repeated lookups land on
  // the same row.
  server_find_ += QStringLiteral(" order by rowid limit 1");

  // The update and the insert number the written columns alike, in written_ order, as $1..$n. With
  // three columns the update is "set a = $1, b = $2, c = $3 where rowid = $4".
  QStringList sets, names, values;
  for (const Column& column : written_) {
    const QString name = sql_identifier(target_[size_t(column.target)].name);
    const QString value = '$' + QString::number(names.size() + 1);
    sets << name + " = " + value;
    names << name;
    values << value;
  }
  server_update_ = "update " + table + " set " + sets.join(", ") + " where rowid = $" +
                   QString::number(names.size() + 1);
  server_insert_ = "insert into " + table + " (" + names.join(", ") + ") values (" +
                   values.join(", ") + ") returning rowid";
  return true;
}

// Binds one value per entry of find_parameters_, in placeholder order. *row is set only when a row
// is found and is otherwise left as the caller passed it.
bool TableImport::find_server_row(const QString& slip, std::optional<qint64>* row, QString* why) {
  QVariantList parameters;
  for (const int k : find_parameters_) {
    // The slip column takes the renumbered slip when there is one, so the lookup finds the record
    // under its arrival number.
    if (k == slip_ && !slip.isNull()) {
      parameters << slip;
    } else {
      parameters << (k < 0 || read_.is_null(k) ? QVariant() : QVariant(read_.text(k)));
    }
  }
  const auto found = server_->run(server_find_, parameters);
  if (!found) {
    *why = fail_text(server_->why());
    return false;
  }
  if (!found->rows.empty()) *row = found->rows.front().value(0).toLongLong();
  return true;
}

bool TableImport::write_server_row(std::optional<qint64> row, const QString& slip, qint64* written,
                                   QString* why) {
  // Values are collected in written_ order to match $1..$n. Each value is converted to the main
  // column's type, and the first value that does not fit stops the write.
  QVariantList values;
  for (const Column& column : written_) {
    if (column.source == slip_) {
      values << slip_value(slip);
      continue;
    }
    QVariant value;
    QString refused;
    if (!converted_value(column.source, types_[size_t(column.target)], &value, &refused)) {
      *why = fail_text(refused);
      return false;
    }
    values << value;
  }
  // For an overwrite, the row id becomes the last parameter ($n+1) of the update's where clause.
  if (row) values << QVariant(*row);
  const auto done = server_->run(row ? server_update_ : server_insert_, values);
  // An insert must return the new rowid; an insert that reports success with no row is still
  // treated as a failure.
  if (!done || (!row && done->rows.empty())) {
    *why = fail_text(server_->why());
    return false;
  }
  *written = row ? *row : done->rows.front().value(0).toLongLong();
  return true;
}

}  // namespace vemo
