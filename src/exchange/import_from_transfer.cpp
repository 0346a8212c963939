// Import: the transfer file is only read; the main database changes in one transaction
// that is committed only when every record of every table was written.
#include "exchange/import_from_transfer.h"

#include "exchange/exchange_texts.h"
#include "exchange/final_message.h"
#include "exchange/table_columns.h"
#include "exchange/transfer_file.h"
#include "platform/field_value.h"
#include "platform/log.h"
#include "platform/sqlite_handle.h"

#include <sqlite3.h>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("import_from_transfer");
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

// One table of the transfer file merged into the same table of the main database.
class TableImport {
 public:
  TableImport(sqlite3* main, sqlite3* transfer, QString table, const ImportRequest& request,
              bool renumber)
      : main_(main),
        transfer_(transfer),
        table_(std::move(table)),
        request_(request),
        renumber_(renumber) {}

  bool run(int* added, int* overwritten, QString* why);

 private:
  bool prepare(QString* why);
  // Binds the record's values to ?k+1 of the write statement; false when a value does not
  // fit its column.
  bool bind_values(sqlite3_stmt* write, sqlite3_stmt* row, const QString& slip, QString* why);
  QString fail_text(const QString& ysth, const QString& why) const {
    return table_ + QStringLiteral("，运单 ") + ysth + QStringLiteral("：") + why;
  }

  sqlite3* main_;
  sqlite3* transfer_;
  QString table_;
  const ImportRequest& request_;
  bool renumber_;
  std::vector<TableColumn> source_;
  std::vector<TableColumn> target_;
  int ysth_ = -1;
  int key_ = -1;    // the line key in the transfer table
  int fh_wz_ = -1;  // fh_wz in the transfer table, compared when the main table has it
  bool main_has_fh_wz_ = false;
  int slip_ = -1;             // bh, when it is renumbered
  std::vector<int> written_;  // transfer positions written (zdbh never is)
  StatementPtr read_, find_, update_, insert_;
};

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
    const FieldType type = field_type_for_declared(target_[size_t(k)].declared);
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

bool TableImport::run(int* added, int* overwritten, QString* why) {
  if (!prepare(why)) return false;
  sqlite3_stmt* row = read_.get();
  int rc;
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    const QString ysth = text_of(sqlite3_column_value(row, ysth_));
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
      *why = fail_text(ysth, QString::fromUtf8(sqlite3_errmsg(main_)));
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
      *why = fail_text(ysth, refused);
      return false;
    }
    if (exists) sqlite3_bind_int64(write, int(source_.size()) + 1, rowid);
    if (sqlite3_step(write) != SQLITE_DONE) {
      *why = fail_text(ysth, QString::fromUtf8(sqlite3_errmsg(main_)));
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

bool is_slip_table(const QString& table) {
  return table == QLatin1String("rkd1_dd") || table == QLatin1String("rkd2_dd");
}

bool import_local(Session& session, sqlite3* transfer, bool renumber, const ImportRequest& request,
                  const ExchangeHooks& hooks, ImportResult* result, QString* why) {
  if (!session.main_conn.jet || !session.main_conn.jet->is_open()) {
    *why = QStringLiteral("主数据库没有打开");
    return false;
  }
  Connection& main = *session.main_conn.jet;
  Transaction transaction(main);
  if (!transaction.active()) {
    *why = main.error_string();
    return false;
  }
  const QStringList& tables = transfer_tables();
  for (int i = 0; i < tables.size(); ++i) {
    if (hooks.progress) hooks.progress(i * 100 / int(tables.size()));
    session.pump();
    TableImport table(main.handle(), transfer, tables[i], request,
                      renumber && is_slip_table(tables[i]));
    if (!table.run(&result->added[tables[i]], &result->overwritten[tables[i]], why)) return false;
  }
  if (hooks.progress) hooks.progress(100);
  if (!transaction.commit()) {
    *why = main.error_string();
    return false;
  }
  return true;
}

}  // namespace

bool is_own_dispatch_export(const QString& file, const QString& start_station) {
  // Without a departure station every dispatch export would look like the station's own.
  if (start_station.isEmpty()) return false;
  return file.toUpper().contains((QStringLiteral("_fs") + start_station).toUpper());
}

QString renumbered_slip(const QString& bh, const QString& dispatch_mark,
                        const QString& arrival_mark) {
  if (dispatch_mark.isEmpty() || !bh.startsWith(dispatch_mark, Qt::CaseInsensitive)) return bh;
  return arrival_mark.trimmed() + bh.mid(dispatch_mark.size());
}

ImportResult import_from_transfer(Session& session, const std::function<QString()>& choose_file,
                                  const ImportRequest& request, const ExchangeHooks& hooks) {
  ImportResult result;
  if (!session.prompts->confirm(kImportQuestion, kImportTitle)) return result;
  const QString file = choose_file ? choose_file() : QString();
  if (file.trimmed().isEmpty()) {
    result.status = ImportStatus::NoFile;
    return result;
  }
  if (is_own_dispatch_export(file, session.start_station)) {
    log_debug(kWhere, "the station's own dispatch export, not imported: " + file);
    result.status = ImportStatus::OwnDispatchExport;
    return result;
  }
  auto finish = [&](ImportStatus status, const QString& message) {
    return finish_with(session, kWhere, result, status, message);
  };
  const QString unchanged = QStringLiteral("导入失败，主数据库没有改变：");
  // The data server takes changes one recordset at a time: an import there could not be
  // undone as a whole when a later table fails.
  if (session.main_conn.is_remote())
    return finish(ImportStatus::Failed, unchanged + QStringLiteral("网络运行时不能导入"));
  QString why;
  const SqliteHandlePtr transfer = open_read_only(file, &why);
  if (!transfer)
    return finish(ImportStatus::Failed,
                  unchanged + file + QStringLiteral("（") + why + QStringLiteral("）"));
  const bool renumber = !file.toUpper().contains(QLatin1String("_ALL"));
  if (!import_local(session, transfer->db(), renumber, request, hooks, &result, &why)) {
    result.added.clear();
    result.overwritten.clear();
    return finish(ImportStatus::Failed, unchanged + why);
  }
  return finish(ImportStatus::Imported, kImportDone);
}

}  // namespace vemo
