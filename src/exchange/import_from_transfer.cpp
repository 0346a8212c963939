// Import: the transfer file is only read; the main database (in network mode the data
// server) changes in one transaction that is committed only when every record of every
// table was written.
#include "exchange/import_from_transfer.h"

#include "data/server_transaction.h"
#include "exchange/exchange_texts.h"
#include "exchange/final_message.h"
#include "exchange/table_import.h"
#include "exchange/transfer_file.h"
#include "platform/text/log.h"
#include "users/write_permission.h"

#include <QFileInfo>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("import_from_transfer");

bool is_slip_table(const QString& table) {
  return table == QLatin1String("rkd1_dd") || table == QLatin1String("rkd2_dd");
}

// A whole import is one transaction: with the small default page cache the engine would
// write changed pages out, and sync its journal, many times before the commit.
class LargerCache {
 public:
  explicit LargerCache(Connection& connection) : connection_(connection) {
    previous_ = connection_.open_recordset(QStringLiteral("PRAGMA cache_size"))->Text(0);
    connection_.execute(QStringLiteral("PRAGMA cache_size = -65536"));
  }
  ~LargerCache() {
    if (!previous_.isEmpty()) connection_.execute("PRAGMA cache_size = " + previous_);
  }
  LargerCache(const LargerCache&) = delete;
  LargerCache& operator=(const LargerCache&) = delete;

 private:
  Connection& connection_;
  QString previous_;
};

// The transfer file attached to the main connection for the statements that copy whole
// tables; it is only read, never written.
class AttachedTransfer {
 public:
  AttachedTransfer(Connection& main, const QString& file) : main_(main) {
    attached_ = main_.attach(file, kTransferSchema, true);
    if (!attached_) log_skip(kWhere, "attach " + file, main_.error_string());
  }
  ~AttachedTransfer() {
    if (attached_) main_.detach(kTransferSchema);
  }
  AttachedTransfer(const AttachedTransfer&) = delete;
  AttachedTransfer& operator=(const AttachedTransfer&) = delete;
  bool attached() const { return attached_; }

 private:
  Connection& main_;
  bool attached_ = false;
};

// The import's statements on both connections let window messages run now and then, and
// stop once the work exceeds what a file of this size can need: every record of a file is
// read and written with a bounded number of engine steps.
class BoundedWork {
 public:
  BoundedWork(Session& session, Connection& main, Connection& transfer, qint64 file_size)
      : main_(main), transfer_(transfer), budget_(kBaseBudget + file_size * kStepsPerByte) {
    auto keep_going = [this, &session] {
      session.pump();
      steps_ += kStepsPerCall;
      return steps_ <= budget_;
    };
    main_.set_progress_handler(keep_going, kStepsPerCall);
    transfer_.set_progress_handler(keep_going, kStepsPerCall);
  }
  ~BoundedWork() {
    main_.set_progress_handler({});
    transfer_.set_progress_handler({});
  }
  BoundedWork(const BoundedWork&) = delete;
  BoundedWork& operator=(const BoundedWork&) = delete;
  bool exceeded() const { return steps_ > budget_; }

 private:
  static constexpr int kStepsPerCall = 20000;
  static constexpr qint64 kBaseBudget = 100'000'000;
  // An import needs some tens of steps per byte of the file; this allows a hundredfold.
  static constexpr qint64 kStepsPerByte = 5000;
  Connection& main_;
  Connection& transfer_;
  qint64 budget_;
  qint64 steps_ = 0;
};

// Every table of the transfer file merged by the import made for it, in order; false (*why)
// at the first that is refused.
bool merge_tables(Session& session, const ExchangeHooks& hooks, ImportResult* result, QString* why,
                  const std::function<TableImport(const QString& table)>& merger) {
  const QStringList& tables = transfer_tables();
  for (int i = 0; i < tables.size(); ++i) {
    if (hooks.progress) hooks.progress(i * 100 / int(tables.size()));
    session.pump();
    TableImport table = merger(tables[i]);
    if (!table.run(&result->added[tables[i]], &result->overwritten[tables[i]], why)) return false;
  }
  if (hooks.progress) hooks.progress(100);
  return true;
}

bool import_local(Session& session, Connection& transfer, const QString& file, bool renumber,
                  const ImportRequest& request, const ExchangeHooks& hooks, ImportResult* result,
                  QString* why) {
  if (!session.main_conn.local || !session.main_conn.local->is_open()) {
    *why = QStringLiteral("主数据库没有打开");
    return false;
  }
  Connection& main = *session.main_conn.local;
  const LargerCache cache(main);
  const AttachedTransfer attached(main, file);
  const BoundedWork bounded(session, main, transfer, QFileInfo(file).size());
  auto stopped = [&] {
    if (bounded.exceeded())
      *why = QStringLiteral("导入文件需要的处理超出限度（文件内容异常），导入已停止");
    return false;
  };
  Transaction transaction(main);
  if (!transaction.active()) {
    *why = main.error_string();
    return false;
  }
  const bool merged = merge_tables(session, hooks, result, why, [&](const QString& table) {
    return TableImport(main, transfer, attached.attached(), table, request,
                       renumber && is_slip_table(table));
  });
  if (!merged) return stopped();
  if (!transaction.commit()) {
    *why = main.error_string();
    return false;
  }
  return true;
}

// Network mode: every table merged on the data server inside one server transaction.
bool import_remote(Session& session, Connection& transfer, bool renumber,
                   const ImportRequest& request, const ExchangeHooks& hooks, ImportResult* result,
                   QString* why) {
  ServerTransaction server(session, session.main_conn);
  if (!server.active()) {
    *why = QStringLiteral("无法连接数据服务器（") + server.why() + QStringLiteral("）");
    return false;
  }
  const bool merged = merge_tables(session, hooks, result, why, [&](const QString& table) {
    return TableImport(server, transfer, table, request, renumber && is_slip_table(table));
  });
  if (!merged) {
    if (server.unreachable()) *why = QStringLiteral("与数据服务器的连接中断：") + *why;
    return false;
  }
  if (!server.commit()) {
    *why = QStringLiteral("数据服务器没有接受（") + server.why() + QStringLiteral("）");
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
  if (!has_write_right(session))
    return finish_with(session, kWhere, result, ImportStatus::Failed,
                       no_write_right_message(QStringLiteral("导入数据")));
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
  QString why;
  const std::unique_ptr<Connection> transfer = open_read_only(file, &why);
  if (!transfer)
    return finish(ImportStatus::Failed,
                  unchanged + file + QStringLiteral("（") + why + QStringLiteral("）"));
  const bool renumber = !file.toUpper().contains(QLatin1String("_ALL"));
  const bool imported =
      session.main_conn.is_remote()
          ? import_remote(session, *transfer, renumber, request, hooks, &result, &why)
          : import_local(session, *transfer, file, renumber, request, hooks, &result, &why);
  if (!imported) {
    result.added.clear();
    result.overwritten.clear();
    return finish(ImportStatus::Failed, unchanged + why);
  }
  return finish(ImportStatus::Imported, kImportDone);
}

}  // namespace vemo
