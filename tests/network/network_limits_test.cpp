// Network mode as an office runs it: the server's refusals told with its reason, time limits
// on clerk actions, browsing on the server while other stations edit, a pooler in
// transaction mode and TLS, on a real, throwaway PostgreSQL server.
#include "data/pg_rds_factory.h"
#include "document/page_save.h"
#include "document/record_browse.h"
#include "network_clerk.h"
#include "pg_bouncer.h"
#include "pg_server.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"
#include "support/program_run.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <signal.h>

namespace vemo {
namespace {

// Database created on the suite's server. Every query, log-in and vemo-cli run below names it as
// the DSN or the --db.
const QString kDatabase = QStringLiteral("office");
// Administrator log-in appended to each vemo-cli run. clerk_at types the same name and password.
const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};
// Short limits, so that a test waits a second, not the default five.
const QString kStationLimits = QStringLiteral(
    "[server]\nlock_timeout=1\nstatement_timeout=3\nconnect_timeout=3\n"
    "read_timeout=3\n");

// Succeeds only if the file opens for writing and at least one byte is written, so an empty text
// reports failure. QFile truncates on WriteOnly, so an existing file is replaced.
bool write_text(const QString& path, const QString& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}

// One PostgreSQL server and one demo station are shared by every test. SetUpTestSuite builds the
// station with 12 demo waybills, writes the short limits into its server settings and serves it
// into kDatabase. The tests then reach that database through server_ or through clerks built on
// the station folder.
class NetworkLimitsTest : public ::testing::Test {
 protected:
  // When the binaries are missing, this returns before creating server_. SetUp then skips each
  // test before it touches the null pointer.
  static void SetUpTestSuite() {
    if (test::PgServer::binaries_missing()) return;
    server_ = std::make_unique<test::PgServer>();
    if (!server_->ok() || !server_->create_database(kDatabase)) return;
    StationSetup setup;
    setup.demo_waybills = 12;
    QString error;
    // The limits file is written after build_station, so the station folder already exists. If
    // only the write fails, error stays as build_station left it.
    if (!build_station(folder(), setup, &error) ||
        !write_text(folder() + '/' + kServerSettingsName, kStationLimits)) {
      ADD_FAILURE() << error.toStdString();
      return;
    }
    // serve copies the station into kDatabase through the server's socket folder. A non-zero
    // status fails the suite setup with the program's combined output.
    const test::ProgramRun serve = test::run_cli(
        QStringList{"serve", folder(), "--host", server_->socket_dir(), "--db", kDatabase} +
        kAdmin);
    if (serve.status != 0) ADD_FAILURE() << (serve.out + serve.err).toStdString();
  }
  // server_ is reset before dir_, so the server goes before the temporary directory holding the
  // station folder is removed.
  static void TearDownTestSuite() {
    server_.reset();
    dir_.reset();
  }

  void SetUp() override {
    if (test::PgServer::binaries_missing()) {
      GTEST_SKIP() << "PostgreSQL 15 binaries (initdb, pg_ctl) are not installed";
    }
    ASSERT_TRUE(server_->ok()) << server_->why().toStdString();
  }

  // The path is fixed for the whole suite, so every helper, clerk and cli run sees the same
  // station.
  static QString folder() { return dir_->filePath(QStringLiteral("station")); }

  // A fresh factory on each call, independent of any clerk's session. The host may be a socket
  // folder or a pooler's folder, written as an http-style URL.
  static QStringList rows_at(const QString& host, const QString& sql) {
    PgRdsFactory factory("http://" + host);
    return test::recordset_rows(*factory.Query("DSN=" + kDatabase, sql));
  }
  static QStringList server_rows(const QString& sql) { return rows_at(server_->socket_dir(), sql); }
  // For statements without rows. The result is the factory's success flag.
  static bool on_server(const QString& sql) {
    return PgRdsFactory("http://" + server_->socket_dir()).Execute("DSN=" + kDatabase, sql);
  }

