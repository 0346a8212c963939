// Several statements of one clerk action on the data server of network mode, in one server
// transaction: all stored or nothing.
#pragma once

#include "data/data_state.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace vemo {

class PgConnection;
class PgTransaction;

// What a statement gave: the rows it returned (as text, null as a null QVariant) and how many
// rows it changed.
struct ServerRows {
  std::vector<QVariantList> rows;
  int changed = 0;
};

class ServerTransaction {
 public:
  // Begins on the data server of the connection. Not active (why()) when the connection is
  // no data server connection or the server cannot be reached.
  ServerTransaction(DataState& state, DbConn& conn);
  ~ServerTransaction();  // rolls back unless committed
  ServerTransaction(const ServerTransaction&) = delete;
  ServerTransaction& operator=(const ServerTransaction&) = delete;

  bool active() const;
  // Runs one statement with $1.. parameters inside the transaction; nothing (why()) when the
  // server refused it or the connection was lost. A lost connection is never reopened here:
  // the rest of the work would run outside the transaction.
  std::optional<ServerRows> run(const QString& sql, const QVariantList& parameters = {});
  // True while the statements still run in the transaction begun here: reads made through
  // the data factory in between may have reopened a lost connection.
  bool still_inside();
  bool commit();

  // Why the last step failed, in the server's words.
  QString why() const { return why_; }
  // The server could not be reached or the connection dropped since the begin.
  bool unreachable() const;

 private:
  PgConnection* connection_ = nullptr;
  std::unique_ptr<PgTransaction> transaction_;
  QString backend_;  // the server process the transaction runs in
  int outages_ = 0;
  QString why_;
};

}  // namespace vemo
