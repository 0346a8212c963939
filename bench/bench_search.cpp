// 查找 on a large station: the first results of each kind of criterion, against a full scan of
// the same table measured in the same run. Stations of 100,000 and 1,000,000 waybills are
// built once under /tmp/vemo-search-bench-N (argument: the sizes, default both).
#include "app/login.h"
#include "data/connections.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "reports/waybill_search.h"
#include "station/station_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace vemo {
namespace {

const char* const kStations[] = {"成都", "昆明", "重庆", "贵阳", "西安", "南宁"};

QString shipper_name(int n) {
  return QStringLiteral("客户%1贸易有限公司").arg(n % 5000, 4, 10, QChar('0'));
}
QString phone(int n) { return QStringLiteral("1380%1").arg(n % 900000 + 100000); }

bool build(const QString& folder, int waybills) {
  if (QFileInfo::exists(folder + QStringLiteral("/澜川.mdb"))) return true;
  QString error;
  if (!build_station(folder, StationSetup(), &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
  }
  Connection db;
  if (!db.open(folder + QStringLiteral("/澜川.mdb"))) return false;
  db.execute_script(QStringLiteral("pragma synchronous=off; begin"));
  PreparedStatement insert = db.prepare(QStringLiteral(
      "insert into yswtd1 (ysth,tyrq,fz,dz,fhdwmc,fhdwdh,fhdwsj,shdwmc,shdwdh,shdwsj,hjje) "
      "values (?,?,?,?,?,?,?,?,?,?,?)"));
  const QDate first(2025, 1, 1);
  for (int i = 0; i < waybills; ++i) {
    const QDate day = first.addDays(i * 730LL / waybills);
    const QStringList values = {
        QStringLiteral("JH%1%2").arg(day.toString("yyMMdd")).arg(i % 1000, 3, 10, QChar('0')) +
            QString::number(i / 1000 % 100),
        day.toString(Qt::ISODate),
        QString::fromUtf8(kStations[i % 6]),
        QString::fromUtf8(kStations[(i / 6 + 1) % 6]),
        shipper_name(i * 7),
        phone(i * 13),
        phone(i * 17 + 1),
        shipper_name(i * 11 + 3),
        phone(i * 19 + 2),
        phone(i * 23 + 3)};
    insert.reset();
    for (int k = 0; k < values.size(); ++k) insert.bind(k + 1, values[k]);
    insert.bind(11, double(100 + i % 5000));
    insert.run();
  }
  return db.execute_script(QStringLiteral("commit"));
}

double median_ms(const std::function<void()>& work, int runs = 7) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void measure(int waybills) {
  const QString folder = QStringLiteral("/tmp/vemo-search-bench-%1").arg(waybills);
  if (!build(folder, waybills)) return;
  Session session;
  session.set_station_folder(folder);
  LoginInput input;
  input.user_name = QStringLiteral("admin");
  input.password = QStringLiteral("admin2026");
  if (!log_in(session, input).succeeded) return;

  const int middle = waybills / 2;
  struct Kind {
    const char* name;
    WaybillCriteria criteria;
  };
  std::vector<Kind> kinds(7);
  kinds[0].name = "运单号";
  kinds[0].criteria.number = QStringLiteral("JH2601");
  kinds[1].name = "电话";
  kinds[1].criteria.phone = phone(middle * 19 + 2);
  kinds[2].name = "发货单位开头";
  kinds[2].criteria.shipper = shipper_name(middle * 7);
  kinds[3].name = "日期段";
  kinds[3].criteria.from = QDate(2026, 3, 1);
  kinds[3].criteria.to = QDate(2026, 3, 31);
  kinds[4].name = "发站→到站";
  kinds[4].criteria.departure = QStringLiteral("成都");
  kinds[4].criteria.arrival = QStringLiteral("昆明");
  kinds[5].name = "发货单位+日期段";
  kinds[5].criteria.shipper = QStringLiteral("客户00");
  kinds[5].criteria.from = QDate(2026, 3, 1);
  kinds[5].criteria.to = QDate(2026, 3, 31);
  kinds[6].name = "无匹配";
  kinds[6].criteria.number = QStringLiteral("ZZ");

  // Baseline: one pass over every waybill (what a search without an index would cost).
  const double scan = median_ms(
      [&] {
        auto rs = open_query(session, session.main_conn,
                             QStringLiteral("select count(*) from yswtd1 where fhdwdz like '%x%'"));
        (void)rs->Value(0);
      },
      3);
  std::printf("%d 张运单: 全表扫描 %.1f ms\n", waybills, scan);
  for (const Kind& kind : kinds) {
    size_t found = 0;
    const double ms = median_ms([&] { found = search_waybills(session, kind.criteria).size(); });
    std::printf("  %-16s %4zu 条  %7.2f ms  (全表扫描的 %.3f 倍)\n", kind.name, found, ms,
                ms / scan);
  }
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
  if (sizes.empty()) sizes = {100000, 1000000};
  for (const int size : sizes) vemo::measure(size);
  return 0;
}