  // A clerk logged in with 网络运行 at `host`, the waybill page open, per-cell saving.
  static std::unique_ptr<test::NetworkClerk> clerk_at(const QString& host) {
    LoginInput input;
    input.user_name = QStringLiteral("admin");
    input.password = QStringLiteral("admin2026");
    input.network_mode = true;
    // The host goes in computer_name, so a clerk can be pointed at the server or at the pooler's
    // socket folder.
    input.computer_name = host;
    input.dsn_name = kDatabase;
    return test::network_clerk(folder(), input);
  }
  // With per-cell saving, typing into a cell may itself start a save, which is what the limit
  // tests time.
  static void type(test::NetworkClerk& clerk, const QString& address, const QString& text) {
    test::type_into(clerk.session.Spreadsheet1, address, text);
  }
  static QString text(test::NetworkClerk& clerk, const QString& address) {
    return clerk.session.Spreadsheet1.range(address).text();
  }

  // Built during static initialisation, before SetUpTestSuite, so folder() already has a directory
  // to use there.
  static inline std::unique_ptr<QTemporaryDir> dir_ = std::make_unique<QTemporaryDir>();
  // Null until SetUpTestSuite, and it stays null when the PostgreSQL binaries are missing.
  static inline std::unique_ptr<test::PgServer> server_;
};

TEST_F(NetworkLimitsTest, AReportTheServerRefusesIsToldWithItsReasonAndFails) {
  // A login role that may read every public table except yswtd1. The report run connects as this
  // role through PGUSER.
  ASSERT_TRUE(on_server("create role report_clerk login"));
  ASSERT_TRUE(on_server("grant select on all tables in schema public to report_clerk"));
  ASSERT_TRUE(on_server("revoke select on yswtd1 from report_clerk"));
  // Only the child process gets PGUSER. The test process keeps its own environment.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PGUSER", "report_clerk");
  // The parameter string joins two dates and a place with '*'. --server and --dsn point the report
  // at the suite's database.
  const test::ProgramRun run =
      test::run_cli(QStringList{"report", folder(), QStringLiteral("澜川物流发送货物运输明细报表"),
                                "2026-12-01*2026-12-31*成都", "--server", server_->socket_dir(),
                                "--dsn", kDatabase} +
                        kAdmin,
                    env);
  // A refusal must fail the run and reach stderr twice: once in PostgreSQL's own wording and once
  // in the program's 没有授予 text. It must never be reported as the 未找到 message.
  EXPECT_EQ(run.status, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("permission denied for table yswtd1")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("没有授予"))) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(QStringLiteral("未找到"))) << run.err.toStdString();
}

TEST_F(NetworkLimitsTest, ACopyOnAStandbyIsToldTheServerIsReadOnly) {
  // A standby of the suite's server that lives until the end of the test. The copy below is sent
  // to the standby, not to the primary.
  test::PgServer standby(*server_, true);
  ASSERT_TRUE(standby.ok()) << standby.why().toStdString();
  // The source number is read on the primary, which holds the same waybills.
  const QString ysth = server_rows("select ysth from yswtd1 order by ysth limit 1").value(0);
  // --yes answers the confirmation. STANDBY1 is a new number that must not exist anywhere
  // afterwards.
  const test::ProgramRun run =
      test::run_cli(QStringList{"copy", folder(), "--from-ysth", ysth, "--to-ysth", "STANDBY1",
                                "--yes", "--server", standby.socket_dir(), "--dsn", kDatabase} +
                    kAdmin);
  EXPECT_EQ(run.status, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("数据服务器只读"))) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("没有写入任何数据"))) << run.err.toStdString();
  // This check runs on the primary. The refused copy left no STANDBY1 row there.
  EXPECT_EQ(server_rows("select count(*) from yswtd1 where ysth = 'STANDBY1'"), QStringList{"0"});
}

