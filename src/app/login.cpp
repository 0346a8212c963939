// Log-in logic.
#include "app/login.h"

#include "app/schema_upgrade.h"
#include "data/compaction.h"
#include "data/connections.h"
#include "data/database_check.h"
#include "data/pg_connection.h"
#include "data/recovery.h"
#include "data/routing.h"
#include "data/scramble.h"
#include "data/server_messages.h"
#include "data/station_lock.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace vemo {
namespace {

const QString kExit = QStringLiteral("exit");

struct RoleRights {
  const char* role;
  const char* right;
  bool developer;
  QStringList enabled;
  QStringList disabled;
};

const RoleRights* rights_for(const QString& role) {
  static const RoleRights table[] = {
      // Restoring a backup (setbak) replaces the main database: administrators only. Import
      // (data_in) and copy (copy_ysth) write data: not for read-only users.
      {"TQ", "W", true, {"user_gl", "qr_mxb", "setbak", "data_in", "copy_ysth"}, {}},
      {"ADMIN", "W", false, {"user_gl", "qr_mxb", "setbak", "data_in", "copy_ysth"}, {}},
      {"W", "W", false, {"data_in", "copy_ysth"}, {"user_gl", "qr_mxb", "setbak"}},
      {"R",
       "R",
       false,
       {},
       {"user_gl", "preprint", "pj_print", "qr_mxb", "queren", "setbak", "data_in", "copy_ysth"}},
  };
  for (const auto& entry : table) {
    if (role.toUpper() == QLatin1String(entry.role)) return &entry;
  }
  return nullptr;
}

LoginOutcome refused(const QString& message) {
  LoginOutcome outcome;
  outcome.message = message;
  outcome.title = kLoginTitle;
  return outcome;
}

// The station is held shared for as long as the session lives, so that no other process
// replaces its files underneath it.
bool hold(Session& session, QString* why) {
  const QString folder = QFileInfo(session.main_db_path).absolutePath();
  if (session.station_hold && session.station_hold->folder() == folder) return true;
  session.station_hold = hold_station(folder, why);
  return session.station_hold != nullptr;
}

// A user table that could not be read is never taken for a wrong password. Another
// program's commit may hold the file past the engine's wait, so the look-up is tried again
// for as long again; then what is wrong with the file is named, the lock if nothing else.
QString lookup_local_user(Session& session, const LoginInput& input, QString* problem) {
  constexpr int kRetryMs = 5000;
  QElapsedTimer waited;
  for (;;) {
    bool unreadable = false;
    const QString role = lookup_user_right(session, input.user_name, input.password, &unreadable);
    if (!unreadable) return role;
    if (!waited.isValid()) waited.start();
    const DatabaseCheck main = check_database_file(session.main_db_path, CheckDepth::Open);
    if (main.problem != DbProblem::None && main.problem != DbProblem::Locked) {
      log_skip(QStringLiteral("login"), session.main_db_path, main.detail);
      *problem = database_problem_message(session.main_db_path, main.problem);
      return role;
    }
    if (waited.elapsed() >= kRetryMs) {
      log_skip(QStringLiteral("login"), session.main_db_path, QStringLiteral("user table busy"));
      *problem = database_problem_message(session.main_db_path, DbProblem::Locked);
      return role;
    }
    QThread::msleep(50);
  }
}

}  // namespace

