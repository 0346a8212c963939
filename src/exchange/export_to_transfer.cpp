// Export: the template copied beside the destination, the selected rows copied in, the file
// read back and counted, renamed into place, and only then the exported rows deleted.
#include "exchange/export_to_transfer.h"

#include "data/connections.h"
#include "data/scramble.h"
#include "data/server_transaction.h"
#include "exchange/exchange_texts.h"
#include "exchange/final_message.h"
#include "exchange/table_columns.h"
#include "exchange/transfer_file.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/record_source.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sql_text.h"
#include "platform/file/durable_file.h"
#include "platform/text/log.h"

#include <QFile>

#include <functional>
#include <optional>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("export_to_transfer");

// Rows copied per target table, and the statements that failed.
struct CopyLog {
  std::map<QString, int> rows;
  QStringList failed;
};

void report_progress(Session& session, const ExchangeHooks& hooks, int step, int steps) {
  if (hooks.progress) hooks.progress(steps > 0 ? step * 100 / steps : 100);
  session.pump();
}

// Names of the columns a select gives, in order.
QStringList result_columns(Connection& db, const QString& select, QString* why) {
  const QString translated = translate_sql(select, why);
  if (translated.isNull()) return {};
  const PreparedStatement statement = db.prepare(translated);
  if (!statement) *why = statement.error_string();
  QStringList names;
  for (int i = 0; i < statement.column_count(); ++i) names << statement.column_name(i);
  return names;
}

// The insert of one statement's rows into the attached transfer file "t".
QString local_insert(Connection& db, const ExportStatement& statement, const QString& select,
                     CopyBy copy_by, QString* why) {
  const QString target = QStringLiteral("t.") + sql_identifier(statement.table);
  const QStringList source = result_columns(db, select, why);
  if (source.isEmpty()) return QString();
  if (copy_by == CopyBy::Position) {
    // The main file's change counter is its own: every other column in its place.
    if (!source.contains(kRowChangeCounter, Qt::CaseInsensitive))
      return "insert into " + target + ' ' + select;
    QStringList kept;
    for (const QString& name : source) {
      if (name.compare(kRowChangeCounter, Qt::CaseInsensitive) != 0) kept << sql_identifier(name);
    }
    return "insert into " + target + " select " + kept.join(',') + " from (" + select + ')';
  }
  // By name: every target column the select also gives; the others stay empty.
  QStringList shared;
  for (const TableColumn& column : table_columns(db, statement.table, QStringLiteral("t"))) {
    if (source.contains(column.name, Qt::CaseInsensitive)) shared << sql_identifier(column.name);
  }
  const QString list = shared.join(',');
  return "insert into " + target + " (" + list + ") select " + list + " from (" + select + ')';
}

// Local mode: the main database read by a second connection that has the transfer file
// attached, every statement one insert ... select, all in one transaction on the file.
bool copy_local(Session& session, const QString& work, const ExportRequest& request,
                const ExportRange& range, const ExchangeHooks& hooks, CopyLog* log, QString* why) {
  Connection reader;
  if (!reader.open(session.main_db_path)) {
    *why = reader.error_string();
    return false;
  }
  if (!reader.attach(work, QStringLiteral("t"))) {
    *why = reader.error_string();
    return false;
  }
  Transaction transaction(reader);
  if (!transaction.active()) {
    *why = reader.error_string();
    return false;
  }
  const std::vector<ExportStatement>& statements = export_statements(request.scope);
  const int steps = int(statements.size());
  for (int i = 0; i < steps; ++i) {
    report_progress(session, hooks, i, steps);
    const ExportStatement& statement = statements[size_t(i)];
    const QString select =
        complete_statement(statement.select_prefix, statement.waybill_statement, range);
    QString failure;
    const QString insert =
        local_insert(reader, statement, select, export_copy_by(request.scope), &failure);
    int rows = 0;
    if (!insert.isNull() && reader.execute(insert, &rows)) {
      log->rows[statement.table] += rows;
      continue;
    }
    if (failure.isEmpty()) failure = reader.error_string();
    log_skip(kWhere, select, failure);
    log->failed << statement.table + QStringLiteral("（") + failure + QStringLiteral("）");
  }
  report_progress(session, hooks, steps, steps);
  if (!transaction.commit()) {
    *why = reader.error_string();
    return false;
  }
  reader.detach(QStringLiteral("t"));
  return true;
}