// Another station holds the waybill's row (a save waiting on its commit): the clerk's save
// gives up within the station's lock limit, says the server is busy, and lands on a retry.
TEST_F(NetworkLimitsTest, ASaveWaitingOnAHeldRowFailsWithinItsLimitAndLandsOnRetry) {
  // The first waybill by number. The frozen-backend test takes the second one, so the two tests
  // save into different rows.
  const QString number = server_rows("select ysth from yswtd1 order by ysth limit 1").value(0);
  auto clerk = clerk_at(server_->socket_dir());
  ASSERT_TRUE(clerk);
  // The waybill is chosen by typing its number into M2. The ASSERT confirms the sheet shows it.
  type(*clerk, "M2", number);
  ASSERT_EQ(text(*clerk, "M2"), number);
  // Baseline of bz, used to prove that the failed save changed nothing.
  const QStringList before = server_rows("select bz from yswtd1 where ysth = '" + number + "'");

  // A separate connection standing for the other station. Its transaction keeps the row lock until
  // hold is reset.
  PgAddress other;
  other.host = server_->socket_dir();
  other.name = kDatabase;
  PgConnection holder(other);
  auto hold = std::make_unique<PgTransaction>(holder);
  ASSERT_TRUE(hold->active());
  // FOR UPDATE takes the row lock inside the open transaction, so any update of that row by the
  // clerk must wait.
  ASSERT_TRUE(holder.exec("select ysth from yswtd1 where ysth = $1 for update", {number},
                          PgExec::InTransaction));

  // Earlier prompts are dropped, so only this save's messages are checked.
  clerk->prompts->clear_shown();
  QElapsedTimer clock;
  clock.start();
  // D20's text is stored in bz. With lock_timeout=1 the wait should end after about a second. The
  // 3000 ms bound also equals statement_timeout=3, so a wait that ran into the statement limit
  // instead would fail.
  type(*clerk, "D20", QStringLiteral("锁住时的备注"));
  EXPECT_LT(clock.elapsed(), 3000);
  const QString told = clerk->prompts->texts().join('\n');
  EXPECT_TRUE(told.contains(QStringLiteral("服务器繁忙"))) << told.toStdString();
  // The message must name both the document and the waybill number whose save failed.
  EXPECT_TRUE(told.contains(kWaybillDocument + ' ' + number)) << told.toStdString();
  EXPECT_FALSE(clerk->session.sheet_saved);
  // The typed text stays on the sheet unsaved, so the retry below has something to store.
  EXPECT_EQ(text(*clerk, "D20"), QStringLiteral("锁住时的备注"));
  EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = '" + number + "'"), before);

  hold.reset();  // the other station's transaction ends
  clerk->prompts->clear_shown();
  // The retry is an explicit save of the whole page. With the lock gone, it writes the text still
  // held in D20.
  save_page(clerk->session, clerk->session.main_conn, clerk->session.Spreadsheet1);
  EXPECT_TRUE(clerk->session.sheet_saved) << clerk->prompts->texts().join('\n').toStdString();
  EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = '" + number + "'"),
            QStringList{QStringLiteral("锁住时的备注")});
}