QString lookup_user_right(Session& session, const QString& user, const QString& password,
                          bool* unreadable) {
  session.main_conn = open_connection(session, session.main_db_path);
  const QString sql = QStringLiteral("select * from ws_gxq where username=") + sql_quote(user) +
                      QStringLiteral(" and mm=") + sql_quote(password);
  auto rs = open_query(session, session.main_conn, sql);
  if (unreadable != nullptr) {
    *unreadable = !rs->IsOpen() && route_query(sql, session.active_sheet_name(),
                                               session.network_mode()) == Route::Given;
  }
  if (!rs->IsOpen() || rs->Eof()) return kExit;

  QString result = rs->Text(QStringLiteral("userright"));
  const QVariant b1 = rs->Value(QStringLiteral("fw_b1"));
  const QVariant b2 = rs->Value(QStringLiteral("fw_b2"));
  const QVariant b3 = rs->Value(QStringLiteral("fw_b3"));
  // A null fw_b1 keeps the earlier scope; a null fw_b2 or fw_b3 leaves fw_b1 alone.
  if (!b1.isNull()) {
    session.user_scope = b1.toString();
    if (!b2.isNull() && !b3.isNull()) {
      session.user_scope += b2.toString() + b3.toString();
    }
  }
  return result;
}

LoginOutcome log_in(Session& session, const LoginInput& input) {
  session.check3 = input.network_mode;
  const RdsConnectionText rds = rds_connection_text(input.computer_name, input.dsn_name);
  session.rds_server = rds.server;
  session.rds_dsn = rds.dsn;
  session.user_name = input.user_name;
  const bool pass_phrase = input.password.toLower() == kDeveloperPassPhrase;
  session.dev_marker = pass_phrase ? kDeveloperMarker : kNormalMarker;
  session.user_right = QStringLiteral("R");

  QString why;
  if (!hold(session, &why)) return refused(why);
  QStringList notices = recover_station(QFileInfo(session.main_db_path).absolutePath());
  // A file that is not this station's is named and never written, not even scrambled.
  if (!input.network_mode) {
    const QString foreign = foreign_database_message(session.main_db_path, StationDb::Main);
    if (!foreign.isEmpty()) {
      LoginOutcome outcome = refused(foreign);
      outcome.notices = notices;
      return outcome;
    }
  }

  sync_db_scramble(session, kNormalMarker);
  if (input.compact && !input.network_mode) {
    session.main_conn = DbConn{};
    const CompactOutcome compacted = compact_main_db(session, input.compact_progress);
    if (compacted.result == CompactResult::Failed) notices << compacted.message;
  }

  QString unreadable;
  QString role = input.network_mode ? lookup_user_right(session, input.user_name, input.password)
                                    : lookup_local_user(session, input, &unreadable);
  session.user_role = role;
  if (pass_phrase) {
    role = QStringLiteral("tq");
    session.user_role = QStringLiteral("ADMIN");
  }

  const RoleRights* rights = rights_for(role);
  if (rights == nullptr) {
    log_debug(QStringLiteral("login"), QStringLiteral("refused for ") + input.user_name);
    LoginOutcome outcome = refused(kLoginRefused);
    // A main database that cannot be read is named, not disguised as a wrong password; nor
    // is an unreachable data server.
    if (!unreadable.isEmpty()) {
      outcome.message = unreadable;
    } else if (input.network_mode && !server_reachable(session)) {
      outcome.message = server_unreachable_at_login(session.rds_server, session.rds_dsn);
    }
    outcome.notices = notices;
    return outcome;
  }
  const QString settings = station_database_problem(session.set_db_path, StationDb::Settings);
  if (!settings.isEmpty()) {
    log_skip(QStringLiteral("login"), session.set_db_path, settings);
    notices << settings;
  }
  const bool administrator = rights->developer || role.toUpper() == QLatin1String("ADMIN");
  const QString upgrade = bring_schema_up_to_date(session, administrator, &notices);
  if (!upgrade.isEmpty()) {
    LoginOutcome outcome = refused(upgrade);
    outcome.notices = notices;
    return outcome;
  }
  LoginOutcome outcome;
  outcome.notices = notices;
  session.user_right = QString::fromLatin1(rights->right);
  session.dev_marker = rights->developer ? kDeveloperMarker : kNormalMarker;
  if (rights->developer) sync_db_scramble(session, session.dev_marker);
  outcome.succeeded = true;
  outcome.menus_enabled = rights->enabled;
  outcome.menus_disabled = rights->disabled;
  return outcome;
}

}  // namespace vemo
