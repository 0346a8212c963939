// A throwaway PgBouncer in transaction pooling in front of a test server: its own socket
// folder with the server's port number, one server connection shared by every client.
#pragma once

#include "pg_server.h"

#include <QString>
#include <QTemporaryDir>

namespace vemo::test {

class PgBouncer {
 public:
  // Starts the pooler for every database of the server; check ok(), or why().
  explicit PgBouncer(const PgServer& server);
  ~PgBouncer();
  PgBouncer(const PgBouncer&) = delete;
  PgBouncer& operator=(const PgBouncer&) = delete;

  // True when the pgbouncer program is not installed: the tests skip.
  static bool binary_missing();

  bool ok() const { return ok_; }
  QString why() const { return why_; }
  // Where stations find it: a socket folder, on the server's port number.
  QString socket_dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  qint64 pid_ = 0;
  bool ok_ = false;
  QString why_;
};

}  // namespace vemo::test
