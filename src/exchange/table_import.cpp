// Merging one table: record by record, or in one statement when it only adds records.
#include "exchange/table_import.h"

#include "platform/dates.h"
#include "platform/field_value.h"
#include "platform/log.h"
#include "platform/sql_text.h"

#include <sqlite3.h>

namespace vemo {
namespace {

const QStringList kLineKeys = {QStringLiteral("bh"), QStringLiteral("hpbh"),
                               QStringLiteral("fh_wz")};

QString text_of(sqlite3_value* value) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)));
}

void bind_variant(sqlite3_stmt* statement, int index, const QVariant& value) {
  if (value.isNull()) {
    sqlite3_bind_null(statement, index);
  } else if (value.typeId() == QMetaType::Double) {
    sqlite3_bind_double(statement, index, value.toDouble());
  } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
    sqlite3_bind_int64(statement, index, value.toLongLong());
  } else {
    const QByteArray text = value.toString().toUtf8();
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
  }
}

bool is_ascii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 127) return false;
  }
  return true;
}

}  // namespace

bool TableImport::prepare(QString* why) {
  source_ = table_columns(transfer_, table_);
  target_ = table_columns(main_, table_);
  if (source_.empty()) {
    *why = table_ + QStringLiteral("：导入文件中没有这个表，不是本系统的导出文件或文件已损坏");
    return false;
  }
  if (target_.empty()) {
    *why = table_ + QStringLiteral("：主数据库中没有这个表");
    return false;
  }
  if (source_.size() > target_.size()) {
    *why = table_ + QStringLiteral("：导入文件的列比主数据库多，不是本系统的导出文件");
    return false;
  }
  for (const TableColumn& column : target_)
    types_.push_back(field_type_for_declared(column.declared));
  ysth_ = column_index(source_, QStringLiteral("ysth"));
  if (ysth_ < 0) {
    *why = table_ + QStringLiteral("：导入文件的表没有运输托号列");
    return false;
  }
  QString key_name;
  for (const QString& name : kLineKeys) {
    key_ = column_index(source_, name);
    if (key_ >= 0) {
      key_name = name;
      break;
    }
  }
  if (key_ >= 0 && column_index(target_, key_name) < 0) {
    *why = table_ + QStringLiteral("：主数据库的表没有 ") + key_name + QStringLiteral(" 列");
    return false;
  }
  fh_wz_ = column_index(source_, QStringLiteral("fh_wz"));
  main_has_fh_wz_ = column_index(target_, QStringLiteral("fh_wz")) >= 0;
  if (renumber_) slip_ = column_index(source_, QStringLiteral("bh"));

  const QString main_table = QStringLiteral("main.") + quote_identifier(table_);
  QString find = "select rowid from " + main_table + " where ysth = ?1";
  if (key_ >= 0) find += " and " + quote_identifier(key_name) + " is ?2";
  if (main_has_fh_wz_) find += QStringLiteral(" and fh_wz is ?3");
  find += QStringLiteral(" order by rowid limit 1");

  QStringList sets, names, values;
  for (int k = 0; k < int(source_.size()); ++k) {
    if (target_[size_t(k)].name.compare(QLatin1String("zdbh"), Qt::CaseInsensitive) == 0) continue;
    written_.push_back(k);
    const QString name = quote_identifier(target_[size_t(k)].name);
    const QString parameter = '?' + QString::number(k + 1);
    sets << name + " = " + parameter;
    names << name;
    values << parameter;
  }
  const QString row_parameter = '?' + QString::number(source_.size() + 1);
  read_ = prepare_one(transfer_, "select * from " + quote_identifier(table_), why);
  find_ = read_ ? prepare_one(main_, find, why) : nullptr;
  update_ = find_ ? prepare_one(main_,
                                "update " + main_table + " set " + sets.join(", ") +
                                    " where rowid = " + row_parameter,
                                why)
                  : nullptr;
  insert_ = update_ ? prepare_one(main_,
                                  "insert into " + main_table + " (" + names.join(", ") +
                                      ") values (" + values.join(", ") + ')',
                                  why)
                    : nullptr;
  if (!insert_) *why = table_ + QStringLiteral("：") + *why;
  return insert_ != nullptr;
}

