// vemo-cli export, import and copy: the exchange dialogs' work from the command line.
#include "app/user_list.h"
#include "cli/commands.h"
#include "cli/console_prompts.h"
#include "cli/station_login.h"
#include "exchange/copy_waybill_numbers.h"
#include "exchange/export_to_transfer.h"
#include "exchange/import_from_transfer.h"
#include "users/write_permission.h"

#include <unistd.h>
#include <cstdio>
#include <map>

namespace vemo::cli {
namespace {

// Logs in, learns the departure station from the user list and answers on the console.
// writing: the operation, when it writes data and needs the write right.
bool open_station(Session& session, const Options& options, Io& io,
                  const QString& writing = QString()) {
  // Log-in comes first. The write right is checked only when writing names an operation, so
  // export, which passes none, needs no write right here.
  if (!log_in_station(session, options.positional.value(0), options, io)) return false;
  if (!writing.isEmpty() && !has_write_right(session)) {
    io.err << no_write_right_message(writing) << '\n';
    return false;
  }
  UserList user_list;
  // The departure station comes from the station folder's user list and is stored in the session
  // before any exchange runs.
  user_list.load(session.station_folder + QStringLiteral("/userlist.xlsx"));
  session.start_station = user_list.start_station();
  // With these prompts a question with only an Ok button gets Ok and every other question gets
  // Yes. The callers therefore demand --yes before any step that overwrites or deletes data.
  session.prompts = std::make_shared<ConsolePrompts>(io.err);
  return true;
}

// A progress line on a terminal; nothing when the output goes to a file or a pipe.
ExchangeHooks progress_line(Io& io, const QString& label) {
  ExchangeHooks hooks;
  // When stderr is not a terminal the hooks stay empty, so a file or pipe receives no
  // carriage-return progress lines.
  if (!isatty(fileno(stderr))) return hooks;
  // The lambda captures io by reference and label by copy, so the hooks must not outlive io. A
  // newline is written at 100 percent so the next message starts on its own line.
  hooks.progress = [&io, label](int percent) {
    io.err << '\r' << label << ' ' << percent << '%' << (percent >= 100 ? "\n" : "");
    io.err.flush();
  };
  return hooks;
}

// Sums the counts of all tables, for example {"yswtd1": 3, "a": 7} gives 10.
int total_rows(const std::map<QString, int>& rows) {
  int total = 0;
  for (const auto& [table, count] : rows) total += count;
  return total;
}

// Returns true when --yes was given. Otherwise it prints why plus the hint to add --yes and
// returns false, leaving the exit status to the caller.
bool need_yes(const Options& options, Io& io, const QString& why) {
  if (options.has(QStringLiteral("yes"))) return true;
  io.err << why << QStringLiteral("；确认请加 --yes。") << '\n';
  return false;
}

}  // namespace

// Every option check runs before open_station, so a bad command line exits with kUsageError
// without logging in.
int run_export(const Options& options, Io& io) {
  const std::optional<ExportScope> scope = export_scope_from_text(options.value("scope"));
  if (!scope) {
    io.err << QStringLiteral("--scope 只能是 all、fs 或 dd") << '\n';
    return kUsageError;
  }
  ExportRequest request;
  request.scope = *scope;
  request.range.start = options.value(QStringLiteral("from"));
  request.range.end = options.value(QStringLiteral("to"));
  request.range.departure = options.value(QStringLiteral("fz"));
  request.range.arrival = options.value(QStringLiteral("dz"));
  // Giving either --fz or --dz switches to a range by station, and the check below then demands
  // both.
  request.range.by_station = options.has(QStringLiteral("fz")) || options.has(QStringLiteral("dz"));
  request.delete_exported = options.has(QStringLiteral("delete"));
  const QString out = options.value(QStringLiteral("out"));
  if (request.range.start.isEmpty() || request.range.end.isEmpty() || out.isEmpty()) {
    io.err << QStringLiteral("需要 --from 开始时间、--to 结束时间和 --out 文件.mdb") << '\n';
    return kUsageError;
  }
  if (request.range.by_station &&
      (request.range.departure.isEmpty() || request.range.arrival.isEmpty())) {
    io.err << QStringLiteral("按发站到站导出需要同时给出 --fz 和 --dz") << '\n';
    return kUsageError;
  }
  // --yes is demanded only with --delete, because only then are rows removed from the main
  // database.
  if (request.delete_exported &&
      !need_yes(options, io, QStringLiteral("导出后将从主数据库删除导出的数据"))) {
    return kUsageError;
  }
  Session session;
  if (!open_station(session, options, io)) return 1;
  // may_delete_exported is checked after log-in because it depends on the logged-in session.
  if (request.delete_exported && !may_delete_exported(session, request.scope)) {
    io.err << QStringLiteral("只有管理员在全部导出（--scope all）时才能删除导出数据") << '\n';
    return 1;
  }
  io.err << QStringLiteral("导出 %1 至 %2 的单据…").arg(request.range.start, request.range.end)
         << '\n';
  const ExportResult result =
      export_to_transfer(session, out, request, progress_line(io, QStringLiteral("导出")));
  // Counts are printed for every status except Failed. The waybill count is the number of yswtd1
  // rows, or 0 when that table is absent from the map.
  if (result.status != ExportStatus::Failed) {
    io.out << QStringLiteral("导出 %1 张运单，共 %2 行%3，导出文件: ")
                  .arg(result.exported.count("yswtd1") ? result.exported.at("yswtd1") : 0)
                  .arg(total_rows(result.exported))
                  .arg(result.deleted ? QStringLiteral("（已从主数据库删除）") : QString())
           << result.target << '\n';
  }
  // The exit status is 0 only for Exported, so any other status that is not Failed prints counts
  // and still exits 1.
  return result.status == ExportStatus::Exported ? 0 : 1;
}

// A missing file or a missing --yes exits 1 here, not kUsageError as in export and copy.
int run_import(const Options& options, Io& io) {
  const QString file = options.positional.value(1);
  if (file.isEmpty()) {
    io.err << QStringLiteral("缺少要导入的文件") << '\n';
    return 1;
  }
  if (!need_yes(options, io, QStringLiteral("如果导入，有可能覆盖原有数据"))) return 1;
  Session session;
  if (!open_station(session, options, io, QStringLiteral("导入数据"))) return 1;
  ImportRequest request;
  // Each mark is set only when its option is present, so an absent option leaves the request's
  // default in place.
  if (options.has(QStringLiteral("fs-mark"))) request.dispatch_mark = options.value("fs-mark");
  if (options.has(QStringLiteral("dd-mark"))) request.arrival_mark = options.value("dd-mark");
  io.err << QStringLiteral("导入 ") << file << QStringLiteral(" …") << '\n';
  // The chooser hands out a copy of the name; there is nothing to move.
  const ImportResult result = import_from_transfer(
      session, [&file] { return file; },  // NOLINT(performance-no-automatic-move)
      request, progress_line(io, QStringLiteral("导入")));
  // This status is not Imported, so after the notice the command exits 1.
  if (result.status == ImportStatus::OwnDispatchExport) {
    io.err << QStringLiteral("这是本站自己的发送导出文件，不导入: ") << file << '\n';
  }
  if (result.status == ImportStatus::Imported) {
    // The waybill count adds the yswtd1 rows that were added and those overwritten. For example, 2
    // new and 3 overwritten waybills print 5.
    const auto waybills = [](const std::map<QString, int>& rows) {
      return rows.count("yswtd1") ? rows.at("yswtd1") : 0;
    };
    io.out << QStringLiteral("导入 %1 张运单：新增 %2 行，覆盖 %3 行")
                  .arg(waybills(result.added) + waybills(result.overwritten))
                  .arg(total_rows(result.added))
                  .arg(total_rows(result.overwritten))
           << '\n';
  }
  return result.status == ImportStatus::Imported ? 0 : 1;
}

int run_copy(const Options& options, Io& io) {
  const CopyNumbers numbers{options.value(QStringLiteral("from-ysth")).trimmed(),
                            options.value(QStringLiteral("to-ysth")).trimmed(),
                            options.value(QStringLiteral("from-hpbh")).trimmed(),
                            options.value(QStringLiteral("to-hpbh")).trimmed()};
  // Only the two waybill numbers are required. The ticket numbers may stay empty, and ticket_asked
  // decides whether a ticket copy is expected.
  if (numbers.old_ysth.isEmpty() || numbers.new_ysth.isEmpty()) {
    io.err << QStringLiteral("数据未输完") << '\n';
    return kUsageError;
  }
  if (!need_yes(options, io, QStringLiteral("你确定要复制运单号？"))) return 1;
  Session session;
  if (!open_station(session, options, io, QStringLiteral("复制运单号"))) return 1;
  const CopyResult result = copy_waybill_numbers(session, numbers);
  // The whole copy asked for, or a failure that names what was stored.
  const bool complete = result.waybill_copied && (!numbers.ticket_asked() || result.ticket_copied);
  (complete ? io.out : io.err) << result.outcome << '\n';
  return complete ? 0 : 1;
}

}  // namespace vemo::cli
