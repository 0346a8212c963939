// The pages of a demo station and what to fill each with: the reports' parameters from the
// golden list, the documents keyed by the first demo record.
#pragma once

#include "data/connections.h"
#include "platform/db/recordset.h"
#include "station/station_content.h"
#include "support/db_helpers.h"

#include <QFile>
#include <QMap>
#include <QStringList>

namespace vemo::test {

inline QString golden_path(const QString& name) {
  return QStringLiteral(VEMO_STATION_TESTS) + QStringLiteral("/golden/") + name;
}

// Page -> parameter text: the reports from the golden list, documents keyed by demo records.
inline QMap<QString, QString> page_parameters(Session& session) {
  QMap<QString, QString> params;
  QFile file(golden_path(QStringLiteral("params.tsv")));
  if (file.open(QIODevice::ReadOnly)) {
    const auto tsv = parse_tsv(file.readAll());
    if (tsv) {
      for (const auto& row : tsv->rows) params[row[0].value_or("")] = row[1].value_or("");
    }
  }
  auto first = [&](const QString& sql) {
    return recordset_rows(*open_query(session, session.main_conn, sql)).value(0);
  };
  const QString waybill = first(QStringLiteral("select ysth from yswtd1 order by ysth"));
  for (const char* page : {"货物运单"}) params[page] = waybill;
  params[QStringLiteral("运输货票")] =
      first(QStringLiteral("select ysth || '*' || hpbh from yshp1 order by ysth, hpbh"));
  const std::pair<const char*, const char*> slips[] = {{"汽车运输凭证（接货单）", "qcyspz1_jhd"},
                                                       {"汽车运输凭证（送货单）", "qcyspz1_shd"},
                                                       {"入库单（发送）", "rkd1_fs"},
                                                       {"出库单（发送）", "ckd1_fs"},
                                                       {"入库单（到达）", "rkd1_dd"},
                                                       {"出库单（到达）", "ckd1_dd"}};
  for (const auto& [page, table] : slips) {
    params[page] = first(QStringLiteral("select ysth from ") + table + " order by ysth");
  }
  params[QStringLiteral("客户登记表")] =
      first(QStringLiteral("select fhdwmc from yswtd1 order by ysth"));
  return params;
}

inline QStringList catalog_pages(Session& session) {
  return recordset_rows(
      *open_query(session, session.main_conn, QStringLiteral("select bbm from bb order by bh")));
}

}  // namespace vemo::test
