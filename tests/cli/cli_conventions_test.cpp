// The conventions every vemo-cli command keeps, run on a small demo station: exit statuses
// (0 done, 1 refused or failed, 2 a wrong command line naming the option), Chinese messages
// on standard error, output into FIFOs, devices and standard output, the mode of the files it
// creates, and --version.
#include "support/db_helpers.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>

namespace vemo {
namespace {

using test::ProgramRun;
using test::run_cli;

// Appended after each command's own arguments. The usage cases below show that --user and
// --password are each required.
const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};
const QString kDetail = QStringLiteral("澜川物流发送货物运输明细报表");
const QString kYear = QStringLiteral("2026-01-01*2026-12-31*全部");

// System texts that must never reach the clerk untranslated.
const QRegularExpression kEnglishSystemText(
    QStringLiteral("No such|Permission|denied|directory|Is a |Not a |Read-only|cannot|failed|"
                   "[Ee]rror"));

// Returns only the S_IFMT type bits of the path, or 0 when stat fails. A missing path therefore
// matches no file type. stat follows symbolic links.
mode_t file_type(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & S_IFMT;
}

// Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails.
mode_t permissions(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

class CliConventions : public ::testing::Test {
 protected:
  // Builds one demo station with 12 waybills, once for the whole suite. dir_ is heap-allocated so
  // the station outlives every test; TearDownTestSuite deletes it. waybill_ is the smallest ysth
  // in yswtd1, a key known to exist. value(0) gives an empty string if the query returned no row.
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    const ProgramRun init = run_cli({"init", station(), "--demo", "12", "--seed", "3"});
    ASSERT_EQ(init.status, 0) << init.err.toStdString();
    waybill_ = test::file_rows(station() + "/澜川.mdb", "select min(ysth) from yswtd1").value(0);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static QString station() { return dir_->file("station"); }
  // Paths here are inside out_, which is fresh for each test, while station() is shared by all of
  // them.
  QString file(const QString& name) const { return out_.file(name); }

  // The report as CSV, written into a file: what every other target must receive.
  QByteArray report_csv() {
    // Writes the year's detail report to a regular file and returns its bytes. It returns an empty
    // array if the file cannot be opened, which the caller asserts against.
    const QString csv = file("reference.csv");
    const ProgramRun run =
        run_cli(QStringList{"report", station(), kDetail, kYear, "--out", csv} + kAdmin);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    QFile f(csv);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Runs vemo-cli under the given umask, through the shell.
  static ProgramRun run_with_umask(const QString& mask, const QStringList& args) {
    // The shell sets the umask and then execs vemo-cli, with $0 bound to the VEMO_CLI path and
    // "$@" to args. vemo-cli thus replaces the shell, inherits the umask, and its exit status is
    // the one returned.
    return test::run_program(
        QStringLiteral("/bin/sh"),
        QStringList{"-c", "umask " + mask + "; exec \"$0\" \"$@\"", QStringLiteral(VEMO_CLI)} +
            args);
  }

  // The inline static members are defined inside the class. They keep the suite-wide station and
  // waybill between tests.
  static inline test::TempDir* dir_ = nullptr;
  static inline QString waybill_;
  test::TempDir out_;
};

// Each case should be rejected as a bad command line. It must exit with 2, name the option or
// missing argument on standard error, and print nothing to standard output.
TEST_F(CliConventions, UsageErrorsExitTwoAndNameTheOption) {
  const QString csv = file("x.csv");
  struct Case {
    QStringList args;
    QString named;  // on standard error
  } cases[] = {
      {QStringList{"login", station(), "--bogus"} + kAdmin, "--bogus"},
      {QStringList{"login", station(), "--bogus=1"} + kAdmin, "--bogus"},
      {{"login", station(), "--user", "admin"}, "--password"},
      {{"login", station(), "--password", "admin2026"}, "--user"},
      {QStringList{"login", station(), "surplus"} + kAdmin, "surplus"},
      {QStringList{"login", station(), "--yes"} + kAdmin, "--yes"},
      {QStringList{"report", station(), kDetail, kYear} + kAdmin + QStringList{"--out"}, "--out"},
      {QStringList{"report", station(), kDetail} + kAdmin, "参数文本"},
      {QStringList{"render", station(), "货物运单"} + kAdmin, "--png"},
      {QStringList{"print", station(), "货物运单", "--key", waybill_} + kAdmin, "--pdf"},
      {QStringList{"confirm", station(), waybill_} + kAdmin, "--yes"},
      {QStringList{"import", station(), csv} + kAdmin, "--yes"},
      {QStringList{"export", station(), "--scope", "some", "--from", "2026-01-01", "--to",
                   "2026-12-31", "--out", file("x.mdb")} +
           kAdmin,
       "--scope"},
      {QStringList{"restore", station(), "9", "--yes"} + kAdmin, "备份编号"},
      {{"init", file("new"), "--demo", "many"}, "--demo"},
      {{"mode", station(), "fast"}, "dev"},
      {{"frobnicate", station()}, "frobnicate"},
      {{"--bogus"}, "--bogus"},
      {{}, "命令"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_cli(c.args);
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
  // The init case with a non-numeric --demo must not have created its station folder.
  EXPECT_FALSE(QFileInfo::exists(file("new")));
}

// Each case must exit with 1 and a specific Chinese message. kEnglishSystemText makes sure no
// untranslated system error text reaches standard error.
TEST_F(CliConventions, RefusalsAndFailuresExitOneWithAChineseMessage) {
  // A directory given as --out must be refused.
  QDir(out_.path()).mkpath("folder");
  const QString pdf = file("x.pdf");
  const QString png = file("x.png");
  struct Case {
    QStringList args;
    QString message;
  } cases[] = {
      {{"login", station(), "--user", "admin", "--password", "wrong"}, "无效的密码"},
      {QStringList{"login", dir_->file("nowhere")} + kAdmin, "站点文件夹不存在"},
      // A number nobody stored is no document to draw or print.
      {QStringList{"print", station(), "货物运单", "--key", "NO-SUCH-1", "--pdf", pdf} + kAdmin,
       "没有编号为 NO-SUCH-1"},
      {QStringList{"render", station(), "货物运单", "--params", "NO-SUCH-1", "--png", png} + kAdmin,
       "没有编号为 NO-SUCH-1"},
      {QStringList{"export", station(), "--scope", "all", "--from", "2026-12-31", "--to",
                   "2026-01-01", "--out", file("late.mdb")} +
           kAdmin,
       "开始日期晚于结束日期"},
      {QStringList{"report", station(), kDetail, kYear, "--out", file("no/such/x.csv")} + kAdmin,
       "没有这个文件或文件夹"},
      {QStringList{"report", station(), kDetail, kYear, "--out", file("folder")} + kAdmin,
       "这是一个文件夹"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_cli(c.args);
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(kEnglishSystemText)) << run.err.toStdString();
  }
  // No failed command may leave its output behind. "late_all.mdb" is the name export derives from
  // late.mdb with scope all, as the export test below shows for ab.
  for (const char* name : {"x.pdf", "x.png", "late_all.mdb"})
    EXPECT_FALSE(QFileInfo::exists(file(name))) << name;
  // The refused target directory is still a directory afterwards.
  EXPECT_EQ(file_type(file("folder")), mode_t(S_IFDIR));
}

// Atomic replacement is for regular files: a FIFO, a device and standard output take the
// bytes directly, and stay what they were.
TEST_F(CliConventions, OutputGoesIntoFifosDevicesAndStandardOutput) {
  const QByteArray expected = report_csv();
  ASSERT_FALSE(expected.isEmpty());

  const QString fifo = file("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Opened without waiting for the writer; read until vemo-cli has finished.
  const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  QProcess writer;
  writer.start(QStringLiteral(VEMO_CLI),
               QStringList{"report", station(), kDetail, kYear, "--out", fifo} + kAdmin);
  QByteArray piped;
  QElapsedTimer waited;
  waited.start();
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      piped.append(buffer, n);
    } else if (writer.state() == QProcess::NotRunning || waited.elapsed() > 60000) {
      break;
    } else {
      writer.waitForFinished(20);
    }
  }
  ::close(fd);
  EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
  EXPECT_EQ(piped, expected);
  // The FIFO must still be a FIFO, not replaced by a regular file.
  EXPECT_EQ(file_type(fifo), mode_t(S_IFIFO));

  // A null device of our own first: were it replaced, the system's would be safe.
  const QString null_device = file("null");
  // Creates a private character device with the null device's numbers. mknod usually needs
  // privilege; if it fails, the device checks are skipped with a note.
  if (::mknod(QFile::encodeName(null_device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    // The report and the xlsx print each write into the device, and it must still be a character
    // device after each run.
    for (const QStringList& args :
         {QStringList{"report", station(), kDetail, kYear, "--out", null_device},
          QStringList{"print", station(), "货物运单", "--key", waybill_, "--xlsx", null_device}}) {
      const ProgramRun run = run_cli(args + kAdmin);
      EXPECT_EQ(run.status, 0) << run.err.toStdString();
      EXPECT_EQ(file_type(null_device), mode_t(S_IFCHR)) << args.join(' ').toStdString();
    }
    // Only once that held: the system's null device.
    if (file_type(null_device) == S_IFCHR) {
      const ProgramRun run =
          run_cli(QStringList{"report", station(), kDetail, kYear, "--out", "/dev/null"} + kAdmin);
      EXPECT_EQ(run.status, 0) << run.err.toStdString();
      EXPECT_EQ(file_type("/dev/null"), mode_t(S_IFCHR));
    }
  } else {
    std::cerr << "mknod: " << std::strerror(errno) << "; device output not tried\n";
  }
  // No file ending in .vemo-tmp may be left in the output folder.
  EXPECT_TRUE(QDir(out_.path()).entryList({"*.vemo-tmp"}, QDir::Files).isEmpty());

  // "-" and /dev/stdout are standard output, with nothing else on it; no file named "-".
  const auto to_standard_output = [&](const QStringList& args, const QString& target) {
    QProcess process;
    process.setWorkingDirectory(out_.path());
    process.start(QStringLiteral(VEMO_CLI), args + QStringList{target} + kAdmin);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
  };
  for (const char* target : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(to_standard_output({"report", station(), kDetail, kYear, "--out"}, target), expected);
    // "PK\x03\x04" is the zip local-file-header signature, and an xlsx workbook is a zip archive.
    EXPECT_TRUE(
        to_standard_output({"print", station(), "货物运单", "--key", waybill_, "--xlsx"}, target)
            .startsWith("PK\x03\x04"));
  }
  EXPECT_FALSE(QFileInfo::exists(file("-")));
}

// Under umask 027 a new file gets 0666 & ~027 = 0640. The file is then set to 0604 and written
// again under umask 077. A new file would get 0600 there, but the replaced file must keep 0604.
TEST_F(CliConventions, CreatedFilesGetTheUsualModeAndReplacedOnesKeepTheirs) {
  struct Case {
    QString name;
    QStringList args;
  } cases[] = {
      {"r.csv", {"report", station(), kDetail, kYear, "--out"}},
      {"p.png", {"render", station(), "货物运单", "--params", waybill_, "--png"}},
      {"w.pdf", {"print", station(), "货物运单", "--key", waybill_, "--pdf"}},
      {"w.xlsx", {"print", station(), "货物运单", "--key", waybill_, "--xlsx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString path = file(c.name);
    ProgramRun run = run_with_umask("027", c.args + QStringList{path} + kAdmin);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(permissions(path), mode_t(0640));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    run = run_with_umask("077", c.args + QStringList{path} + kAdmin);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(permissions(path), mode_t(0604));
  }
}

// --out xfer/ab with scope all must write xfer/ab_all.mdb. The suffix goes on the base name, and
// the folder is kept. xfe_all.mdb must not exist, so the folder part is not merged into the file
// name. Standard output starts with the count 12, matching --demo 12.
TEST_F(CliConventions, ExportKeepsTheFolderAndEndsWithItsCounts) {
  QDir(out_.path()).mkpath("xfer");
  const ProgramRun run =
      run_cli(QStringList{"export", station(), "--scope", "all", "--from", "2000-01-01", "--to",
                          "2099-12-31", "--out", file("xfer/ab")} +
              kAdmin);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(QFileInfo(file("xfer/ab_all.mdb")).isFile());
  EXPECT_FALSE(QFileInfo::exists(file("xfe_all.mdb")));
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("导出 12 张运单，"))) << run.out.toStdString();
}

// Standard output must be one line: three dot-separated numbers, then 提交 in full-width
// parentheses. Inside the parentheses comes either a hex commit of at least 7 digits, optionally
// followed by -dirty, or "unknown". Nothing may follow except the newline.
TEST_F(CliConventions, VersionNamesTheCommit) {
  const ProgramRun run = run_cli({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.contains(QRegularExpression(
      QStringLiteral("^vemo-cli \\d+\\.\\d+\\.\\d+（提交 ([0-9a-f]{7,}(-dirty)?|unknown)）\n$"))))
      << run.out.toStdString();
}

}  // namespace
}  // namespace vemo
