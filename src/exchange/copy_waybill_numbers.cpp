// Copying waybill and ticket numbers: every number is checked before anything is written,
// then the rows are copied by statements in one transaction on the main connection's engine
// (the local file or, in network mode, the data server).
#include "exchange/copy_waybill_numbers.h"

#include "data/connections.h"
#include "exchange/exchange_texts.h"
#include "platform/db/sql_text.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"
#include "users/write_permission.h"

#include <memory>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("copy_waybill_numbers");
const QString kTicketPrices = QStringLiteral("QHDJ:ZHDJ:AJDJ");

std::unique_ptr<Recordset> rows_where(Session& session, const QString& table, const QString& column,
                                      const QString& value) {
  auto rs = open_table(session, session.main_conn, table);
  if (!rs->SetFilter(column + '=' + sql_quote(value))) {
    log_skip(kWhere, table + ' ' + column + '=' + value, QStringLiteral("filter refused"));
  }
  return rs;
}

int count_where(Session& session, const QString& table, const QString& column,
                const QString& value) {
  return rows_where(session, table, column, value)->RecordCount();
}

// insert ... select of the rows of `table` where `column` is `value`: the columns named in
// `set` take the given values, the others (all, or only those in `copied`) their old ones.
QString copy_statement(Session& session, const QString& table, const QString& column,
                       const QString& value, const QMap<QString, QString>& set,
                       const QString& copied = {}) {
  // The columns only: no row is read.
  auto rs = open_query(session, session.main_conn, "select * from " + table + " where 1=0");
  QStringList names, values;
  for (int k = 0; k < rs->FieldCount(); ++k) {
    const QString name = rs->FieldName(k);
    const QString lower = name.toLower();
    if (set.contains(lower)) {
      names << name;
      values << sql_quote(set.value(lower));
    } else if (copied.isEmpty() || copied.contains(name.toUpper())) {
      names << name;
      values << name;
    }
  }
  return "insert into " + table + " (" + names.join(',') + ") select " + values.join(',') +
         " from " + table + " where " + column + '=' + sql_quote(value);
}

// What the checks decided.
struct CopyPlan {
  bool waybill = false;  // master row and lines
  bool ticket = false;
  int master_rows = 0;
  int line_rows = 0;
  int ticket_rows = 0;
};

// The waybill checks; false when the copy stops at a message.
bool plan_waybill(Session& session, const CopyNumbers& numbers, CopyPlan* plan) {
  plan->master_rows = count_where(session, "yswtd1", "ysth", numbers.old_ysth);
  if (plan->master_rows == 0) {
    session.prompts->tell(kCopyWaybillMissing + numbers.old_ysth);
    return false;
  }
  if (count_where(session, "yswtd1", "ysth", numbers.new_ysth) > 0 ||
      count_where(session, "yswtd2", "ysth", numbers.new_ysth) > 0) {
    session.prompts->tell(copy_waybill_exists(numbers.new_ysth));
    // The clerk may still attach the ticket to the existing waybill.
    return session.prompts->confirm(kCopyContinueTickets);
  }
  plan->line_rows = count_where(session, "yswtd2", "ysth", numbers.old_ysth);
  if (plan->line_rows == 0) {
    // A waybill without goods lines is not copied (it would stop half-way).
    session.prompts->tell(kCopyWaybillMissing + numbers.old_ysth);
    session.prompts->tell(kCopyNothingCopied);
    return false;
  }
  plan->waybill = true;
  return true;
}

// The ticket checks; false when the copy stops at a message.
bool plan_ticket(Session& session, const CopyNumbers& numbers, CopyPlan* plan) {
  auto stop = [&](const QString& message) {
    session.prompts->tell(message);
    // A copy without a ticket ends here with the waybill; one with a ticket copies nothing.
    if (numbers.ticket_asked()) {
      if (plan->waybill) session.prompts->tell(kCopyNothingCopied);
      plan->waybill = false;
    }
    return false;
  };
  if (!numbers.ticket_asked()) return stop(kCopyTicketMissing);
  plan->ticket_rows = count_where(session, "yshp1", "hpbh", numbers.old_hpbh);
  if (plan->ticket_rows == 0) return stop(kCopyTicketMissing + numbers.old_hpbh);
  if (count_where(session, "yshp1", "hpbh", numbers.new_hpbh) > 0)
    return stop(copy_ticket_exists(numbers.new_hpbh));
  // A waybill has at most a dispatch and an arrival ticket.
  if (count_where(session, "yshp1", "ysth", numbers.new_ysth) + plan->ticket_rows > 2)
    return stop(kCopyTicketLimit);
  plan->ticket = true;
  return true;
}

QString stored_text(const CopyNumbers& numbers, const CopyPlan& plan) {
  QStringList parts;
  if (plan.waybill)
    parts << QStringLiteral("运单 %1（%2 行货物）").arg(numbers.new_ysth).arg(plan.line_rows);
  if (plan.ticket) parts << QStringLiteral("货票 %1").arg(numbers.new_hpbh);
  return QStringLiteral("已复制：") + parts.join(QStringLiteral("，"));
}

}  // namespace

CopyResult copy_waybill_numbers(Session& session, const CopyNumbers& numbers) {
  CopyResult result;
  if (!has_write_right(session)) {
    result.outcome = no_write_right_message(QStringLiteral("复制运单号"));
    session.prompts->tell(result.outcome);
    return result;
  }
  CopyPlan plan;
  const bool go_on = plan_waybill(session, numbers, &plan) && plan_ticket(session, numbers, &plan);
  if (!plan.waybill && !plan.ticket) {
    result.outcome = kCopyNothingCopied;
    return result;
  }
  QStringList statements;
  if (plan.waybill) {
    statements << copy_statement(session, "yswtd1", "ysth", numbers.old_ysth,
                                 {{"ysth", numbers.new_ysth}})
               << copy_statement(session, "yswtd2", "ysth", numbers.old_ysth,
                                 {{"ysth", numbers.new_ysth}});
  }
  if (plan.ticket) {
    statements << copy_statement(session, "yshp1", "hpbh", numbers.old_hpbh,
                                 {{"ysth", numbers.new_ysth}, {"hpbh", numbers.new_hpbh}},
                                 kTicketPrices);
  }
  fault_point("copy.checked");
  QString why;
  if (!execute_all(session, session.main_conn, statements, &why)) {
    result.outcome = QStringLiteral("复制失败，没有写入任何数据：") + why;
    log_skip(kWhere, numbers.old_ysth + QStringLiteral(" → ") + numbers.new_ysth, why);
    session.prompts->tell(result.outcome);
    return result;
  }
  fault_point("copy.committed");
  result.waybill_copied = plan.waybill;
  result.ticket_copied = plan.ticket;
  result.rows_written =
      (plan.waybill ? plan.master_rows + plan.line_rows : 0) + (plan.ticket ? plan.ticket_rows : 0);
  result.outcome = stored_text(numbers, plan);
  log_debug(kWhere, result.outcome);
  if (!go_on) return result;  // the copy without a ticket: its message was shown
  result.finished = true;
  session.prompts->tell(kCopyDone);
  return result;
}

}  // namespace vemo
