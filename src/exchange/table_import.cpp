// Merging one table: record by record, or in one statement when it only adds records.
#include "exchange/table_import.h"

#include "platform/db/field_value.h"
#include "platform/db/sql_text.h"
#include "platform/text/dates.h"
#include "platform/text/log.h"

namespace vemo {
namespace {

// Tried in this order by prepare(): the first of these columns present in the file's table becomes
// the line key. A table with both hpbh and fh_wz is keyed on hpbh.
const QStringList kLineKeys = {QStringLiteral("bh"), QStringLiteral("hpbh"),
                               QStringLiteral("fh_wz")};

// SQLite's nocase collation folds only ASCII letters. The SQL renumbering in source_value matches
// renumbered_slip() only for marks that pass this check.
bool is_ascii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 127) return false;
  }
  return true;
}

// zdbh is neither copied from the file nor required of it, on either side.
bool is_zdbh(const QString& name) {
  return name.compare(QLatin1String("zdbh"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Builds written_ as source-to-target index pairs. Every source column must exist in the main
// table, and every main column except zdbh must come from the file. same_layout_ stays true only
// when the counts match and each column is at the same position. Example: source (ysth, bh),
// target (bh, ysth): both columns are found, but at swapped positions, so same_layout_ becomes
// false.
bool TableImport::map_columns(QString* why) {
  same_layout_ = source_.size() == target_.size();
  for (int k = 0; k < int(source_.size()); ++k) {
    const QString& name = source_[size_t(k)].name;
    const int t = column_index(target_, name);
    if (t < 0) {
      *why = table_ + QStringLiteral("：导入文件的表有主数据库没有的列 ") + name;
      return false;
    }
    if (t != k) same_layout_ = false;
    if (!is_zdbh(name)) written_.push_back({k, t});
  }
  for (const TableColumn& column : target_) {
    if (!is_zdbh(column.name) && column_index(source_, column.name) < 0) {
      *why = table_ + QStringLiteral("：导入文件的表缺少 ") + column.name + QStringLiteral(" 列");
      return false;
    }
  }
  return true;
}

// The shape check runs before any column or row is read from the file, since reading a view or
// generated column runs code the file brings.
bool TableImport::prepare(QString* why) {
  const QString shape = table_shape_problem(transfer_, table_);
  if (!shape.isEmpty()) {
    *why = table_ + QStringLiteral("：") + shape;
    return false;
  }
  source_ = table_columns(transfer_, table_);
  target_ = server_ ? server_columns(why) : table_columns(*main_, table_);
  // An empty result with why already set is the server's own error; an empty result without one
  // means the table is missing.
  if (target_.empty() && !why->isEmpty()) return false;
  if (target_.empty()) {
    *why = table_ + QStringLiteral("：主数据库中没有这个表");
    return false;
  }
  if (!map_columns(why)) return false;
  // types_ is indexed by target position, the same index Column::target carries.
  for (const TableColumn& column : target_)
    types_.push_back(field_type_for_declared(column.declared));
  // The waybill number is the first part of every record key, so a table without it cannot be
  // matched.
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
  // Looked up separately from key_, so fh_wz can be both the line key and the position column.
  fh_wz_ = column_index(source_, QStringLiteral("fh_wz"));
  main_has_fh_wz_ = column_index(target_, QStringLiteral("fh_wz")) >= 0;
  if (renumber_) slip_ = column_index(source_, QStringLiteral("bh"));

  read_ = transfer_.prepare("select * from " + sql_identifier(table_));
  if (!read_) {
    *why = table_ + QStringLiteral("：") + read_.error_string();
    return false;
  }
  return server_ ? prepare_server(key_name, why) : prepare_local(key_name, why);
}

// Parameters are numbered by source position plus one, so update and insert bind field k of read_
// to ?k+1, and the row id goes one past the last source column. With 5 source columns, the row id
// is ?6. The find uses "is", so null matches null. When the main table has fh_wz but the file
// lacks it, ?3 is never bound, which SQLite treats as null.
bool TableImport::prepare_local(const QString& key_name, QString* why) {
  const QString main_table = QStringLiteral("main.") + sql_identifier(table_);
  QString find = "select rowid from " + main_table + " where ysth = ?1";
  if (key_ >= 0) find += " and " + sql_identifier(key_name) + " is ?2";
  if (main_has_fh_wz_) find += QStringLiteral(" and fh_wz is ?3");
  find += QStringLiteral(" order by rowid limit 1");

  QStringList sets, names, values;
  for (const Column& column : written_) {
    const QString name = sql_identifier(target_[size_t(column.target)].name);
    const QString parameter = '?' + QString::number(column.source + 1);
    sets << name + " = " + parameter;
    names << name;
    values << parameter;
  }
  const QString row_parameter = '?' + QString::number(source_.size() + 1);
  find_ = main_->prepare(find);
  // Each statement is prepared only if the one before succeeded. The loop then reports the first
  // that is missing.
  if (find_)
    update_ = main_->prepare("update " + main_table + " set " + sets.join(", ") +
                             " where rowid = " + row_parameter);
  if (update_)
    insert_ = main_->prepare("insert into " + main_table + " (" + names.join(", ") + ") values (" +
                             values.join(", ") + ')');
  for (const PreparedStatement* statement : {&find_, &update_, &insert_}) {
    if (!*statement) {
      *why = table_ + QStringLiteral("：") + statement->error_string();
      return false;
    }
  }
  return true;
}

// Names the table, the current record's waybill and, when there is one, its line key and value,
// then the reason.
QString TableImport::fail_text(const QString& why) const {
  QString record = table_ + QStringLiteral("，运单 ") + read_.text(ysth_);
  if (key_ >= 0)
    record += QStringLiteral("，") + source_[size_t(key_)].name + ' ' + read_.text(key_);
  return record + QStringLiteral("：") + why;
}

// Uses the same conditions as the walk filter in only_adds(). fh_wz must be present whenever it
// takes part in the lookup.
QString TableImport::missing_key() const {
  if (read_.is_null(ysth_) || read_.text(ysth_).trimmed().isEmpty())
    return QStringLiteral("记录没有运输托号");
  const bool by_position = (key_ >= 0 && key_ == fh_wz_) || (main_has_fh_wz_ && fh_wz_ >= 0);
  if (by_position && read_.is_null(fh_wz_)) return QStringLiteral("记录没有行号 fh_wz");
  return {};
}

// Blobs are refused for every typed column. Text and untyped columns keep the text or null as it
// is. Other types go through convert_for_column, whose refusal text becomes part of the message.
bool TableImport::converted_value(int k, FieldType type, QVariant* value, QString* why) const {
  const QString& name = source_[size_t(k)].name;
  if (read_.is_blob(k) && type != FieldType::Empty) {
    *why = name + QStringLiteral(" 列的值是二进制数据，不能写入");
    return false;
  }
  // Text into a number or date column is converted as a field write would be, or refused.
  const QString text = read_.is_null(k) ? QString() : read_.text(k);
  QString refused;
  const std::optional<QVariant> converted =
      type == FieldType::Text || type == FieldType::Empty
          ? std::optional<QVariant>(read_.is_null(k) ? QVariant() : QVariant(text))
          : convert_for_column(type, read_.is_null(k) ? QVariant() : QVariant(text), &refused);
  if (!converted) {
    *why = name + QStringLiteral(" 列的值 ") + text + QStringLiteral(" 不能写入（") + refused +
           QStringLiteral("）");
    return false;
  }
  *value = *converted;
  return true;
}

// Binds each written column to ?k+1, the numbering prepare_local() used. When renumbering, the bh
// column takes the renumbered slip instead of its stored value.
bool TableImport::bind_values(PreparedStatement& write, const QString& slip, QString* why) {
  for (const Column& column : written_) {
    const int k = column.source;
    if (k == slip_) {
      write.bind(k + 1, slip);
      continue;
    }
    const FieldType type = types_[size_t(column.target)];
    // Values are copied as stored, unless text or a blob meets a typed column.
    const bool typed = type != FieldType::Empty;
    // Only text meeting a non-text typed column, or a blob meeting any typed column, is converted.
    // Everything else is bound straight from read_, keeping its stored kind.
    if (typed && (read_.is_blob(k) || (read_.is_text(k) && type != FieldType::Text))) {
      QVariant value;
      if (!converted_value(k, type, &value, why)) return false;
      write.bind(k + 1, value);
      continue;
    }
    write.bind_column(k + 1, read_, k);
  }
  return true;
}

// Example: with dispatch mark FSC and arrival mark " DDR", a bh of "fsc0012" matches substr(bh, 1,
// 3) under nocase and becomes 'DDR' || substr(bh, 4), giving "DDR0012".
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

// A failed query counts as "exists", which makes only_adds() fall back to the record-by-record
// walk.
bool TableImport::exists(const QString& sql) {
  PreparedStatement statement = main_->prepare(sql);
  // When the question cannot be asked, the record-by-record walk decides.
  return statement.next() || statement.failed();
}

// Every distinct text value must already equal its iso_date_text() form. Otherwise the walk
// converts each date.
bool TableImport::dates_stored_as_they_are(const QString& source, const QString& column) {
  PreparedStatement statement = main_->prepare("select distinct " + column + " from " + source +
                                               " where typeof(" + column + ") = 'text'");
  while (statement.next()) {
    const QString text = statement.text(0);
    if (iso_date_text(text) != text) return false;
  }
  return !statement.failed();
}

// A single insert … select is used only when nothing would need converting, refusing or
// overwriting. Any doubt returns false, and the walk then handles each record and names any
// failing one exactly.
bool TableImport::only_adds() {
  if (!attached_) return false;
  if (slip_ >= 0 && !(is_ascii(request_.dispatch_mark) && is_ascii(request_.arrival_mark)))
    return false;
  const QString source =
      sql_identifier(kTransferSchema) + '.' + sql_identifier(table_) + QStringLiteral(" s");
  // Text or a blob in a typed column, a date not in its stored form, or a record without
  // its key: converted or refused record by record.
  QStringList walk = {QStringLiteral("s.ysth is null"), QStringLiteral("trim(s.ysth) = ''")};
  if ((key_ >= 0 && key_ == fh_wz_) || (main_has_fh_wz_ && fh_wz_ >= 0))
    walk << QStringLiteral("s.fh_wz is null");
  for (const Column& column : written_) {
    const FieldType type = types_[size_t(column.target)];
    const QString value = source_value(column.source);
    // Integer and real columns also send text to the walk. Text in a date column is checked by
    // dates_stored_as_they_are instead.
    if (type != FieldType::Empty) walk << "typeof(" + value + ") = 'blob'";
    if (type == FieldType::Integer || type == FieldType::Real)
      walk << "typeof(" + value + ") = 'text'";
    if (type == FieldType::Date && !dates_stored_as_they_are(source, value)) return false;
  }
  if (exists("select 1 from " + source + " where " + walk.join(" or ") + " limit 1")) return false;
  // The record key as the walk looks it up: waybill, line key, fh_wz.
  QStringList key = {QStringLiteral("s.ysth")};
  QString match = QStringLiteral("m.ysth = s.ysth");
  if (key_ >= 0) {
    key << source_value(key_);
    match += " and m." + sql_identifier(source_[size_t(key_)].name) + " is " + key.last();
  }
  // Mirrors find_row(): fh_wz is matched whenever the main table has it, and as null when the file
  // lacks it.
  if (main_has_fh_wz_ && !(key_ >= 0 && key_ == fh_wz_)) {
    const QString fh_wz = fh_wz_ >= 0 ? QStringLiteral("s.fh_wz") : QStringLiteral("null");
    key << fh_wz;
    match += " and m.fh_wz is " + fh_wz;
  }
  // A key twice in the file, in any letter case: the walk names the record.
  QStringList grouped;
  for (const QString& part : key) grouped << part + QStringLiteral(" collate nocase");
  // Two file records whose keys differ only in letter case would collide on the walk's lookup, so
  // the walk handles them and names the record.
  if (exists("select 1 from " + source + " group by " + grouped.join(", ") +
             " having count(*) > 1 limit 1"))
    return false;
  // Any file record that already matches a main row would be an overwrite, which only the walk
  // performs.
  return !exists("select 1 from " + source + " where exists (select 1 from main." +
                 sql_identifier(table_) + " m where " + match + ") limit 1");
}

// Binds the lookup as prepare_local() numbered it. When the line key is the slip column and a
// renumbered slip exists, that number is searched instead of the stored one. No match leaves *row
// empty.
bool TableImport::find_row(const QString& slip, std::optional<qint64>* row, QString* why) {
  if (server_) return find_server_row(slip, row, why);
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
  if (find_.next()) *row = find_.integer(0);
  if (find_.failed()) {
    *why = fail_text(find_.error_string());
    return false;
  }
  find_.reset();
  return true;
}

// An update when a row was found, otherwise an insert. *written gets the changed row's id or the
// new row's id.
bool TableImport::write_row(std::optional<qint64> row, const QString& slip, qint64* written,
                            QString* why) {
  if (server_) return write_server_row(row, slip, written, why);
  PreparedStatement& write = row ? update_ : insert_;
  write.reset();
  QString refused;
  if (!bind_values(write, slip, &refused)) {
    *why = fail_text(refused);
    return false;
  }
  if (row) write.bind(int(source_.size()) + 1, *row);
  if (!write.run()) {
    *why = fail_text(write.error_string());
    return false;
  }
  *written = row ? *row : main_->last_insert_rowid();
  return true;
}

bool TableImport::run(int* added, int* overwritten, QString* why) {
  if (!prepare(why)) return false;
  const bool whole = only_adds();
  log_debug(QStringLiteral("import"), table_ + (whole ? QStringLiteral(": one insert ... select")
                                                      : QStringLiteral(": record by record")));
  if (whole) {
    QStringList names, values;
    for (const Column& column : written_) {
      names << sql_identifier(target_[size_t(column.target)].name);
      values << source_value(column.source);
    }
    const QString source =
        sql_identifier(kTransferSchema) + '.' + sql_identifier(table_) + QStringLiteral(" s");
    const QString target = "insert into main." + sql_identifier(table_);
    // Every column as it stands (the main file's change counter starts anew).
    const bool as_it_stands = same_layout_ && written_.size() == target_.size() && slip_ < 0;
    const QString sql = as_it_stands
                            ? target + " (" + names.join(", ") + ") select * from " + source
                            : target + " (" + names.join(", ") + ") select " + values.join(", ") +
                                  " from " + source;
    PreparedStatement insert = main_->prepare(sql);
    int changed = 0;
    if (!insert.run(&changed)) {
      *why = table_ + QStringLiteral("：") + insert.error_string();
      return false;
    }
    *added += changed;
    return true;
  }
  while (read_.next()) {
    const QString no_key = missing_key();
    if (!no_key.isEmpty()) {
      *why = fail_text(no_key);
      return false;
    }
    const QString slip =
        slip_ >= 0 && !read_.is_null(slip_)
            ? renumbered_slip(read_.text(slip_), request_.dispatch_mark, request_.arrival_mark)
            : QString();
    // The record is looked for under the number it is stored with, so that importing the
    // same file twice overwrites the renumbered slip instead of adding a second one.
    std::optional<qint64> rowid;
    if (!find_row(slip, &rowid, why)) return false;
    const bool exists = rowid.has_value();
    // rows_written_ also holds rows inserted earlier in this run. Example: two file records share
    // a key; the first is inserted as row 40, the second finds row 40 and is refused.
    if (exists && rows_written_.count(*rowid) > 0) {
      *why = fail_text(QStringLiteral("同一记录在导入文件中出现两次"));
      return false;
    }
    qint64 written = 0;
    if (!write_row(rowid, slip, &written, why)) return false;
    rows_written_.insert(written);
    ++(exists ? *overwritten : *added);
  }
  // next() returning false may mean an error rather than the end, so the read is checked once
  // more.
  if (read_.failed()) {
    *why = table_ + QStringLiteral("：读取导入文件失败（") + read_.error_string() +
           QStringLiteral("）");
    return false;
  }
  return true;
}

}  // namespace vemo