// The server process behind the clerk's connection stops answering (a frozen backend): the
// edit gives up within the station's limits, says so, stores nothing, and lands on a retry.
TEST_F(NetworkLimitsTest, AnEditToAFrozenServerProcessGivesUpAndLandsOnRetry) {
  // offset 1 picks a different waybill from the one the lock test saves into.
  const QString number =
      server_rows("select ysth from yswtd1 order by ysth limit 1 offset 1").value(0);
  auto clerk = clerk_at(server_->socket_dir());
  ASSERT_TRUE(clerk);
  type(*clerk, "M2", number);
  ASSERT_EQ(text(*clerk, "M2"), number);
  const QStringList before = server_rows("select bz from yswtd1 where ysth = '" + number + "'");
  // The backend's process id is asked over the clerk's own connection, so the signal below stops
  // exactly that session's server process and no other.
  const pid_t backend =
      pid_t(test::recordset_rows(*clerk->session.main_conn.factory->Query(
                                     clerk->session.rds_dsn, "select pg_backend_pid() as pid"))
                .value(0)
                .toLongLong());
  ASSERT_GT(backend, 0);
  // SIGSTOP freezes the backend without closing its socket. The client sees a connection that
  // never answers, rather than one that drops.
  ASSERT_EQ(kill(backend, SIGSTOP), 0);
  // Resumes the backend even when an ASSERT returns early, so the process is never left stopped.
  // The extra SIGCONT after the explicit one below does nothing further.
  struct Resumed {
    pid_t pid;
    ~Resumed() { kill(pid, SIGCONT); }
  } resumed{backend};

  clerk->prompts->clear_shown();
  QElapsedTimer clock;
  clock.start();
  type(*clerk, "D20", QStringLiteral("冻结时的备注"));
  // The bound is four times the station's 3-second read, statement and connect limits.
  EXPECT_LT(clock.elapsed(), 12000);
  const QString told = clerk->prompts->texts().join('\n');
  EXPECT_TRUE(told.contains(QStringLiteral("无法连接数据服务器或服务器繁忙")))
      << told.toStdString();
  EXPECT_FALSE(clerk->session.sheet_saved);
  // The check runs through a new factory. A reply proves it was served by a backend other than the
  // stopped one.
  EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = '" + number + "'"), before);

  // The backend resumes before the pause, so the retry finds it answering.
  kill(backend, SIGCONT);
  QThread::msleep(3000);  // the station leaves an unanswering server alone a moment
  clerk->prompts->clear_shown();
  // The retry uses the same session and connection object as the failed edit.
  save_page(clerk->session, clerk->session.main_conn, clerk->session.Spreadsheet1);
  EXPECT_TRUE(clerk->session.sheet_saved) << clerk->prompts->texts().join('\n').toStdString();
  EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = '" + number + "'"),
            QStringList{QStringLiteral("冻结时的备注")});
}

// 下一个 steps through the waybills in their stored order on the server; one another station
// edits meanwhile keeps its place instead of moving to the end.
TEST_F(NetworkLimitsTest, BrowsingVisitsEveryWaybillOnceWhileAnotherStationEdits) {
  // rowid gives the stored order that the browse button must follow. This list is the expected
  // sequence of visits.
  const QStringList order = server_rows("select ysth from yswtd1 order by rowid");
  // More than four waybills, so the edits two ahead and one behind fall on distinct rows for
  // several steps.
  ASSERT_GT(order.size(), 4);
  auto clerk = clerk_at(server_->socket_dir());
  ASSERT_TRUE(clerk);
  type(*clerk, "M2", order.first());
  QStringList visited{text(*clerk, "M2")};
  for (qsizetype i = 1; i < order.size(); ++i) {
    // Another station edits the waybill two ahead, and the one just left.
    if (i + 1 < order.size()) {
      // If editing moved a waybill to the end of the browse order, this row would be skipped now
      // and seen again last. visited would then differ from order.
      ASSERT_TRUE(
          on_server("update yswtd1 set bz = 'elsewhere' where ysth = '" + order[i + 1] + "'"));
    }
    // The waybill just left is edited too. It must not come round again before the list ends.
    ASSERT_TRUE(on_server("update yswtd1 set bz = 'behind' where ysth = '" + order[i - 1] + "'"));
    on_browse_button(clerk->session, BrowseStep::Next);
    visited << text(*clerk, "M2");
  }
  // Each waybill is visited exactly once, in rowid order.
  EXPECT_EQ(visited, order);
  on_browse_button(clerk->session, BrowseStep::Next);  // round to the first again
  EXPECT_EQ(text(*clerk, "M2"), order.first());
  // Previous from the first waybill wraps round to the last.
  on_browse_button(clerk->session, BrowseStep::Previous);
  EXPECT_EQ(text(*clerk, "M2"), order.last());
}

