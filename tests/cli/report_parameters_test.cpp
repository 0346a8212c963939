// vemo-cli report, render and pages on a demo station: parameter texts are checked against the
// page's parameter cells, and every page can be found with its parameter format.
#include "support/temp_dir.h"

#include "support/program_run.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages.
inline std::ostream& operator<<(std::ostream& os, const QString& text) {
  // Streams a QString as its std::string form, so the Qt texts after each assertion can appear in
  // gtest failure messages.
  return os << text.toStdString();
}

namespace vemo {
namespace {

// Login arguments appended after the positional arguments of every station command; only the help
// run goes without them.
const QStringList kLogin = {"--user", "admin", "--password", "admin2026"};

using CliRun = test::ProgramRun;
using test::run_cli;

// Builds one demo station for the whole suite, so every test below runs its commands against the
// same station files.
class CliOnDemoStation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory is reached through a static pointer because SetUpTestSuite is static; it stays
    // alive until TearDownTestSuite deletes it.
    dir_ = new test::TempDir;
    // Creates the station with demo data once; a non-zero status stops the setup and shows the
    // tool's standard error.
    const CliRun init = cli({"init", station(), "--demo", "24", "--seed", "1"});
    ASSERT_EQ(init.status, 0) << init.err;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // The station path lies inside the temporary directory; it is both the command argument and the
  // folder that PNG output is written to.
  static QString station() { return dir_->file("station"); }

  // Defaults to the running process's environment; only the warning test passes a reduced copy.
  static CliRun cli(const QStringList& args,
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    return run_cli(args, env);
  }
  // Parameters travel as a single argument, with the fields separated by * inside it.
  static CliRun report(const QString& page, const QString& parameters) {
    return cli(QStringList{"report", station(), page, parameters} + kLogin);
  }