// Network mode: the rows come from the data server and are added to the file's tables.
bool copy_remote(Session& session, const QString& work, const ExportRequest& request,
                 const ExportRange& range, const ExchangeHooks& hooks, CopyLog* log, QString* why) {
  Connection target;
  if (!target.open(work)) {
    *why = target.error_string();
    return false;
  }
  Transaction transaction(target);
  const std::vector<ExportStatement>& statements = export_statements(request.scope);
  const int steps = int(statements.size());
  const CopyBy copy_by = export_copy_by(request.scope);
  for (int i = 0; i < steps; ++i) {
    report_progress(session, hooks, i, steps);
    const ExportStatement& statement = statements[size_t(i)];
    const QString select =
        complete_statement(statement.select_prefix, statement.waybill_statement, range);
    auto source = open_query(session, session.main_conn, select);
    auto out = target.open_table_recordset(statement.table);
    QString failure;
    if (!source->IsOpen() || !out->IsOpen()) {
      failure = source->IsOpen() ? out->ErrorString() : QStringLiteral("数据服务器没有回答");
    } else if (copy_by == CopyBy::Position && source->FieldCount() > out->FieldCount()) {
      failure = QStringLiteral("列数不符");
    }
    int rows = 0;
    for (source->MoveFirst(); failure.isEmpty() && !source->Eof(); source->MoveNext()) {
      out->AddNew();
      for (int k = 0; k < out->FieldCount(); ++k) {
        const int from = copy_by == CopyBy::Position ? (k < source->FieldCount() ? k : -1)
                                                     : source->FieldIndex(out->FieldName(k));
        if (from >= 0) out->SetValue(k, source->Value(from));
      }
      if (out->Update()) {
        ++rows;
      } else {
        failure = out->ErrorString();
        out->CancelUpdate();
      }
    }
    log->rows[statement.table] += rows;
    if (!failure.isEmpty()) {
      log_skip(kWhere, select, failure);
      log->failed << statement.table + QStringLiteral("（") + failure + QStringLiteral("）");
    }
  }
  report_progress(session, hooks, steps, steps);
  if (!transaction.commit()) {
    *why = target.error_string();
    return false;
  }
  return true;
}

// Reads the written file back: it must open, pass the quick check and hold exactly the
// rows copied into each table. Gives what disagrees; empty when everything does.
QStringList verify_written(const QString& work, const std::map<QString, int>& expected) {
  QString why;
  const std::unique_ptr<Connection> db = open_read_only(work, &why);
  if (!db) return {why};
  PreparedStatement check = db->prepare(QStringLiteral("PRAGMA quick_check"));
  if (!check) return {check.error_string()};
  if (!check.next() || check.text(0) != QLatin1String("ok")) {
    return {QStringLiteral("文件已损坏：") +
            (check.failed() ? check.error_string() : check.row_texts().join(' '))};
  }
  QStringList mismatches;
  for (const auto& [table, rows] : expected) {
    PreparedStatement count = db->prepare("select count(*) from " + sql_identifier(table));
    if (!count.next()) {
      mismatches << table + QStringLiteral("：") + count.error_string();
      continue;
    }
    const int found = int(count.integer(0));
    if (found != rows) {
      mismatches << QStringLiteral("%1：应有 %2 行，文件中 %3 行").arg(table).arg(rows).arg(found);
    }
  }
  return mismatches;
}

