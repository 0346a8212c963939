// vemo-cli mode: plain database files for a developer's inspection, or back to scrambled.
#include "app/login.h"
#include "cli/commands.h"
#include "data/scramble.h"
#include "data/station_lock.h"
#include "session/session.h"

#include <QFileInfo>

namespace vemo::cli {

// Needs no user log-in: dev mode requires the developer pass phrase, while normal mode needs no
// password at all.
int run_mode(const Options& options, Io& io) {
  const QString folder = options.positional.value(0);
  const QString mode = options.positional.value(1);
  // The mode is checked first, so a bad mode exits with kUsageError even when the folder is
  // missing.
  if (mode != QLatin1String("dev") && mode != QLatin1String("normal")) {
    io.err << QStringLiteral("模式只能是 dev 或 normal\n");
    return kUsageError;
  }
  Session session;
  // Setting the folder fills the main_db_path and set_db_path that are used below.
  session.set_station_folder(folder);
  if (folder.isEmpty() || !QFileInfo::exists(session.main_db_path)) {
    io.err << QStringLiteral("站点文件夹中没有主数据库: ") << session.main_db_path << '\n';
    return 1;
  }
  const bool developer = mode == QLatin1String("dev");
  // Plain files only for whoever knows the developer pass phrase, as at the log-in.
  if (developer && options.value(QStringLiteral("password")).toLower() != kDeveloperPassPhrase) {
    io.err << kLoginRefused << '\n';
    return 1;
  }
  QString why;
  // The exclusive hold stays in the variable until run_mode returns. If it cannot be taken, the
  // reason is printed and the command exits 1.
  const auto exclusive = ExclusiveStation::take(session.station_folder, &why);
  if (!exclusive) {
    io.err << why << '\n';
    return 1;
  }
  const QString marker = developer ? kDeveloperMarker : kNormalMarker;
  bool ok = true;
  // Both files are tried even when the first is Skipped. Any Skipped result makes the exit status
  // 1, and other results count as done.
  for (const QString& path : {session.main_db_path, session.set_db_path}) {
    const ScrambleSync result = sync_file_scramble(marker, path);
    if (result == ScrambleSync::Skipped) {
      io.err << QStringLiteral("无法转换: ") << path << '\n';
      ok = false;
    }
  }
  if (!ok) return 1;
  io.out << (developer ? QStringLiteral("数据库文件已转为明文（开发模式），可用 sqlite3 查看\n")
                       : QStringLiteral("数据库文件已加扰（正常模式）\n"));
  return 0;
}

}  // namespace vemo::cli