// A station through PgBouncer in transaction pooling, one server connection shared by all:
// it logs in, reads dates as ISO although the database's own date style differs, saves,
// and leaves no time limit behind on the shared connection.
TEST_F(NetworkLimitsTest, AStationLogsInAndSavesThroughAPoolerInTransactionMode) {
  if (test::PgBouncer::binary_missing()) {
    GTEST_SKIP() << "pgbouncer is not installed (Debian package pgbouncer, scripts/install-deps)";
  }
  // A single server connection in transaction mode. The checks below therefore see whatever the
  // station leaves set on it.
  test::PgBouncer bouncer(*server_);
  ASSERT_TRUE(bouncer.ok()) << bouncer.why().toStdString();
  // A database-level default applies to sessions that start after it, so later connections default
  // to SQL, DMY output.
  ASSERT_TRUE(on_server("alter database " + kDatabase + " set datestyle = 'SQL, DMY'"));
  const QString number = server_rows("select ysth from yswtd1 order by ysth limit 1").value(0);
  const QString sql = "select tyrq from yswtd1 where ysth = '" + number + "'";
  // This read starts after the alter. Requiring a leading year means PgRdsFactory presents dates
  // as ISO whatever the database default is.
  const QStringList date = server_rows(sql);
  ASSERT_TRUE(date.value(0).startsWith("20")) << date.value(0).toStdString();

  auto clerk = clerk_at(bouncer.socket_dir());
  ASSERT_TRUE(clerk);
  // A read through the pooler after the clerk's log-in must match the direct read. This shows the
  // shared connection was not left in another date style.
  EXPECT_EQ(rows_at(bouncer.socket_dir(), sql), date);
  type(*clerk, "M2", number);
  ASSERT_EQ(text(*clerk, "M2"), number);
  clerk->prompts->clear_shown();
  // A per-cell save through the pooler. sheet_saved shows it completed.
  type(*clerk, "D20", QStringLiteral("经连接池保存"));
  EXPECT_TRUE(clerk->session.sheet_saved) << clerk->prompts->texts().join('\n').toStdString();
  EXPECT_EQ(server_rows("select bz from yswtd1 where ysth = '" + number + "'"),
            QStringList{QStringLiteral("经连接池保存")});
  // This runs on the pooler's single server connection after the save. The station's lock and
  // statement limits must be back at 0, or the next pooled client would inherit them.
  EXPECT_EQ(rows_at(bouncer.socket_dir(),
                    "select current_setting('lock_timeout') || ' ' || "
                    "current_setting('statement_timeout')"),
            QStringList{"0 0"});
  // Restores the database default for later tests. An earlier failing ASSERT returns before
  // reaching it.
  ASSERT_TRUE(on_server("alter database " + kDatabase + " reset datestyle"));
}

// Certificates of a private CA made for the test: the server's names db.vemo.test and
// 127.0.0.1, and a second CA that signed nothing of it.
class TlsCertificates {
 public:
  // The steps are chained with &&, so the first failure stops the chain. ok_ then stays false, and
  // why_ holds openssl's error output.
  explicit TlsCertificates(const QString& dir) : dir_(dir) {
    const QString ext = path("server.ext");
    ok_ = write_text(ext, "subjectAltName=DNS:db.vemo.test,IP:127.0.0.1\n") && make_ca("ca") &&
          make_ca("other_ca") &&
          openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", path("server.key"), "-out", path("server.csr"), "-subj",
                   "/CN=db.vemo.test"}) &&
          openssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.crt"), "-CAkey",
                   path("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", ext, "-out",
                   path("server.crt")}) &&
          QFile::setPermissions(path("server.key"), QFile::ReadOwner | QFile::WriteOwner);
  }
  bool ok() const { return ok_; }
  QString why() const { return why_; }
  // Every file lives directly in the directory given to the constructor.
  QString path(const QString& name) const { return dir_ + '/' + name; }

 private:
  // A self-signed P-256 certificate with an unencrypted key (-nodes), saved as name.crt and
  // name.key and valid for two days.
  bool make_ca(const QString& name) {
    return openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", path(name + ".key"), "-out", path(name + ".crt"), "-days",
                    "2", "-subj", "/CN=vemo test " + name});
  }
  // Runs the openssl command-line tool. On failure its stderr is appended to why_.
  bool openssl(const QStringList& arguments) {
    const test::ProgramRun run = test::run_program("openssl", arguments);
    if (run.status != 0) why_ += run.err;
    return run.status == 0;
  }
  QString dir_;
  bool ok_ = false;
  QString why_;
};