// Runs one delete; the rows it removed, or nothing (*why) when it failed.
using RunDelete = std::function<std::optional<int>(const QString& sql, QString* why)>;

// The full export's deletes, each of which must remove exactly the rows exported from its
// table; false (*why) at the first that does not, and the caller rolls everything back.
bool run_deletes(Session& session, const ExportRange& range, const std::map<QString, int>& exported,
                 const ExchangeHooks& hooks, const RunDelete& run, QString* why) {
  const std::vector<ExportStatement>& statements = export_statements(ExportScope::All);
  const QStringList& prefixes = full_export_delete_prefixes();
  const int steps = int(prefixes.size());
  for (int i = 0; i < steps; ++i) {
    report_progress(session, hooks, i, steps);
    const ExportStatement& statement = statements[size_t(i)];
    const QString sql = complete_statement(prefixes[i], statement.waybill_statement, range);
    QString failure;
    const std::optional<int> rows = run(sql, &failure);
    if (!rows) {
      *why = statement.table + QStringLiteral("：") + failure;
      return false;
    }
    const int expected = exported.count(statement.table) ? exported.at(statement.table) : 0;
    if (*rows != expected) {
      *why = QStringLiteral("%1：要删除 %2 行，导出了 %3 行")
                 .arg(statement.table)
                 .arg(*rows)
                 .arg(expected);
      return false;
    }
  }
  report_progress(session, hooks, steps, steps);
  return true;
}

bool delete_exported(Session& session, Transaction& lock, const ExportRange& range,
                     const std::map<QString, int>& exported, const ExchangeHooks& hooks,
                     QString* why) {
  const RunDelete run = [&](const QString& sql, QString* failure) -> std::optional<int> {
    int rows = 0;
    if (lock.connection().execute(sql, &rows)) return rows;
    *failure = lock.connection().error_string();
    return std::nullopt;
  };
  if (!run_deletes(session, range, exported, hooks, run, why)) return false;
  if (!lock.commit()) {
    *why = lock.connection().error_string();
    return false;
  }
  return true;
}

// Network mode: the same deletes on the data server, in the server transaction that has held
// the exported tables against other writers since before their rows were read.
bool delete_exported_remote(Session& session, ServerTransaction& server, const ExportRange& range,
                            const std::map<QString, int>& exported, const ExchangeHooks& hooks,
                            QString* why) {
  // A connection lost and reopened while the rows were read ran outside the transaction.
  if (!server.still_inside()) {
    *why = server.why();
    return false;
  }
  const RunDelete run = [&](const QString& sql, QString* failure) -> std::optional<int> {
    const QString translated = translate_sql(sql, failure, SqlTarget::Postgres);
    if (translated.isNull()) return std::nullopt;
    const auto done = server.run(translated);
    if (done) return done->changed;
    *failure = server.why();
    return std::nullopt;
  };
  if (!run_deletes(session, range, exported, hooks, run, why)) return false;
  if (!server.commit()) {
    *why = server.why();
    return false;
  }
  return true;
}

// Keeps other stations from writing the exported tables until the deletes are committed:
// they may still read them.
bool hold_exported_tables(ServerTransaction& server) {
  QStringList tables;
  for (const ExportStatement& statement : export_statements(ExportScope::All))
    tables << sql_identifier(statement.table);
  return server.run("lock table " + tables.join(", ") + " in exclusive mode").has_value();
}

}  // namespace

bool may_delete_exported(const Session& session, ExportScope scope) {
  return scope == ExportScope::All && session.user_role.toUpper() == QLatin1String("ADMIN");
}

