// Golden CSV files of every report page of the demo station, written through vemo-cli report.
// A change to a report shows up as a diff; VEMO_UPDATE_GOLDEN=1 rewrites the files
// (scripts/update-golden).
#include "station/tsv.h"
#include "station_fixture.h"
#include "station_pages.h"
#include "support/program_run.h"

#include <QFile>

#include <vector>

namespace vemo::test {
namespace {

using CliRun = ProgramRun;

const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};

// One report page of the golden list and its parameter text.
struct GoldenPage {
  int row;  // in params.tsv, for an ASCII case name
  QString page;
  QString params;
};
void PrintTo(const GoldenPage& p, std::ostream* os) { *os << p.page << " " << p.params; }

std::vector<GoldenPage> golden_pages() {
  QFile list(golden_path(QStringLiteral("params.tsv")));
  if (!list.open(QIODevice::ReadOnly)) return {};
  const auto params = parse_tsv(list.readAll());
  std::vector<GoldenPage> pages;
  if (!params) return pages;
  for (const auto& row : params->rows) {
    pages.push_back({static_cast<int>(pages.size()) + 1, row[0].value_or(QString()),
                     row[1].value_or(QString())});
  }
  return pages;
}

class ReportGolden : public DemoStation, public ::testing::WithParamInterface<GoldenPage> {};

TEST_P(ReportGolden, MatchesItsGoldenFile) {
  const GoldenPage& p = GetParam();
  QTemporaryDir out;
  const QString csv = out.filePath(QStringLiteral("report.csv"));
  const CliRun run =
      run_cli(QStringList{"report", folder(), p.page, p.params, "--out", csv} + kAdmin);
  ASSERT_EQ(run.status, 0) << run.err;
  QFile produced(csv);
  ASSERT_TRUE(produced.open(QIODevice::ReadOnly));
  const QByteArray actual = produced.readAll();
  QFile expected(golden_path(p.page + ".csv"));
  if (qEnvironmentVariable("VEMO_UPDATE_GOLDEN") == QLatin1String("1")) {
    ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
    expected.write(actual);
    return;
  }
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "no golden file";
  EXPECT_EQ(QString::fromUtf8(actual), QString::fromUtf8(expected.readAll()));
}

// Case names are ASCII: the page's row in the list (the page itself shows in the output).
std::string golden_case_name(const ::testing::TestParamInfo<GoldenPage>& info) {
  return QStringLiteral("Row%1").arg(info.param.row, 2, 10, QChar('0')).toStdString();
}

// A list that cannot be read gives no cases, and gtest fails an instantiation without any.
INSTANTIATE_TEST_SUITE_P(Pages, ReportGolden, ::testing::ValuesIn(golden_pages()),
                         golden_case_name);

using CliOnStation = DemoStation;

TEST_F(CliOnStation, LogInAndDocumentScopeAreEnforced) {
  // A clerk granted only 租车总汽运费统计表 must not open 总汽运费统计表.
  {
    Connection main;
    ASSERT_TRUE(main.open(session.main_db_path));
    ASSERT_TRUE(
        main.execute(QStringLiteral("insert into ws_gxq (username, userright, fw_b1, mm) "
                                    "values ('李娜', 'R', '租车总汽运费统计表,', 'ln2026')")));
  }
  const QStringList nina = {"--user", "李娜", "--password", "ln2026"};
  const QString dates = QStringLiteral("2026-12-01*2026-12-31");

  CliRun run = run_cli(QStringList{"report", folder(), "总汽运费统计表", dates} + nina);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("总汽运费统计表")) << run.err;
  EXPECT_TRUE(run.out.isEmpty());

  run = run_cli(QStringList{"report", folder(), "租车总汽运费统计表", dates} + nina);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.contains("租车总汽运费统计表"));

  run = run_cli({"report", folder(), "货物运单", "x", "--user", "admin", "--password", "admin"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.trimmed(), QStringLiteral("无效的密码，请重试!"));

  // A quote in the password cannot open the door.
  run = run_cli(
      {"report", folder(), "货物运单", "x", "--user", "admin", "--password", "' or '1'='1"});
  EXPECT_EQ(run.status, 1);
}

int plain_sum(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  int sum = 0;
  for (const char byte : file.read(10)) sum += static_cast<unsigned char>(byte);
  return sum;
}

TEST_F(CliOnStation, ModeNeedsThePassPhraseForPlainFiles) {
  constexpr int kPlain = 921;
  const QString main = session.main_db_path;
  session.main_conn = {};
  session.set_conn = {};
  session.station_hold.reset();  // the mode switch needs the station to itself
  EXPECT_NE(plain_sum(main), kPlain);

  CliRun run = run_cli({"mode", folder(), "dev", "--password", "wrong"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(plain_sum(main), kPlain);

  run = run_cli({"mode", folder(), "dev", "--password", "KELP591"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(plain_sum(main), kPlain);
  EXPECT_EQ(plain_sum(session.set_db_path), kPlain);

  run = run_cli({"mode", folder(), "normal"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(plain_sum(main), kPlain);
  EXPECT_NE(plain_sum(session.set_db_path), kPlain);
}

}  // namespace
}  // namespace vemo::test
