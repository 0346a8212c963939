// The two-ticket limit: a waybill carries at most a dispatch and an arrival freight ticket.
#pragma once

#include "session/session.h"

namespace vemo {

inline const QString kTwoTicketsOnly =
    QStringLiteral("同一运单号，运输货票只能有发送和到达2个编号，不能再增加编号！！");
inline const QString kFreightTicketPage = QStringLiteral("运输货票");
inline const QString kTicketMasterTable = QStringLiteral("yshp1");

// True when the ticket `hpbh` is not stored for the waybill `ysth` and two other tickets are,
// so storing anything under it would create a third. Every path that can create a ticket asks.
bool ticket_limit_reached(Session& session, DbConn& conn, const QString& ysth, const QString& hpbh);

// Tells the limit once per clerk's action, however many of its saves run into it (the typed
// number and the date that follows it on the ticket).
void tell_two_tickets_only(Session& session);

}  // namespace vemo
