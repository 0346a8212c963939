// A small station folder per test (copied from one built per suite), a session logged in as
// its administrator with scripted message boxes, and reads of the database files.
#pragma once

#include "app/login.h"
#include "data/connections.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"
#include "platform/text/prompts.h"
#include "station/station_builder.h"
#include "support/db_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vemo::test {

// Each test works on its own copy of the station files, which are built once for the suite, so
// writes made in one test never reach another test.
class StationWindows : public ::testing::Test {
 protected:
  // Builds the station once, in a temporary folder that lives as long as the suite. A failed build
  // is recorded with its message but does not stop the suite, so every test then fails when SetUp
  // copies the files.
  static void SetUpTestSuite() {
    built_ = std::make_unique<QTemporaryDir>();
    QString error;
    if (!build_station(built_->filePath("station"), StationSetup(), &error)) {
      ADD_FAILURE() << error.toStdString();
    }
  }
  // Dropping the temporary folder also removes the built station.
  static void TearDownTestSuite() { built_.reset(); }

  void SetUp() override {
    // QFile::copy does not overwrite a file that already exists, and dir is new for each test, so
    // each copy goes into an empty folder.
    for (const QString& name : {kMainDbName, kSettingsDbName, kUserListName}) {
      ASSERT_TRUE(QFile::copy(built_->filePath("station/" + name), dir.filePath(name)));
    }
    session.set_station_folder(dir.path());
    LoginInput input;
    input.user_name = "admin";
    input.password = "admin2026";
    ASSERT_TRUE(log_in(session, input).succeeded);
    // The settings connection is opened after log-in, from the path the session holds at that
    // point.
    session.set_conn = open_connection(session, session.set_db_path);
    // Scripted prompts are attached only after log-in, so the answers and texts a test checks
    // begin with the test body.
    session.prompts = prompts;
  }

  // Reads the rows through the file's path rather than the session's connection.
  QStringList main_rows(const QString& sql) const { return file_rows(session.main_db_path, sql); }
  QString password_of(const QString& user) const {
    // value(0) gives an empty string when the user has no row.
    return main_rows("select mm from ws_gxq where username=" + sql_quote(user)).value(0);
  }

  QTemporaryDir dir;
  Session session;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();

 private:
  // Static inline, so all tests of the suite share the built folder without a separate definition.
  static inline std::unique_ptr<QTemporaryDir> built_;
};

}  // namespace vemo::test
