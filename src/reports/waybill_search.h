// Finding waybills without their number: by the beginning of the number, of the shipper's or
// consignee's name or of a phone, a date range and a station pair. Every criterion can be
// answered from an index of yswtd1; the newest waybills come first.
#pragma once

#include "session/session.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vemo {

struct WaybillCriteria {
  QString number;     // beginning of ysth
  QString shipper;    // beginning of fhdwmc
  QString consignee;  // beginning of shdwmc
  QString phone;      // beginning of any of the parties' phones and mobiles
  std::optional<QDate> from;
  std::optional<QDate> to;
  QString departure;  // fz, whole
  QString arrival;    // dz, whole

  bool empty() const;
};

struct WaybillHit {
  QString number;
  QString date;  // yyyy-MM-dd
  QString departure;
  QString arrival;
  QString shipper;
  QString consignee;
  double amount = 0;  // hjje
};

inline constexpr int kSearchLimit = 200;
// From this many matches on, the newest are found by walking the dates, not by sorting.
inline constexpr int kDenseMatches = 5000;

// The statement for the criteria (in the stored SQL's dialect); null for no criteria.
QString waybill_search_sql(const WaybillCriteria& criteria, int limit = kSearchLimit);

// The first `limit` waybills that meet every given criterion, newest first. No criteria, no
// waybills: a search never lists the whole station.
std::vector<WaybillHit> search_waybills(Session& session, const WaybillCriteria& criteria,
                                        int limit = kSearchLimit, int dense = kDenseMatches);

}  // namespace vemo
