// A demo station folder built once for the station tests, and a logged-in session on it.
#pragma once

#include "station/station_builder.h"
#include "support/station_session.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Texts in failure messages.
inline std::ostream& operator<<(std::ostream& os, const QString& text) {
  return os << text.toStdString();
}

namespace vemo::test {

inline constexpr int kGoldenWaybills = 24;
inline constexpr int kGoldenSeed = 1;

// The station of the golden files: 24 demo waybills of seed 1.
class DemoStation : public StationSession {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    StationSetup setup;
    setup.demo_waybills = kGoldenWaybills;
    setup.demo_seed = kGoldenSeed;
    QString error;
    built_ = build_station(folder(), setup, &error);
    if (!built_) ADD_FAILURE() << error.toStdString();
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override { log_in_as_admin(folder()); }

  // Logs admin in at a station folder (the shared one, or a copy of it).
  void log_in_as_admin(const QString& station) {
    ASSERT_TRUE(built_);
    log_in_at(station, QStringLiteral("admin"), QStringLiteral("admin2026"));
  }

  static QString folder() { return dir_->filePath(QStringLiteral("station")); }

 private:
  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline bool built_ = false;
};

}  // namespace vemo::test