TEST_F(NetworkLimitsTest, TlsVerifiesThePrivateCaAndRefusesAWrongCertificate) {
  // A second server points PGPORT at itself; the suite's server is found by it afterwards.
  struct PortKept {
    // Saved at construction and written back at scope end, even after an ASSERT returns early.
    QByteArray port = qgetenv("PGPORT");
    ~PortKept() { qputenv("PGPORT", port); }
  } kept;
  // A second server, separate from the suite's. The test restarts it with TLS on.
  test::PgServer tls;
  ASSERT_TRUE(tls.ok()) << tls.why().toStdString();
  TlsCertificates certificates(tls.socket_dir());
  ASSERT_TRUE(certificates.ok()) << certificates.why().toStdString();
  QString why;
  // Both files are handed to the server's user. The server must own the key to load it.
  for (const QString name : {"server.crt", "server.key"}) {
    ASSERT_TRUE(test::hand_to_server_user(certificates.path(name), &why)) << why.toStdString();
  }
  ASSERT_TRUE(tls.restart_with(
      "-c listen_addresses=127.0.0.1,127.0.0.2 -c ssl=on -c "
      "ssl_cert_file=" +
      certificates.path("server.crt") + " -c ssl_key_file=" + certificates.path("server.key")))
      << tls.why().toStdString();

  // The station's settings choose verify-full and the CA, named beside the settings file.
  QTemporaryDir station;
  // The CA is copied beside the settings file, so the relative sslrootcert=ca.crt can resolve
  // against the station folder.
  ASSERT_TRUE(QFile::copy(certificates.path("ca.crt"), station.filePath("ca.crt")));
  ASSERT_TRUE(write_text(station.filePath(kServerSettingsName),
                         "[server]\nsslmode=verify-full\nsslrootcert=ca.crt\n"));
  // read_server_settings turns the relative name into a path inside the station folder.
  const ServerSettings settings = read_server_settings(station.path());
  EXPECT_EQ(settings.sslrootcert, station.filePath("ca.crt"));
  PgRdsFactory factory("http://127.0.0.1:" + tls.port());
  factory.use_settings(settings);
  // On TLS this yields 'tls ' plus the protocol, for example 'tls TLSv1.3'. Its first seven
  // characters are 'tls TLS', so any TLS version passes, while a plain connection gives 'plain'.
  EXPECT_EQ(test::recordset_rows(
                *factory.Query("DSN=postgres",
                               "select case when ssl then 'tls ' || version else 'plain' end "
                               "from pg_stat_ssl where pid = pg_backend_pid()"))
                .value(0)
                .left(7),
            "tls TLS");

  // The certificate is not for the address dialled, or not signed by the station's CA.
  struct Refusal {
    QString host;
    QString root;
    QString reason;
  };
  const Refusal refusals[] = {
      {"127.0.0.2", certificates.path("ca.crt"), "does not match host name"},
      {"127.0.0.1", certificates.path("other_ca.crt"), "certificate verify failed"},
  };
  for (const Refusal& refusal : refusals) {
    // Each case sets verify-full and the root directly on the address, without a settings file.
    PgAddress address = pg_address_of_names(refusal.host + ':' + tls.port(), "postgres");
    address.settings.sslmode = "verify-full";
    address.settings.sslrootcert = refusal.root;
    PgConnection connection(address);
    // The connection must not open, and its error must contain the expected reason as a substring.
    EXPECT_FALSE(connection.ensure_open()) << refusal.host.toStdString();
    EXPECT_TRUE(connection.error().contains(refusal.reason)) << connection.error().toStdString();
  }
}

}  // namespace
}  // namespace vemo
