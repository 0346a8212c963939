// Waybill search.
#include "reports/waybill_search.h"

#include "data/connections.h"
#include "platform/recordset.h"
#include "platform/sql_text.h"

#include <QStringList>

namespace vemo {
namespace {

// "Begins with" as a range, so that the index of the column answers it (a LIKE pattern would
// also make % and _ in the typed text special).
QString begins_with(const QString& column, const QString& prefix) {
  static const QString kAfterAll = QString(QChar(0xFFFF));
  return '(' + column + ">=" + sql_quote(prefix) + " and " + column + '<' +
         sql_quote(prefix + kAfterAll) + ')';
}

QString date_literal(const QDate& date) { return '#' + date.toString(Qt::ISODate) + '#'; }

}  // namespace

bool WaybillCriteria::empty() const {
  return number.trimmed().isEmpty() && shipper.trimmed().isEmpty() &&
         consignee.trimmed().isEmpty() && phone.trimmed().isEmpty() && !from && !to &&
         departure.trimmed().isEmpty() && arrival.trimmed().isEmpty();
}

QString waybill_search_sql(const WaybillCriteria& criteria, int limit) {
  if (criteria.empty()) return QString();
  QStringList where;
  if (!criteria.number.trimmed().isEmpty())
    where << begins_with(QStringLiteral("ysth"), criteria.number.trimmed());
  if (!criteria.shipper.trimmed().isEmpty())
    where << begins_with(QStringLiteral("fhdwmc"), criteria.shipper.trimmed());
  if (!criteria.consignee.trimmed().isEmpty())
    where << begins_with(QStringLiteral("shdwmc"), criteria.consignee.trimmed());
  if (!criteria.phone.trimmed().isEmpty()) {
    QStringList any;
    for (const char* column : {"fhdwdh", "fhdwsj", "shdwdh", "shdwsj"})
      any << begins_with(QString::fromLatin1(column), criteria.phone.trimmed());
    where << '(' + any.join(QStringLiteral(" or ")) + ')';
  }
  if (criteria.from) where << QStringLiteral("tyrq>=") + date_literal(*criteria.from);
  if (criteria.to) where << QStringLiteral("tyrq<=") + date_literal(*criteria.to);
  if (!criteria.departure.trimmed().isEmpty())
    where << QStringLiteral("fz=") + sql_quote(criteria.departure.trimmed());
  if (!criteria.arrival.trimmed().isEmpty())
    where << QStringLiteral("dz=") + sql_quote(criteria.arrival.trimmed());
  return QStringLiteral("select ysth,tyrq,fz,dz,fhdwmc,shdwmc,hjje from yswtd1 where ") +
         where.join(QStringLiteral(" and ")) +
         QStringLiteral(" order by tyrq desc,ysth desc limit ") + QString::number(limit);
}

std::vector<WaybillHit> search_waybills(Session& session, const WaybillCriteria& criteria,
                                        int limit) {
  std::vector<WaybillHit> hits;
  const QString sql = waybill_search_sql(criteria, limit);
  if (sql.isNull()) return hits;
  auto rs = open_query(session, session.main_conn, sql);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    WaybillHit hit;
    hit.number = rs->Text(QStringLiteral("ysth"));
    hit.date = rs->Value(QStringLiteral("tyrq")).toDate().toString(Qt::ISODate);
    if (hit.date.isEmpty()) hit.date = rs->Text(QStringLiteral("tyrq")).left(10);
    hit.departure = rs->Text(QStringLiteral("fz"));
    hit.arrival = rs->Text(QStringLiteral("dz"));
    hit.shipper = rs->Text(QStringLiteral("fhdwmc"));
    hit.consignee = rs->Text(QStringLiteral("shdwmc"));
    hit.amount = rs->Value(QStringLiteral("hjje")).toDouble();
    hits.push_back(hit);
  }
  return hits;
}

}  // namespace vemo
