// Throwaway PostgreSQL server: initdb and pg_ctl, as the postgres user when running as root.
#include "pg_server.h"

#include "data/pg_connection.h"
#include "platform/db/sql_text.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <pwd.h>
#include <unistd.h>

namespace vemo::test {
namespace {

const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");

// The server refuses to run as root; root hands the work to the postgres user.
bool as_root() { return geteuid() == 0; }

QString os_user() {
  const passwd* entry = getpwuid(geteuid());
  return entry ? QString::fromUtf8(entry->pw_name) : QStringLiteral("postgres");
}

}  // namespace

bool hand_to_server_user(const QString& path, QString* why) {
  if (!as_root()) return true;
  const passwd* postgres = getpwnam("postgres");
  if (!postgres || chown(path.toUtf8().constData(), postgres->pw_uid, postgres->pw_gid)) {
    *why = QStringLiteral("no postgres user to run the server as");
    return false;
  }
  return true;
}

bool PgServer::binaries_missing() {
  return !QFileInfo(kBin + "initdb").isExecutable() || !QFileInfo(kBin + "pg_ctl").isExecutable();
}

bool PgServer::run(const QStringList& command) {
  QStringList arguments = command;
  QString program = arguments.takeFirst();
  if (as_root()) {
    arguments = QStringList{"-u", "postgres", "--", program} + arguments;
    program = QStringLiteral("runuser");
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    why_ = program + ' ' + arguments.join(' ') + ": " + QString::fromUtf8(process.readAll());
    return false;
  }
  return true;
}

bool PgServer::prepare_folder() {
  if (!dir_.isValid()) {
    why_ = QStringLiteral("no temporary folder");
    return false;
  }
  return hand_to_server_user(dir_.path(), &why_);
}

PgServer::PgServer(const PgServer& primary, bool) {
  if (!primary.ok() || !prepare_folder()) return;
  port_ = primary.port_;
  // -R makes it a standby of the primary (standby.signal, primary_conninfo).
  if (!run({kBin + "pg_basebackup", "-D", dir_.filePath(QStringLiteral("data")), "-h",
            primary.socket_dir(), "-p", port_, "-U", os_user(), "-R", "--no-sync",
            "--checkpoint=fast"}) ||
      !start()) {
    return;
  }
  ok_ = true;
}

PgServer::PgServer() {
  if (!prepare_folder()) return;
  // Only the socket in the private folder listens, so any port number is free.
  port_ = QString::number(QRandomGenerator::global()->bounded(20000, 60000));
  const QString data = dir_.filePath(QStringLiteral("data"));
  // The superuser is named after this process's user, so libpq's default user connects.
  if (!run({kBin + "initdb", "-D", data, "-U", os_user(), "-A", "trust", "-E", "UTF8", "--locale=C",
            "--no-sync"})) {
    return;
  }
  if (!start()) return;
  // Every connection of this test process and the commands it starts finds the port here.
  qputenv("PGPORT", port_.toUtf8());
  ok_ = true;
}

bool PgServer::start() {
  const QString server_options = "-k " + dir_.path() + " -p " + port_ +
                                 " -c listen_addresses= -c fsync=off -c full_page_writes=off " +
                                 extra_options_;
  return run({kBin + "pg_ctl", "-D", dir_.filePath(QStringLiteral("data")), "-o", server_options,
              "-l", dir_.filePath(QStringLiteral("server.log")), "-w", "start"});
}

bool PgServer::stop() {
  return run({kBin + "pg_ctl", "-D", dir_.filePath(QStringLiteral("data")), "-m", "immediate", "-w",
              "stop"});
}

bool PgServer::restart_with(const QString& options) {
  extra_options_ = options;
  return stop() && start();
}

PgServer::~PgServer() {
  if (ok_) stop();
}

bool PgServer::create_database(const QString& name) {
  PgAddress address;
  address.host = socket_dir();
  address.port = port_;
  address.name = QStringLiteral("postgres");
  PgConnection connection(address);
  if (!connection.exec("create database " + sql_identifier(name))) {
    why_ = connection.error();
    return false;
  }
  return true;
}

}  // namespace vemo::test
