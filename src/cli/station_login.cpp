// Command-line log-in.
#include "cli/station_login.h"

#include "app/login.h"

#include <QFileInfo>

namespace vemo::cli {

bool log_in_station(Session& session, const QString& folder, const Options& options, Io& io) {
  // The folder must exist and be a directory before the station is set from it.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    io.err << QStringLiteral("站点文件夹不存在: ") << folder << '\n';
    return false;
  }
  // Setting the folder gives main_db_path, which has to exist before the log-in is tried.
  session.set_station_folder(folder);
  if (!QFileInfo::exists(session.main_db_path)) {
    io.err << QStringLiteral("站点文件夹中没有主数据库: ") << session.main_db_path << '\n';
    return false;
  }
  LoginInput input;
  input.user_name = options.value(QStringLiteral("user"));
  input.password = options.value(QStringLiteral("password"));
  // --server and --dsn are the dialog's 计算机名 and 数据库DSN with 网络运行 ticked.
  if (options.has(QStringLiteral("server"))) {
    // Network mode is set only with --server; a --dsn given without --server is ignored.
    input.network_mode = true;
    input.computer_name = options.value(QStringLiteral("server"));
    if (options.has(QStringLiteral("dsn"))) input.dsn_name = options.value(QStringLiteral("dsn"));
  }
  const LoginOutcome outcome = log_in(session, input);
  // The log-in's notices go to standard error whether or not it succeeds, before any refusal
  // message.
  for (const QString& notice : outcome.notices) io.err << notice << '\n';
  if (!outcome.succeeded) {
    io.err << outcome.message << '\n';
    return false;
  }
  return true;
}

bool require_administrator(const Session& session, Io& io) {
  // The role is compared without regard to case; developer mode passes as well.
  if (session.user_role.toUpper() == QLatin1String("ADMIN") || session.developer_mode())
    return true;
  io.err << QStringLiteral("只有管理员才能使用这个命令。") << '\n';
  return false;
}

}  // namespace vemo::cli