 private:
  static inline test::TempDir* dir_ = nullptr;
};

TEST_F(CliOnDemoStation, ParameterTextsAreCheckedAgainstThePage) {
  const QString daily = QStringLiteral("澜川物流货物运输日报表");
  const QString detail = QStringLiteral("澜川物流发送货物运输明细报表");
  const QString stock = QStringLiteral("到达货物进出库明细日报表");
  struct Case {
    QString page;
    QString parameters;
    int status;
    QString message;  // part of standard error
  };
  // Status 2 means the parameter text was refused, and 0 means the report ran. For example,
  // "全部*成都*全部*全部*2026-12-11*x" has six fields where five are needed. "2026/12/1" with slashes and
  // an unpadded day is accepted like the dashed form.
  const Case cases[] = {
      {daily, "2026-12-11", 2, "参数个数不对：需要 5 个（用 * 隔开），给出了 1 个"},
      {daily, "全部*成都*全部*全部*2026-12-11*x", 2, "需要 5 个"},
      {daily, "全部*成都**全部*2026-12-11", 2, "第 3 个参数（到站（含全部））是空的"},
      {daily, "全部*成都*全部*全部*2026-12-11", 0, ""},
      {detail, "2026-13-45*2026-12-31*全部", 2, "不是有效日期：2026-13-45"},
      {detail, "2026-12-01*2026-02-30*全部", 2, "不是有效日期：2026-02-30"},
      {detail, "2026-12-31*2026-12-01*全部", 2, "起始日期 2026-12-31 晚于终止日期 2026-12-01"},
      {detail, "2026-12-01*2026-12-31*全部", 0, ""},
      {detail, "2026/12/1*2026/12/31*成都", 0, ""},
      {stock, "明天*全部", 2, "不是有效日期：明天"},
      {stock, "2026-12-10*全部", 0, ""},
  };
  for (const Case& c : cases) {
    const CliRun run = report(c.page, c.parameters);
    EXPECT_EQ(run.status, c.status) << c.page << ' ' << c.parameters << ": " << run.err;
    // For the successful cases the message is empty, and an empty text is contained in any text,
    // so this check passes whatever standard error holds.
    EXPECT_TRUE(run.err.contains(c.message)) << c.parameters << ": " << run.err;
    if (c.status == 2) {
      // The format and an example go with every refusal.
      EXPECT_TRUE(run.err.contains("参数格式: ")) << run.err;
      EXPECT_TRUE(run.err.contains("例如: ")) << run.err;
      // A refused report prints nothing to standard output.
      EXPECT_TRUE(run.out.isEmpty()) << run.out;
    } else {
      // A successful run is recognised by the page name in its output; left(400) keeps the failure
      // message short.
      EXPECT_TRUE(run.out.contains(c.page)) << c.parameters << ": " << run.out.left(400);
    }
  }
  // Leaving out the parameter argument entirely is also a refusal, and the error points to the
  // pages command.
  const CliRun missing = cli(QStringList{"report", station(), daily} + kLogin);
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(missing.err.contains("vemo-cli pages")) << missing.err;
  // The detail page needs three fields and gets one, so render refuses it with status 2, just as
  // report does.
  const CliRun render = cli(QStringList{"render", station(), detail, "--params", "2026-12-01",
                                        "--png", station() + "/x.png"} +
                            kLogin);
  EXPECT_EQ(render.status, 2) << render.err;
}

TEST_F(CliOnDemoStation, PagesListsEveryPageWithAWorkingExample) {
  const CliRun pages = cli(QStringList{"pages", station()} + kLogin);
  ASSERT_EQ(pages.status, 0) << pages.err;
  // The first line is a heading; SkipEmptyParts drops the empty entry left by the final newline.
  const QStringList lines = pages.out.split('\n', Qt::SkipEmptyParts);
  // One heading line plus 29 pages.
  ASSERT_EQ(lines.size(), 1 + 29) << pages.out;
  int reports = 0;
  for (const QString& line : lines.mid(1)) {
    // Each line is split on spaces: the page name comes first, its kind second, and the example
    // last, so the example must contain no spaces to be usable as a parameter argument.
    const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
    ASSERT_GE(fields.size(), 4) << line;
    // Pages that are not reports must be of kind 单据; they are not run.
    if (fields[1] != QStringLiteral("报表")) {
      EXPECT_EQ(fields[1], QStringLiteral("单据")) << line;
      continue;
    }
    ++reports;
    const CliRun run = report(fields[0], fields.last());
    EXPECT_EQ(run.status, 0) << line << ": " << run.err;
  }
  // 20 of the 29 pages are reports, which leaves 9 of kind 单据.
  EXPECT_EQ(reports, 20);
  EXPECT_TRUE(pages.out.contains(QStringLiteral("货物运单"))) << pages.out;
  EXPECT_TRUE(pages.out.contains(
      QStringLiteral("起始日期(年-月-日)*终止日期(年-月-日)*发站（含全部）(全部|成都|")))
      << pages.out;

  // An unknown page gives status 1, not the status 2 used for bad parameters.
  const CliRun unknown = report(QStringLiteral("没有的报表"), "2026-12-01");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(unknown.err.contains("没有这个页面: 没有的报表")) << unknown.err;
  EXPECT_TRUE(unknown.err.contains("vemo-cli pages")) << unknown.err;
  // The help text needs neither a station nor a login, and still points to the pages command.
  const CliRun help = cli({"report", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.contains("vemo-cli pages")) << help.out;
}

TEST_F(CliOnDemoStation, DrawingPrintsNoQtWarnings) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Both variables are removed from the child's environment; its standard error must then be
  // completely empty.
  env.remove("XDG_RUNTIME_DIR");
  env.remove("VEMO_DEBUG_LOG");
  const QString png = station() + "/daily.png";
  const CliRun run = cli(QStringList{"render", station(), QStringLiteral("澜川物流货物运输日报表"),
                                     "--params", "全部*成都*全部*全部*2026-12-11", "--png", png} +
                             kLogin,
                         env);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, QString());
  // On success, standard output holds only the path of the written PNG.
  EXPECT_EQ(run.out.trimmed(), png);
}

}  // namespace
}  // namespace vemo
