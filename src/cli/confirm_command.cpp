// vemo-cli confirm: the final confirmation of a waybill number.
#include "cli/commands.h"
#include "cli/console_prompts.h"
#include "cli/station_login.h"
#include "data/connections.h"
#include "data/database_check.h"
#include "users/confirmation.h"

namespace vemo::cli {

// Refuses before logging in when the number is blank or --yes is missing, so a bad command line
// opens no database. After log-in it checks that the waybill exists and only then confirms it.
int run_confirm(const Options& options, Io& io) {
  const QString number = options.positional.value(1).trimmed();
  if (number.isEmpty()) {
    io.err << kWaybillNumberEmpty << '\n';
    return kUsageError;
  }
  if (!options.has(QStringLiteral("yes"))) {
    io.err << QStringLiteral("最后确认后普通用户不能再修改该运单；确认请加 --yes。") << '\n';
    return kUsageError;
  }
  Session session;
  if (!log_in_station(session, options.positional.value(0), options, io)) return 1;
  session.prompts = std::make_shared<ConsolePrompts>(io.err);
  // Only a number that has a waybill can be confirmed.
  const std::optional<bool> exists = waybill_exists(session, session.main_conn, number);
  // An empty optional means the existence query could not be answered. That is reported as a
  // damaged main database, not as a missing waybill.
  if (!exists) {
    io.err << database_problem_message(session.main_db_path, DbProblem::Damaged) << '\n';
    return 1;
  }
  if (!*exists) {
    io.err << no_waybill_message(number) << '\n';
    return 1;
  }
  switch (confirm_waybill(session, session.main_conn, number)) {
    case ConfirmOutcome::Confirmed:
      return 0;
    // A waybill confirmed earlier still exits 0, since the state the command asked for already
    // holds; only a notice goes to err.
    case ConfirmOutcome::AlreadyRegistered:
      io.err << QStringLiteral("运输托号 ") << number << QStringLiteral(" 已有确认记录") << '\n';
      return 0;
    // Any other outcome exits 1 with no message here.
    default:
      return 1;
  }
}

}  // namespace vemo::cli
