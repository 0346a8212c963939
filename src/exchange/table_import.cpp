// Merging one table: record by record, or in one statement when it only adds records.
#include "exchange/table_import.h"

#include "platform/db/field_value.h"
#include "platform/db/sql_text.h"
#include "platform/text/dates.h"
#include "platform/text/log.h"

namespace vemo {
namespace {

const QStringList kLineKeys = {QStringLiteral("bh"), QStringLiteral("hpbh"),
                               QStringLiteral("fh_wz")};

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

  const QString main_table = QStringLiteral("main.") + sql_identifier(table_);
  QString find = "select rowid from " + main_table + " where ysth = ?1";
  if (key_ >= 0) find += " and " + sql_identifier(key_name) + " is ?2";
  if (main_has_fh_wz_) find += QStringLiteral(" and fh_wz is ?3");
  find += QStringLiteral(" order by rowid limit 1");

  QStringList sets, names, values;
  for (int k = 0; k < int(source_.size()); ++k) {
    if (target_[size_t(k)].name.compare(QLatin1String("zdbh"), Qt::CaseInsensitive) == 0) continue;
    written_.push_back(k);
    const QString name = sql_identifier(target_[size_t(k)].name);
    const QString parameter = '?' + QString::number(k + 1);
    sets << name + " = " + parameter;
    names << name;
    values << parameter;
  }
  const QString row_parameter = '?' + QString::number(source_.size() + 1);
  read_ = transfer_.prepare("select * from " + sql_identifier(table_));
  if (read_) find_ = main_.prepare(find);
  if (find_)
    update_ = main_.prepare("update " + main_table + " set " + sets.join(", ") +
                            " where rowid = " + row_parameter);
  if (update_)
    insert_ = main_.prepare("insert into " + main_table + " (" + names.join(", ") + ") values (" +
                            values.join(", ") + ')');
  for (const PreparedStatement* statement : {&read_, &find_, &update_, &insert_}) {
    if (!*statement) {
      *why = table_ + QStringLiteral("：") + statement->error_string();
      return false;
    }
  }
  return true;
}

bool TableImport::bind_values(PreparedStatement& write, const QString& slip, QString* why) {
  for (const int k : written_) {
    if (k == slip_) {
      write.bind(k + 1, slip);
      continue;
    }
    const FieldType type = types_[size_t(k)];
    // Text into a number or date column is converted as a field write would be, or refused.
    if (read_.is_text(k) && type != FieldType::Text && type != FieldType::Empty) {
      const QString text = read_.text(k);
      QString refused;
      const std::optional<QVariant> converted = convert_for_column(type, text, &refused);
      if (!converted) {
        *why = target_[size_t(k)].name + QStringLiteral(" 列的值 ") + text +
               QStringLiteral(" 不能写入（") + refused + QStringLiteral("）");
        return false;
      }
      write.bind(k + 1, *converted);
      continue;
    }
    write.bind_column(k + 1, read_, k);
  }
  return true;
}

QString TableImport::source_value(int k) const {
  QString column = QStringLiteral("s.") + sql_identifier(source_[size_t(k)].name);
  if (k != slip_ || request_.dispatch_mark.isEmpty()) return column;
  // renumbered_slip() in SQL; only used for ASCII marks, where both compare alike.
  const QString mark = sql_quote(request_.dispatch_mark);
  const QString length = QString::number(request_.dispatch_mark.size());
  return "case when substr(" + column + ", 1, " + length + ") = " + mark + " collate nocase then " +
         sql_quote(request_.arrival_mark.trimmed()) + " || substr(" + column + ", " + length +
         " + 1) else " + column + " end";
}

bool TableImport::exists(const QString& sql) {
  PreparedStatement statement = main_.prepare(sql);
  // When the question cannot be asked, the record-by-record walk decides.
  return statement.next() || statement.failed();
}

bool TableImport::dates_stored_as_they_are(const QString& source, const QString& column) {
  PreparedStatement statement = main_.prepare("select distinct " + column + " from " + source +
                                              " where typeof(" + column + ") = 'text'");
  while (statement.next()) {
    const QString text = statement.text(0);
    if (iso_date_text(text) != text) return false;
  }
  return !statement.failed();
}

bool TableImport::only_adds() {
  if (!attached_) return false;
  if (slip_ >= 0 && !(is_ascii(request_.dispatch_mark) && is_ascii(request_.arrival_mark)))
    return false;
  const QString source =
      sql_identifier(kTransferSchema) + '.' + sql_identifier(table_) + QStringLiteral(" s");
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
    match += " and m." + sql_identifier(source_[size_t(key_)].name) + " is " + key.last();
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
                 sql_identifier(table_) + " m where " + match + ") limit 1");
}

bool TableImport::run(int* added, int* overwritten, QString* why) {
  if (!prepare(why)) return false;
  const bool whole = only_adds();
  log_debug(QStringLiteral("import"), table_ + (whole ? QStringLiteral(": one insert ... select")
                                                      : QStringLiteral(": record by record")));
  if (whole) {
    QStringList names, values;
    for (const int k : written_) {
      names << sql_identifier(target_[size_t(k)].name);
      values << source_value(k);
    }
    const QString source =
        sql_identifier(kTransferSchema) + '.' + sql_identifier(table_) + QStringLiteral(" s");
    const QString target = "insert into main." + sql_identifier(table_);
    // Every column as it stands: the engine then copies whole records and builds the
    // indexes in one pass when the table is empty.
    const bool as_it_stands = written_.size() == target_.size() && slip_ < 0;
    const QString sql = as_it_stands ? target + " select * from " + source
                                     : target + " (" + names.join(", ") + ") select " +
                                           values.join(", ") + " from " + source;
    PreparedStatement insert = main_.prepare(sql);
    int changed = 0;
    if (!insert.run(&changed)) {
      *why = table_ + QStringLiteral("：") + insert.error_string();
      return false;
    }
    *added += changed;
    return true;
  }
  while (read_.next()) {
    auto ysth = [&] { return read_.text(ysth_); };
    const QString slip =
        slip_ >= 0 && !read_.is_null(slip_)
            ? renumbered_slip(read_.text(slip_), request_.dispatch_mark, request_.arrival_mark)
            : QString();
    // The record is looked for under the number it is stored with, so that importing the
    // same file twice overwrites the renumbered slip instead of adding a second one.
    find_.reset();
    find_.bind_column(1, read_, ysth_);
    if (key_ >= 0) {
      if (key_ == slip_ && !slip.isNull()) {
        find_.bind(2, slip);
      } else {
        find_.bind_column(2, read_, key_);
      }
    }
    if (main_has_fh_wz_ && fh_wz_ >= 0) find_.bind_column(3, read_, fh_wz_);
    const bool exists = find_.next();
    if (find_.failed()) {
      *why = fail_text(ysth(), find_.error_string());
      return false;
    }
    const qint64 rowid = exists ? find_.integer(0) : 0;
    find_.reset();
    PreparedStatement& write = exists ? update_ : insert_;
    write.reset();
    QString refused;
    if (!bind_values(write, slip, &refused)) {
      *why = fail_text(ysth(), refused);
      return false;
    }
    if (exists) write.bind(int(source_.size()) + 1, rowid);
    if (!write.run()) {
      *why = fail_text(ysth(), write.error_string());
      return false;
    }
    ++(exists ? *overwritten : *added);
  }
  if (read_.failed()) {
    *why = table_ + QStringLiteral("：读取导入文件失败（") + read_.error_string() +
           QStringLiteral("）");
    return false;
  }
  return true;
}

}  // namespace vemo
