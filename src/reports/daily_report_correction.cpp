// The daily-report map correction. It always reaches the settings database, whatever
// page is on screen.
#include "reports/daily_report_correction.h"

#include "data/connections.h"
#include "platform/db/recordset.h"
#include "platform/text/log.h"

namespace vemo {

bool correct_daily_report_map(Session& session) {
  auto map = open_local_table(session.set_conn, kDailyReportPage);
  // Only a map that opened and has exactly 16 rows is corrected; any other count is logged and
  // returns false with nothing added.
  if (!map->IsOpen() || map->RecordCount() != 16) {
    log_skip(QStringLiteral("daily report"), QStringLiteral("correction"),
             QStringLiteral("map is not the 16-row map"));
    return false;
  }
  static const struct {
    const char* zdm;
    const char* address;
  } kRows[] = {{"ch", "c2"}, {"fz", "f2"}, {"dz", "h2"}, {"ysfs", "j2"}, {"rq", "p2"}};
  bool added = true;
  for (const auto& row : kRows) {
    map->AddNew();
    map->SetValue(QStringLiteral("zdm"), QString::fromLatin1(row.zdm));
    map->SetValue(QStringLiteral("exceldz"),
                  kDailyReportPage + '.' + QString::fromLatin1(row.address));
    // A "wbd" row makes the report engine treat the page as a document, and clear_output_cells
    // leaves these cells as they are.
    map->SetValue(QStringLiteral("out_cl"), QStringLiteral("wbd"));
    // Update() comes first in the && so each row is still tried after a failure; the result stays
    // true only if all five saved.
    added = map->Update() && added;
  }
  return added;
}

}  // namespace vemo
