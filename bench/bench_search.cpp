// 查找 on a large station: the first results of each kind of criterion, against the same
// plain statement for the criteria through the SQLite C API on a connection kept open as the
// program keeps its own, measured in the same run (CPU and wall; the first run apart). The
// stations, with goods lines, are built for the run in a temporary folder of the user's
// (argument: the sizes, default 100,000; 1,000,000 takes minutes to build).
#include "app/login.h"
#include "data/connections.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_dialect.h"
#include "reports/waybill_search.h"
#include "station/station_builder.h"

#include "bench_raw_db.h"
#include "bench_timing.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace vemo {
namespace {

// Builds a station of the given size in a temporary folder, fills its waybills and goods lines in
// one transaction, and logs in as admin. It then times search_waybills for seven kinds of criteria
// against the same translated statement read through RawDb on the main file. Each kind is run
// kRuns times with the first run apart, and the table shows how many times slower the program's
// search is than the bare statement. Generated names, phones and dates are derived from the
// waybill index, so chosen criteria match known rows.
const char* const kStations[] = {"成都", "昆明", "重庆", "贵阳", "西安", "南宁"};

QString shipper_name(int n) {
  // n is folded into 0..4999 and zero-padded to four digits, so n = 7 gives 客户0007贸易有限公司.
  return QStringLiteral("客户%1贸易有限公司").arg(n % 5000, 4, 10, QChar('0'));
}
// n % 900000 + 100000 always has six digits, so n = 13 gives 1380100013.
QString phone(int n) { return QStringLiteral("1380%1").arg(n % 900000 + 100000); }

bool build(const QString& folder, int waybills) {
  QString error;
  if (!build_station(folder, StationSetup(), &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
  }
  Connection db;
  if (!db.open(folder + QStringLiteral("/澜川.mdb"))) return false;
  // Everything up to the commit on the last line runs as one transaction with syncs off; this
  // keeps a build of a million rows fast.
  db.execute_script(QStringLiteral("pragma synchronous=off; begin"));
  PreparedStatement insert = db.prepare(QStringLiteral(
      "insert into yswtd1 (ysth,tyrq,fz,dz,fhdwmc,fhdwdh,fhdwsj,shdwmc,shdwdh,shdwsj,hjje) "
      "values (?,?,?,?,?,?,?,?,?,?,?)"));
  PreparedStatement goods = db.prepare(
      QStringLiteral("insert into yswtd2 (ysth,fh_wz,hwmc,js,zl,yf) values (?,?,?,?,?,?)"));
  const QDate first(2025, 1, 1);
  for (int i = 0; i < waybills; ++i) {
    // Days are spread evenly over 730 days from 2025-01-01; with 100,000 waybills, i = 50,000
    // lands on day 365, which is 2026-01-01.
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
    // One to three goods lines, as waybills have.
    for (int line = 1; line <= 1 + i % 3; ++line) {
      goods.reset();
      goods.bind(1, values[0]);
      goods.bind(2, line);
      goods.bind(3, QStringLiteral("货物%1").arg((i + line) % 40));
      goods.bind(4, 1 + i % 20);
      goods.bind(5, 0.5 * line);
      goods.bind(6, double(50 + i % 900));
      goods.run();
    }
  }
  return db.execute_script(QStringLiteral("commit"));
}

void measure_station(int waybills) {
  const QTemporaryDir scratch;
  const QString folder = scratch.filePath(QStringLiteral("station"));
  std::printf("建立 %d 张运单的站点…\n", waybills);
  std::fflush(stdout);
  if (!build(folder, waybills)) return;
  Session session;
  session.set_station_folder(folder);
  LoginInput input;
  input.user_name = QStringLiteral("admin");
  input.password = QStringLiteral("admin2026");
  if (!log_in(session, input).succeeded) return;

  // The phone and shipper criteria are built with the same formulas as waybill middle's receiver
  // phone (shdwdh) and shipper name (fhdwmc), so they match stored rows.
  const int middle = waybills / 2;
  struct Kind {
    const char* name;
    WaybillCriteria criteria;
  };
  std::vector<Kind> kinds(7);
  kinds[0].name = "运单号";
  // This prefix matches the numbers of waybills dated in January 2026.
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
  // As a prefix, 客户00 matches the names 客户0000 to 客户0099.
  kinds[5].criteria.shipper = QStringLiteral("客户00");
  kinds[5].criteria.from = QDate(2026, 3, 1);
  kinds[5].criteria.to = QDate(2026, 3, 31);
  kinds[6].name = "无匹配";
  // Every generated number starts with JH, so this prefix finds nothing.
  kinds[6].criteria.number = QStringLiteral("ZZ");

  RawDb raw(session.main_db_path);
  constexpr int kRuns = 7;
  std::printf("%d 张运单 (ms；首次，其后中位；基准：同一条语句经 SQLite C API)\n", waybills);
  std::printf("  %-16s %5s %9s %9s %9s %9s | %9s %9s %9s | %7s %7s\n", "条件", "条数", "首次CPU",
              "首次墙钟", "其后CPU", "其后墙钟", "基准首次", "基准CPU", "基准墙钟", "首次倍数",
              "其后倍数");
  for (const Kind& kind : kinds) {
    size_t found = 0;
    const Timing took =
        measure([&](int) { found = search_waybills(session, kind.criteria).size(); }, kRuns);
    // The baseline runs the statement that search_waybills builds for the criteria, after the same
    // dialect translation.
    const QByteArray plain = translate_sql(waybill_search_sql(kind.criteria)).toUtf8();
    const Timing bare = measure([&](int) { raw.read_all(plain.constData()); }, kRuns);
    std::printf("  %-16s %5zu %9.2f %9.2f %9.2f %9.2f | %9.2f %9.2f %9.2f | %7.2f %7.2f\n",
                kind.name, found, took.first_cpu_ms, took.first_wall_ms, took.cpu_ms, took.wall_ms,
                bare.first_cpu_ms, bare.cpu_ms, bare.wall_ms, took.first_cpu_ms / bare.first_cpu_ms,
                took.cpu_ms / bare.cpu_ms);
  }
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
  // Without arguments only the default size of 100,000 waybills is measured.
  if (sizes.empty()) sizes = {100000};
  for (const int size : sizes) vemo::measure_station(size);
  return 0;
}
