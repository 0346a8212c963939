// The two-ticket limit, asked by the cell saves and the page save alike.
#include "document/ticket_limit.h"

#include "data/connections.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"

namespace vemo {

bool ticket_limit_reached(Session& session, DbConn& conn, const QString& ysth,
                          const QString& hpbh) {
  // Reads every ticket number stored under the trimmed waybill number; a query that did not open
  // counts nothing.
  auto rs = open_query(session, conn,
                       QStringLiteral("select hpbh from ") + kTicketMasterTable +
                           QStringLiteral(" where ysth=") + sql_quote(ysth.trimmed()));
  int others = 0;
  for (; rs->IsOpen() && !rs->Eof(); rs->MoveNext()) {
    const QString stored = rs->Text(0).trimmed();
    // A ticket already stored for the waybill creates nothing new, so the answer is false at once,
    // whatever was counted before it; the match ignores case and surrounding spaces.
    if (stored.compare(hpbh.trimmed(), Qt::CaseInsensitive) == 0) return false;
    ++others;
  }
  // Example: with A and B stored, asking for C counts two and is refused, while asking for b
  // matches B and passes.
  if (others >= 2) {
    log_debug(QStringLiteral("ticket limit"), ysth + '*' + hpbh + QStringLiteral(" refused"));
    return true;
  }
  return false;
}

void tell_two_tickets_only(Session& session) {
  if (session.save_outcome.told) return;
  session.prompts->tell(kTwoTicketsOnly);
  session.save_outcome.told = true;
}

}  // namespace vemo
