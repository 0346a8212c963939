// A throwaway PostgreSQL server for the tests: its own data folder, a unix socket in a
// temporary folder, no TCP unless restarted with it, stopped and removed at the end.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vemo::test {

// Hands a file or folder to the user the server runs as (the postgres user when running as
// root); false with *why when there is no such user.
bool hand_to_server_user(const QString& path, QString* why);

class PgServer {
 public:
  // Starts a server; check ok(), or why() when it could not start.
  PgServer();
  // Starts a read-only standby streaming from `primary`: a base backup of it in recovery
  // mode, on the same port number in a socket folder of its own.
  explicit PgServer(const PgServer& primary, bool standby);
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  // True when initdb and pg_ctl are not installed: the tests skip.
  static bool binaries_missing();

  bool ok() const { return ok_; }
  QString why() const { return why_; }
  QString socket_dir() const { return dir_.path(); }
  QString port() const { return port_; }
  // Stops the server (connections drop) and starts it again on the same socket, as an
  // outage between two statements of a clerk.
  bool stop();
  bool start();
  // Creates an empty database; false with why() on failure.
  bool create_database(const QString& name);
  // Stops the server and starts it again with these server options added ("-c ssl=on"…).
  bool restart_with(const QString& options);
  // Runs a command as the server's user (as the postgres user when running as root).
  bool run_as_server_user(const QStringList& command) { return run(command); }

 private:
  bool run(const QStringList& command);
  bool prepare_folder();

  QTemporaryDir dir_;
  QString port_;
  QString extra_options_;
  bool ok_ = false;
  QString why_;
};

}  // namespace vemo::test
