// Two demo stations for the exchange tests: 成都 with demo consignments (the dispatch
// station) and an empty 昆明 (the arrival station), copied fresh for every test, each with a
// logged-in session and scripted message boxes.
#pragma once

#include "support/db_helpers.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

#include "app/login.h"
#include "data/connections.h"
#include "exchange/transfer_statements.h"
#include "session/session.h"
#include "station/station_builder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vemo::test {

// The number of demo consignments built into 成都; tests use it as the full row count of yswtd1
// there.
inline constexpr int kChengduWaybills = 60;
// Every demo consignment lies in this range.
inline const ExportRange kWholeRange{"2000/1/1", "2099-12-31", "", "", false};

class ExchangeTest : public ::testing::Test {
 protected:
  // Builds both stations once per suite into a folder that is only copied from afterwards; the &&
  // skips building 昆明 once 成都 has failed, so error keeps the first failure.
  static void SetUpTestSuite() {
    pristine_ = std::make_unique<QTemporaryDir>();
    QString error;
    StationSetup chengdu;
    chengdu.station_name = QStringLiteral("成都");
    chengdu.demo_waybills = kChengduWaybills;
    chengdu.demo_seed = 7;
    built_ = build_station(pristine_->filePath("成都"), chengdu, &error);
    StationSetup kunming;
    kunming.station_name = QStringLiteral("昆明");
    built_ = built_ && build_station(pristine_->filePath("昆明"), kunming, &error);
    if (!built_) ADD_FAILURE() << error.toStdString();
  }
  static void TearDownTestSuite() { pristine_.reset(); }

  // Each test copies the pristine files into its own dir, so what one test changes never reaches
  // another; a failed suite build stops every test here.
  void SetUp() override {
    ASSERT_TRUE(built_);
    for (const QString& name : {QStringLiteral("成都"), QStringLiteral("昆明")}) {
      QDir(dir.path()).mkdir(name);
      QDirIterator files(pristine_->filePath(name), QDir::Files);
      while (files.hasNext()) {
        files.next();
        ASSERT_TRUE(QFile::copy(files.filePath(), dir.file(name + '/' + files.fileName())));
      }
    }
    log_in_as(chengdu, QStringLiteral("成都"), "admin", "admin2026");
    log_in_as(kunming, QStringLiteral("昆明"), "admin", "admin2026");
  }

  // The prompts are picked by station name, so any further session logged in at 成都 shares
  // chengdu_prompts with the fixture's own session.
  void log_in_as(Session& session, const QString& station, const QString& user,
                 const QString& password) {
    session.set_station_folder(dir.file(station));
    LoginInput input;
    input.user_name = user;
    input.password = password;
    ASSERT_TRUE(log_in(session, input).succeeded);
    // The settings connection is opened only after log_in has succeeded, from the path then held
    // in the session.
    session.set_conn = open_connection(session, session.set_db_path);
    session.start_station = station;
    session.prompts = station == QStringLiteral("成都") ? chengdu_prompts : kunming_prompts;
  }

  // Rows of a table, sorted, columns joined with '|'.
  static QStringList table_rows(Session& session, const QString& table) {
    QStringList rows = query_rows(*session.main_conn.local, "select * from " + table);
    rows.sort();
    return rows;
  }
  static QMap<QString, QStringList> dump(Session& session) {
    QMap<QString, QStringList> all;
    for (const QString& table : transfer_tables()) all[table] = table_rows(session, table);
    return all;
  }
  static QStringList file_table(const QString& path, const QString& table) {
    QStringList rows = file_rows(path, "select * from " + table);
    rows.sort();
    return rows;
  }
  // Returns the first column of the first row as a number, or -1 when the query gives no rows, so
  // an empty result never passes as a count of 0.
  static int count(Session& session, const QString& sql) {
    const QStringList rows = query_rows(*session.main_conn.local, sql);
    return rows.isEmpty() ? -1 : rows.first().toInt();
  }

  TempDir dir;
  Session chengdu;
  Session kunming;
  // Scripted message boxes: tests push the answers to questions and read back the texts that were
  // shown.
  std::shared_ptr<ScriptedPrompts> chengdu_prompts = std::make_shared<ScriptedPrompts>();
  std::shared_ptr<ScriptedPrompts> kunming_prompts = std::make_shared<ScriptedPrompts>();

 private:
  static inline std::unique_ptr<QTemporaryDir> pristine_;
  static inline bool built_ = false;
};

}  // namespace vemo::test