bool TableImport::bind_values(sqlite3_stmt* write, sqlite3_stmt* row, const QString& slip,
                              QString* why) {
  for (const int k : written_) {
    if (k == slip_) {
      bind_variant(write, k + 1, slip);
      continue;
    }
    sqlite3_value* value = sqlite3_column_value(row, k);
    const FieldType type = types_[size_t(k)];
    // Text into a number or date column is converted as a field write would be, or refused.
    if (sqlite3_value_type(value) == SQLITE_TEXT && type != FieldType::Text &&
        type != FieldType::Empty) {
      QString refused;
      const std::optional<QVariant> converted = convert_for_column(type, text_of(value), &refused);
      if (!converted) {
        *why = target_[size_t(k)].name + QStringLiteral(" 列的值 ") + text_of(value) +
               QStringLiteral(" 不能写入（") + refused + QStringLiteral("）");
        return false;
      }
      bind_variant(write, k + 1, *converted);
      continue;
    }
    sqlite3_bind_value(write, k + 1, value);
  }
  return true;
}

QString TableImport::source_value(int k) const {
  QString column = QStringLiteral("s.") + quote_identifier(source_[size_t(k)].name);
  if (k != slip_ || request_.dispatch_mark.isEmpty()) return column;
  // renumbered_slip() in SQL; only used for ASCII marks, where both compare alike.
  const QString mark = sql_quote(request_.dispatch_mark);
  const QString length = QString::number(request_.dispatch_mark.size());
  return "case when substr(" + column + ", 1, " + length + ") = " + mark + " collate nocase then " +
         sql_quote(request_.arrival_mark.trimmed()) + " || substr(" + column + ", " + length +
         " + 1) else " + column + " end";
}

bool TableImport::exists(const QString& sql) {
  QString why;
  const StatementPtr statement = prepare_one(main_, sql, &why);
  // When the question cannot be asked, the record-by-record walk decides.
  return !statement || sqlite3_step(statement.get()) != SQLITE_DONE;
}

bool TableImport::dates_stored_as_they_are(const QString& source, const QString& column) {
  QString why;
  const StatementPtr statement = prepare_one(
      main_,
      "select distinct " + column + " from " + source + " where typeof(" + column + ") = 'text'",
      &why);
  if (!statement) return false;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const QString text = text_of(sqlite3_column_value(statement.get(), 0));
    if (iso_date_text(text) != text) return false;
  }
  return rc == SQLITE_DONE;
}

bool TableImport::only_adds() {
  if (!attached_) return false;
  if (slip_ >= 0 && !(is_ascii(request_.dispatch_mark) && is_ascii(request_.arrival_mark)))
    return false;
  const QString source =
      quote_identifier(kTransferSchema) + '.' + quote_identifier(table_) + QStringLiteral(" s");
  // Text in a number column, or a date not in its stored form, is converted (or refused)
  // record by record.
  QStringList text_in_numbers;
  for (const int k : written_) {
    const FieldType type = types_[size_t(k)];
    if (type == FieldType::Integer || type == FieldType::Real)
      text_in_numbers << "typeof(" + source_value(k) + ") = 'text'";
    if (type == FieldType::Date && !dates_stored_as_they_are(source, source_value(k))) return false;
  }
  if (!text_in_numbers.isEmpty() &&
      exists("select 1 from " + source + " where " + text_in_numbers.join(" or ") + " limit 1"))
    return false;
  // The record key as the walk looks it up: waybill, line key, fh_wz.
  QStringList key = {QStringLiteral("s.ysth")};
  QString match = QStringLiteral("m.ysth = s.ysth");
  if (key_ >= 0) {
    key << source_value(key_);
    match += " and m." + quote_identifier(source_[size_t(key_)].name) + " is " + key.last();
  }
  if (main_has_fh_wz_ && !(key_ >= 0 && key_ == fh_wz_)) {
    const QString fh_wz = fh_wz_ >= 0 ? QStringLiteral("s.fh_wz") : QStringLiteral("null");
    key << fh_wz;
    match += " and m.fh_wz is " + fh_wz;
  }
  // A key twice in the file: the second record would overwrite the first.
  if (exists("select 1 from " + source + " group by " + key.join(", ") +
             " having count(*) > 1 limit 1"))
    return false;
  return !exists("select 1 from " + source + " where exists (select 1 from main." +
                 quote_identifier(table_) + " m where " + match + ") limit 1");
}

