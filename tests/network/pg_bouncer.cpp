// Throwaway PgBouncer: a configuration in a temporary folder, run as a daemon and stopped by
// its process id.
#include "pg_bouncer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace vemo::test {
namespace {

// A fixed install path. binary_missing checks exactly this file.
const QString kProgram = QStringLiteral("/usr/sbin/pgbouncer");

// Counts as written only when every byte of the UTF-8 text went out.
bool write_file(const QString& path, const QString& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

}  // namespace

bool PgBouncer::binary_missing() { return !QFileInfo(kProgram).isExecutable(); }

PgBouncer::PgBouncer(const PgServer& server) {
  // The folder is handed to the server's user first, because the pooler may run as postgres and
  // writes its log, pid file and socket here.
  if (!dir_.isValid() || !hand_to_server_user(dir_.path(), &why_)) return;
  const passwd* me = getpwuid(geteuid());
  // The server is reached as the current user, or as postgres when the uid has no passwd entry.
  const QString user = me ? QString::fromUtf8(me->pw_name) : QStringLiteral("postgres");
  const QString config = dir_.filePath(QStringLiteral("pgbouncer.ini"));
  const QString pid_file = dir_.filePath(QStringLiteral("pgbouncer.pid"));
  // One server connection for all clients: whatever a client leaves set on it, the next
  // client would inherit.
  const QString settings =
      QStringLiteral(
          "[databases]\n* = host=%1 port=%2 user=%3\n"
          "[pgbouncer]\nlisten_port = %2\nunix_socket_dir = %4\n"
          "auth_type = trust\nauth_file = %4/users.txt\npool_mode = transaction\n"
          "default_pool_size = 1\nmax_client_conn = 50\n"
          "logfile = %4/pgbouncer.log\npidfile = %5\n")
          .arg(server.socket_dir(), server.port(), user, dir_.path(), pid_file);
  if (!write_file(config, settings) ||
      !write_file(dir_.filePath(QStringLiteral("users.txt")), '"' + user + "\" \"\"\n")) {
    why_ = QStringLiteral("cannot write the pgbouncer configuration");
    return;
  }
  QStringList command{kProgram, "-d", config};
  // PgBouncer refuses to run as root, as the server does.
  if (geteuid() == 0) command = QStringList{"runuser", "-u", "postgres", "--"} + command;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  // With -d the pooler runs as a daemon and the started process exits. A zero exit status means
  // the launch succeeded.
  process.start(command.takeFirst(), command);
  if (!process.waitForFinished(20000) || process.exitCode() != 0) {
    why_ = QStringLiteral("pgbouncer did not start: ") + QString::fromUtf8(process.readAll());
    return;
  }
  // Polls the pid file up to 100 times at 50 ms, about five seconds.
  for (int wait = 0; wait < 100 && pid_ == 0; ++wait) {
    QFile pid(pid_file);
    if (pid.open(QIODevice::ReadOnly)) pid_ = pid.readAll().trimmed().toLongLong();
    if (pid_ == 0) QThread::msleep(50);
  }
  const QString socket = dir_.filePath(QStringLiteral(".s.PGSQL.") + server.port());
  // The same five-second wait for the socket named after the server's port.
  for (int wait = 0; wait < 100 && !QFileInfo::exists(socket); ++wait) QThread::msleep(50);
  ok_ = pid_ > 0 && QFileInfo::exists(socket);
  if (!ok_) why_ = QStringLiteral("pgbouncer started but its socket did not appear");
}

// Sends SIGTERM, then waits up to 100 × 20 ms for the process to go. kill with signal 0 only tests
// whether it still exists.
PgBouncer::~PgBouncer() {
  if (pid_ <= 0) return;
  kill(pid_t(pid_), SIGTERM);
  for (int wait = 0; wait < 100 && kill(pid_t(pid_), 0) == 0; ++wait) QThread::msleep(20);
}

}  // namespace vemo::test
