// The remote data factory of network mode: Query and SubmitChanges on a data server.
#pragma once

#include "data/server_settings.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vemo {

// Why the last SubmitChanges stored nothing.
enum class SubmitFailure {
  None,
  Unreachable,       // the server could not be reached or the connection dropped
  ChangedElsewhere,  // a row was changed or deleted by another station since it was read
  Duplicate,         // a new row's document key exists already
  Refused,           // any other refusal of the server
};

class RdsFactory {
 public:
  virtual ~RdsFactory() = default;
  // Runs a statement on the server; an empty, closed recordset when nothing comes back.
  virtual std::unique_ptr<Recordset> Query(const QString& dsn, const QString& sql) = 0;
  // Writes the changed rows of a recordset back to the server.
  virtual bool SubmitChanges(const QString& dsn, Recordset& recordset) = 0;
  // Runs a statement that returns no rows; false when it failed. A factory that cannot
  // tell reports what Query did.
  virtual bool Execute(const QString& dsn, const QString& sql) {
    Query(dsn, sql);
    return true;
  }
  // Runs the statements in one transaction on the server: all stored or none. False when
  // one failed or the factory cannot do it.
  virtual bool ExecuteAll(const QString& dsn, const QStringList& statements) {
    (void)dsn;
    (void)statements;
    return false;
  }
  // How often so far the server could not be reached (a connection refused or lost): a
  // caller compares the count before and after its work to tell an outage from no data.
  virtual int outages() const { return 0; }
  virtual SubmitFailure last_submit_failure() const { return SubmitFailure::None; }
  // One clerk's action: its submits are one transaction on the server, begun at the first
  // and ended by EndAction, which commits (keep) or rolls back; false when what was
  // submitted is not stored. A submit that fails rolls the action back at once.
  virtual void BeginAction() {}
  virtual bool EndAction(bool keep) {
    (void)keep;
    return true;
  }
  // How often so far the server refused a statement it was sent (a missing grant, a
  // read-only standby, a recovery conflict), and the last refusal, told in Chinese with the
  // server's own words: a refused read is never mistaken for no data.
  virtual int refusals() const { return 0; }
  virtual QString last_refusal() const { return QString(); }
  // The station's TLS choice and time limits, for the connections made from now on.
  virtual void use_settings(const ServerSettings& settings) { (void)settings; }
  // Asks the server whether it answers now.
  virtual bool reachable(const QString& dsn) {
    (void)dsn;
    return true;
  }
};

// What stands in while no server is configured: empty answers, nothing submitted.
class NullRdsFactory final : public RdsFactory {
 public:
  std::unique_ptr<Recordset> Query(const QString& dsn, const QString& sql) override;
  bool SubmitChanges(const QString& dsn, Recordset& recordset) override;
  bool Execute(const QString& dsn, const QString& sql) override;
};

}  // namespace vemo