bool TableImport::run(int* added, int* overwritten, QString* why) {
  if (!prepare(why)) return false;
  const bool whole = only_adds();
  log_debug(QStringLiteral("import"), table_ + (whole ? QStringLiteral(": one insert ... select")
                                                      : QStringLiteral(": record by record")));
  if (whole) {
    QStringList names, values;
    for (const int k : written_) {
      names << quote_identifier(target_[size_t(k)].name);
      values << source_value(k);
    }
    const QString source =
        quote_identifier(kTransferSchema) + '.' + quote_identifier(table_) + QStringLiteral(" s");
    const QString target = "insert into main." + quote_identifier(table_);
    // Every column as it stands: the engine then copies whole records and builds the
    // indexes in one pass when the table is empty.
    const bool as_it_stands = written_.size() == target_.size() && slip_ < 0;
    const QString sql = as_it_stands ? target + " select * from " + source
                                     : target + " (" + names.join(", ") + ") select " +
                                           values.join(", ") + " from " + source;
    const StatementPtr insert = prepare_one(main_, sql, why);
    if (!insert || sqlite3_step(insert.get()) != SQLITE_DONE) {
      *why = table_ + QStringLiteral("：") +
             (insert ? QString::fromUtf8(sqlite3_errmsg(main_)) : *why);
      return false;
    }
    *added += sqlite3_changes(main_);
    return true;
  }
  sqlite3_stmt* row = read_.get();
  int rc;
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    auto ysth = [&] { return text_of(sqlite3_column_value(row, ysth_)); };
    const QString slip = slip_ >= 0 && sqlite3_column_type(row, slip_) != SQLITE_NULL
                             ? renumbered_slip(text_of(sqlite3_column_value(row, slip_)),
                                               request_.dispatch_mark, request_.arrival_mark)
                             : QString();
    // The record is looked for under the number it is stored with, so that importing the
    // same file twice overwrites the renumbered slip instead of adding a second one.
    sqlite3_stmt* find = find_.get();
    sqlite3_reset(find);
    sqlite3_clear_bindings(find);
    sqlite3_bind_value(find, 1, sqlite3_column_value(row, ysth_));
    if (key_ >= 0) {
      if (key_ == slip_ && !slip.isNull()) {
        bind_variant(find, 2, slip);
      } else {
        sqlite3_bind_value(find, 2, sqlite3_column_value(row, key_));
      }
    }
    if (main_has_fh_wz_ && fh_wz_ >= 0)
      sqlite3_bind_value(find, 3, sqlite3_column_value(row, fh_wz_));
    const int found = sqlite3_step(find);
    if (found != SQLITE_ROW && found != SQLITE_DONE) {
      *why = fail_text(ysth(), QString::fromUtf8(sqlite3_errmsg(main_)));
      return false;
    }
    const bool exists = found == SQLITE_ROW;
    const sqlite3_int64 rowid = exists ? sqlite3_column_int64(find, 0) : 0;
    sqlite3_reset(find);
    sqlite3_stmt* write = exists ? update_.get() : insert_.get();
    sqlite3_reset(write);
    sqlite3_clear_bindings(write);
    QString refused;
    if (!bind_values(write, row, slip, &refused)) {
      *why = fail_text(ysth(), refused);
      return false;
    }
    if (exists) sqlite3_bind_int64(write, int(source_.size()) + 1, rowid);
    if (sqlite3_step(write) != SQLITE_DONE) {
      *why = fail_text(ysth(), QString::fromUtf8(sqlite3_errmsg(main_)));
      return false;
    }
    ++(exists ? *overwritten : *added);
  }
  if (rc != SQLITE_DONE) {
    *why = table_ + QStringLiteral("：读取导入文件失败（") +
           QString::fromUtf8(sqlite3_errmsg(transfer_)) + QStringLiteral("）");
    return false;
  }
  return true;
}

}  // namespace vemo
