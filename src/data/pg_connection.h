// One libpq connection to the data server of network mode, reopened when it drops.
#pragma once

#include "data/server_settings.h"
#include "platform/db/recordset.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

struct pg_conn;
struct pg_result;

namespace vemo {

// Rows of every table on the server carry this identity column; recordsets use it as the
// row key for writing changes back and never show it.
inline const QString kServerRowKey = QStringLiteral("rowid");
// And this change counter, raised by a trigger at every update: a write names the count it
// read and is refused when the row changed since.
inline const QString kServerChangeCounter = QStringLiteral("row_changes");

// Where the server is: from the computer name and the data-source name typed at log-in.
struct PgAddress {
  QString host;  // empty: libpq's default (the local socket); "/dir": a socket folder
  QString port;  // empty: libpq's default (PGPORT or 5432)
  QString name;  // a pg_service.conf service, or else the database name
  QString user;
  QString password;
  ServerSettings settings;  // TLS and time limits of the station
};

// The connection texts of network mode, made from what the clerk typed at log-in:
// rds_server "http://" + the computer name, rds_dsn "DSN=" + the data-source name.
struct RdsConnectionText {
  QString server;
  QString dsn;
};
RdsConnectionText rds_connection_text(const QString& computer_name, const QString& dsn_name);

// The server from the computer name ("host[:port]", "localhost" for the local socket, or a
// socket folder) and the data-source name, as typed.
PgAddress pg_address_of_names(const QString& computer_name, const QString& dsn_name);
// The same from the connection texts rds_server and rds_dsn.
PgAddress pg_address(const QString& rds_server, const QString& rds_dsn);

struct PgResultDeleter {
  void operator()(pg_result* result) const;
};
using PgResultPtr = std::unique_ptr<pg_result, PgResultDeleter>;

// How a statement may treat a dropped connection.
enum class PgExec {
  Write,          // reconnects before the statement, never repeats it
  Read,           // also repeats it once on a new connection
  InTransaction,  // fails: a new connection would run the rest outside the transaction
};

class PgConnection {
 public:
  explicit PgConnection(PgAddress address);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Connects, or reconnects after the connection dropped; false (logged) when the server
  // cannot be reached.
  bool ensure_open();
  // Runs one statement with $1.. parameters sent apart from the text (null QVariant: NULL).
  // Null on failure (logged), with error() set.
  PgResultPtr exec(const QString& sql, const QVariantList& parameters = {},
                   PgExec mode = PgExec::Write);
  // A read that may be refused (a column the table may lack): inside a transaction it runs
  // under a savepoint, so that a refusal does not end the transaction.
  PgResultPtr probe(const QString& sql);
  QString error() const { return error_; }
  // The SQLSTATE of the last refused statement ("23505": a unique key exists already).
  QString error_state() const { return error_state_; }
  // The server's own words for the last refused statement, without the severity.
  QString reason() const { return reason_; }
  // How often the server could not be reached, the connection was lost, or the server was
  // too busy to answer within the station's time limits (a lock or statement timeout).
  int outages() const { return outages_; }
  // While a transaction is open every statement belongs to it: none reconnects, since a
  // new connection would run the rest outside the transaction.
  bool holds_transaction() const { return holds_transaction_; }

  // The field type of a result column's type.
  FieldType field_type(unsigned type_oid) const;
  // The column name behind a result column (table oid, column number), empty when unknown.
  QString column_name(unsigned table_oid, int column);
  // The schema-qualified, quoted name of a table, empty when unknown.
  QString table_name(unsigned table_oid);

 private:
  friend class PgTransaction;
  bool connect_as(bool as_service);
  bool learn_table(unsigned table_oid);
  // Sends one statement (or, without parameters and with `script`, a fixed text of several)
  // and waits for its result at most limit_ms (-1: no limit).
  PgResultPtr send_and_wait(const QByteArray& sql, const QVariantList& parameters, bool script,
                            int limit_ms);
  // How long a statement may go unanswered before the connection is given up.
  int answer_limit_ms(PgExec mode) const;
  // Waits for the answer to what was sent; false when none came within limit_ms (-1: no
  // limit).
  bool wait_for_answer(int limit_ms);
  bool begin_transaction(PgExec mode);

  PgAddress address_;
  pg_conn* conn_ = nullptr;
  QString error_;
  QString error_state_;
  unsigned citext_oid_ = 0;
  QString reason_;
  bool timed_out_ = false;  // the last statement got no answer within its limit
  QElapsedTimer given_up_;  // since the connection was dropped for want of an answer
  int outages_ = 0;
  bool holds_transaction_ = false;
  friend class PgTransaction;
  QHash<unsigned, QString> table_names_;
  QHash<unsigned, QHash<int, QString>> column_names_;
};

// Writes on the server in one transaction: begins in the constructor, rolls back in the
// destructor unless commit() was called.
class PgTransaction {
 public:
  // begin: how the begin treats a dropped connection (nothing has been sent before it).
  explicit PgTransaction(PgConnection& connection, PgExec begin = PgExec::Write);
  ~PgTransaction();
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;
  bool active() const { return active_; }
  // Ends the transaction either way; false (connection's error()) when the commit failed.
  bool commit();

 private:
  PgConnection& connection_;
  bool active_ = false;
  bool joined_ = false;  // begun inside another transaction on the connection
};

}  // namespace vemo