ExportResult export_to_transfer(Session& session, const QString& chosen_file,
                                const ExportRequest& request, const ExchangeHooks& hooks) {
  ExportResult result;
  if (chosen_file.trimmed().isEmpty()) return result;
  auto finish = [&](ExportStatus status, const QString& message) {
    return finish_with(session, kWhere, result, status, message);
  };
  const std::optional<ExportRange> range = normalized_range(request.range);
  if (!range) {
    return finish(ExportStatus::Failed, QStringLiteral("导出时间段不是有效的日期：") +
                                            request.range.start + QStringLiteral(" 至 ") +
                                            request.range.end);
  }
  if (range->start > range->end) {
    return finish(ExportStatus::Failed, QStringLiteral("导出时间段的开始日期晚于结束日期：") +
                                            range->start + QStringLiteral(" 至 ") + range->end);
  }
  result.target = export_target_path(chosen_file, request.scope, session.start_station);
  const QString work = transfer_work_path(result.target);
  const bool remote = session.main_conn.is_remote();
  const bool deleting = request.delete_exported && may_delete_exported(session, request.scope);
  auto failed = [&](const QString& why, bool deletion_refused = false) {
    QFile::remove(work);
    const QString nothing_deleted =
        deleting || deletion_refused ? QStringLiteral("，也没有删除任何数据") : QString();
    return finish(ExportStatus::Failed,
                  QStringLiteral("导出失败，没有写入导出文件") + nothing_deleted + "：" + why);
  };
  QString why;
  const QString template_path = session.station_folder + QStringLiteral("/outmdb_y.md");
  if (!copy_file_synced(template_path, work, &why)) return failed(why);
  // Held from before the rows are selected until the exported rows are deleted, so that
  // nothing can be deleted that was not exported.
  std::optional<Transaction> lock;
  std::optional<ServerTransaction> server_lock;
  if (deleting && remote) {
    server_lock.emplace(session, session.main_conn);
    if (!server_lock->active() || !hold_exported_tables(*server_lock))
      return failed(QStringLiteral("数据服务器没有接受（") + server_lock->why() + "）");
  } else if (deleting && session.main_conn.local) {
    lock.emplace(*session.main_conn.local, WriteLockAt::Begin);
  }
  if (deleting && !remote && !(lock && lock->active()))
    return failed(QStringLiteral("主数据库正被使用"));

  CopyLog log;
  for (const ExportStatement& statement : export_statements(request.scope))
    log.rows[statement.table] = 0;
  const bool copied = remote ? copy_remote(session, work, request, *range, hooks, &log, &why)
                             : copy_local(session, work, request, *range, hooks, &log, &why);
  if (!copied) return failed(why);
  if (sync_file_scramble(session.dev_marker, work) == ScrambleSync::Skipped)
    return failed(QStringLiteral("无法转为当前模式的文件形式"));
  if (!sync_file(work, &why)) return failed(why);
  if (hooks.before_verify) hooks.before_verify(work);
  const QStringList mismatches = verify_written(work, log.rows);
  if (!mismatches.isEmpty())
    return failed(QStringLiteral("写入的文件核对不符（") + mismatches.join("；") + "）");
  // Synced, renamed over the destination, folder synced: the old file or the complete new one.
  if (!replace_file(work, result.target, &why)) return failed(why);
  result.exported = log.rows;

  if (!log.failed.isEmpty()) {
    const QString nothing_deleted = deleting ? QStringLiteral("，没有删除任何数据") : QString();
    return finish(ExportStatus::Incomplete, QStringLiteral("导出未完成，以下数据没有写入") +
                                                nothing_deleted + "：" + log.failed.join("；"));
  }
  if (!deleting) return finish(ExportStatus::Exported, kExportDone);
  const bool deleted =
      remote ? delete_exported_remote(session, *server_lock, *range, log.rows, hooks, &why)
             : delete_exported(session, *lock, *range, log.rows, hooks, &why);
  if (!deleted) {
    return finish(ExportStatus::DeleteFailed,
                  QStringLiteral("数据已导出，但删除没有完成，主数据库中没有删除任何数据：") + why);
  }
  result.deleted = true;
  return finish(ExportStatus::Exported, kExportDeleteDone);
}

}  // namespace vemo
