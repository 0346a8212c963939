// The station lock: every process that has a station open holds it shared; compaction,
// restore and the mode switch replace the main file only while holding it exclusively.
#pragma once

#include <QString>

#include <memory>

namespace vemo {

inline const QString kStationLockName = QStringLiteral("station.lock");
inline const QString kStationBusyMessage =
    QStringLiteral("另一个程序正在使用本站点（%1），请先关闭它再试。");
inline const QString kStationReplacingMessage =
    QStringLiteral("本站点正在被另一个程序压缩、恢复或转换（%1），请稍后再试。");

// Held while a session has the station open. Several holders in one process share one
// lock; the lock is released with the last holder.
class StationHold {
 public:
  ~StationHold();
  StationHold(const StationHold&) = delete;
  StationHold& operator=(const StationHold&) = delete;
  QString folder() const { return folder_; }

 private:
  friend std::shared_ptr<StationHold> hold_station(const QString&, QString*);
  explicit StationHold(QString folder) : folder_(std::move(folder)) {}
  QString folder_;
};

// Takes the station shared. Fails (message in *why) while another process replaces files.
std::shared_ptr<StationHold> hold_station(const QString& folder, QString* why);

// The station held exclusively for as long as the object lives; afterwards this process
// holds it shared again if it did before.
class ExclusiveStation {
 public:
  // Fails at once, with the message in *why, while any other process has the station open.
  static std::unique_ptr<ExclusiveStation> take(const QString& folder, QString* why);
  ~ExclusiveStation();
  ExclusiveStation(const ExclusiveStation&) = delete;
  ExclusiveStation& operator=(const ExclusiveStation&) = delete;

 private:
  explicit ExclusiveStation(QString folder) : folder_(std::move(folder)) {}
  QString folder_;
};

}  // namespace vemo
