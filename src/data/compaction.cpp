// Compaction through VACUUM INTO a new file, verified before it replaces the main file.
#include "data/compaction.h"

#include "data/database_check.h"
#include "data/station_lock.h"
#include "platform/db/scramble_layout.h"
#include "platform/file/durable_file.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace vemo {
namespace {

constexpr const char* kWhere = "compact_main_db";
const QString kCompactFailed = QStringLiteral("数据库压缩失败，数据未改变：");
constexpr std::chrono::milliseconds kProgressInterval{100};
const QString kCheckingBefore = QStringLiteral("正在检查数据库…");
const QString kCopying = QStringLiteral("正在压缩数据库…");
const QString kCheckingAfter = QStringLiteral("正在检查压缩后的数据库…");

// Reading the file once with write access rolls back a journal a crash left beside it;
// a copy of the file alone would lose that rollback.
DbProblem settle(const QString& path, QString* why) {
  Connection connection;
  if (connection.open(path)) return DbProblem::None;
  *why = connection.error_string();
  return connection.problem();
}

// Long steps run on a worker thread while this thread reports every tenth of a second, so a
// window stays responsive and shows that work goes on.
template <typename Work, typename Tick>
void on_worker(Work work, Tick tick) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    work();
    done = true;
  });
  // At least one report, however fast the step.
  for (tick(); !done; tick()) std::this_thread::sleep_for(kProgressInterval);
  worker.join();
}

// The step's checks with a pulse for the progress display.
DatabaseCheck check_with_pulse(const QString& path, const QString& step,
                               const CompactProgress& report) {
  DatabaseCheck check;
  on_worker([&] { check = check_database_file(path, CheckDepth::Counted); },
            [&] {
              if (report) report(step, -1);
            });
  return check;
}

// VACUUM INTO, with progress by the size the new file has reached.
bool vacuum_with_progress(const QString& source, const QString& destination, NewFileForm form,
                          const CompactProgress& report, QString* why) {
  bool ok = false;
  const qint64 source_size = std::max<qint64>(1, QFileInfo(source).size());
  bool started = false;
  on_worker([&] { ok = vacuum_into(source, destination, form, why); },
            [&] {
              if (!std::exchange(started, true)) fault_point("compact.writing");
              const qint64 written = QFileInfo(destination).size();
              if (report) report(kCopying, int(std::min<qint64>(99, written * 100 / source_size)));
            });
  return ok;
}

void remove_copy(const QString& copy) {
  QString why;
  for (const QString& path : {copy + QStringLiteral("-journal"), copy}) {
    if (!remove_file_durably(path, &why)) log_skip(kWhere, QStringLiteral("removing ") + path, why);
  }
}

CompactOutcome failed(const QString& what, const QString& why, const QString& copy = QString()) {
  log_skip(kWhere, what, why);
  if (!copy.isEmpty()) remove_copy(copy);
  return {CompactResult::Failed, kCompactFailed + why};
}

}  // namespace

QString compaction_copy_path(const DataState& state) {
  return QFileInfo(state.main_db_path).absolutePath() + QString::fromUtf8("/澜川x.mdb");
}

CompactOutcome compact_main_db(const DataState& state, const CompactProgress& progress) {
  const QString& main = state.main_db_path;
  const QString copy = compaction_copy_path(state);
  if (!QFileInfo(main).isFile()) {
    log_skip(kWhere, "compacting " + main, "no such file");
    return {CompactResult::Skipped, {}};
  }
  QString why;
  const auto exclusive = ExclusiveStation::take(QFileInfo(main).absolutePath(), &why);
  if (!exclusive) return failed("compacting " + main, why);
  const DbProblem problem = settle(main, &why);
  if (problem != DbProblem::None) {
    return failed("compacting " + main, database_problem_message(main, problem));
  }
  const DatabaseCheck before = check_with_pulse(main, kCheckingBefore, progress);
  if (!before.ok()) {
    return failed("compacting " + main, database_problem_message(main, before.problem));
  }
  remove_copy(copy);  // a copy an earlier run left is never trusted

  const NewFileForm form = state.developer_mode() ? NewFileForm::AsWritten : NewFileForm::Scrambled;
  if (progress) progress(kCopying, 0);
  if (!vacuum_with_progress(main, copy, form, progress, &why)) {
    return failed("compacting " + main + " into " + copy, why, copy);
  }
  fault_point("compact.written");
  if (!sync_file(copy, &why)) return failed("syncing " + copy, why, copy);

  const DatabaseCheck after = check_with_pulse(copy, kCheckingAfter, progress);
  if (!after.ok()) return failed("checking " + copy, after.detail, copy);
  if (after.rows != before.rows) {
    return failed("checking " + copy, QStringLiteral("压缩后的行数与原文件不符"), copy);
  }
  const FileForm wanted = state.developer_mode() ? FileForm::Plain : FileForm::Scrambled;
  if (file_form(copy) != wanted) {
    return failed("checking " + copy, QStringLiteral("压缩后的文件形式不对"), copy);
  }
  fault_point("compact.verified");

  if (!replace_file(copy, main, &why)) return failed("replacing " + main, why, copy);
  fault_point("compact.replaced");
  if (progress) progress(QStringLiteral("压缩完毕"), 100);
  return {CompactResult::Compacted, {}};
}

}  // namespace vemo
