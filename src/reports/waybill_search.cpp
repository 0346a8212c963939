// Waybill search.
#include "reports/waybill_search.h"

#include "data/connections.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"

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

namespace {

// The conditions; `unindexed` writes the columns as +column, which SQLite does not answer
// from their indexes (collation and value stay the column's).
QString where_clause(const WaybillCriteria& criteria, bool unindexed) {
  const auto col = [unindexed](const char* name) {
    return (unindexed ? QStringLiteral("+") : QString()) + QString::fromLatin1(name);
  };
  QStringList where;
  if (!criteria.number.trimmed().isEmpty())
    where << begins_with(col("ysth"), criteria.number.trimmed());
  if (!criteria.shipper.trimmed().isEmpty())
    where << begins_with(col("fhdwmc"), criteria.shipper.trimmed());
  if (!criteria.consignee.trimmed().isEmpty())
    where << begins_with(col("shdwmc"), criteria.consignee.trimmed());
  if (!criteria.phone.trimmed().isEmpty()) {
    QStringList any;
    for (const char* column : {"fhdwdh", "fhdwsj", "shdwdh", "shdwsj"})
      any << begins_with(col(column), criteria.phone.trimmed());
    where << '(' + any.join(QStringLiteral(" or ")) + ')';
  }
  if (criteria.from) where << QStringLiteral("tyrq>=") + date_literal(*criteria.from);
  if (criteria.to) where << QStringLiteral("tyrq<=") + date_literal(*criteria.to);
  if (!criteria.departure.trimmed().isEmpty())
    where << col("fz") + '=' + sql_quote(criteria.departure.trimmed());
  if (!criteria.arrival.trimmed().isEmpty())
    where << col("dz") + '=' + sql_quote(criteria.arrival.trimmed());
  return where.join(QStringLiteral(" and "));
}

const QString kColumns =
    QStringLiteral("select ysth,tyrq,fz,dz,fhdwmc,shdwmc,hjje from yswtd1 where ");

QString search_sql(const QString& where, int limit) {
  return kColumns + where + QStringLiteral(" order by tyrq desc,ysth desc limit ") +
         QString::number(limit);
}

// Whether at least `enough` waybills meet the conditions, counted on the index.
bool has_at_least(Session& session, const QString& where, int enough) {
  auto rs = open_query(session, session.main_conn,
                       QStringLiteral("select count(*) from (select 1 from yswtd1 where ") + where +
                           QStringLiteral(" limit ") + QString::number(enough) +
                           QStringLiteral(") as t"));
  return rs->IsOpen() && !rs->Eof() && rs->Value(0).toInt() >= enough;
}

}  // namespace

QString waybill_search_sql(const WaybillCriteria& criteria, int limit) {
  if (criteria.empty()) return QString();
  return search_sql(where_clause(criteria, false), limit);
}

std::vector<WaybillHit> search_waybills(Session& session, const WaybillCriteria& criteria,
                                        int limit, int dense) {
  std::vector<WaybillHit> hits;
  if (criteria.empty()) return hits;
  // Few matches: the criterion's index finds them and they are sorted by date. Many matches
  // (a short name prefix, a busy station pair): walking the date index from the newest
  // waybill meets the first of them soon, where sorting them all would not. The server of
  // network mode plans this itself.
  // Numbers follow the dates they were given on, so many waybills of a number prefix are
  // taken newest number first from the number index and then put in date order.
  const QString where = where_clause(criteria, false);
  const bool many = !session.network_mode() && has_at_least(session, where, dense);
  QString sql = search_sql(where, limit);
  if (many && !criteria.number.trimmed().isEmpty()) {
    sql = QStringLiteral("select * from (") + kColumns + where +
          QStringLiteral(" order by ysth desc limit ") + QString::number(limit) +
          QStringLiteral(") as t order by tyrq desc,ysth desc");
  } else if (many) {
    sql = search_sql(where_clause(criteria, true), limit);
  }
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
